// The checkout counter: its queue of customers and the serving of the first one.
//
// Every frame the counter drops the customers that are gone (destroyed, back in the pool, walking
// out), sends each queued customer to its queue spot, and serves the first one once it stands
// exactly on its spot: its products are laid out on the counter to be tapped, and once the basket
// is empty the customer is asked, once, for the payment.

#include <algorithm>
#include <cmath>

#include "game/GameManager.h"
#include "game/UIManager.h"
#include "npc/NpcCustomer.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "player/PlayerInteract.h"
#include "store/ProductBuy.h"
#include "world/InteractableObjects.h"

using namespace engine;

namespace {
// The tutorial's serving is done after this many scanned products and this many payments.
constexpr int kTutorialScans = 9;
constexpr int kTutorialPayments = 3;
// A customer whose queue spot is off the walkable floor heads for the nearest walkable point and
// takes it as its target; a target this close (in metres, across the floor) to its spot is
// that spot, and the counter leaves it alone.
constexpr float kSpotTolerance = 0.25f;
// A product this close to its counter spot (metres, degrees) is on it.
constexpr float kPlaced = 1e-5f;
constexpr float kPlacedAngle = 0.01f;

NpcCustomer* CustomerOf(const Ref<GameObject>& go) {
    return go ? go->GetComponent<NpcCustomer>() : nullptr;
}

// A queued customer that no longer exists, went back to the pool or walks out has left the queue.
bool HasLeft(const Ref<GameObject>& go) {
    if (!go || !go->activeInHierarchy()) return true;
    auto* customer = go->GetComponent<NpcCustomer>();
    return !customer || customer->customerState == enums::CustomerState::Leave;
}

float FlatDistance(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Slot i of a list of spots; one beyond the list shares the last spot, and no spot is null.
Transform* SpotAt(const std::vector<Ref<Transform>>& spots, size_t i) {
    if (spots.empty()) return nullptr;
    return spots[std::min(i, spots.size() - 1)].get();
}

bool IsWithin(const Transform& t, const Transform& holder) {
    for (const Transform* up = &t; up; up = up->parent())
        if (up == &holder) return true;
    return false;
}

void Show(const Ref<GameObject>& go, bool visible) {
    if (go && go->activeSelf() != visible) go->SetActive(visible);
}
}  // namespace

void InteractableObjects::Update() {
    // Every interactable has this step; the counter works in it, and furniture while it moves.
    if (carried && (type == enums::Type::Furniture || type == enums::Type::Shelf)) MoveFurniture();
    if (type != enums::Type::desk) return;
    UpdateCustomerPosition();
    DealingWithCustomer();
    auto* gm = GameManager::instance.get();
    if (gm && gm->productTaken >= kTutorialScans && counter >= kTutorialPayments) checkingAvailability();

    // Leaving the counter always stays possible: a docked player whose leave button went away
    // (with no payment panel open) gets it back.
    auto* hands = PlayerInteract::instance.get();
    auto* ui = UIManager::instance.get();
    if (hands && hands->deskOccupied && ui && ui->_leaveButton && !ui->_leaveButton->activeSelf()) {
        const bool paying = (ui->_cashierChange && ui->_cashierChange->activeSelf()) ||
                            (ui->_cashierCard && ui->_cashierCard->activeSelf());
        if (!paying) ui->ShowButtonLeaveDesk();
    }
}

void InteractableObjects::AddCustomerToCashier(GameObject* customer) {
    if (!customer) return;
    for (auto& queued : customersDesk)
        if (queued.get() == customer) return;
    customersDesk.emplace_back(customer);
}

void InteractableObjects::UpdateCustomerPosition() {
    std::erase_if(customersDesk, HasLeft);
    // Customers beyond the last queue spot wait on it; they move up as the queue does.
    for (size_t i = 0; i < customersDesk.size(); ++i) {
        auto* customer = CustomerOf(customersDesk[i]);
        if (!customer || customer->customerState != enums::CustomerState::CheckOut) continue;
        Transform* spot = SpotAt(customerPlaceHolderDesk, i);
        if (!spot) continue;
        const Vector3 at = spot->position();
        if (FlatDistance(customer->target, at) > kSpotTolerance) customer->target = at;
    }
}

void InteractableObjects::LetGoOfServedCustomer() {
    if (!targetCustomer || targetCustomer == serving_) targetCustomer.reset();
    serving_.reset();
    servingChosen_ = false;
    // Products still waiting on the counter to be scanned for a customer who is gone go back to
    // the shelves, so a tap cannot put them on the next customer's bill (scanned ones are on
    // their way out already; a customer that left has put its own back).
    std::vector<GameManager::UnpaidProduct> unpaid;
    for (auto& product : laidOut_) {
        if (!product || !IsWithin(product->transform(), transform())) continue;
        auto* collider = product->GetComponent<Collider>();
        if (!collider || !collider->enabled()) continue;
        collider->SetEnabled(false);
        unpaid.push_back({product, {}});
    }
    laidOut_.clear();
    if (auto* gm = GameManager::instance.get(); gm && !unpaid.empty())
        gm->PutBackProducts(unpaid, transform().position());
    HideCard();
}

void InteractableObjects::DealingWithCustomer() {
    std::erase_if(customersDesk, HasLeft);
    GameObject* first = customersDesk.empty() ? nullptr : customersDesk.front().get();
    // The customer served so far is let go once it is no longer first (it left, or is gone); a
    // customer named as served by anyone else is left alone.
    if (servingChosen_ && (!first || serving_.get() != first)) LetGoOfServedCustomer();
    if (!first) return;
    auto* customer = first->GetComponent<NpcCustomer>();
    if (!customer->IsArrived()) return;
    targetCustomer = first;
    serving_ = first;
    servingChosen_ = true;

    auto* gm = GameManager::instance.get();
    auto& basket = customer->boughtProducts;
    // A product that no longer exists cannot be scanned; it must not hold up the payment.
    std::erase_if(basket, [](const Ref<GameObject>& p) { return !p; });
    if (!basket.empty()) {
        Transform* paying = SpotAt(customerPlaceHolderDesk, 0);
        if (paying && Quaternion::Angle(first->transform().rotation(), paying->rotation()) > kPlacedAngle)
            first->transform().SetRotation(paying->rotation());
        const bool cashier = gm && gm->isCashier;
        // The cashier's scan takes products out of the basket: walk a copy.
        const std::vector<Ref<GameObject>> products = basket;
        for (size_t i = 0; i < products.size(); ++i) {
            GameObject* product = products[i].get();
            if (!product) continue;
            // Products beyond the last counter spot wait on it and move along as the others go.
            // Every frame, but only what changed is written: a moved collider costs the physics.
            // A product lies under its spot, so a scenario can tap "Spot 1/<product>".
            Transform* spot = SpotAt(productsPlaceHolderDesk, i);
            Transform& holder = spot ? *spot : transform();
            const Vector3 at = holder.position();
            Transform& t = product->transform();
            if (t.parent() != &holder) t.SetParent(&holder, true);
            if ((t.position() - at).sqrMagnitude() > kPlaced * kPlaced ||
                Quaternion::Angle(t.rotation(), Quaternion::identity()) > kPlacedAngle)
                t.SetPositionAndRotation(at, Quaternion::identity());
            if (!product->activeSelf()) product->SetActive(true);
            if (auto* collider = product->GetComponent<Collider>(); collider && !collider->enabled())
                collider->SetEnabled(true);
            if (auto* outline = product->GetComponentInChildren<Outline>(true); outline && !outline->enabled())
                outline->SetEnabled(true);
            if (std::find(laidOut_.begin(), laidOut_.end(), products[i]) == laidOut_.end())
                laidOut_.push_back(products[i]);
            if (cashier)
                if (auto* buy = product->GetComponent<ProductBuy>(); buy && !buy->IsInvoking("Destroyer"))
                    buy->ProductCheck();
        }
        return;
    }
    if (customer->_money > 0) {
        if (gm) gm->CustomerHandMoney();
        customer->_money = 0;
        Show(cardOnCashier, true);
        if (gm && gm->isTutorial) ++counter;
    }
}

void InteractableObjects::checkingAvailability() {
    auto* ui = UIManager::instance.get();
    if (ui) ui->ShowLeaveButtonChild();
    if (auto* gm = GameManager::instance.get()) {
        gm->productTaken = 0;
        gm->allPurchased = true;
    }
    counter = 0;
    if (ui) {
        ui->ShowInformation();
        ui->InformationDetail("leave counter");
    }
}

void InteractableObjects::HideCard() {
    Show(cardOnCashier, false);
}
