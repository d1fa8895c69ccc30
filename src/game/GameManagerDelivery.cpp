// The game controller's deliveries: the queue of ordered boxes and furniture with its saved
// records, the waiting strip's pacing on the HUD, the free box and furniture offers, and the
// answer to a rewarded ad.

#include <algorithm>

#include "ads/MyAdsFunctions.h"
#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "game/StoredKeys.h"
#include "game/UIManager.h"
#include "npc/Cashier.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/time.h"
#include "player/PlayerInteract.h"
#include "store/ProductWaitingSlider.h"
#include "store/StoreHandling.h"
#include "world/InteractableObjects.h"

using namespace engine;

namespace {
constexpr const char* kDeliveryNotice = "a delivery is at the door";
constexpr float kDeliveryNoticeShown = 6.0f;  // the notice of a box at the door, then what stood before
constexpr float kDeliveryWait = 30.0f;        // seconds from an order, or a delivery, to the next one
constexpr int kBoxUnits = 9;
constexpr float kFreeBoxEvery = 120.0f;
constexpr float kFreeFurnitureEvery = 130.0f;
constexpr float kOfferStands = 60.0f;
// The free box's product is one of the first three offered products.
constexpr int kFreeBoxChoices = 3;
constexpr float kNextWidgetAfter = 1.0f;
constexpr float kImminentDelivery = 2.0f;  // with this little of the wait left a hurry is not sold

void Show(const Ref<GameObject>& go, bool visible) {
    if (go) go->SetActive(visible);
}

void ShowFirstChild(const Ref<Transform>& spot, bool visible) {
    if (spot && spot->childCount() > 0) spot->GetChild(0)->gameObject().SetActive(visible);
}

void PlayArrival(GameManager& gm) {
    if (gm.soundManager && gm.audioSource)
        gm.audioSource->PlayOneShot(gm.soundManager->orderArrivalSound);
    else
        Debug::Log("Sound Manager not found in Randomly generated box");
}

// Instantiate is given an explicit rotation, so the template's own one is read first and passed
// along; identity would lose the way the piece was turned in its template. Identity remains only
// if the template is never inspected.
Quaternion TemplateRotation(const Prefab& prefab) {
    Quaternion rotation = Quaternion::identity();
    Templates::Inspect(prefab, [&](GameObject& root) { rotation = root.transform().rotation(); });
    return rotation;
}

// The countdown label of an offered piece: on its own component or on one of its parts.
Text* FurnitureCountdown(GameObject& piece) {
    for (auto* io : piece.GetComponentsInChildren<InteractableObjects>(true))
        if (io->adsRemainingTimeTextFur) return io->adsRemainingTimeTextFur.get();
    return nullptr;
}

// Starts from an explicit array so that an empty queue is dumped as [] and not as null. An empty
// template becomes an empty string, which keeps the positions in the dump equal to those in the
// queue.
nlohmann::ordered_json Names(const std::vector<Prefab>& list) {
    auto out = nlohmann::ordered_json::array();
    for (auto& p : list) out.push_back(p ? p.name() : "");
    return out;
}
}  // namespace

// ---- Ordering ----

void GameManager::GenerateBuyingProductQuiry(const Prefab& /*product*/, int energy) {
    // A wait already running keeps its course: an order placed right after a hurry does not
    // undo the hurry that was paid for.
    if (!courotineRunning) timeWaitingDelivery = kDeliveryWait;
    // Counted before the widget check, so an order without a widget still counts.
    // HideDeliveryCalling takes one off again.
    waitingProducts += 1;
    timeList.push_back(kDeliveryWait);
    if (!waitingProductForInstantiat || !rectWaitingProduct) {
        Debug::LogWarning("Deliveries: no waiting strip on the HUD; the order comes without a widget");
        return;
    }
    GameObject& widget = Instantiate(waitingProductForInstantiat, rectWaitingProduct.get());
    if (auto* ui = UIManager::instance.get()) ui->InstantDeliveryCalling();
    if (auto* slider = widget.GetComponent<ProductWaitingSlider>()) {
        slider->totalTime = kDeliveryWait;
        if (slider->energyText) slider->energyText->text = std::to_string(std::max(0, energy));
    }
    // Only the first widget of the strip shows and counts down; the others wait their turn.
    if (rectWaitingProduct->childCount() > 1) widget.SetActive(false);
}

void GameManager::SaveBoxBeforeComing(const Prefab& product) {
    if (!product || deliveryPoints.empty() || !deliveryPoints[0]) {
        Debug::LogError("Deliveries: an ordered box cannot be saved: no product or no box drop point");
        return;
    }
    const int record = SaveInstantiatedObject(nullptr, product.name(), kBoxUnits, &deliveryPoints[0]->gameObject());
    boxesToCome.push_back({record, CleanName(product.name())});
}

void GameManager::SaveFurnitureBeforeComing(const Prefab& product) {
    if (!product) return;
    // Furniture drop points are taken in turn: 1, 2, ..., n-1, 1, ...
    const int points = static_cast<int>(deliveryPoints.size());
    // Point 0 is where boxes land, so furniture starts at 1. With four points the turns run 1, 2,
    // 3, then 4 is past the end and becomes 1 again; with a single point the index stays 0.
    deliveryNo += 1;
    if (deliveryNo >= points) deliveryNo = points > 1 ? 1 : 0;
    if (points == 0 || !deliveryPoints[deliveryNo]) {
        Debug::LogError("Deliveries: no furniture drop point for " + product.name());
        return;
    }
    Transform& point = *deliveryPoints[deliveryNo];
    SaveInstantiatedObject(nullptr, product.name(), 0, &point.gameObject());
    // Reserves the point for this piece. GenerateFurnitureProduct takes reservations from the
    // front, so they must be added in the same order as the furniture queue for a piece to land
    // where its record says.
    beforComingFurniture.emplace_back(point);
}

// ---- The delivery routine ----

void GameManager::CallingHelper() {
    // One routine at a time: two would halve the wait.
    if (courotineRunning) return;
    StartRoutine(PurchaseCalling());
}

// Waits out one delivery, brings one item and starts itself again through CallingHelper while
// anything is queued. Furniture is brought only when no box is queued at the end of the wait, so
// boxes ordered meanwhile go ahead of it.
Routine GameManager::PurchaseCalling() {
    courotineRunning = true;
    deliveryWaited = 0;
    // The wait is read afresh every second, so a hurry takes effect at the next step.
    while (deliveryWaited < timeWaitingDelivery) {
        // One-second steps let a shortened wait take hold. If 12 seconds have passed when a hurry
        // sets the wait to 1, the next check compares 13 with 1 and the loop ends.
        co_await Wait(1.0f);
        deliveryWaited += 1;
    }
    // Cleared before the restart below, because CallingHelper returns at once while the flag is
    // set and the rest of the queue would never be brought.
    courotineRunning = false;
    deliveryWaited = 0;
    if (!productsRef.empty()) {
        // Copied out before the erase, since a reference to the front element would no longer be
        // valid after it.
        Prefab next = productsRef.front();
        productsRef.erase(productsRef.begin());
        GenerateBoxProduct(next);
        if (!productsRef.empty()) {
            CallingHelper();
            co_return;
        }
    } else if (!furnitureRef.empty()) {
        Prefab next = furnitureRef.front();
        furnitureRef.erase(furnitureRef.begin());
        GenerateFurnitureProduct(next);
    }
    // Reached after the last box or after a piece of furniture; the box branch has already
    // returned if more boxes wait, so only one restart happens.
    if (!furnitureRef.empty()) CallingHelper();
}

void GameManager::GenerateBoxProduct(const Prefab& product) {
    timeWaitingDelivery = kDeliveryWait;
    if (!boxPrefab || deliveryPoints.empty() || !deliveryPoints[0]) {
        Debug::LogError("Deliveries: a box cannot be delivered: no box template or no box drop point");
        return;
    }
    generateQuantity = kBoxUnits;
    GameObject& box = Instantiate(boxPrefab, deliveryPoints[0]->position(), Quaternion::identity());
    // Announced, and marked until the player picks it up.
    if (auto* ui = UIManager::instance.get()) ui->ShowNotice(kDeliveryNotice, kDeliveryNoticeShown);
    if (auto* io = box.GetComponent<InteractableObjects>()) {
        io->MarkDelivery(true);
        io->_mainProduct = product;
        io->SaveProducts();
        // The order's record becomes the box's: the first one of its product still to come.
        const std::string name = CleanName(product ? product.name() : "");
        auto ordered = std::find_if(boxesToCome.begin(), boxesToCome.end(),
                                    [&](const BoxToCome& b) { return b.product == name; });
        if (ordered != boxesToCome.end()) {
            io->savedRecord = ordered->record;
            boxesToCome.erase(ordered);
        } else if (product) {
            // A box that came without an order's record is a loose box all the same.
            io->savedRecord = SaveInstantiatedObject(nullptr, name, kBoxUnits, &box);
        }
    }
}

void GameManager::ReturnToStock(const std::string& productName, const std::vector<GameObject*>& products) {
    Prefab kind;
    for (auto& p : product)
        if (p && p.name() == productName) kind = p;
    if (!kind) kind = Resources::Load("PrefabInstance/" + productName);
    if (!boxPrefab || !kind || deliveryPoints.empty() || !deliveryPoints[0]) {
        Debug::LogError("Deliveries: " + std::to_string(products.size()) + " " + productName +
                        " cannot go back into stock: no box template, no such product or no box drop point");
        for (GameObject* p : products)
            if (p) Destroy(p);
        return;
    }
    // A box takes as many as it has slots; the rest go into the next one.
    std::vector<GameObject*> rest(products.begin(), products.end());
    std::erase(rest, nullptr);
    while (!rest.empty()) {
        GameObject* box = GenerateBoxHelper(kind, deliveryPoints[0]->position());
        auto* io = box ? box->GetComponent<InteractableObjects>() : nullptr;
        const int held = io ? io->HoldOnly(rest) : 0;
        if (held <= 0) {
            Debug::LogError("Deliveries: the box template takes no products; " + std::to_string(rest.size()) + " " +
                            productName + " are lost");
            for (GameObject* p : rest) Destroy(p);
            if (box) Destroy(box);
            return;
        }
        SaveBoxContents(*box);  // its own record, with what it holds
        Debug::Log("Deliveries: " + std::to_string(held) + " " + productName +
                   " a customer did not pay for are back in stock in a box at the drop point");
        rest.erase(rest.begin(), rest.begin() + held);
    }
}

void GameManager::GenerateFurnitureProduct(const Prefab& product) {
    timeWaitingDelivery = kDeliveryWait;
    // Leaves before a reservation is used up. SaveFurnitureBeforeComing makes none for an empty
    // product either, so the remaining pairs still match.
    if (!product) return;
    Vector3 at;
    if (!beforComingFurniture.empty()) {
        if (beforComingFurniture.front()) at = beforComingFurniture.front()->position();
        // The reservation is used up even if its point is gone; otherwise the next piece would
        // take the place of this one.
        beforComingFurniture.erase(beforComingFurniture.begin());
    } else if (deliveryPoints.size() > 1) {
        // Bought without a reservation (the direct-buy button): the next point in turn.
        deliveryNo = deliveryNo + 1 >= static_cast<int>(deliveryPoints.size()) ? 1 : deliveryNo + 1;
        if (deliveryPoints[deliveryNo]) at = deliveryPoints[deliveryNo]->position();
    }
    // The piece is not a place customers shop in until the player puts it down.
    GameObject& piece = Instantiate(product, at, TemplateRotation(product));
    // A piece whose template has no rigid body gets one here, before RigDisable is started on it.
    if (!piece.GetComponent<Rigidbody>()) piece.AddComponent<Rigidbody>();
    StartRoutine(RigDisable(Ref<GameObject>(piece)));
}

void GameManager::CallingOnAd() {
    StartRoutine(CallingOnAdHelper());
}

// Empties the waiting strip and brings everything queued at once, one item a second, boxes first.
// Orders placed while it runs go into the emptied queues and are left to the ordinary routine.
Routine GameManager::CallingOnAdHelper() {
    if (rectWaitingProduct)
        for (int i = 0; i < rectWaitingProduct->childCount(); ++i)
            if (auto* w = rectWaitingProduct->GetChild(i)->gameObject().GetComponent<ProductWaitingSlider>())
                w->DestroyObject();
    waitingProducts = 0;
    timeWaitingDelivery = 0;
    // The queues are taken whole before the first delivery, so a delivery routine that ends
    // its wait meanwhile finds them empty and brings nothing a second time.
    std::vector<Prefab> boxes = std::move(productsRef);
    // The local lists live in the coroutine's own frame, so the loop references below stay valid
    // across each wait. The members are cleared as well because a moved-from vector is not
    // guaranteed to be empty.
    std::vector<Prefab> pieces = std::move(furnitureRef);
    productsRef.clear();
    furnitureRef.clear();
    for (auto& box : boxes) {
        GenerateBoxProduct(box);
        co_await Wait(1.0f);
    }
    for (auto& piece : pieces) {
        GenerateFurnitureProduct(piece);
        co_await Wait(1.0f);
    }
}

void GameManager::InstantCalling() {
    if (!(keys::Get(keys::energy) > 1 && DeliveryTimeLeft() > kImminentDelivery)) return;
    keys::Set(keys::energy, keys::Get(keys::energy) - 2);
    if (auto* ui = UIManager::instance.get()) {
        ui->HideDeliveryCalling();
        ui->EnergyCheck();
    }
    timeWaitingDelivery = 1;
}

float GameManager::WaitingDeliveryTime() {
    return timeWaitingDelivery;
}

float GameManager::DeliveryTimeLeft() const {
    return timeWaitingDelivery - (courotineRunning ? deliveryWaited : 0.0f);
}

void GameManager::RemoveBeforeComing(GameObject* obj) {
    if (!obj) return;
    const Vector3 at = obj->transform().position();
    // Saved records hold the template's name, so the object's name is brought to that form before
    // it is compared.
    const std::string name = CleanName(obj->name);
    GameData data = LoadGameData();
    auto& list = data.instantiatedObjects;
    // Name and position must both match, since several orders of the same product can be saved at
    // different points. Only the first match is erased: of two equal boxes due at the same point,
    // one record stays.
    auto it = std::find_if(list.begin(), list.end(), [&](const InstantiatedObjectData& r) {
        return r.prefabName == name && ComparePositions(at, r.position);
    });
    if (it != list.end()) {
        list.erase(it);
        SaveGameData(data);
    }
    if (!beforComingFurniture.empty()) beforComingFurniture.erase(beforComingFurniture.begin());
}

// ---- The free box ----

void GameManager::RandomBoxOfferStep() {
    // One timer covers the whole cycle: it starts at 0 when a box is put up, so at 45 seconds the
    // label shows 15 left. A box that is not active is neither counted down nor removed. Past 120
    // seconds the next box waits until delivered is false.
    if (randomlyInstantiatedTime < kFreeBoxEvery) {
        randomlyInstantiatedTime += Time::deltaTime;
        if (adsBoxInstantiated && adsBoxInstantiated->activeSelf()) {
            const float remaining = kOfferStands - randomlyInstantiatedTime;
            auto* io = adsBoxInstantiated->GetComponent<InteractableObjects>();
            if (remaining > 0) {
                if (io && io->adsRemainingTimeText)
                    io->adsRemainingTimeText->text = ProductWaitingSlider::CountdownText(remaining);
            } else if (delivered) {
                Destroy(adsBoxInstantiated.get());
                delivered = false;
                ShowFirstChild(randomlyInstantiatedPosition, false);
            }
        }
    } else if (!delivered) {
        RandomBox();
    }
}

void GameManager::RandomBox() {
    randomlyInstantiatedTime = 0;
    const int index = Random::Range(0, kFreeBoxChoices);
    // The draw may exceed a short list. With two products a draw of 2 offers nothing, and as the
    // timer is already back at 0, the next try comes a full period later.
    if (index < static_cast<int>(randomlyInstantiatingProducts.size())) {
        GenerateRandomBoxproductOnAd(randomlyInstantiatingProducts[static_cast<size_t>(index)]);
        ShowFirstChild(randomlyInstantiatedPosition, true);
    }
}

void GameManager::GenerateRandomBoxproductOnAd(const Prefab& product) {
    if (!randomlyInstantiatedBox || !randomlyInstantiatedPosition) return;
    GameObject& box =
        Instantiate(randomlyInstantiatedBox, randomlyInstantiatedPosition->position(), Quaternion::identity());
    generateQuantity = kBoxUnits;
    if (auto* io = box.GetComponent<InteractableObjects>()) io->_mainProduct = product;
    adsBoxInstantiated = &box;
    // Marks the offer as out. It holds back the next box in RandomBoxOfferStep and allows the
    // removal when the time is up.
    delivered = true;
    Show(notificationPopUp, true);
    PlayArrival(*this);
}

// ---- The free furniture ----

void GameManager::RandomFurnitureOfferStep() {
    if (randomlyFurInstantiatedTime < kFreeFurnitureEvery) {
        randomlyFurInstantiatedTime += Time::deltaTime;
        if (adsFurnitureInstantiated && adsFurnitureInstantiated->activeSelf()) {
            const float remaining = kOfferStands - randomlyFurInstantiatedTime;
            if (remaining > 0) {
                // The piece's label is looked up once per offered piece, not every frame.
                if (offerCountdownOf_.get() != adsFurnitureInstantiated.get()) {
                    offerCountdownOf_ = adsFurnitureInstantiated;
                    // A piece without a label stores null here, and the stored piece still matches
                    // on the next frame, so the search is not repeated.
                    offerCountdown_ = FurnitureCountdown(*adsFurnitureInstantiated);
                }
                if (Text* t = offerCountdown_.get()) t->text = ProductWaitingSlider::CountdownText(remaining);
            } else if (furDelivered) {
                Destroy(adsFurnitureInstantiated.get());
                furDelivered = false;
                ShowFirstChild(deliveryPosOnAd, false);
            }
        }
    } else if (!furDelivered) {
        RandomFurniture();
    }
}

void GameManager::RandomFurniture() {
    randomlyFurInstantiatedTime = 0;
    // More designs take turns as the store grows.
    const int level = keys::Get(keys::_level);
    // Level 6 gives two designs, levels 7 to 10 three, and level 11 or more four. At level 7
    // furValue runs 0, 1, 2, then 3 reaches the limit and goes back to 0.
    const int designs = level <= 6 ? 2 : level <= 10 ? 3 : 4;
    if (furValue >= designs) furValue = 0;
    if (furValue < 0 || furValue >= static_cast<int>(randomFurniture.size())) return;
    if (adsFurnitureInstantiated) Destroy(adsFurnitureInstantiated.get());
    GeneraterandomFurnitureOnAd(randomFurniture[static_cast<size_t>(furValue)]);
    ShowFirstChild(deliveryPosOnAd, true);
}

void GameManager::GeneraterandomFurnitureOnAd(const Prefab& furniture) {
    if (!furniture || !deliveryPosOnAd) return;
    GameObject& piece = Instantiate(furniture, deliveryPosOnAd->position(), TemplateRotation(furniture));
    adsFurnitureInstantiated = &piece;
    Show(furNotificationPopUp, true);
    furDelivered = true;
    // Advanced only once a piece stands, so an attempt that returned early tries the same design
    // next time.
    furValue += 1;
    StartRoutine(RigDisable(Ref<GameObject>(piece)));
    PlayArrival(*this);
}

void GameManager::MakeDeliveryChildOff() {
    ShowFirstChild(deliveryPosOnAd, false);
}

// ---- Rewarded ads ----

void GameManager::GiveRewardAfterAd(bool giveReward) {
    // The flags are tested in this order and the first one set wins, so one ad gives at most one
    // reward.
    if (giveReward) {
        auto* hands = _playerInteract ? _playerInteract.get() : PlayerInteract::instance.get();
        if (PickUpObjectReward) {
            if (hands) hands->PickupObjectAfterAd();
        } else if (PickFurnitureReward) {
            if (hands) hands->FurnitureAfterAd();
        } else if (instantCallingReward) {
            // The first waiting widget in the scene takes the reward; with none left, none.
            if (auto* widget = FindObjectOfType<ProductWaitingSlider>()) widget->GiveRewardAfterAd();
        } else if (doubleTimeReward) {
            if (auto* ui = UIManager::instance.get()) ui->AdsTimingEnable();
        } else if (doubleEnergyReward) {
            if (auto* store = _storeHandling ? _storeHandling.get() : StoreHandling::instance.get())
                store->EnergyGiveRewardAfterAd();
        } else if (doubleCashReward) {
            if (auto* store = _storeHandling ? _storeHandling.get() : StoreHandling::instance.get())
                store->CashGiveRewardAfterAd();
        } else if (hireCashierReward) {
            // The ad candidate is hired for an ad shift.
            if (_cashier) _cashier->HireOnAdHelper();
        } else if (firstVideoSkip) {
            VideoEnding();
        } else if (secondVideoSkip) {
            SecondVideoEnding();
        }
    }
    // Cleared whether or not the reward was given; a flag left from an ad that gave nothing would
    // otherwise be paid by the next one.
    rewardedAdButtonClicked = false;
    PickUpObjectReward = PickFurnitureReward = instantCallingReward = doubleTimeReward = doubleEnergyReward =
        doubleCashReward = hireCashierReward = firstVideoSkip = secondVideoSkip = false;
}

// ---- The state dump ----

void GameManager::DescribeState(nlohmann::ordered_json& o) const {
    auto widgets = nlohmann::ordered_json::array();
    if (rectWaitingProduct)
        for (int i = 0; i < rectWaitingProduct->childCount(); ++i) {
            GameObject& go = rectWaitingProduct->GetChild(i)->gameObject();
            auto* w = go.GetComponent<ProductWaitingSlider>();
            if (!w) continue;
            nlohmann::ordered_json entry;
            entry["shown"] = go.activeSelf();
            w->DescribeState(entry);
            widgets.push_back(std::move(entry));
        }
    o["deliveries"] = {
        {"boxes", Names(productsRef)}, {"furniture", Names(furnitureRef)}, {"waiting", courotineRunning},
        {"wait", timeWaitingDelivery}, {"waited", deliveryWaited},         {"widgets", std::move(widgets)},
    };
    // Name and countdown are filled only when the flag is set and the object still exists, so an
    // object that is no longer on offer is dumped as empty.
    auto offer = [](const GameObjectRef& object, bool out, const std::string& countdown) {
        nlohmann::ordered_json e;
        e["offered"] = out && object;
        e["name"] = object && out ? CleanName(object->name) : "";
        e["countdown"] = object && out ? countdown : "";
        return e;
    };
    std::string boxCountdown, furnitureCountdown;
    nlohmann::ordered_json box;
    if (adsBoxInstantiated)
        if (auto* io = adsBoxInstantiated->GetComponent<InteractableObjects>()) {
            if (io->adsRemainingTimeText) boxCountdown = io->adsRemainingTimeText->text;
            box = offer(adsBoxInstantiated, delivered, boxCountdown);
            box["product"] = delivered && io->_mainProduct ? io->_mainProduct.name() : "";
            box["isAdBox"] = delivered && io->isAdBox;
        }
    // Still null when there is no box or it has no InteractableObjects; the same keys are then
    // written with empty values, so the dump keeps its shape.
    if (box.is_null()) {
        box = offer({}, false, "");
        box["product"] = "";
        box["isAdBox"] = false;
    }
    if (adsFurnitureInstantiated)
        if (Text* t = FurnitureCountdown(*adsFurnitureInstantiated)) furnitureCountdown = t->text;
    o["freeOffers"] = {{"box", std::move(box)},
                       {"furniture", offer(adsFurnitureInstantiated, furDelivered, furnitureCountdown)}};
    DescribeDay(o);
    DescribeSale(o);
}

// ---- The HUD's delivery notices ----

void UIManager::InstantDeliveryCalling() {
    auto* gm = GameManager::instance.get();
    // The delay is read once, when the call is scheduled; a later change of the wait does not move
    // it, which is why InstantCalling hides the notice itself.
    Invoke("HideDeliveryCalling", gm ? gm->timeWaitingDelivery : kDeliveryWait, [this] { HideDeliveryCalling(); });
}

void UIManager::HideDeliveryCalling() {
    // A hurry gets here ahead of the scheduled call, which would otherwise fire later and take off
    // a second order.
    CancelInvoke("HideDeliveryCalling");
    if (auto* gm = GameManager::instance.get()) {
        // The ad sets the count to 0 while a scheduled call may still be pending; the floor keeps
        // that call from making it -1.
        gm->waitingProducts = std::max(0, gm->waitingProducts - 1);
        if (gm->soundManager && gm->audioSource) gm->audioSource->PlayOneShot(gm->soundManager->orderArrivalSound);
    }
    Invoke("NextCalling", kNextWidgetAfter, [this] { NextCalling(); });
}

void UIManager::NextCalling() {
    auto* gm = GameManager::instance.get();
    // An empty strip ends the chain of notices here; the next order starts it again.
    if (!gm || !gm->rectWaitingProduct || gm->rectWaitingProduct->childCount() == 0) return;
    gm->rectWaitingProduct->GetChild(0)->gameObject().SetActive(true);
    InstantDeliveryCalling();
}
