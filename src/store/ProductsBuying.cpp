#include "store/ProductsBuying.h"

#include <cmath>

#include "game/Format.h"
#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "platform/fields.h"
#include "store/ProductLIst.h"
#include "store/StoreHandling.h"

using namespace engine;

STORE_COMPONENT(ProductsBuying)

const FieldTable* ProductsBuying::BindableFields() const {
    static const FieldTable table("ProductsBuying",
                                  {
                                      Field("product", &ProductsBuying::product),
                                      Field("info", &ProductsBuying::info),
                                      Field("infoPanel", &ProductsBuying::infoPanel),
                                      Field("buyButton", &ProductsBuying::buyButton),
                                      Field("isFurniture", &ProductsBuying::isFurniture, FieldNeed::Optional),
                                      Field("quantityText", &ProductsBuying::quantityText),
                                      Field("store", &ProductsBuying::store),
                                      Field("piecePrice", &ProductsBuying::piecePrice, FieldNeed::Optional),
                                      Field("licence", &ProductsBuying::licence, FieldNeed::Optional),
                                  });
    return &table;
}

float ProductsBuying::OrderPrice() const {
    return OrderPriceOf(ProductName(), isFurniture, piecePrice);
}

float ProductsBuying::OrderPriceOf(const std::string& name, bool isFurniture, float piecePrice) {
    float price = 0;
    const GameManager* gm = GameManager::instance.get();
    const ProductLIst* list = gm ? gm->productList.get() : nullptr;
    // Kept apart from the price, so a listed product costing 0 stays at 0 and does not fall back
    // to piecePrice.
    bool listed = false;
    if (list)
        for (auto& row : list->products)
            if (row.productPrefab.name() == name) listed = true;
    // A box is nine units at the catalogue's price, in whole cents (9 x 1.10 is 9.90, not 9.900001).
    if (listed)
        price = RoundCents(kBoxUnits * list->GetProductOriginalPrice(name));
    else if (isFurniture)
        price = piecePrice;
    // Negative, infinite and not-a-number prices all become 0, which buyers of this value can
    // treat as not for sale.
    return std::isfinite(price) && price > 0 ? price : 0.0f;
}

std::string ProductsBuying::DisplayName() const {
    const GameManager* gm = GameManager::instance.get();
    const ProductLIst* list = gm ? gm->productList.get() : nullptr;
    return list ? list->GetProductDisplayName(ProductName()) : ProductName();
}

Sprite ProductsBuying::Icon() const {
    if (Transform* icon = transform().GetChild(0))
        if (auto* image = icon->gameObject().GetComponent<Image>()) return image->sprite;
    return {};
}

void ProductsBuying::OnEnable() {
    if (!store) store = StoreHandling::instance;
    if (!infoPanel && store) infoPanel = store->cartList;
    if (Transform* price = transform().GetChild(2))
        if (auto* text = price->gameObject().GetComponent<Text>()) text->text = "$" + FormatAmount(OrderPrice());
    if (buyButton) {
        buyButton->onClick.RemoveAllListeners();
        Ref<ProductsBuying> self = this;
        buyButton->onClick.AddListener([self] {
            if (auto* item = self.get()) item->Buy();
        });
    }
    SetQuantity(quantity_);
}

void ProductsBuying::OnDestroy() {
    if (buyButton) buyButton->onClick.RemoveAllListeners();
}

void ProductsBuying::SetQuantity(int q) {
    // Clamps to 1..9999: 0 becomes 1, and a plus at 9999 stays there. The text is written from the
    // clamped value, so both agree.
    quantity_ = q < 1 ? 1 : (q > kMaxQuantity ? kMaxQuantity : q);
    if (quantityText) quantityText->text = std::to_string(quantity_);
}

void ProductsBuying::PlusFunctionality() {
    SetQuantity(quantity_ + 1);
    StoreHandling::PlaySound(&SoundManager::addButtonClickSound);
}

void ProductsBuying::MinusFunctionality() {
    if (quantity_ > 1) SetQuantity(quantity_ - 1);
    StoreHandling::PlaySound(&SoundManager::addButtonClickSound);
}

void ProductsBuying::Buy() {
    StoreHandling::PlaySound(&SoundManager::addButtonClickSound);
    StoreHandling* cart = store.get();
    if (!cart || !product) return;
    const int q = quantity_;
    const int line = cart->FindLine(ProductName(), isFurniture);
    if (line < 0) {
        AddingProduct();
        return;
    }
    // With a box at 9.90 and a quantity of 3 the line grows by 29.70 and 27 units; three furniture
    // pieces add 3 units.
    cart->GrowLine(line, OrderPrice() * q, isFurniture ? q : kBoxUnits * q);
    auto& units = isFurniture ? cart->furnitures : cart->products;
    // One entry per box or piece, not per unit: those 27 units are 3 entries, and the order later
    // walks them one by one.
    units.insert(units.end(), q, product);
    SetQuantity(1);
}

void ProductsBuying::AddingProduct() {
    StoreHandling* cart = store.get();
    if (!cart || !product || !info || !infoPanel) return;
    const int q = quantity_;
    GameObject& row = Instantiate(info, infoPanel.get());
    if (Transform* iconChild = row.transform().GetChild(0))
        if (auto* icon = iconChild->gameObject().GetComponent<Image>()) {
            icon->sprite = Icon();
            icon->SetNativeSize();
            if (auto* rt = icon->rectTransform()) rt->sizeDelta = rt->sizeDelta * (1.0f / 2.5f);
        }
    if (Transform* title = row.transform().Find("Name"))
        if (auto* text = title->gameObject().GetComponent<Text>()) text->text = DisplayName();
    auto& units = isFurniture ? cart->furnitures : cart->products;
    units.insert(units.end(), q, product);
    cart->AddLine(ProductName(), isFurniture, OrderPrice() * q, isFurniture ? q : kBoxUnits * q, row);
    if (buyButton) buyButton->interactable = false;
    SetQuantity(1);
    Invoke("Enabler", kLockSeconds, [this] { Enabler(); });
}

void ProductsBuying::Enabler() {
    if (buyButton) buyButton->interactable = true;
}
