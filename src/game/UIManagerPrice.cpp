// The HUD controller's price panel: the selling price of the product on the shelf the player
// looks at, changed with the slider or with plus and minus, stored at once, shown on every
// shelf of that product once confirmed.

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "ads/MyAdsFunctions.h"
#include "game/Format.h"
#include "game/GameManager.h"
#include "game/UIManager.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "store/ProductLIst.h"

using namespace engine;

namespace {
constexpr float kPriceStep = 0.02f;
// The one product the tutorial prices.
constexpr const char* kTutorialProduct = "BBQ Pringles1";
constexpr const char* kTutorialPriceNotice = "open the shop";
constexpr const char* kCloseButton = "CloseButton";
constexpr const char* kPriceKeys = "PriceKeys";  // the panel's row of digit keys
// A longer entry than any price is not taken: the price text is full.
constexpr size_t kLongestPriceEntry = 7;
constexpr int kRackMarker = 5;  // the first shelf unit's tutorial marker
constexpr int kSignMarker = 4;  // the sign's tutorial marker

// False as well while no GameManager exists, so the panel then behaves as in normal play.
bool InTutorial() {
    auto* gm = GameManager::instance.get();
    return gm && gm->isTutorial;
}

void ClickSound() {
    if (auto* gm = GameManager::instance.get()) gm->ButtonClickSound();
}

void SetUsable(Selectable* s, bool usable) {
    if (s) s->interactable = usable;
}

// The digit keys of the panel, usable or not (the first game prices with plus alone).
void SetKeysUsable(const Ref<GameObject>& panel, bool usable) {
    if (!panel) return;
    if (Transform* keys = panel->transform().Find(kPriceKeys))
        for (Transform* key : keys->children())
            if (auto* b = key->gameObject().GetComponent<Button>()) b->interactable = usable;
}

// The hint is whatever stands first among the owner's children, so reordering them in the scene
// would switch the wrong object.
void ShowHint(Component* owner, bool visible) {
    if (owner && owner->transform().childCount() > 0) owner->transform().GetChild(0)->gameObject().SetActive(visible);
}
}  // namespace

// ---- Wiring ----

void UIManager::BindPricePanel() {
    if (priceButton) priceButton->onClick.AddListener(*this, [this] { ShowPricePanel(); });
    if (plus) plus->onClick.AddListener(*this, [this] { onPlusPressed(); });
    if (minus) minus->onClick.AddListener(*this, [this] { onMinusPressed(); });
    if (OKButton) OKButton->onClick.AddListener(*this, [this] { ConfermEnterPrice(); });
    // The value passed in is dropped: UpdatePricePanelValue reads the slider itself, which lets
    // ShowPricePanel call it too.
    if (sliderPrice) sliderPrice->onValueChanged.AddListener(*this, [this](float) { UpdatePricePanelValue(); });
    // Found by its name below the panel; under another name the button would stay unbound without
    // any message.
    if (pricePanel)
        if (Transform* close = pricePanel->transform().Find(kCloseButton))
            if (auto* b = close->gameObject().GetComponent<Button>())
                b->onClick.AddListener(*this, [this] { HidePricePanel(); });
}

// ---- Helpers ----

namespace {
// The price held within what the slider can show, and never below 0 nor not a number.
float Bounded(const Slider* slider, float price) {
    // A slider from -1 to 5 allows 0 to 5, so 5.02 comes back as 5. With a slider, high is never
    // under low, as std::clamp requires.
    const float low = slider ? std::max(0.0f, slider->minValue) : 0.0f;
    const float high = slider ? std::max(low, slider->maxValue) : price;
    // Tested before the clamp because NaN fails every comparison and would pass through it; an
    // infinite price ends at low too.
    if (!std::isfinite(price)) return low;
    return std::clamp(price, low, std::isfinite(high) ? high : price);
}

// Reads the price back from the product list, so callers save first and the texts then show what
// is stored. Profit is price less cost: 2.50 with a cost of 1.75 gives 0.75, and a price under
// cost gives a negative figure.
void RefreshTexts(UIManager& ui, const std::string& name) {
    if (!ui.ProductLIst) return;
    const float price = ui.ProductLIst->GetProductPickedPrice(name);
    const float cost = ui.ProductLIst->GetProductOriginalPrice(name);
    UIManager::UpdateTextValue(ui.textPrice.get(), price);
    UIManager::UpdateTextValue(ui.textCost.get(), cost);
    UIManager::UpdateTextValue(ui.textProfit.get(), price - cost);
    UIManager::UpdateTextValue(ui.textMarketPrice.get(), ui.ProductLIst->GetProductMarketPrice(name));
}
}  // namespace

// ---- The price button ----

void UIManager::ShowPetPriceButton() {
    if (priceButton) priceButton->gameObject().SetActive(true);
}

void UIManager::HidePetPriceButton() {
    if (priceButton) priceButton->gameObject().SetActive(false);
    // With the name gone, ShowPricePanel opens nothing outside the tutorial until another product
    // is named.
    productName.clear();
}

// ---- The panel ----

void UIManager::ShowPricePanel() {
    const bool tutorial = InTutorial();
    // Without a product there is nothing to price.
    if (!tutorial && productName.empty()) return;
    if (pricePanel) pricePanel->SetActive(true);
    const std::string name = tutorial ? kTutorialProduct : productName;
    typedPrice_.clear();
    SetKeysUsable(pricePanel, !tutorial);
    if (!tutorial) {
        SetUsable(plus.get(), true);
        SetUsable(minus.get(), true);
        SetUsable(sliderPrice.get(), true);
        SetUsable(OKButton.get(), true);
    } else {
        ShowHint(priceButton.get(), false);
        ShowHint(plus.get(), true);
        SetUsable(sliderPrice.get(), false);
        SetUsable(minus.get(), false);
        SetUsable(OKButton.get(), false);
        if (auto* ads = MyAdsFunctions::instance.get()) {
            try {
                ads->PulseEvent("Tutorial_Set_Price");
            } catch (const std::exception& e) {
                Debug::Log(std::string("Exception is: ") + e.what());
            }
        }
    }
    if (ProductLIst) {
        if (sliderPrice) sliderPrice->SetValue(ProductLIst->GetProductPickedPrice(name));
        if (icon) icon->sprite = ProductLIst->GetProductSprite(name);
        if (textProductName) textProductName->text = ProductLIst->GetProductDisplayName(name);
    }
    ClickSound();
    UpdatePricePanelValue();
    DisableController();
}

void UIManager::UpdatePricePanelValue() {
    if (productName.empty() || !ProductLIst) return;
    // The slider's price replaces one being typed.
    typedPrice_.clear();
    if (sliderPrice)
        ProductLIst->SaveProProductPickedPrice(productName, Bounded(sliderPrice.get(), sliderPrice->value()));
    RefreshTexts(*this, productName);
    if (!InTutorial() && OKButton && !OKButton->interactable) OKButton->interactable = true;
}

void UIManager::onPlusPressed() {
    ClickSound();
    typedPrice_.clear();
    ShowHint(plus.get(), false);
    if (!ProductLIst) return;
    if (!InTutorial()) {
        if (productName.empty()) return;
        const float price = Bounded(sliderPrice.get(), ProductLIst->GetProductPickedPrice(productName) + kPriceStep);
        ProductLIst->SaveProProductPickedPrice(productName, price);
        SetUsable(plus.get(), true);
        SetUsable(minus.get(), true);
        SetUsable(sliderPrice.get(), true);
        if (sliderPrice) sliderPrice->SetValue(price);
        RefreshTexts(*this, productName);
        return;
    }
    // The tutorial: one tap sets the market price, and only OK remains.
    const float market = ProductLIst->GetProductMarketPrice(kTutorialProduct);
    ProductLIst->SaveProProductPickedPrice(kTutorialProduct, market);
    if (sliderPrice) sliderPrice->SetValueWithoutNotify(market);
    RefreshTexts(*this, kTutorialProduct);
    SetUsable(plus.get(), false);
    SetUsable(minus.get(), false);
    SetUsable(sliderPrice.get(), false);
    SetUsable(OKButton.get(), true);
}

void UIManager::onMinusPressed() {
    ClickSound();
    typedPrice_.clear();
    if (!ProductLIst || productName.empty()) return;
    const float price = Bounded(sliderPrice.get(), ProductLIst->GetProductPickedPrice(productName) - kPriceStep);
    ProductLIst->SaveProProductPickedPrice(productName, price);
    if (sliderPrice) sliderPrice->SetValue(price);
    RefreshTexts(*this, productName);
}

void UIManager::AddPriceDigit(const std::string& key) {
    if (InTutorial() || productName.empty() || !pricePanel || !pricePanel->activeSelf()) return;
    if (key.size() != 1 || (key[0] != '.' && (key[0] < '0' || key[0] > '9'))) {
        Debug::LogWarning("the price panel has no key \"" + key + "\"");
        return;
    }
    // One point, and at most two digits after it: a price is in cents.
    const size_t point = typedPrice_.find('.');
    if (key == "." && point != std::string::npos) return;
    if (key != "." && point != std::string::npos && typedPrice_.size() - point > 2) return;
    if (typedPrice_.size() >= kLongestPriceEntry) return;
    typedPrice_ += key;
    ClickSound();
    ShowTypedPrice();
}

void UIManager::DeletePriceDigit() {
    if (typedPrice_.empty()) return;
    typedPrice_.pop_back();
    if (typedPrice_.empty())
        RefreshTexts(*this, productName);
    else
        ShowTypedPrice();
}

void UIManager::ShowTypedPrice() {
    if (textPrice) textPrice->text = typedPrice_ + "_";
}

// The typed price becomes the selling price, held within the slider's range; an entry that is
// no number ("." alone) is dropped.
void UIManager::ApplyTypedPrice() {
    const std::string typed = std::exchange(typedPrice_, {});
    float price = 0;
    if (typed.empty() || productName.empty() || !ProductLIst || !ParseCents(typed, price)) return;
    price = Bounded(sliderPrice.get(), price);
    ProductLIst->SaveProProductPickedPrice(productName, price);
    if (sliderPrice) sliderPrice->SetValueWithoutNotify(price);
    RefreshTexts(*this, productName);
}

void UIManager::ConfermEnterPrice() {
    ApplyTypedPrice();
    if (auto* gm = GameManager::instance.get()) {
        gm->UpdatePrice.Invoke();
        ClickSound();
        if (gm->isTutorial) {
            gm->tutorialPricing = false;
            if (!gm->shelfes.empty() && gm->shelfes[0])
                if (Transform* marker = gm->shelfes[0]->transform().GetChild(kRackMarker))
                    marker->gameObject().SetActive(false);
            if (gm->board) {
                if (auto* c = gm->board->GetComponent<Collider>()) c->SetEnabled(true);
                // The sign is next: its marker.
                if (Transform* marker = gm->board->transform().GetChild(kSignMarker))
                    marker->gameObject().SetActive(true);
            }
            ShowInformation();
            InformationDetail(kTutorialPriceNotice);
        }
    }
    HidePricePanel();
}

void UIManager::HidePricePanel() {
    // Closing without OK keeps the price as it was before the typing.
    typedPrice_.clear();
    if (_joyStick) _joyStick->SetActive(true);
    productName.clear();
    if (pricePanel) pricePanel->SetActive(false);
}

// ---- Prices for customers ----

float UIManager::GetMarketePrice(const GameObject* product) const {
    // A missing product or product list gives 0, so 0 can also mean that no price is known.
    return product && ProductLIst ? ProductLIst->GetProductMarketPrice(product->name) : 0.0f;
}

float UIManager::GetMarkedPrice(const GameObject* product) const {
    return product && ProductLIst ? ProductLIst->GetProductPickedPrice(product->name) : 0.0f;
}

// ---- Placement notices ----

void UIManager::OpenFrigdePanel() {
    if (fridgePanel) fridgePanel->SetActive(true);
}

void UIManager::OpenRackPanel() {
    if (rackPanel) rackPanel->SetActive(true);
}
