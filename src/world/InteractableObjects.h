#pragma once
// The one component of every object the player can act on; its type says what the object is.
// Boxes, shelves, the counter, the sign, doors, furniture, the computer and the free furniture
// offer all carry it. The behaviour of each kind is built out step by step; the data is whole.

#include <string>
#include <vector>

#include "game/Enums.h"
#include "game/Interactable.h"
#include "platform/animation.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ui.h"

class SelfPosition;

class InteractableObjects : public engine::Component, public Interactable {
public:
    template <class T>
    using Ref = engine::Ref<T>;
    using GameObjectRef = Ref<engine::GameObject>;
    using TransformRef = Ref<engine::Transform>;

    enums::Type type = enums::Type::box;
    enums::State state = enums::State::empty;
    std::vector<GameObjectRef> productPlacedBox;
    std::vector<TransformRef> productsPlaceHolderBox;
    engine::Prefab _mainProduct;
    Ref<engine::Animation> anim;
    Ref<engine::Text> adsRemainingTimeText;
    bool isAdBox = false;
    // A box's record in "gamedata.json" (its id), 0 while it has none: the free box on offer,
    // a box that holds nothing.
    int savedRecord = 0;
    bool open = false;
    Ref<engine::Animator> animatorDoor;
    GameObjectRef openBoard, closeBoard;
    std::vector<TransformRef> productsPlaceHolderDesk;
    std::vector<TransformRef> customerPlaceHolderDesk;
    std::vector<GameObjectRef> customersDesk;
    TransformRef camPoseCashier;
    GameObjectRef targetCustomer;
    TransformRef checkOutPose;
    GameObjectRef cardOnCashier;
    bool shouldInteract = false;
    std::vector<GameObjectRef> productPlacedShelf;
    std::vector<TransformRef> productsPlaceHolderShelf;
    GameObjectRef highLight;
    Ref<engine::Text> priceTag;
    Ref<engine::Image> icon;
    bool isFridge = false;
    std::string filePath;
    engine::Prefab highlightObject;
    bool carried = false;
    GameObjectRef mainObject;
    float zExtended = 0, forPos = 0;
    GameObjectRef mainCollider;
    bool isBuiltIn = false;
    bool isAdFurniture = false;
    Ref<engine::Text> adsRemainingTimeTextFur;
    GameObjectRef adsCollider;
    bool toRemove = false;
    GameObjectRef furnitureShelf;
    Ref<SelfPosition> selfpos;
    std::vector<GameObjectRef> priceTags;
    GameObjectRef AssociateFurniture;
    engine::Prefab InstantiatingFurniture;
    std::vector<Ref<engine::Collider>> colliders;
    GameObjectRef highlighted;
    TransformRef player, holder;
    bool instantiated = false;
    bool isBlackRack = false;
    int counter = 0;
    engine::Vector3 rot;

    // Interactable
    void Interact() override;
    void UnInteract() override;
    void Open() override {
        if (type == enums::Type::door) OpenDoor();
    }
    void Close() override {
        if (type == enums::Type::door) CloseDoor();
    }
    engine::Transform* GetTransform() override { return camPoseCashier.get(); }
    enums::Type GetInteractableType() override { return type; }

    // Its kind and what it holds: a shelf's products and slots, a box's product, products and
    // whether it is open, the counter's queue and the customer it serves, whether the sign is open.
    void DescribeState(nlohmann::ordered_json& out) const override;

    // ---- Boxes and shelves ----
    // A product's uniform scale on a rack, in a fridge as the player places it, and in a fridge
    // as restored at start-up; a rack product in a box is its template's size divided by
    // kBoxShrink (a fridge product kFridgeScale).
    static constexpr float kRackScale = 1.0f;
    static constexpr float kFridgeScale = 0.4f;
    static constexpr float kRestoredFridgeScale = 0.5f;
    static constexpr float kBoxShrink = 1.15f;
    // Boxes fill and shelves restore this long after they start; a shelf's label first shows
    // its price this long after it starts.
    static constexpr float kFillDelay = 1.5f;
    static constexpr float kFirstPriceDelay = 3.0f;
    static constexpr const char* kShelfFile = "shelfSaveData.json";
    // The marker over a delivered box, shown from its arrival until it is picked up.
    static constexpr const char* kDeliveryMarker = "Delivery Marker";
    // Shows or hides a box's delivery marker (a box without one is left alone).
    void MarkDelivery(bool shown);
    bool DeliveryMarked() const;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // Full once the shelf holds as many products as it has slots; also kept in `state`.
    enums::State GetInteractableState();
    // The lid's "Open" and "Close" clips.
    void OpenBox();
    void CloseBox();
    // Sends a product from the carried, open box to the shelf's next slot at scale val.
    void PlaceTheProductOnTheShelf(engine::GameObject* product, float val);
    engine::Routine MoveToShelf(GameObjectRef obj, TransformRef obj1, float val);
    // Puts a product into the box's next slot. A full box takes nothing: false.
    bool PlaceTheProductOnTheBox(engine::GameObject* product);
    // Whether this shelf can take the product back now: a free slot, the same product kind
    // (or none), a fridge for a fridge product and a rack for a rack product.
    bool HasRoomFor(const engine::GameObject& product) const;
    // Puts a product a customer did not pay for into the shelf's next slot at once, and stores
    // the shelf's contents. False (and nothing done) when the shelf has no room for it.
    bool PutBackOnShelf(engine::GameObject* product);
    // Makes this new box hold the products handed to it, in slot order, instead of being filled
    // with new ones; those beyond its slots are left out. The number it holds.
    int HoldOnly(const std::vector<engine::GameObject*>& products);
    // Writes the object's contents to the stored settings (shelves and boxes).
    void SaveProducts();
    // A box between its start and its filling, which brings it the products of its record.
    bool AwaitsFilling() const { return type == enums::Type::box && !filled_; }
    // What a box holds (or, waiting for its filling, is to hold): the count and the product's name.
    int BoxCount() const;
    std::string BoxProduct() const;
    // Fills a new box, or restores a shelf's products.
    void LoadAndGenerateProduct();
    // The price label: " 0 $" while empty, else the first product's selling price ("2.50$").
    void UpdateProductPrice();
    // The stored product name and count of this shelf; a count below 0 (or stored as another
    // kind) reads as 0.
    std::string LoaldProductName();
    int LoaldProductCount();
    // The shelf's products in the shelf file, and back.
    void SaveShelfData();
    void LoadShelfData();

    // The stored-settings stem of a shelf: its name and world position, "Shelf 1(-5.50, 0.30, 1.50)".
    std::string ShelfStem() const;
    static std::string ShelfStem(const std::string& name, engine::Vector3 position);
    // The label text for a shelf's price (" 0 $" for an empty shelf).
    static std::string PriceLabel(bool empty, float price);

    // ---- The counter and its queue (InteractableObjectsDesk.cpp) ----
    // The counter moves its queue and serves its first customer every frame.
    void Update() override;
    // Appends a customer to the queue unless it is already in it.
    void AddCustomerToCashier(engine::GameObject* customer);
    // Every queued customer heading for the checkout walks to its queue spot.
    void UpdateCustomerPosition();
    // Lays the first customer's products out for scanning, then asks for the payment.
    void DealingWithCustomer();
    // The tutorial's end of serving.
    void checkingAvailability();
    void HideCard();

    // ---- The sign and doors ----
    // The sign closes the store one second after it starts, so every game begins closed.
    void StartBoard();
    // The interact button on the sign: opens a closed store, closes an open one.
    void BoardInteract();
    void OpenTheStore();
    void CloseTheStore();
    // A plain door turns 120 degrees on its hinge; each use alternates closed and open.
    void OpenDoor();
    void CloseDoor();
    // Whether a plain door stands open (turned from where it was shut).
    bool DoorIsOpen() const;
    // A plain door's hinge angle when shut, taken at its first use; the door's angles are read
    // against it, so a door authored at any yaw opens to 120 degrees from where it stood.
    float doorClosedYaw = 0;
    bool doorClosedYawKnown = false;

    // ---- Moving furniture (InteractableObjectsFurniture.cpp) ----
    // The release happens this long after its button is pressed; the piece then settles on the
    // floor under gravity this long, and is saved where it came to rest. The ghost floats this
    // high, and the piece is let go from there.
    static constexpr float kReleaseDelay = 0.2f;
    static constexpr float kSettleTime = 1.5f;
    static constexpr float kGhostHeight = 0.15f;
    // The piece being moved, if any: one at a time.
    static inline Ref<InteractableObjects> movingPiece;
    // The moving step, every frame; nothing unless `carried` is set. The first step picks the
    // piece up: it hides, and its ghost floats in front of the player.
    void MoveFurniture();
    // Quarter turns of the ghost (and of the hidden piece at its old spot).
    void RotateLeft();
    void RotateRight();
    // The release button; the release itself runs kReleaseDelay later, once however often the
    // button is pressed in between.
    void ReleaseObject();
    void ReleaseObjectHelper();
    // The end of settling: the body goes, the piece stands upright where it came to rest, and
    // is saved there once (its record, then its levels' contents under their new positions).
    void DisableRigBody();
    // The unit's levels store their contents under their new positions.
    void SavingData();
    // Why the piece may not stand at that pose ("" when it may): overlapping a wall or another
    // piece, or cutting customers off from the entrance, the counter, a shelf or the way out.
    // Leaves the piece standing there, solid, when it may.
    std::string PlacementProblem(engine::Vector3 position, engine::Quaternion rotation);
    // Whether a release is waiting for its kReleaseDelay.
    bool releasing() const { return releasing_; }

private:
    void StartMoving();
    void EndMoving();
    void SetPieceColliders(bool enabled);
    void BindFurnitureButtons(bool bind);
    void Notice(const std::string& text);
    // What the levels stored under the positions they had when the piece was picked up goes
    // (unless a level stands there again).
    void ForgetOldPlace();
    // The pose the piece had when it was picked up, and its levels' stored-settings stems there.
    engine::Vector3 movedFrom_;
    engine::Quaternion movedFromRotation_;
    std::vector<std::string> oldStems_;
    // Which customer places could be walked to before the move (see PlacementProblem).
    std::vector<bool> reachableBefore_;
    bool releasing_ = false;

    // Where a product of this box or shelf stands: slot i, or nothing.
    engine::Transform* BoxSlot(size_t i) const;
    void FillBoxLabel();
    void FaceLikeTheShelf(engine::Transform& product) const;
    engine::Prefab FindProductTemplate(const std::string& name) const;
    int fillQuantity_ = 0;
    bool filled_ = false;
    bool handedProducts_ = false;  // a box holding products handed to it fills no more
    engine::ListenerId priceListener_ = 0;
    // The counter: the customer it chose from its queue to serve, the products it laid out for
    // that customer, and forgetting them once the customer is no longer first in the queue.
    GameObjectRef serving_;
    bool servingChosen_ = false;
    std::vector<GameObjectRef> laidOut_;
    void LetGoOfServedCustomer();
};
