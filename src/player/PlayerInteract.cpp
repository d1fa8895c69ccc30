// The player's hands: targeting and the HUD's action buttons, the interact dispatch, the
// proximity outlines, and carrying boxes and stocking shelves.

#include "player/PlayerInteract.h"

#include <exception>

#include "ads/MyAdsFunctions.h"
#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "platform/fields.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "player/HandsShared.h"
#include "player/NearMiss.h"
#include "store/ProductBuy.h"
#include "store/StoreHandling.h"
#include "world/InteractableObjects.h"
#include "world/TrashBin.h"

using namespace engine;

using hands::Gm;
using hands::Hud;
using hands::Show;
using hands::Tutorial;

namespace {
using Kind = enums::Type;

// The box's label canvas, and the tutorial's marker on it.
constexpr int kBoxLabel = 2;

bool IsBox(const GameObject& go) {
    const auto* io = go.GetComponent<InteractableObjects>();
    return io && io->type == enums::Type::box;
}
constexpr int kLabelCount = 3;
constexpr int kBoxTutorialMarker = 3;
// The first shelf unit's tutorial marker.
constexpr int kUnitTutorialMarker = 5;
// The child of a button that marks it as playing a rewarded ad.
constexpr const char* kAdMark = "AdMark";
// The free furniture offer's marker.
constexpr int kOfferMarker = 4;
// A wrong-temperature notice stays this long.
constexpr float kNoticeShown = 2.0f;
// The body turns this fast towards what PlayerRotate looks at, and stops within this angle.
constexpr float kTurnRate = 5.0f;
constexpr float kTurnDone = 5.0f;

void InteractButton(bool visible) {
    if (auto* ui = Hud()) Show(ui->_interractButton, visible);
}
void ThrowButton(bool visible) {
    if (auto* ui = Hud()) Show(ui->_throwButton, visible);
}
void FurnitureButton(bool visible) {
    if (auto* ui = Hud()) Show(ui->_interactFurniture, visible);
}
// Hiding the price button also forgets the product it would price.
void PriceButton(bool visible) {
    auto* ui = Hud();
    if (!ui) return;
    if (ui->priceButton) Show(Ref<GameObject>(&ui->priceButton->gameObject()), visible);
    if (!visible) ui->productName.clear();
}
void OpenButtonHint() {
    auto* ui = Hud();
    // The hint is the open button's first child, so a button without children has nothing to
    // switch. It shows in the tutorial and is hidden otherwise.
    if (!ui || !ui->_openBoxButton || ui->_openBoxButton->transform().childCount() == 0) return;
    ui->_openBoxButton->transform().GetChild(0)->gameObject().SetActive(Tutorial());
}
void EnableBoxesButtons() {
    if (auto* ui = Hud()) {
        Show(ui->_openBoxButton, true);
        Show(ui->_closeBoxButton, true);
        OpenButtonHint();
    }
}
void EnableBoxOpenButton() {
    if (auto* ui = Hud()) {
        Show(ui->_openBoxButton, true);
        OpenButtonHint();
    }
}
void DisableBoxOpenButton() {
    if (auto* ui = Hud()) Show(ui->_openBoxButton, false);
}
void DisableBoxButtons() {
    if (auto* ui = Hud()) {
        Show(ui->_openBoxButton, false);
        Show(ui->_closeBoxButton, false);
    }
}
void Information(const std::string& text) {
    if (auto* ui = Hud()) {
        ui->ShowInformation();
        ui->InformationDetail(text);
    }
}
// The notices that a product needs a fridge, or does not belong in one; each withdraws itself.
void Notice(PlayerInteract& self, const Ref<GameObject>& panel, const char* hideName) {
    if (!panel) return;
    panel->SetActive(true);
    // A repeated notice restarts its time. Shown at 0 s and again at 1.5 s, the panel hides at 3.5
    // s; with the first timer left running it would vanish at 2 s.
    self.CancelInvoke(hideName);
    // The callback keeps its own copy of the reference and tests it again, as the panel may be
    // gone by then.
    self.Invoke(hideName, kNoticeShown, [panel] {
        if (panel) panel->SetActive(false);
    });
}

// The clip comes as a pointer to member, so it is looked up only once the sound manager is known
// to exist. When the game manager, sound manager or audio source is missing, the failure text is
// logged and nothing plays.
void PlaySound(AudioClip SoundManager::*clip, const char* failure) {
    auto* gm = Gm();
    if (!gm || !gm->soundManager || !gm->audioSource) {
        Debug::Log(failure);
        return;
    }
    gm->audioSource->PlayOneShot((*gm->soundManager).*clip);
}

// An empty reference and an object without the component both give null, so callers need a single
// test.
InteractableObjects* Io(const Ref<GameObject>& go) {
    return go ? go->GetComponent<InteractableObjects>() : nullptr;
}

GameObject* Child(GameObject& go, int index) {
    // An index past the last child gives null, so objects built without a label or marker are
    // simply passed over.
    Transform* t = index < go.transform().childCount() ? go.transform().GetChild(index) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

// Entries whose product is gone do not count: a list holding nothing but empty references is an
// empty box.
bool HoldsProducts(const InteractableObjects* box) {
    if (!box) return false;
    for (auto& p : box->productPlacedBox)
        if (p) return true;
    return false;
}
GameObject* FirstProduct(const std::vector<Ref<GameObject>>& list) {
    for (auto& p : list)
        if (p) return p.get();
    return nullptr;
}
int CountProducts(const std::vector<Ref<GameObject>>& list) {
    int n = 0;
    for (auto& p : list) n += p ? 1 : 0;
    return n;
}
// Compacts the list so that back() is a live product and size() a true count. Run it before
// relying on either.
void DropGone(std::vector<Ref<GameObject>>& list) {
    std::erase_if(list, [](const Ref<GameObject>& p) { return !p; });
}

// Shelves are not among these kinds, so the proximity trigger neither lights nor clears them.
bool Outlined(Kind k) {
    return k == Kind::Furniture || k == Kind::desk || k == Kind::box || k == Kind::board || k == Kind::PC;
}
void SetOutline(GameObject& go, bool on) {
    if (auto* outline = go.GetComponentInChildren<Outline>(true)) outline->SetEnabled(on);
}
}  // namespace

const FieldTable* PlayerInteract::BindableFields() const {
    // Built once, on the first call, and shared by all instances. The button is optional, so code
    // using it must cope with an empty reference; Show does.
    static const FieldTable table("PlayerInteract",
                                  {
                                      Field("takeBackButton", &PlayerInteract::takeBackButton, FieldNeed::Optional),
                                  });
    return &table;
}

const engine::HandlerTable& PlayerInteract::BindableHandlers() {
    using engine::Handler;
    static const engine::HandlerTable table(
        "PlayerInteract", [] { return static_cast<engine::Component*>(instance.get()); },
        {
            Handler("IntercatWithObject", &PlayerInteract::IntercatWithObject),
            Handler("ThrowPickedObject", &PlayerInteract::ThrowPickedObject),
            Handler("OpenBox", &PlayerInteract::OpenBox),
            Handler("CloseBox", &PlayerInteract::CloseBox),
            Handler("TakeBackPlacedProducts", &PlayerInteract::TakeBackPlacedProducts),
            Handler("InteractFurniture", &PlayerInteract::InteractFurniture),
            Handler("UnFocusCam", &PlayerInteract::UnFocusCam),
        });
    return table;
}
STORE_HANDLERS(PlayerInteract)

// ---- Lifecycle ----

void PlayerInteract::Awake() {
    // The first instance keeps the slot; a later one does not replace it while it is set.
    if (!instance) instance = this;
    if (targetLayer == 0) targetLayer = layers::Bit(layers::kInteractable);
}

void PlayerInteract::Start() {
    // The body's parts, found by their place on it when the scene does not name them.
    if (!cam) cam = GetComponentInChildren<Camera>(true);
    Transform& body = transform();
    if (!camHolder) camHolder = body.Find("CamHolder");
    // Depends on the camera found just above, because the carrying point is looked up as a child
    // of the camera. The scene's own settings win throughout, as each lookup runs only for an
    // empty field.
    if (!placeHolder && cam) placeHolder = cam->transform().Find("PlaceHolder");
    if (!outlineCollider)
        if (Transform* near = body.Find("OutlineTrigger"))
            outlineCollider = near->gameObject().GetComponent<Collider>();
    if (!colliderTo)
        if (Transform* t = body.Find("FurnitureCollider")) colliderTo = &t->gameObject();
    if (!uidrag) uidrag = FindByName("LookSurface");
    if (!storePanel)
        if (auto* gm = Gm(); gm && gm->_storeHandling)
            if (Transform* panel = gm->_storeHandling->transform().Find("ComputerPanel"))
                storePanel = &panel->gameObject();
}

void PlayerInteract::Update() {
    UpdateState();
    // Docked at the counter the player taps what lies on it; nothing is targeted.
    if (deskOccupied) return;
    ShootRayCast();
    ShowAdMark();
}

// The interact button wears the ad mark while a press on it plays a rewarded ad: the free box
// (to empty hands), the free furniture, an ad offer.
void PlayerInteract::ShowAdMark() {
    auto* ui = Hud();
    if (!ui || !ui->_interractButton) return;
    Transform* mark = ui->_interractButton->transform().Find(kAdMark);
    if (!mark) return;
    const InteractableObjects* io = Target();
    const bool ad =
        io && ((io->type == Kind::box && io->isAdBox && !pickedObject) || io->isAdFurniture || io->type == Kind::Ads);
    if (mark->gameObject().activeSelf() != ad) mark->gameObject().SetActive(ad);
}

void PlayerInteract::OnApplicationQuit() {
    // The carried box is saved where it is.
    if (auto* gm = Gm(); gm && pickedObject) {
        Transform& t = pickedObject->transform();
        gm->SaveBox(*pickedObject, t.position(), t.rotation());
    }
}

InteractableObjects* PlayerInteract::Carried() const {
    return Io(pickedObject);
}
InteractableObjects* PlayerInteract::Target() const {
    return Io(newtarget);
}

// ---- Targeting ----

void PlayerInteract::UpdateState() {
    // Derived anew each frame from the held reference: 1 with a box in hand, 0 without. The
    // interact button reads this value, so it can trail a pick-up or throw until the next Update.
    state = pickedObject ? 1 : 0;
}

bool PlayerInteract::NearestBoxBeside(Vector3 origin, Vector3 direction, RaycastHit& out) const {
    bool found = false;
    std::vector<RaycastHit> hits;
    Physics::RaycastParallel(aim::NearMissOrigins(origin, direction), direction, hits, rayDistance, targetLayer);
    for (const RaycastHit& h : hits) {
        if (!h.collider) continue;
        if (!IsBox(h.collider->gameObject()) || (found && h.distance >= out.distance)) continue;
        out = h;
        found = true;
    }
    return found;
}

void PlayerInteract::ShootRayCast() {
    auto* gm = Gm();
    const bool tutorial = Tutorial();
    Camera* c = cam.get();
    bool found = false;
    if (c) {
        Transform& eye = c->transform();
        found = Physics::Raycast(eye.position(), eye.forward(), hit, rayDistance, targetLayer) && hit.collider;
        // Empty hands reaching for a box may pass just beside it; what the aim hit behind it
        // (a shelf, a rack) does not take its place.
        if (!pickedObject && !(found && IsBox(hit.collider->gameObject()))) {
            RaycastHit near;
            if (NearestBoxBeside(eye.position(), eye.forward(), near) && (!found || near.distance <= hit.distance)) {
                hit = near;
                found = true;
            }
        }
    }
    if (!found) {
        if (auto* io = Target()) {
            io->UnInteract();
            PriceButton(false);
            FurnitureButton(false);
        }
        newtarget.reset();
        if (oldtarget) {
            if (auto* io = Io(oldtarget)) io->UnInteract();
            FurnitureButton(false);
        }
        if (tutsTarget && tutorial)
            if (auto* io = Io(tutsTarget)) io->UnInteract();
        InteractButton(false);
        Show(takeBackButton, false);
        return;
    }

    newtarget = &hit.collider->gameObject();
    const bool carrying = static_cast<bool>(pickedObject);
    InteractableObjects* box = Carried();
    const bool boxHasProducts = HoldsProducts(box);
    if (auto* io = Target()) {
        const Kind k = io->type;
        GameObject* first = FirstProduct(io->productPlacedShelf);
        // The price button.
        if (k == Kind::Shelf && first) {
            if (auto* ui = Hud()) ui->productName = first->name;
            // In the tutorial the price is set once the emptied box is gone, at the rack.
            if (!tutorial || (gm && gm->tutorialPricing)) PriceButton(true);
        } else if (k != Kind::Shelf) {
            PriceButton(false);
        } else if (!carrying) {
            InteractButton(false);
            io->UnInteract();
        } else {
            PriceButton(false);
        }
        // A box offers itself to empty hands and shows its label with its count.
        const bool hintShowing = tutorial && gm &&
                                 ((gm->movingRightLeft && gm->movingRightLeft->activeSelf()) ||
                                  (gm->draggingRightLeft && gm->draggingRightLeft->activeSelf()));
        if (k == Kind::box && !carrying && !hintShowing) {
            io->Interact();
            if (!io->isAdBox && newtarget->transform().childCount() > kBoxLabel) {
                GameObject* label = Child(*newtarget, kBoxLabel);
                if (label && label->name != "CanvasAd") {
                    label->SetActive(true);
                    if (GameObject* count = Child(*label, kLabelCount))
                        if (auto* text = count->GetComponent<Text>())
                            text->text = std::to_string(CountProducts(io->productPlacedBox));
                }
            }
        }
        if (k == Kind::desk && !carrying && !(gm && gm->isCashier)) io->Interact();
        if (k == Kind::PC && !carrying) io->Interact();
        // The sign and the doors are used with the interact button, whatever the hands hold.
        if (k == Kind::board || k == Kind::door) io->Interact();
        if (tutorial && k == Kind::Shelf) {
            if (carrying && !boxHasProducts) {
                InteractButton(false);
            } else if (carrying && open) {
                ThrowButton(false);
                InteractButton(true);
                io->Interact();
            } else if (!carrying) {
                InteractButton(false);
            } else {
                InteractButton(false);
                io->UnInteract();
            }
            if (!tutsTarget) tutsTarget = newtarget;
            if (tutsTarget->name != newtarget->name) {
                if (auto* old = Io(tutsTarget)) old->UnInteract();
                tutsTarget = newtarget;
            }
            if (!tutsInfo && box && box->open) {
                Information("Place items");
                tutsInfo = true;
            }
        }
        if (!tutorial) {
            // While a piece is on the move no other is offered.
            if ((k == Kind::Furniture || k == Kind::Shelf) && !carrying && !InteractableObjects::movingPiece) {
                if (io->isAdFurniture) {
                    InteractButton(true);
                } else {
                    FurnitureButton(true);
                    InteractButton(false);
                }
            } else {
                FurnitureButton(false);
            }
            if (k == Kind::Ads) InteractButton(true);
        }
    }
    if (tutorial) return;

    // Targets are tracked by name: two objects of the same name count as one.
    if (!oldtarget) oldtarget = newtarget;
    if (oldtarget->name != newtarget->name) {
        if (auto* old = Io(oldtarget)) {
            old->UnInteract();
            PriceButton(false);
        }
        // An old target that cannot be told to let go is simply replaced.
        oldtarget = newtarget;
    }
    auto* old = Io(oldtarget);
    if (old && old->type == Kind::Shelf) {
        if (carrying && !boxHasProducts) {
            InteractButton(false);
            ThrowButton(true);
        } else if (carrying && open) {
            InteractButton(true);
            old->Interact();
            ThrowButton(false);
        } else if (!carrying) {
            InteractButton(false);
        } else {
            InteractButton(false);
            old->UnInteract();
            ThrowButton(true);
        }
    } else if (carrying) {
        ThrowButton(true);
    }
    // Taking back is offered while carrying a box at a shelf that holds products.
    auto* io = Target();
    Show(takeBackButton, carrying && io && io->type == Kind::Shelf && FirstProduct(io->productPlacedShelf));
}

void PlayerInteract::IntercatWithObject() {
    ++clickCounter;
    auto* io = Target();
    if (!io) return;
    switch (io->type) {
        case Kind::box:
            // The held box is off the targeting layer, so the target here is another box: with
            // full hands the press throws the held one instead of picking up a second.
            if (state != 0)
                ThrowPickedObject();
            else
                PickUpObject();
            break;
        case Kind::Shelf:
            // Needs a box in hand; PlaceProducts itself checks that the box is open.
            if (state == 1) PlaceProducts();
            break;
        case Kind::desk:
            InteractDesk();
            break;
        case Kind::board:
            io->BoardInteract();
            break;
        case Kind::door:
            io->Open();
            break;
        case Kind::PC:
            OpenPurchasingPanel();
            break;
        case Kind::Ads:
            ShowAdFurniture();
            break;
        default:
            // Products, money and furniture take no interact press.
            break;
    }
}

void PlayerInteract::OpenPurchasingPanel() {
    Show(storePanel, true);
    auto* gm = Gm();
    if (gm) gm->DisableControl();
    if (auto* ui = Hud()) ui->DisableController();
    if (Tutorial()) {
        if (gm) Show(gm->PCArrow, false);
        if (auto* ui = Hud()) ui->HideInformation();
    }
}

void PlayerInteract::ShowAdFurniture() {
    auto* gm = Gm();
    if (!gm || gm->rewardedAdButtonClicked) return;
    gm->rewardedAdButtonClicked = true;
    gm->PickFurnitureReward = true;
    adOffer_ = newtarget;
    if (auto* ads = MyAdsFunctions::instance.get()) ads->ShowRewardedAd();
}

void PlayerInteract::FurnitureAfterAd() {
    // The offer the ad was watched for, else the one in view.
    InteractableObjects* io = Io(adOffer_);
    adOffer_.reset();
    if (!io || io->type != Kind::Ads) io = Target();
    if (io && io->type == Kind::Ads) {
        GameObject* piece = nullptr;
        if (io->InstantiatingFurniture && io->AssociateFurniture) {
            Transform& at = io->AssociateFurniture->transform();
            piece = &Instantiate(io->InstantiatingFurniture, at.position(), at.rotation());
        }
        if (io->AssociateFurniture) Destroy(io->AssociateFurniture.get());
        // The taken offer goes, with its collider and its button: the piece stands free, to be
        // lifted and put down like any other, and no second press plays another ad.
        Destroy(&io->gameObject());
        // The piece is the store's now: saved where it stands, so a restart finds it there.
        if (auto* gm = Gm(); gm && piece) gm->SaveInstantiatedObject(piece, piece->name, 0, piece);
    }
    if (auto* gm = Gm()) {
        gm->furDelivered = false;
        if (gm->deliveryPosOnAd && gm->deliveryPosOnAd->childCount() > 0)
            gm->deliveryPosOnAd->GetChild(0)->gameObject().SetActive(false);
    }
}

void PlayerInteract::PickFurnitureOnAd() {
    auto* io = Target();
    if (!io) return;
    // The marker and the ad flag go together: once both are cleared the piece is treated as
    // ordinary furniture, already on the move.
    if (GameObject* marker = Child(*newtarget, kOfferMarker)) marker->SetActive(false);
    if (auto* gm = Gm()) gm->furDelivered = false;
    io->carried = true;
    io->isAdFurniture = false;
}

void PlayerInteract::PlayerRotate(GameObject* target) {
    if (target) StartRoutine(TurnTowards(target));
}

Routine PlayerInteract::TurnTowards(GameObjectRef target) {
    // Tested on every pass, so the turn ends if the target disappears in the meantime.
    while (target) {
        Vector3 to = (target->transform().position() - transform().position()).normalized();
        // Standing exactly on the target leaves no direction to look in.
        if (to == Vector3::zero()) co_return;
        Quaternion goal = Quaternion::LookRotation(to);
        // Each frame closes a share of the remaining angle. With a frame of 0.02 s the share is
        // 0.02 * 5 = 0.1, so 90 degrees become 81, then 72.9. The steps keep shrinking, which is
        // why the turn stops within kTurnDone instead of waiting for an exact match.
        transform().SetRotation(Quaternion::Slerp(transform().rotation(), goal, Time::deltaTime * kTurnRate));
        if (Quaternion::Angle(transform().rotation(), goal) < kTurnDone) co_return;
        co_await NextFrame();
    }
}

bool PlayerInteract::IsItSameProduct(const GameObject* a, const GameObject* b) {
    // Products are told apart by object name alone, and a null matches nothing, not even another
    // null.
    return a && b && a->name == b->name;
}

// ---- Proximity outlines ----

void PlayerInteract::OnTriggerEnter(Collider& other) {
    GameObject& go = other.gameObject();
    auto* io = go.GetComponent<InteractableObjects>();
    // With a box in hand nothing lights up, as no other box could be taken.
    if (!io || !Outlined(io->type) || pickedObject) return;
    auto* outline = go.GetComponentInChildren<Outline>(true);
    if (!outline) return;
    outline->SetEnabled(true);
    highlightedObjects.emplace_back(&go);
}

void PlayerInteract::OnTriggerExit(Collider& other) {
    GameObject& go = other.gameObject();
    auto* io = go.GetComponent<InteractableObjects>();
    if (!io || !Outlined(io->type)) return;
    // Switched off directly because the object may not be in the list; the call below then clears
    // every other lit outline as well.
    SetOutline(go, false);
    RemovingObjects();
}

void PlayerInteract::RemovingObjects() {
    if (highlightedObjects.empty()) return;
    for (auto& o : highlightedObjects)
        if (o) SetOutline(*o, false);
    highlightedObjects.clear();
}

// ---- Carrying boxes ----

void PlayerInteract::Hold(GameObject& box) {
    // From here Carried() finds the box. Hold is shared by both ways of picking up; Through undoes
    // the parent, scale, layer and body changes made here.
    pickedObject = &box;
    Transform& t = box.transform();
    if (placeHolder) {
        t.SetParent(placeHolder.get());
        t.SetPositionAndRotation(placeHolder->position(), placeHolder->rotation());
    }
    // Scaled after the parenting, because the local scale is relative to the parent. A local scale
    // of 1.2 becomes 1.0 in the hands, and Through multiplies it back to 1.2.
    t.SetLocalScale(t.localScale() / kCarryShrink);
    if (auto* body = box.GetComponent<Rigidbody>()) {
        // The body is removed while the box is carried, so its mass is kept for the one the throw
        // adds.
        carriedMass_ = body->mass;
        body->isKinematic = true;
        Destroy(body);
    }
    // The targeting ray looks past the box in hand.
    carriedLayer_ = box.layer;
    box.layer = layers::kIgnoreRaycast;
}

void PlayerInteract::PickUpObject() {
    auto* io = Target();
    if (!io || io->type != Kind::box || pickedObject) return;
    auto* gm = Gm();
    if (io->isAdBox) {
        if (gm) gm->PickUpObjectReward = true;
        if (auto* ads = MyAdsFunctions::instance.get()) ads->ShowRewardedAd();
        return;
    }
    if (outlineCollider) outlineCollider->gameObject().SetActive(false);
    RemovingObjects();
    picked = true;
    open = false;
    GameObject& box = *newtarget;
    if (GameObject* label = Child(box, kBoxLabel)) label->SetActive(false);
    io->MarkDelivery(false);
    // A box in hand stays saved, where it was picked up, until it is thrown or used up: a game
    // that ends without its quit (a crash, a power cut) still has it.
    const Vector3 spot = box.transform().position();
    const Quaternion turned = box.transform().rotation();
    Hold(box);
    if (GameObject* first = FirstProduct(io->productPlacedBox)) obj = first;
    if (gm) gm->SaveBox(box, spot, turned);
    if (Tutorial()) {
        if (GameObject* marker = Child(box, kBoxTutorialMarker)) marker->SetActive(false);
        EnableBoxOpenButton();
        if (gm) gm->DisableStoreBasket();
        InteractButton(false);
        Information("follow path go to rack");
        // The way to the first rack (its marker brings the floor arrows with it).
        if (gm && !gm->shelfes.empty() && gm->shelfes[0] && i < 9)
            if (GameObject* marker = Child(*gm->shelfes[0], kUnitTutorialMarker)) marker->SetActive(true);
        if (auto* ads = MyAdsFunctions::instance.get()) {
            try {
                ads->PulseEvent("Tutorial_Box_Picked");
            } catch (const std::exception& e) {
                Debug::Log(std::string("Exception is: ") + e.what());
            }
        }
    } else {
        ThrowButton(true);
        EnableBoxesButtons();
    }
    SetOutline(box, false);
    PlaySound(&SoundManager::boxPickSound, "Sound manager not found in Picking object with exception");
}

void PlayerInteract::PickupObjectAfterAd() {
    auto* io = Target();
    if (!io || io->type != Kind::box || pickedObject) return;
    GameObject& box = *newtarget;
    auto* gm = Gm();
    if (GameObject* label = Child(box, kBoxLabel)) label->SetActive(false);
    if (gm) {
        gm->delivered = false;
        if (gm->randomlyInstantiatedPosition && gm->randomlyInstantiatedPosition->childCount() > 0)
            gm->randomlyInstantiatedPosition->GetChild(0)->gameObject().SetActive(false);
    }
    io->isAdBox = false;
    picked = true;
    open = false;
    // Taken, the free box is the store's: saved from now on, where it stood.
    const Vector3 spot = box.transform().position();
    const Quaternion turned = box.transform().rotation();
    Hold(box);
    PlaySound(&SoundManager::boxPickSound, "Sound manager not found in Picking object with exception");
    if (gm) gm->SaveBox(box, spot, turned);
    if (Tutorial()) {
        if (GameObject* marker = Child(box, kBoxTutorialMarker)) marker->SetActive(false);
        EnableBoxOpenButton();
        InteractButton(false);
    } else {
        ThrowButton(true);
        EnableBoxesButtons();
    }
}

void PlayerInteract::ThrowPickedObject() {
    GameObject* box = pickedObject.get();
    // A second press during the delay is ignored, so one throw is not scheduled twice.
    if (!box || IsInvoking("Through")) return;
    // Held still until the throw itself.
    Rigidbody* body = box->GetComponent<Rigidbody>();
    // Hold removed the body, so a new one is added with the remembered mass. It stays kinematic
    // and without gravity until Through releases it.
    if (!body) body = &box->AddComponent<Rigidbody>();
    body->mass = carriedMass_;
    body->isKinematic = true;
    body->useGravity = false;
    Invoke("Through", kThrowDelay, [this] { Through(); });
    // Closed at once, not after the delay, so PlaceProducts refuses to unload a box that is
    // already being thrown.
    open = false;
    if (auto* io = Carried()) io->CloseBox();
}

void PlayerInteract::Through() {
    if (outlineCollider) outlineCollider->gameObject().SetActive(true);
    RemovingObjects();
    if (GameObject* box = pickedObject.get()) {
        Transform& t = box->transform();
        t.SetParent(nullptr);
        box->layer = carriedLayer_;
        Rigidbody* body = box->GetComponent<Rigidbody>();
        if (!body) body = &box->AddComponent<Rigidbody>();
        body->isKinematic = false;
        body->useGravity = true;
        t.SetLocalScale(t.localScale() * kCarryShrink);
        body->AddRelativeForce((Vector3::forward() * 0.6f + Vector3::up() * 0.4f) * throwForce, ForceMode::Force);
        // Its record where it is at the throw, with what it holds (an empty box has none).
        if (auto* gm = Gm()) gm->SaveBox(*box, t.position(), t.rotation());
        if (Tutorial()) StartRoutine(DestroyObject(box));
    }
    ThrowButton(false);
    DisableBoxButtons();
    Show(takeBackButton, false);
    picked = false;
    pickedObject.reset();
    PlaySound(&SoundManager::throwSound, "Sound manager is not found in Thowing Box");
}

Routine PlayerInteract::DestroyObject(GameObjectRef target) {
    co_await Wait(1.0f);
    if (GameObject* go = target.get()) {
        if (auto* gm = Gm()) gm->RemoveSavedBox(*go);
        Destroy(go);
    }
}

void PlayerInteract::OpenBox() {
    auto* box = Carried();
    if (!box) return;
    box->OpenBox();
    // The hands keep their own flag beside the box's. Shelf targeting and PlaceProducts read this
    // one, so both must change together, here and in CloseBox.
    open = true;
    if (Tutorial()) {
        InteractButton(true);
        DisableBoxOpenButton();
    }
}

void PlayerInteract::CloseBox() {
    auto* box = Carried();
    if (!box) return;
    box->CloseBox();
    open = false;
}

// ---- Stocking shelves ----

void PlayerInteract::PlaceProducts() {
    auto* shelf = Target();
    auto* box = Carried();
    if (!shelf || shelf->type != Kind::Shelf || !box || !open) return;
    if (shelf->GetInteractableState() != enums::State::empty) return;
    DropGone(box->productPlacedBox);
    if (box->productPlacedBox.empty()) return;
    GameObject* product = box->productPlacedBox.back().get();
    // One product kind per shelf.
    if (GameObject* first = FirstProduct(shelf->productPlacedShelf); first && !IsItSameProduct(first, product)) return;
    auto* kind = product->GetComponent<ProductBuy>();
    const bool fridgeProduct = kind && kind->isFridgeProduct;
    if (shelf->isFridge && fridgeProduct) {
        shelf->PlaceTheProductOnTheShelf(product, InteractableObjects::kFridgeScale);
        shelf->UpdateProductPrice();
        box->productPlacedBox.pop_back();
        if (auto* gm = Gm()) gm->SaveBoxContents(*pickedObject);
        return;
    }
    if (shelf->isFridge != fridgeProduct) {
        if (auto* ui = Hud()) {
            if (fridgeProduct)
                Notice(*this, ui->rackPanel, "HideRackPanel");
            else
                Notice(*this, ui->fridgePanel, "HideFridgePanel");
        }
        return;
    }
    shelf->PlaceTheProductOnTheShelf(product, InteractableObjects::kRackScale);
    shelf->UpdateProductPrice();
    box->productPlacedBox.pop_back();
    if (auto* gm = Gm()) gm->SaveBoxContents(*pickedObject);
    if (!Tutorial()) return;
    if (++i >= 9) {
        auto* gm = Gm();
        if (gm && !gm->shelfes.empty() && gm->shelfes[0])
            if (GameObject* marker = Child(*gm->shelfes[0], kUnitTutorialMarker)) marker->SetActive(false);
        if (gm && gm->trashCan) gm->trashCan->SetEnabled(true);
        // The way out to the bin.
        if (TrashBin* bin = TrashBin::instance.get(); bin && bin->tutorailArrow) bin->tutorailArrow->SetActive(true);
        Information("follow path go to trash");
    }
}

void PlayerInteract::TakeBackPlacedProducts() {
    auto* shelf = Target();
    auto* box = Carried();
    if (!shelf || shelf->type != Kind::Shelf || !box) return;
    DropGone(shelf->productPlacedShelf);
    if (shelf->productPlacedShelf.empty()) return;
    GameObject* product = shelf->productPlacedShelf.back().get();
    if (GameObject* first = FirstProduct(box->productPlacedBox); first && !IsItSameProduct(first, product)) return;
    // A full box takes nothing back.
    DropGone(box->productPlacedBox);
    if (box->productPlacedBox.size() >= box->productsPlaceHolderBox.size()) return;
    shelf->productPlacedShelf.pop_back();
    box->PlaceTheProductOnTheBox(product);
    if (auto* gm = Gm()) gm->SaveBoxContents(*pickedObject);
    // The shelf keeps what it still holds, so a restart does not bring the product back.
    shelf->UpdateProductPrice();
    shelf->SaveProducts();
}

void PlayerInteract::RemoveThisProduct() {
    // Forgets the save record tied to the first product of the box last lifted by PickUpObject.
    // The reference outlives the throw, so this also works once the hands are empty.
    if (auto* gm = Gm(); gm && obj) gm->RemoveSavedObject(obj.get());
}

// ---- The state dump ----

void PlayerInteract::DescribeState(nlohmann::ordered_json& o) const {
    if (GameObject* box = pickedObject.get())
        o["carrying"] = box->name;
    else
        o["carrying"] = nullptr;
    o["enter"] = enter;
    o["docked"] = deskOccupied;
}
