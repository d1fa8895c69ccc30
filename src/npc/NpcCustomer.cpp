#include "npc/NpcCustomer.h"

#include <algorithm>
#include <cmath>

#include "game/DayHistory.h"
#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "game/UIManager.h"
#include "platform/animation.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/random.h"
#include "platform/time.h"
#include "world/InteractableObjects.h"
#include "world/ShelfManager.h"

using namespace engine;

namespace {
constexpr int kFilledLook = 3;  // the basket's child shown once it holds a product
constexpr float kWalkSpeed = 4.0f;
constexpr float kSameSpot = 0.00001f;
// Rotations this close (a dot of at least this, under a tenth of a degree apart) face the same way.
constexpr float kFacing = 0.9999999f;

GameManager* Game() {
    return GameManager::instance.get();
}

ShelfManager* Unit(int index) {
    auto* gm = Game();
    if (!gm || index < 0 || index >= static_cast<int>(gm->shelfes.size())) return nullptr;
    auto& unit = gm->shelfes[static_cast<size_t>(index)];
    return unit ? unit->GetComponent<ShelfManager>() : nullptr;
}

GameObject* Child(const Ref<GameObject>& parent, int index) {
    if (!parent || index < 0 || index >= parent->transform().childCount()) return nullptr;
    return &parent->transform().GetChild(index)->gameObject();
}

void Show(const Ref<GameObject>& go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

// ---- Lifecycle ----

void NpcCustomer::OnEnable() {
    agent = GetComponent<NavMeshAgent>();
    anim = GetComponent<Animator>();
    if (Transform* t = transform().Find(kAngryMark)) angryMark_ = &t->gameObject();
    if (Transform* t = transform().Find(kApprovalMark)) approvalMark_ = &t->gameObject();
    auto* gm = Game();
    enter = false;
    inGame = true;
    customerState = enums::CustomerState::Shoping;
    numberProductToBuy = gm && gm->isTutorial ? 3.0f : static_cast<float>(Random::Range(1, 4));
    for (auto& m : methodPayemet) Show(m, false);
    val = 0;
    if (GameObject* filled = Child(shoppingBasket, kFilledLook)) filled->SetActive(false);
    rnd = gm && !gm->killNPC.empty() ? Random::Range(0, static_cast<int>(gm->killNPC.size())) : 0;
    if (gm) productValue = gm->productValue++;
    timeEnable = 0;
    CancelInvoke("GoNextShelf");
    CancelInvoke("GotoCashier");
    // A new visit starts in a good mood, whatever the last one ended with.
    if (anim)
        for (const char* mood : {"angry", "Grin", "approval", "HandMoney"}) anim->SetBool(mood, false);
    ShowMood();
    floorTargetKnown_ = false;
    metHighPrice_ = false;
}

void NpcCustomer::Update() {
    auto* gm = Game();
    const float dt = Time::deltaTime;
    const Vector3 p = transform().position();

    // 1. At its exit point it goes back to the pool. An exit point beside the floor is reached
    //    at the floor's nearest point, which is then its target.
    if (gm && rnd >= 0 && rnd < static_cast<int>(gm->killNPC.size()) && gm->killNPC[static_cast<size_t>(rnd)]) {
        const Vector3 exit = gm->killNPC[static_cast<size_t>(rnd)]->position();
        if ((p.x == exit.x && p.z == exit.z) || (customerState == enums::CustomerState::Leave && IsArrived())) {
            inGame = false;
            gm->CustomersPush(&gameObject());
            return;
        }
    }

    // 2. Moving until it stands on the target's x or z.
    isMoving = p.x != target.x && p.z != target.z;

    // 3.
    if (anim) anim->SetFloat("Speed", animState == enums::AnimState::Walk ? kWalkSpeed : 0.0f);

    // 4.
    if (inGame && agent && agent->isActiveAndEnabled()) {
        if (!agent->isOnNavMesh()) agent->Warp(p);
        KeepTargetOnFloor();
        agent->SetDestination(target);
    }

    // 5.
    if (agent) {
        const Vector3 v = agent->velocity();
        if (!(v == Vector3::zero())) {
            Vector3 flat{v.x, 0, v.z};
            if (flat.sqrMagnitude() > 1e-8f) {
                // One already facing its way is left as it is: turning it by nothing would still
                // count as a move for everything that follows its transform.
                const Quaternion now = transform().rotation();
                const Quaternion look = Quaternion::LookRotation(flat.normalized());
                if (std::fabs(Quaternion::Dot(now, look)) < kFacing)
                    transform().SetRotation(Quaternion::Slerp(now, look, dt));
            }
        }
    }

    // 6. The time limit; one already leaving is sent to its exit again.
    if (timeEnable < kTimeLimit) {
        timeEnable += dt;
    } else if (customerState != enums::CustomerState::CheckOut) {
        const bool wasLeaving = customerState == enums::CustomerState::Leave;
        Leave();
        timeEnable = 0;
        // A customer with no way out at all (walled in, off the floor) is not left standing for
        // ever: it goes back to the pool where it is.
        if (wasLeaving && gm &&
            (!agent || !agent->isOnNavMesh() || agent->pathStatus() != NavMeshPathStatus::PathComplete)) {
            Debug::LogWarning("Customer '" + gameObject().name + "' has no way to its exit; it goes back to the pool");
            inGame = false;
            gm->CustomersPush(&gameObject());
            return;
        }
    }

    // 7.
    animState = isMoving ? enums::AnimState::Walk : enums::AnimState::Look;
    if (!isMoving && customerState == enums::CustomerState::Shoping) {
        if (timer <= delayTime) {
            timer += dt;
        } else {
            timer = 0;
            GetProduct();
        }
    }
}

void NpcCustomer::KeepTargetOnFloor() {
    if (floorTargetKnown_ && target == floorTarget_) return;
    NavMeshHit hit;
    if (NavMesh::SamplePosition(target, hit, kTargetSnap) && (hit.position.x != target.x || hit.position.z != target.z))
        target = hit.position;
    floorTarget_ = target;
    floorTargetKnown_ = true;
}

void NpcCustomer::ShowMood() {
    const bool angry = anim && (anim->GetBool("angry") || anim->GetBool("Grin"));
    const bool pleased = anim && anim->GetBool("approval");
    Show(angryMark_, angry);
    Show(approvalMark_, pleased && !angry);
}

// ---- Shopping ----

void NpcCustomer::ResetDistination(int shelf, int pos) {
    ShelfManager* unit = Unit(shelf);
    if (!unit) return;
    std::vector<Transform*> spots;
    for (auto& s : unit->shelfPositions)
        if (s) spots.push_back(s.get());
    if (!spots.empty())
        target = spots[static_cast<size_t>(Random::Range(0, static_cast<int>(spots.size())))]->position();
    if (pos >= 0 && pos < static_cast<int>(unit->shelfList.size()))
        targetShelf = unit->shelfList[static_cast<size_t>(pos)];
    floorTargetKnown_ = false;
}

bool NpcCustomer::HoldsProducts() const {
    return std::any_of(boughtProducts.begin(), boughtProducts.end(), [](const GameObjectRef& p) { return p; });
}

void NpcCustomer::CheckoutOrLeave() {
    if (HoldsProducts())
        GotoCashier();
    else
        Leave();
}

void NpcCustomer::GetProduct() {
    std::erase_if(boughtProducts, [](const GameObjectRef& p) { return !p; });
    if (static_cast<float>(boughtProducts.size()) < numberProductToBuy) {
        // A shelf that is gone leaves the customer waiting for its time limit.
        if (!targetShelf) return;
        auto& onShelf = targetShelf->productPlacedShelf;
        std::erase_if(onShelf, [](const GameObjectRef& q) { return !q; });
        if (onShelf.empty()) {
            GoNextSection();
        } else {
            GameObject* product = onShelf.back().get();
            auto* ui = UIManager::instance.get();
            const float market = ui ? ui->GetMarketePrice(product) : 0.0f;
            const float selling = ui ? ui->GetMarkedPrice(product) : 0.0f;
            if (market >= selling - kPriceTolerance || productValue >= kBuysAtAnyPriceFrom) {
                onShelf.pop_back();
                boughtProducts.emplace_back(product);
                std::erase_if(takenFrom_, [](const Taken& t) { return !t.product; });
                takenFrom_.push_back({GameObjectRef(product), targetShelf});
                if (productValue >= 10)
                    if (auto* gm = Game()) gm->productValue = 1;
                prod = product;
                ++val;
                if (GameObject* filled = Child(shoppingBasket, kFilledLook)) filled->SetActive(true);
                product->SetActive(false);
                if (anim) anim->Play("Pick Up Medium");
                ParentSet();
                // The shelf's stored contents follow at once, so a restart never puts a taken
                // product back on it.
                targetShelf->SaveProducts();
                targetShelf->UpdateProductPrice();
            } else {
                metHighPrice_ = true;
                if (anim) anim->SetBool("angry", true);
                ShowMood();
                if (auto* voice = GetComponent<AudioSource>()) voice->PlayOneShot(disapprovingSound);
                Invoke("GoNextShelf", 1.0f, [this] { GoNextShelf(); });
            }
        }
    }
    if (static_cast<float>(boughtProducts.size()) >= numberProductToBuy)
        Invoke("GotoCashier", 2.0f, [this] { GotoCashier(); });
}

void NpcCustomer::GoNextSection() {
    if (SectionIndex >= 1 && ShelfIndex >= 1) {
        ShelfManager* unit = Unit(ShelfIndex);
        if (unit && SectionIndex < static_cast<int>(unit->shelfList.size())) {
            targetShelf = unit->shelfList[static_cast<size_t>(SectionIndex)];
            ++SectionIndex;
        } else {
            GoNextShelf();
            SectionIndex = 0;
        }
        return;
    }
    CheckoutOrLeave();
}

void NpcCustomer::GoNextShelf() {
    if (anim) anim->SetBool("angry", false);
    ShowMood();
    auto* gm = Game();
    if (gm && ShelfIndex < static_cast<int>(gm->shelfes.size())) {
        ++ShelfIndex;
        GotoShelf();
    } else {
        CheckoutOrLeave();
    }
}

void NpcCustomer::GotoShelf() {
    ShelfManager* unit = Unit(ShelfIndex);
    std::vector<Transform*> spots;
    if (unit)
        for (auto& s : unit->shelfPositions)
            if (s) spots.push_back(s.get());
    // Past the last unit (or at one without a place to stand) the visit is over.
    if (spots.empty()) {
        CheckoutOrLeave();
        return;
    }
    const int n = static_cast<int>(spots.size());
    const int i = Random::Range(0, n);
    target = spots[static_cast<size_t>(i)]->position();
    floorTargetKnown_ = false;
    auto* gm = Game();
    if (!gm) return;
    const std::vector<GameObjectRef> others = gm->customers;
    for (auto& other : others) {
        if (!other || other.get() == &gameObject() || !other->activeInHierarchy()) continue;
        auto* c = other->GetComponent<NpcCustomer>();
        if (!c || Vector3::Distance(c->target, target) >= kSameSpot) continue;
        const int r = Random::Range(0, n);
        if (i + 1 < r) {
            target = spots[static_cast<size_t>(i + 1)]->position();
            floorTargetKnown_ = false;
        } else {
            GoNextSection();
        }
    }
}

void NpcCustomer::GotoCashier() {
    auto* gm = Game();
    auto* desk = gm ? gm->cashierInteractableScript.get() : nullptr;
    // Without a counter nobody could serve it: it would wait for ever.
    if (!desk) {
        Leave();
        return;
    }
    desk->AddCustomerToCashier(&gameObject());
    desk->UpdateCustomerPosition();
    customerState = enums::CustomerState::CheckOut;
}

void NpcCustomer::Leave() {
    // The store's history counts each visit once, as it ends: paid at the counter, or home with
    // nothing because its time ran out, a price was too high or the shelves had nothing.
    if (customerState == enums::CustomerState::CheckOut && !HoldsProducts())
        history::CountServed();
    else if (customerState != enums::CustomerState::Leave)
        history::CountLeft(timeEnable >= kTimeLimit ? history::LeftBecause::WaitedTooLong
                           : metHighPrice_          ? history::LeftBecause::TooExpensive
                                                    : history::LeftBecause::NothingOnShelf);
    // A customer on its way out shops no more: a walk to the next unit or to the counter it had
    // planned is dropped.
    CancelInvoke("GoNextShelf");
    CancelInvoke("GotoCashier");
    auto* gm = Game();
    if (gm && gm->cashierInteractableScript) {
        auto& queue = gm->cashierInteractableScript->customersDesk;
        if (!queue.empty()) {
            std::erase_if(queue, [this](const GameObjectRef& c) { return c.get() == &gameObject(); });
            if (queue.empty())
                for (auto& u : gm->shelfes) {
                    auto* unit = u ? u->GetComponent<ShelfManager>() : nullptr;
                    if (!unit) continue;
                    for (auto& shelf : unit->shelfList)
                        if (shelf) shelf->SaveProducts();
                }
        }
    }
    // What it picked and did not pay for stays in the store: back on the shelves.
    PutBackUnpaid();
    if (GameObject* filled = Child(shoppingBasket, kFilledLook)) filled->SetActive(false);
    for (auto& m : methodPayemet) Show(m, false);
    if (anim) anim->SetBool("HandMoney", false);

    customerState = enums::CustomerState::Leave;
    if (gm && rnd >= 0 && rnd < static_cast<int>(gm->killNPC.size()) && gm->killNPC[static_cast<size_t>(rnd)])
        target = gm->killNPC[static_cast<size_t>(rnd)]->position();
    else if (gm)
        target = gm->KillNPC();
    floorTargetKnown_ = false;
}

void NpcCustomer::PutBackUnpaid() {
    std::vector<GameManager::UnpaidProduct> unpaid;
    for (auto& p : boughtProducts)
        if (p) unpaid.push_back({p, Ref<InteractableObjects>(TakenFrom(p.get()))});
    boughtProducts.clear();
    takenFrom_.clear();
    if (unpaid.empty()) return;
    if (auto* gm = Game()) {
        gm->PutBackProducts(unpaid, transform().position());
    } else {
        // Without a store there is nowhere to put them.
        for (auto& u : unpaid) Destroy(u.product.get());
    }
}

InteractableObjects* NpcCustomer::TakenFrom(const GameObject* product) const {
    for (auto& t : takenFrom_)
        if (product && t.product.get() == product) return t.shelf.get();
    return nullptr;
}

bool NpcCustomer::IsArrived() const {
    const engine::Vector3 p = transform().position();
    return p.x == target.x && p.z == target.z;
}

// ---- Paying ----

void NpcCustomer::Pay() {
    auto* gm = Game();
    if (gm && gm->isTutorial) {
        Show(methodPayemet[0], true);
        if (!gm->cashReceiving)
            if (GameObject* hint = Child(methodPayemet[0], 0)) hint->SetActive(true);
    } else {
        Show(methodPayemet[Random::Range(0, 2)], true);
    }
    if (anim) anim->SetBool("HandMoney", true);
}

void NpcCustomer::UnPay() {
    for (auto& m : methodPayemet) Show(m, false);
    if (anim) anim->SetBool("HandMoney", false);
}

void NpcCustomer::Grin() {
    if (anim) anim->SetBool("Grin", true);
    ShowMood();
    if (auto* voice = GetComponent<AudioSource>()) voice->PlayOneShot(angrySound);
    Invoke("Normal", 1.0f, [this] { Normal(); });
}

void NpcCustomer::Normal() {
    if (anim) anim->SetBool("Grin", false);
    ShowMood();
}

void NpcCustomer::Approval() {
    if (anim) anim->SetBool("approval", true);
    ShowMood();
    if (auto* voice = GetComponent<AudioSource>()) voice->PlayOneShot(approvalSound);
    Invoke("Setleave", 2.0f, [this] { Setleave(); });
}

void NpcCustomer::Setleave() {
    if (anim) anim->SetBool("approval", false);
    ShowMood();
    Leave();
    auto* gm = Game();
    if (!gm || gm->isCashier) return;
    if (!gm->soundManager || !gm->audioSource || gm->soundManager->userVoice.empty()) {
        Debug::Log("Sound Manager is not found");
        return;
    }
    auto& voices = gm->soundManager->userVoice;
    gm->audioSource->PlayOneShot(voices[static_cast<size_t>(Random::Range(0, static_cast<int>(voices.size())))]);
}

void NpcCustomer::ProductsRemoval() {
    auto* gm = Game();
    if (!gm) return;
    if (gm->boughtProducts < 2) {
        ++gm->boughtProducts;
        return;
    }
    if (targetShelf) targetShelf->SaveProducts();
    gm->boughtProducts = 0;
}

void NpcCustomer::ParentSet() {
    GameObject* slot = Child(shoppingBasket, val - 1);
    if (!prod || !slot) return;
    prod->transform().SetParent(&slot->transform());
    prod->transform().SetLocalPosition({0, 0, 0});
}

void NpcCustomer::DescribeState(nlohmann::ordered_json& o) const {
    o["customer"] = enums::Name(customerState);
    o["target"] = {target.x, target.y, target.z};
    o["shelf"] = targetShelf ? targetShelf->gameObject().name : "";
    engine::Json::Value basket = engine::Json::Value::array();
    for (auto& p : boughtProducts)
        if (p) basket.push_back(p->name);
    o["basket"] = std::move(basket);
    o["quota"] = numberProductToBuy;
    std::string payment;
    if (methodPayemet[0] && methodPayemet[0]->activeSelf())
        payment = "cash";
    else if (methodPayemet[1] && methodPayemet[1]->activeSelf())
        payment = "card";
    o["payment"] = payment;
    o["timeInStore"] = timeEnable;
    o["entered"] = enter;
}
