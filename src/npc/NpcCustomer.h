#pragma once
// A customer, from entry to exit. It walks on the navigation mesh to the shelf unit it was sent
// to, takes a product every 2 seconds while the selling price is fair, queues at the counter with
// its quota of 1 to 3 products, holds out cash or a card, reacts to the player's handling of the
// payment and walks to its exit point, where it goes back to the pool. A customer that is not at
// the checkout within 60 seconds gives up and leaves.

#include <vector>

#include "game/Enums.h"
#include "platform/audio.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine
class InteractableObjects;

class NpcCustomer : public engine::Component {
public:
    template <class T>
    using Ref = engine::Ref<T>;
    using GameObjectRef = Ref<engine::GameObject>;

    // Seconds a customer may be in the store before it gives up (unless it is at the checkout).
    static constexpr float kTimeLimit = 60.0f;
    // A selling price this far above the market price is still accepted.
    static constexpr float kPriceTolerance = 0.01f;
    // From this sequence number on a customer buys at any price.
    static constexpr int kBuysAtAnyPriceFrom = 6;

    // ---- Fields, in declaration order ----
    std::vector<GameObjectRef> boughtProducts;  // the basket, in the order taken
    float _money = 0;                           // payment marker: above 0 until it has paid
    Ref<engine::Animator> anim;
    engine::Vector3 target;                // the current destination
    Ref<InteractableObjects> targetShelf;  // the shelf products are taken from
    GameObjectRef methodPayemet[2];        // 0 the cash (Money), 1 the card (CreditCard)
    enums::AnimState animState = enums::AnimState::Look;
    int ShelfIndex = 0;
    int SectionIndex = 0;
    bool isMoving = false;
    Ref<engine::NavMeshAgent> agent;
    bool inGame = false;
    enums::CustomerState customerState = enums::CustomerState::Shoping;
    float delayTime = 2;
    float timer = 0;
    float numberProductToBuy = 1;
    engine::AudioClip angrySound;
    engine::AudioClip approvalSound;
    engine::AudioClip disapprovingSound;
    GameObjectRef shoppingBasket;  // child 3 is the filled look, children from 0 the slots
    float timeEnable = 0;
    bool enter = false;
    int val = 0;
    int rnd = 0;
    int productValue = 0;
    GameObjectRef prod;

    // ---- Lifecycle ----
    void OnEnable() override;
    void Update() override;

    // ---- Shopping ----
    // Heads for a random standing position of shelf unit `shelf` and takes from its shelf `pos`.
    void ResetDistination(int shelf, int pos);
    void GetProduct();
    void GoNextSection();
    void GotoShelf();
    void GoNextShelf();
    void GotoCashier();
    void Leave();
    // What is in the basket, unpaid, goes back to the shelves it came from (or into the store's
    // stock); the basket is empty afterwards.
    void PutBackUnpaid();
    // The shelf a product in the basket was taken from, or null.
    InteractableObjects* TakenFrom(const engine::GameObject* product) const;
    // True when the customer's x and z equal those of its target exactly.
    bool IsArrived() const;

    // ---- Paying ----
    void Pay();
    void UnPay();
    void Grin();
    void Normal();
    void Approval();
    void Setleave();
    void ProductsRemoval();
    void ParentSet();

    // What the dump shows of a customer: state, target, basket, payment held out, time in store.
    void DescribeState(nlohmann::ordered_json& out) const override;

    // A target this close to the walkable floor is replaced by the floor's nearest point.
    static constexpr float kTargetSnap = 3.0f;
    // The children that show a customer's mood over its head.
    static constexpr const char* kAngryMark = "Angry Mark";
    static constexpr const char* kApprovalMark = "Approval Mark";

private:
    // The target on the walkable floor: arrival is exact equality, so the customer heads for a
    // point the agent can stand on.
    void KeepTargetOnFloor();
    // Checkout with a basket, home without one.
    void CheckoutOrLeave();
    bool HoldsProducts() const;
    // The marks over the head follow the animator's mood flags; called where they change.
    void ShowMood();
    engine::Vector3 floorTarget_;
    bool floorTargetKnown_ = false;
    bool metHighPrice_ = false;  // a price on this visit was above the market's
    // Where each product in the basket came from.
    struct Taken {
        GameObjectRef product;
        Ref<InteractableObjects> shelf;
    };
    std::vector<Taken> takenFrom_;
    GameObjectRef angryMark_, approvalMark_;
};
