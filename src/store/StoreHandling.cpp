#include "store/StoreHandling.h"

#include <cmath>

#include "game/Format.h"
#include "game/GameManager.h"
#include "game/Pref.h"
#include "game/SoundManager.h"
#include "game/StoredKeys.h"
#include "game/UIManager.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "store/ProductChecker.h"

using namespace engine;

STORE_COMPONENT(StoreHandling)
STORE_COMPONENT(StorePanelOpening)

namespace {

// How long a refusal stays on the panel.
constexpr float kNoticeSeconds = 2.0f;
// The energy an instant delivery costs: a box, a furniture piece.
constexpr int kBoxEnergy = 2;
constexpr int kFurnitureEnergy = 4;

// A sum that stays a number of money: never below zero, never not a number.
float Sound(float v) {
    // Comparisons with not-a-number are false and infinity fails isfinite, so both give 0, as does
    // a negative sum such as -0.01.
    return std::isfinite(v) && v > 0 ? v : 0.0f;
}

void Show(const Ref<GameObject>& go, bool visible) {
    if (go) go->SetActive(visible);
}

// A row without that child, or whose child has no text, is left as it is.
void SetChildText(GameObject& row, int index, const std::string& text) {
    if (Transform* child = row.transform().GetChild(index))
        if (auto* t = child->gameObject().GetComponent<Text>()) t->text = text;
}

}  // namespace

const FieldTable* StoreHandling::BindableFields() const {
    static const FieldTable table("StoreHandling", {
                                                       Field("panels", &StoreHandling::panels),
                                                       Field("onButtons", &StoreHandling::onButtons),
                                                       Field("totalValue", &StoreHandling::totalValue),
                                                       Field("notEnoughMoney", &StoreHandling::notEnoughMoney),
                                                       Field("emptySlots", &StoreHandling::emptySlots),
                                                       Field("cartList", &StoreHandling::cartList),
                                                       Field("licenses", &StoreHandling::licenses),
                                                       Field("serviceButtons", &StoreHandling::serviceButtons),
                                                       Field("ownButton", &StoreHandling::ownButton),
                                                   });
    return &table;
}

const engine::HandlerTable& StoreHandling::BindableHandlers() {
    using engine::Handler;
    static const engine::HandlerTable table("StoreHandling",
                                            [] { return static_cast<engine::Component*>(instance.get()); },
                                            {
                                                Handler("BuyAllProducts", &StoreHandling::BuyAllProducts),
                                                Handler("SubtractLast", &StoreHandling::SubtractLast),
                                                Handler("DeleteAll", &StoreHandling::DeleteAll),
                                                Handler("ButtonClickSound", &StoreHandling::ButtonClickSound),
                                                Handler("OnClose", &StoreHandling::OnClose),
                                                Handler("OpenLicencePage", &StoreHandling::OpenLicencePage),
                                                Handler("CashReward", &StoreHandling::CashReward),
                                                Handler("EnergyReward", &StoreHandling::EnergyReward),
                                            });
    return table;
}
STORE_HANDLERS(StoreHandling)

void StoreHandling::Awake() {
    // The first store to wake keeps the shared handle; a later one does not replace it.
    if (!instance) instance = this;
}

void StoreHandling::Start() {
    started_ = true;
    TotalValues();
}

void StoreHandling::OnDestroy() {
    // Only the store that holds the handle clears it, so destroying a second one leaves the first
    // reachable.
    if (instance.get() == this) instance = nullptr;
}

void StoreHandling::PlaySound(AudioClip SoundManager::*clip) {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->soundManager || !gm->audioSource) {
        Debug::Log("Sound Manager is not found");
        return;
    }
    // The caller names the clip by member pointer, so it is read from the sound manager only after
    // the checks above have passed.
    gm->audioSource->PlayOneShot(gm->soundManager.get()->*clip);
}

// Passes the moment the panel becomes visible up to the store on a parent object, which then
// chooses the page.
void StorePanelOpening::OnEnable() {
    if (auto* store = GetComponentInParent<StoreHandling>()) store->PanelShown();
}

// ---- Pages ----

void StoreHandling::PanelShown() {
    if (!started_) return;  // the HUD being built, not the player opening it
    PlaySound(&SoundManager::panelOpeningSound);
    CheckLicense();
    // Hides a refusal left from an earlier opening before a page is shown.
    Show(notEnoughMoney, false);
    Show(emptySlots, false);
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->fromUpper) {
        PanelOpening(3);
    } else if (gm && gm->fromBasket) {
        gm->fromBasket = false;
        PanelOpening(2);
    } else {
        PanelOpening(0);
    }
}

void StoreHandling::PanelOpening(int btn) {
    // All buttons get their off sprite and all pages are hidden before the chosen one is lit, so
    // no more than one stays selected. An index outside the lists leaves every page closed, and a
    // missing button or sprite is skipped.
    for (size_t i = 0; i < onButtons.size(); ++i)
        if (auto* image = onButtons[i] ? onButtons[i]->GetComponent<Image>() : nullptr; image && i < offSprite.size())
            image->sprite = offSprite[i];
    for (auto& page : panels) Show(page, false);
    if (btn >= 0 && static_cast<size_t>(btn) < onButtons.size() && onButtons[btn])
        if (auto* image = onButtons[btn]->GetComponent<Image>(); image && static_cast<size_t>(btn) < onSprite.size())
            image->sprite = onSprite[btn];
    if (btn >= 0 && static_cast<size_t>(btn) < panels.size()) Show(panels[btn], true);
    if (GameManager* gm = GameManager::instance.get()) gm->fromUpper = false;
    PlaySound(&SoundManager::panelOpeningSound);
}

// ---- The cart ----

int StoreHandling::FindLine(const std::string& product, bool furniture) const {
    // The kind is part of the match, so a box and a furniture piece of the same name get separate
    // lines.
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].product == product && lines_[i].furniture == furniture) return static_cast<int>(i);
    return -1;
}

void StoreHandling::ShowRow(GameObject& row, const Line& line) {
    SetChildText(row, 1, FormatAmount(line.price));
    SetChildText(row, 2, std::to_string(line.units));
}

void StoreHandling::GrowLine(int index, float amount, int units) {
    // Also turns away the -1 that FindLine returns when there is no such line.
    if (index < 0 || static_cast<size_t>(index) >= lines_.size()) return;
    Line& line = lines_[index];
    line.price = Sound(line.price + amount);
    line.units += units;
    // The row object may be gone while its line remains; the sums are still updated then.
    if (GameObject* row = instantiated[index].get()) ShowRow(*row, line);
    newValues[line.product] = Sound(newValues[line.product] + amount);
    TotalValues();
}

void StoreHandling::AddLine(const std::string& product, bool furniture, float amount, int units, GameObject& row) {
    // The line and its row are appended together, which gives both the same index for GrowLine and
    // SubtractLast.
    lines_.push_back({product, furniture, Sound(amount), units});
    instantiated.push_back(&row);
    if (auto* checker = row.GetComponent<ProductChecker>()) checker->isFurniture = furniture;
    ShowRow(row, lines_.back());
    newValues[product] = Sound(newValues[product] + amount);
    TotalValues();
}

void StoreHandling::TotalValues() {
    float sum = 0;
    for (auto& [name, v] : newValues) sum += v;
    value = Sound(sum);
    if (totalValue) totalValue->text = FormatAmount(value) + "$";
}

int StoreHandling::RemoveAllValuesWithKey(const std::string& key) {
    return static_cast<int>(newValues.erase(key));
}

void StoreHandling::SubtractLast() {
    if (!newValues.empty() && !instantiated.empty()) {
        const Line line = lines_.back();
        auto& units = line.furniture ? furnitures : products;
        // Removes every template of that name from the list of the line's kind, so a line of 3
        // boxes takes its 3 entries along and none is left to be ordered without a row.
        std::erase_if(units, [&](const Prefab& p) { return p.name() == line.product; });
        RemoveAllValuesWithKey(line.product);
        if (GameObject* row = instantiated.back().get()) Destroy(row);
        instantiated.pop_back();
        lines_.pop_back();
        TotalValues();
    }
    // Plays even when the cart was already empty.
    PlaySound(&SoundManager::deleteSound);
}

void StoreHandling::ClearCart() {
    // Rows are destroyed while their handles are still in the list; clearing it first would leave
    // them on the screen with nothing pointing to them.
    for (auto& row : instantiated)
        if (row) Destroy(row.get());
    instantiated.clear();
    lines_.clear();
    products.clear();
    furnitures.clear();
    newValues.clear();
    value = 0;
    if (totalValue) totalValue->text = "0$";
}

void StoreHandling::DeleteAll() {
    ClearCart();
    PlaySound(&SoundManager::deleteSound);
}

// ---- The order ----

void StoreHandling::ShowNotice(const Ref<GameObject>& notice) {
    Show(notEnoughMoney, false);
    Show(emptySlots, false);
    Show(notice, true);
    // Restarts the two seconds: a second refusal 1.5 s after the first stays until 3.5 s, where
    // the old timer would have hidden it at 2 s.
    CancelInvoke("HideNotices");
    Invoke("HideNotices", kNoticeSeconds, [this] {
        Show(notEnoughMoney, false);
        Show(emptySlots, false);
    });
}

void StoreHandling::BuyAllProducts() {
    BuyProducts();
}

void StoreHandling::BuyProducts() {
    TotalValues();
    if (!(value > 0)) {
        ShowNotice(emptySlots);
        return;
    }
    // A total equal to the cash is refused too: the cash never reaches zero through an order.
    const float cash = Prefs::Pref::GetPrefsFloat(keys::PREF_MONEY_COUNT);
    if (!(value < cash)) {
        ShowNotice(notEnoughMoney);
        return;
    }
    const float spent = value;
    Show(notEnoughMoney, false);
    Show(emptySlots, false);
    Prefs::Pref::DecreaseFloatPref(keys::PREF_MONEY_COUNT, spent);
    Prefs::Pref::IncreaseFloatPref(keys::amountused, spent);

    // The cart is emptied before the hand-over, so nothing can be ordered twice for one payment.
    std::vector<Prefab> boxes = std::move(products), pieces = std::move(furnitures);
    ClearCart();
    if (GameManager* gm = GameManager::instance.get()) {
        for (const Prefab& p : boxes) {
            gm->GenerateBuyingProductQuiry(p, kBoxEnergy);
            gm->productsRef.push_back(p);
            gm->SaveBoxBeforeComing(p);
        }
        for (const Prefab& p : pieces) {
            gm->GenerateBuyingProductQuiry(p, kFurnitureEnergy);
            gm->furnitureRef.push_back(p);
            gm->SaveFurnitureBeforeComing(p);
        }
    }
    if (auto* ui = UIManager::instance.get()) ui->CashOut(FormatAmount(spent));
    PlaySound(&SoundManager::buyClickSound);
    GMCallingHelper();
}

void StoreHandling::GMCallingHelper() {
    // Called only while courotineRunning is false, so an order placed when it is set joins the
    // lists without a second start.
    if (GameManager* gm = GameManager::instance.get(); gm && !gm->courotineRunning) gm->CallingHelper();
}

void StoreHandling::ButtonClickSound() {
    PlaySound(&SoundManager::addButtonClickSound);
}

void StoreHandling::DescribeState(nlohmann::ordered_json& out) const {
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    for (auto& l : lines_)
        lines.push_back({{"product", l.product}, {"furniture", l.furniture}, {"units", l.units}, {"price", l.price}});
    // Reports the stored total, as last worked out by TotalValues or reset by ClearCart, without
    // adding the lines up again.
    out["cart"] = {{"lines", std::move(lines)}, {"total", value}};
}
