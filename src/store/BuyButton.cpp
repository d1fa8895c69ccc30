#include "store/BuyButton.h"


#include "game/Format.h"
#include "game/GameManager.h"
#include "game/Pref.h"
#include "game/StoredKeys.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "store/ProductLIst.h"
#include "store/ProductsBuying.h"

using namespace engine;

STORE_COMPONENT(BuyButton)

const FieldTable* BuyButton::BindableFields() const {
    static const FieldTable table("BuyButton", {
                                                   Field("_price", &BuyButton::_price, FieldNeed::Optional),
                                                   Field("button", &BuyButton::button, FieldNeed::Optional),
                                                   Field("icon", &BuyButton::icon, FieldNeed::Optional),
                                                   Field("isFurniture", &BuyButton::isFurniture, FieldNeed::Optional),
                                                   Field("productName", &BuyButton::productName, FieldNeed::Optional),
                                                   Field("piecePrice", &BuyButton::piecePrice, FieldNeed::Optional),
                                               });
    return &table;
}

float BuyButton::OrderPrice() const {
    return product ? ProductsBuying::OrderPriceOf(product.name(), isFurniture, piecePrice) : 0.0f;
}

void BuyButton::Start() {
    if (!product && !productName.empty()) {
        product = Templates::Find(productName);
        if (!product) Debug::LogWarning("Direct buy: there is no product \"" + productName + "\" to order");
    }
    if (!button) button = GetComponent<Button>();
    if (button) {
        button->onClick.RemoveAllListeners();
        Ref<BuyButton> self = this;
        button->onClick.AddListener([self] {
            if (auto* b = self.get()) b->Buy();
        });
    }
    // The button shows the product's own picture from the catalogue (furniture keeps its authored one).
    if (GameManager* gm = GameManager::instance.get(); gm && icon && product && !isFurniture && gm->productList)
        if (Sprite picture = gm->productList->GetProductSprite(product.name())) icon->sprite = picture;
    productPrice = OrderPrice();
    if (_price) _price->text = FormatAmount(productPrice) + "$";
}

void BuyButton::OnDestroy() {
    if (button) button->onClick.RemoveAllListeners();
}

void BuyButton::Buy() {
    GameManager* gm = GameManager::instance.get();
    // Nothing to order, or nothing to pay with: an item without a price is never given away.
    if (!gm || !product || !(productPrice > 0)) return;
    const float cash = Prefs::Pref::GetPrefsFloat(keys::PREF_MONEY_COUNT);
    if (!(productPrice < cash)) return;
    if (button && !button->interactable) return;  // the last order is still on its way
    gm->GenerateBuyingProductQuiry(product, kEnergyPrice);
    Prefs::Pref::DecreaseFloatPref(keys::PREF_MONEY_COUNT, productPrice);
    // Paid for, so saved at once: a game closed during the wait rebuilds it at the next start.
    if (isFurniture)
        gm->SaveFurnitureBeforeComing(product);
    else
        gm->SaveBoxBeforeComing(product);
    if (button) button->interactable = false;
    gm->StartRoutine(Deliver(product, isFurniture));
}

namespace {
bool StillWaiting(int waited) {
    GameManager* gm = GameManager::instance.get();
    return gm && waited < gm->timeWaitingDelivery;
}
}  // namespace

void BuyButton::Arrive(const Ref<BuyButton>& self, const Prefab& product, bool furniture) {
    if (BuyButton* b = self.get(); b && b->button) b->button->interactable = true;
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    if (furniture)
        gm->GenerateFurnitureProduct(product);
    else
        gm->GenerateBoxProduct(product);
}

// Runs on the game controller, so closing the computer does not lose an order paid for; the
// button itself is only reached through a handle, taken before the first wait.
Routine BuyButton::Deliver(Prefab product, bool furniture) {
    Ref<BuyButton> self = this;
    int waited = 0;
    while (StillWaiting(waited)) {
        co_await Wait(1.0f);
        ++waited;
    }
    Arrive(self, product, furniture);
}

void BuyButton::DescribeState(nlohmann::ordered_json& out) const {
    out["product"] = product ? product.name() : "";
    out["isFurniture"] = isFurniture;
    out["productPrice"] = productPrice;
    out["waiting"] = button && !button->interactable;
}
