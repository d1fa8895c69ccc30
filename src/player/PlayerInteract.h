#pragma once
// The player's hands and eye: each frame a short ray from the camera finds the object looked at,
// which shows that it is targeted, and the HUD's action buttons follow the target's kind and what
// the player carries. The interact button then does what fits the target. The hands also carry
// delivery boxes, open and close them, throw them, and move products one at a time between the
// carried box and a shelf.

#include <vector>

#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"

class InteractableObjects;

class PlayerInteract : public engine::Component {
public:
    template <class T>
    using Ref = engine::Ref<T>;
    using GameObjectRef = Ref<engine::GameObject>;
    using TransformRef = Ref<engine::Transform>;

    // A carried box is shrunk by this factor (its local scale divided by it).
    static constexpr float kCarryShrink = 1.2f;
    // The throw happens this long after the button press.
    static constexpr float kThrowDelay = 0.2f;

    // ---- Fields, in declaration order ----
    int targetLayer = 0;  // the interactable layer unless the scene sets another mask
    Ref<engine::Camera> cam;
    TransformRef camHolder;
    float rayDistance = 2;
    engine::RaycastHit hit;
    float throwForce = 10;
    GameObjectRef uidrag;
    Ref<engine::Collider> outlineCollider;
    TransformRef placeHolder;
    GameObjectRef pickedObject;
    int state = 0;
    int clickCounter = 0;
    GameObjectRef storePanel;
    bool enter = false;
    GameObjectRef newtarget;
    GameObjectRef oldtarget;
    GameObjectRef tutsTarget;
    bool picked = false, open = false;
    GameObjectRef colliderTo;
    bool deskOccupied = false;
    bool tutsInfo = false;
    bool customerEntered = false;
    std::vector<GameObjectRef> highlightedObjects;
    GameObjectRef obj;
    int i = 0;
    // The HUD control that takes a product from the targeted shelf back into the carried box.
    GameObjectRef takeBackButton;

    static inline Ref<PlayerInteract> instance;

    const engine::FieldTable* BindableFields() const override;
    // The operations the HUD's buttons may run by name ("onClick": "PlayerInteract.Op").
    static const engine::HandlerTable& BindableHandlers();

    // ---- Lifecycle ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnApplicationQuit() override;

    // ---- Targeting ----
    void UpdateState();
    void ShootRayCast();
    // The nearest box that rays just beside the aim (within aim::kNearMiss) meet on the target
    // layers, as far as the targeting ray reaches.
    bool NearestBoxBeside(engine::Vector3 origin, engine::Vector3 direction, engine::RaycastHit& out) const;
    void ShowAdMark();
    // The interact button: the action that fits the target.
    void IntercatWithObject();
    void OpenPurchasingPanel();
    // ---- Moving furniture (PlayerInteractFurniture.cpp) ----
    // The furniture button: the targeted piece starts moving, unless the hands hold a box,
    // another piece is on the move, or the piece is a fitting whose place cannot be saved.
    void InteractFurniture();
    void ShowAdFurniture();
    void FurnitureAfterAd();
    void PickFurnitureOnAd();
    void PlayerRotate(engine::GameObject* target);
    static bool IsItSameProduct(const engine::GameObject* a, const engine::GameObject* b);
    // Switches off the outline of every object the proximity trigger lit, and forgets them.
    void RemovingObjects();

    // ---- Carrying boxes and stocking shelves ----
    void PickUpObject();
    void PickupObjectAfterAd();
    void ThrowPickedObject();
    void Through();
    void OpenBox();
    void CloseBox();
    // One product from the carried box to the targeted shelf.
    void PlaceProducts();
    // One product from the targeted shelf back into the carried box (refused when the box is full).
    void TakeBackPlacedProducts();
    void RemoveThisProduct();
    engine::Routine DestroyObject(GameObjectRef target);

    // ---- The counter (PlayerInteractDesk.cpp) ----
    // The interact button on the counter: docks unless a cashier is hired.
    void InteractDesk();
    // The camera flies to the counter's docking pose; walking and looking are taken away.
    void FocusCam();
    // The leave button: back to the body.
    void UnFocusCam();
    engine::Routine Unfocus();

    // What the hands hold: the carried box's name or null, whether the player is in the store, and
    // whether it is docked at the counter.
    void DescribeState(nlohmann::ordered_json& out) const override;

private:
    InteractableObjects* Carried() const;
    InteractableObjects* Target() const;
    engine::Routine TurnTowards(GameObjectRef target);
    void Hold(engine::GameObject& box);
    // The free furniture offer whose ad is playing: the player may look away meanwhile.
    GameObjectRef adOffer_;
    float carriedMass_ = 1.0f;
    int carriedLayer_ = 0;
    // The running undocking, stopped by a docking that comes before it ends.
    engine::RoutineHandle undocking_;
};
