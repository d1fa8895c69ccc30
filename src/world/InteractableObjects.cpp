// The interactable object's own behaviour: targeting feedback, and the product-holding kinds -
// how a box is filled, how products move onto a shelf and back, the shelf's price label, and
// the shelf contents kept in the stored settings and in the shelf file.

#include "world/InteractableObjects.h"

#include <algorithm>
#include <cstdio>

#include "game/Format.h"
#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "game/StoredKeys.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/time.h"
#include "player/PlayerInteract.h"
#include "store/ProductBuy.h"
#include "store/ProductLIst.h"

using namespace engine;

// The shelf file's records: one shelf and its products, in list order.
struct ProductData {
    std::string productName;
    Vector3 position;
    Vector3 scale;
    Quaternion rotation;
};
STORE_JSON_RECORD(ProductData, productName, position, scale, rotation)

struct ShelfData {
    std::string shelfName;
    Vector3 position;
    std::vector<ProductData> products;
};
STORE_JSON_RECORD(ShelfData, shelfName, position, products)

namespace {
// How close a product flying to its slot must come before it is put on it.
constexpr float kArrived = 0.01f;
// Metres a second a product flies to its slot; its scale follows at this rate too.
constexpr float kFlightSpeed = 10.0f;
// The box's label canvas, and on it the picture, the name and the count.
constexpr int kBoxLabel = 2;
constexpr int kLabelPicture = 1, kLabelName = 2, kLabelCount = 3;

// References whose object is gone are left out, so the array can be shorter than the list.
engine::Json::Value Names(const std::vector<engine::Ref<engine::GameObject>>& objects) {
    engine::Json::Value out = engine::Json::Value::array();
    for (auto& o : objects)
        if (o) out.push_back(o->name);
    return out;
}

// An object without a ProductBuy component counts as a rack product.
bool IsFridgeProduct(const GameObject& product) {
    auto* p = product.GetComponent<ProductBuy>();
    return p && p->isFridgeProduct;
}

// The answer comes out through the captured local, which stays false if the callback does not run.
bool IsFridgeTemplate(const Prefab& prefab) {
    bool fridge = false;
    Templates::Inspect(prefab, [&](GameObject& root) { fridge = IsFridgeProduct(root); });
    return fridge;
}

// An index past the last child gives null instead of reaching GetChild, so callers need only one
// null test.
GameObject* Child(const GameObject& go, int index) {
    Transform* t = index < go.transform().childCount() ? go.transform().GetChild(index) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

// Accepts a null object, so lookups can be nested: DescribeState passes the result of Child
// straight in.
template <class T>
T* ChildComponent(const GameObject* go, int index) {
    GameObject* c = go ? Child(*go, index) : nullptr;
    return c ? c->GetComponent<T>() : nullptr;
}

// Drops products that no longer exist (sold, scanned, destroyed) from a list.
void Prune(std::vector<Ref<GameObject>>& list) {
    // The survivors keep their order, so front() is still the earliest placed product that exists.
    // Callers prune before they trust size() or dereference front().
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<GameObject>& p) { return !p; }), list.end());
}

// With no GameManager the game counts as not being in the tutorial.
bool Tutorial() {
    auto* gm = GameManager::instance.get();
    return gm && gm->isTutorial;
}
}  // namespace

// ---- Targeting feedback ----

void InteractableObjects::Interact() {
    auto* player = PlayerInteract::instance.get();
    // A shelf reacts only while the player's `enter` flag is set; the other types react
    // regardless. With no player at all, a shelf stays unlit.
    if (type == enums::Type::Shelf && !(player && player->enter)) return;
    if (highLight) highLight->SetActive(true);
    if (auto* ui = UIManager::instance.get(); ui && ui->_interractButton) ui->_interractButton->SetActive(true);
}

void InteractableObjects::UnInteract() {
    if (highLight) highLight->SetActive(false);
    if (auto* ui = UIManager::instance.get()) {
        if (ui->priceButton) ui->priceButton->gameObject().SetActive(false);
        ui->productName.clear();
        auto* player = PlayerInteract::instance.get();
        // The throw button returns only when the player still holds something, and not during the
        // tutorial.
        if (player && player->pickedObject && !Tutorial() && ui->_throwButton) ui->_throwButton->SetActive(true);
    }
}

// ---- Lifecycle ----

void InteractableObjects::OnEnable() {
    if (auto* outline = GetComponentInChildren<Outline>(true)) outline->SetEnabled(false);
    filePath = Files::PersistentDataPath() + "/" + kShelfFile;
}

void InteractableObjects::Start() {
    Invoke("LoadAndGenerateProduct", kFillDelay, [this] { LoadAndGenerateProduct(); });
    if (type == enums::Type::board) StartBoard();
    if (cardOnCashier) cardOnCashier->SetActive(false);
    if (type == enums::Type::box) {
        open = false;
        auto* gm = GameManager::instance.get();
        if (gm && gm->isTutorial && !gm->randomlyInstantiatingProducts.empty())
            _mainProduct = gm->randomlyInstantiatingProducts[0];
        // The quantity is the one asked for when this box was made: a second box made before
        // this one fills must not change it.
        if (!handedProducts_) fillQuantity_ = gm ? gm->generateQuantity : 0;
        return;
    }
    if (type == enums::Type::Shelf) {
        Invoke("UpdateProductPrice", kFirstPriceDelay, [this] { UpdateProductPrice(); });
        if (auto* gm = GameManager::instance.get())
            priceListener_ = gm->UpdatePrice.AddListener(*this, [this] { UpdateProductPrice(); });
    }
    if (type == enums::Type::Furniture || type == enums::Type::Shelf) {
        if (GameObject* body = FindWithTag(tags::kPlayer)) {
            player = &body->transform();
            if (auto* hands = body->GetComponent<PlayerInteract>(); hands && hands->placeHolder)
                holder = hands->placeHolder;
        }
        colliders.clear();
        if (furnitureShelf)
            for (auto* c : furnitureShelf->GetComponentsInChildren<Collider>(true)) colliders.emplace_back(c);
        if (adsCollider) adsCollider->SetActive(true);
    }
}

void InteractableObjects::OnDisable() {
    // An id of 0 means no listener is registered. It is reset below, so disabling twice does not
    // remove the listener twice.
    if (type != enums::Type::Shelf || !priceListener_) return;
    if (auto* gm = GameManager::instance.get()) gm->UpdatePrice.RemoveListener(priceListener_);
    priceListener_ = 0;
}

// ---- Boxes and shelves ----

enums::State InteractableObjects::GetInteractableState() {
    Prune(productPlacedShelf);
    // The test is "at least as many", so a shelf with no slots reads as full (0 >= 0), and so does
    // one holding more products than slots.
    state = productPlacedShelf.size() >= productsPlaceHolderShelf.size() ? enums::State::full : enums::State::empty;
    return state;
}

void InteractableObjects::OpenBox() {
    if (anim) anim->Play("Open");
    open = true;
}

void InteractableObjects::CloseBox() {
    if (anim) anim->Play("Close");
    open = false;
}

// Null means either that the index is past the last slot or that the slot's reference is empty.
// Callers treat both as having no room.
Transform* InteractableObjects::BoxSlot(size_t i) const {
    return i < productsPlaceHolderBox.size() ? productsPlaceHolderBox[i].get() : nullptr;
}

// The product must already be a child of this shelf, because a local rotation is read relative to
// the parent. A black rack copies its parent's local rotation into the product's local rotation,
// while other shelves copy the parent's world rotation. Without a parent the product keeps its own
// rotation.
void InteractableObjects::FaceLikeTheShelf(Transform& product) const {
    Transform* parent = transform().parent();
    if (!parent) return;
    if (isBlackRack)
        product.SetLocalRotation(parent->localRotation());
    else
        product.SetRotation(parent->rotation());
}

// The current count is also the index of the next slot: with 3 products placed, the new one goes
// to slot 3, the fourth. If the box is shut, the shelf is full or the slot is missing, the call
// returns without a message and the product stays where it was.
void InteractableObjects::PlaceTheProductOnTheShelf(GameObject* product, float val) {
    auto* hands = PlayerInteract::instance.get();
    if (!product || !hands || !hands->open) return;
    const size_t n = productPlacedShelf.size();
    if (n >= productsPlaceHolderShelf.size() || !productsPlaceHolderShelf[n]) return;
    // The product joins the list before it flies, so another one placed in the meantime gets the
    // next slot and not the same one.
    productPlacedShelf.emplace_back(product);
    product->transform().SetParent(&transform());
    product->transform().SetLocalScale(Vector3::one() * val);
    // Nothing is saved here. MoveToShelf stores the shelf when the product lands.
    StartRoutine(MoveToShelf(product, productsPlaceHolderShelf[n], val));
    auto* gm = GameManager::instance.get();
    if (gm && gm->soundManager && gm->audioSource)
        gm->audioSource->PlayOneShot(gm->soundManager->throwSound);
    else
        Debug::Log("Sound Manager creating error in Placing");
}

// The references and the parent are tested again after each frame's wait, since the product may be
// destroyed or taken away in mid-flight. In that case the routine ends without snapping the
// product into place or saving.
Routine InteractableObjects::MoveToShelf(GameObjectRef obj, TransformRef obj1, float val) {
    // A product taken back into a box on its way stops flying to the shelf.
    while (obj && obj1 && obj->transform().parent() == &transform()) {
        Transform& t = obj->transform();
        // At 10 metres a second, a frame of 0.02 s covers 0.2 m, so a flight of one metre takes
        // about five frames. MoveTowards does not overshoot, so the distance does fall below
        // kArrived.
        if (Vector3::Distance(t.position(), obj1->position()) > kArrived) {
            t.SetPosition(Vector3::MoveTowards(t.position(), obj1->position(), kFlightSpeed * Time::deltaTime));
            // The scale closes a share of the remaining gap, not a fixed amount: 0.2 of it in a
            // frame of 0.02 s. The clamp matters for frames longer than 0.1 s, where the share
            // would exceed 1.
            t.SetLocalScale(
                Vector3::Lerp(t.localScale(), Vector3::one() * val, Mathf::Clamp01(kFlightSpeed * Time::deltaTime)));
            co_await NextFrame();
            continue;
        }
        // Sets the exact pose and size, since the flight may stop up to a centimetre short and the
        // scale only approaches its target.
        t.SetPosition(obj1->position());
        FaceLikeTheShelf(t);
        t.SetLocalScale(Vector3::one() * val);
        // Stores the whole list, which includes products still on their way to later slots.
        SaveProducts();
        co_return;
    }
}

// Only the box's own list changes here; whatever list the product came from is left for the caller
// to update. On false the product has not been touched.
bool InteractableObjects::PlaceTheProductOnTheBox(GameObject* product) {
    // Dead entries must go first, because the size of the list picks the slot.
    Prune(productPlacedBox);
    Transform* slot = BoxSlot(productPlacedBox.size());
    if (!product || !slot) return false;
    productPlacedBox.emplace_back(product);
    // The slot's pose is a world pose, so it is applied directly. The local scale comes last
    // because it is relative to the new parent.
    product->transform().SetPositionAndRotation(slot->position(), slot->rotation());
    product->transform().SetParent(&transform());
    // The size a product has in a box, as when the box was filled.
    product->transform().SetLocalScale(IsFridgeProduct(*product) ? Vector3::one() * kFridgeScale
                                                                 : Vector3::one() / kBoxShrink);
    // During the tutorial the contents of a box are not stored.
    if (!Tutorial()) SaveProducts();
    return true;
}

bool InteractableObjects::HasRoomFor(const GameObject& product) const {
    if (type != enums::Type::Shelf || !gameObject().activeInHierarchy() || carried) return false;
    // A unit on the move takes nothing until it is put down.
    if (movingPiece && movingPiece->furnitureShelf && movingPiece->furnitureShelf == furnitureShelf) return false;
    size_t held = 0;
    const GameObject* first = nullptr;
    for (auto& p : productPlacedShelf)
        if (p) {
            if (!first) first = p.get();
            ++held;
        }
    // The product goes into the slot after those held (the list is pruned first).
    if (held >= productsPlaceHolderShelf.size() || !productsPlaceHolderShelf[held]) return false;
    if (first && first->name != product.name) return false;
    return isFridge == IsFridgeProduct(product);
}

bool InteractableObjects::PutBackOnShelf(GameObject* product) {
    if (!product || !HasRoomFor(*product)) return false;
    Prune(productPlacedShelf);
    Transform* slot = productsPlaceHolderShelf[productPlacedShelf.size()].get();
    if (auto* collider = product->GetComponent<Collider>()) collider->SetEnabled(false);
    if (auto* outline = product->GetComponentInChildren<Outline>(true)) outline->SetEnabled(false);
    Transform& t = product->transform();
    t.SetParent(&transform());
    t.SetPosition(slot->position());
    FaceLikeTheShelf(t);
    t.SetLocalScale(Vector3::one() * (isFridge ? kFridgeScale : kRackScale));
    if (!product->activeSelf()) product->SetActive(true);
    productPlacedShelf.emplace_back(product);
    SaveProducts();
    UpdateProductPrice();
    return true;
}

int InteractableObjects::HoldOnly(const std::vector<GameObject*>& products) {
    if (type != enums::Type::box) return 0;
    handedProducts_ = true;
    filled_ = true;  // what it holds is what it was handed
    fillQuantity_ = 0;
    for (GameObject* product : products) {
        if (!product) continue;
        if (auto* collider = product->GetComponent<Collider>()) collider->SetEnabled(false);
        if (auto* outline = product->GetComponentInChildren<Outline>(true)) outline->SetEnabled(false);
        if (!PlaceTheProductOnTheBox(product)) break;
        if (!product->activeSelf()) product->SetActive(true);
    }
    Prune(productPlacedBox);
    return static_cast<int>(productPlacedBox.size());
}

// The position is part of the stem, so shelves that share a name keep separate records, and a
// shelf that is moved stores under a new stem.
std::string InteractableObjects::ShelfStem(const std::string& name, Vector3 p) {
    return name + "(" + FormatF2(p.x) + ", " + FormatF2(p.y) + ", " + FormatF2(p.z) + ")";
}

std::string InteractableObjects::ShelfStem() const {
    return ShelfStem(gameObject().name, transform().position());
}

// A container is stored as one name and one count, so it is taken to hold a single kind of
// product, that of the first in the list. Boxes are keyed by instance id and shelves by their
// stem; other types store nothing.
void InteractableObjects::SaveProducts() {
    if (type == enums::Type::box) {
        Prune(productPlacedBox);
        if (productPlacedBox.empty()) return;
        const std::string stem = std::to_string(gameObject().GetInstanceID());
        keys::Set(keys::product(stem), productPlacedBox.front()->name);
        keys::Set(keys::Count(stem), static_cast<int>(productPlacedBox.size()));
    } else if (type == enums::Type::Shelf) {
        Prune(productPlacedShelf);
        const std::string stem = ShelfStem();
        // An emptied shelf still writes its count of 0, which is what stops products from being
        // restored. The old name may stay behind, as it is not used when the count is 0.
        if (!productPlacedShelf.empty()) keys::Set(keys::product(stem), productPlacedShelf.front()->name);
        keys::Set(keys::Count(stem), static_cast<int>(productPlacedShelf.size()));
    }
}

std::string InteractableObjects::LoaldProductName() {
    return keys::Get(keys::product(ShelfStem()));
}

int InteractableObjects::LoaldProductCount() {
    return std::max(0, keys::Get(keys::Count(ShelfStem())));
}

// Returns an empty prefab when there is no manager or no template has this exact name. Callers
// must test the result before using it.
Prefab InteractableObjects::FindProductTemplate(const std::string& name) const {
    if (auto* gm = GameManager::instance.get())
        for (auto& p : gm->product)
            if (p && p.name() == name) return p;
    return {};
}

int InteractableObjects::BoxCount() const {
    if (filled_) {
        int n = 0;
        for (auto& p : productPlacedBox) n += p ? 1 : 0;
        return n;
    }
    return _mainProduct ? std::min(fillQuantity_, static_cast<int>(productsPlaceHolderBox.size())) : 0;
}

std::string InteractableObjects::BoxProduct() const {
    for (auto& p : productPlacedBox)
        if (p) return p->name;
    return _mainProduct ? _mainProduct.name() : std::string();
}

void InteractableObjects::LoadAndGenerateProduct() {
    if (type == enums::Type::box) {
        filled_ = true;
        if (!_mainProduct) return;
        const bool fridge = IsFridgeTemplate(_mainProduct);
        const int count = std::min(fillQuantity_, static_cast<int>(productsPlaceHolderBox.size()));
        for (int i = 0; i < count; ++i) {
            Transform* slot = BoxSlot(static_cast<size_t>(i));
            if (!slot) break;
            GameObject& p = Instantiate(_mainProduct, slot->position(), slot->rotation());
            p.transform().SetLocalScale(fridge ? Vector3::one() * kFridgeScale
                                               : p.transform().localScale() / kBoxShrink);
            p.transform().SetParent(&transform());
            p.name = _mainProduct.name();
            productPlacedBox.emplace_back(&p);
        }
        if (!isAdBox) FillBoxLabel();
        return;
    }
    if (type != enums::Type::Shelf) return;
    if (keys::Get(keys::tutsDone) != 1) return;
    // Never more than the shelf has slots, whatever was stored.
    const int count = std::min(LoaldProductCount(), static_cast<int>(productsPlaceHolderShelf.size()));
    if (count <= 0) return;
    Prefab prefab = FindProductTemplate(LoaldProductName());
    if (!prefab) return;
    const float scale = IsFridgeTemplate(prefab) ? kRestoredFridgeScale : kRackScale;
    for (int i = 0; i < count; ++i) {
        Transform* slot = productsPlaceHolderShelf[static_cast<size_t>(i)].get();
        if (!slot) break;
        GameObject& p = Instantiate(prefab, slot->position(), Quaternion::identity());
        p.transform().SetParent(&transform());
        p.name = prefab.name();
        p.transform().SetLocalScale(Vector3::one() * scale);
        FaceLikeTheShelf(p.transform());
        productPlacedShelf.emplace_back(&p);
    }
}

void InteractableObjects::FillBoxLabel() {
    GameObject* label = Child(gameObject(), kBoxLabel);
    if (!label) return;
    const std::string name = _mainProduct ? _mainProduct.name() : "";
    auto* gm = GameManager::instance.get();
    if (auto* picture = ChildComponent<Image>(label, kLabelPicture); picture && gm && gm->productList) {
        picture->sprite = gm->productList->GetProductSprite(name);
        picture->SetNativeSize();
    }
    if (auto* text = ChildComponent<Text>(label, kLabelName))
        text->text = gm && gm->productList ? gm->productList->GetProductDisplayName(name) : name;
    if (auto* text = ChildComponent<Text>(label, kLabelCount)) text->text = std::to_string(productPlacedBox.size());
}

std::string InteractableObjects::PriceLabel(bool empty, float price) {
    return empty ? " 0 $" : FormatMoney(price);
}

// The first product stands for the whole shelf. When the shelf is empty only the text changes, and
// the icon keeps its last picture.
void InteractableObjects::UpdateProductPrice() {
    Prune(productPlacedShelf);
    auto* gm = GameManager::instance.get();
    if (productPlacedShelf.empty()) {
        if (priceTag) priceTag->text = PriceLabel(true, 0);
        return;
    }
    const std::string& name = productPlacedShelf.front()->name;
    // With no manager the price is shown as a formatted 0, not as the empty shelf's text.
    if (priceTag) priceTag->text = PriceLabel(false, gm ? gm->GetProductPrice(name) : 0.0f);
    if (icon && gm && gm->productList) icon->sprite = gm->productList->GetProductSprite(name);
}

// ---- The shelf file ----

void InteractableObjects::SaveShelfData() {
    // The loop below dereferences every entry, so those whose product is gone must be dropped
    // first.
    Prune(productPlacedShelf);
    ShelfData data;
    data.shelfName = gameObject().name;
    data.position = transform().position();
    for (auto& p : productPlacedShelf) {
        ProductData record;
        record.productName = p->name;
        // Position and rotation are world values, while the scale is relative to the shelf.
        // LoadShelfData applies them the same way.
        record.position = p->transform().position();
        record.scale = p->transform().localScale();
        record.rotation = p->transform().rotation();
        data.products.push_back(std::move(record));
    }
    // Covers a call made before OnEnable has set the path.
    if (filePath.empty()) filePath = Files::PersistentDataPath() + "/" + kShelfFile;
    Json::SaveFile(filePath, data);
}

// Adds to what the shelf already holds and does not clear it first. If the file is absent or
// cannot be read, the shelf stays as it is.
void InteractableObjects::LoadShelfData() {
    if (filePath.empty()) filePath = Files::PersistentDataPath() + "/" + kShelfFile;
    if (!Files::Exists(filePath)) return;
    ShelfData data;
    if (Json::LoadFile(filePath, data) != Json::LoadResult::Loaded) return;
    for (const ProductData& record : data.products) {
        // Never more than the shelf has slots.
        if (productPlacedShelf.size() >= productsPlaceHolderShelf.size()) break;
        Prefab prefab = FindProductTemplate(record.productName);
        // An unknown product is passed over without using up a slot, so the records after it still
        // load.
        if (!prefab) continue;
        // The pose comes from the record and not from the slots; the slots only limit how many
        // products are made.
        GameObject& p = Instantiate(prefab, record.position, record.rotation);
        p.transform().SetParent(&transform());
        p.name = prefab.name();
        p.transform().SetLocalScale(record.scale);
        productPlacedShelf.emplace_back(&p);
    }
}

// ---- The state dump ----

void InteractableObjects::MarkDelivery(bool shown) {
    if (Transform* marker = transform().Find(kDeliveryMarker)) marker->gameObject().SetActive(shown);
}

bool InteractableObjects::DeliveryMarked() const {
    const Transform* marker = transform().Find(kDeliveryMarker);
    return marker && marker->gameObject().activeSelf();
}

void InteractableObjects::DescribeState(nlohmann::ordered_json& o) const {
    o["type"] = enums::Name(type);
    switch (type) {
        case enums::Type::Shelf:
            o["products"] = Names(productPlacedShelf);
            o["slots"] = productsPlaceHolderShelf.size();
            o["label"] = priceTag ? priceTag->text : "";
            break;
        case enums::Type::box: {
            o["product"] = _mainProduct ? _mainProduct.name() : "";
            o["products"] = Names(productPlacedBox);
            o["open"] = open;
            o["isAdBox"] = isAdBox;
            const Text* count = ChildComponent<Text>(Child(gameObject(), kBoxLabel), kLabelCount);
            o["label"] = count && !isAdBox ? count->text : "";
            auto* hands = PlayerInteract::instance.get();
            o["carried"] = hands && hands->pickedObject.get() == &gameObject();
            o["marked"] = DeliveryMarked();
            break;
        }
        case enums::Type::desk:
            o["queue"] = Names(customersDesk);
            o["serving"] = targetCustomer ? targetCustomer->name : "";
            break;
        case enums::Type::board:
            o["open"] = openBoard && openBoard->activeSelf();
            break;
        case enums::Type::door:
            o["open"] = DoorIsOpen();
            break;
        default:
            break;
    }
}
