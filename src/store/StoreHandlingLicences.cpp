// The computer's licence and service pages and its cash-and-energy page. A licence makes its
// products (and some furniture) orderable; service 1 brings the cashier candidates, service 2 opens
// the store expansion. Each is offered from its level on and paid for once; ownership lives in the
// stored settings ("license<n>", "_service<n>"), so their effects come back at every start.

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "ads/MyAdsFunctions.h"
#include "game/GameManager.h"
#include "game/Pref.h"
#include "game/SoundManager.h"
#include "game/StoredKeys.h"
#include "game/UIManager.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "player/PlayerInteract.h"
#include "store/ProductsBuying.h"
#include "store/StoreHandling.h"

using namespace engine;

namespace {

// The licence and service page, and the page that offers cash and energy for an ad (opened when
// a purchase is unaffordable).
constexpr int kLicencePage = 2;
constexpr int kCashEnergyPage = 3;
// What one watched ad gives.
constexpr int kRewardAmount = 50;
// The cashier candidates come from this stored level on; the badge points to the service there.
constexpr int kCashierLevel = 6;
constexpr int kCashierService = 1;

void ShowChild(const Ref<GameObject>& card, const char* name, bool visible) {
    if (!card) return;
    if (Transform* child = card->transform().Find(name)) child->gameObject().SetActive(visible);
}

// The stored level and the owned flags of the numbered keys.
int Level() {
    return keys::Get(keys::_level);
}
bool OwnsLicence(int n) {
    return keys::Get(keys::license(n)) == 1;
}
bool OwnsService(int n) {
    return keys::Get(keys::_service(n)) == 1;
}

// The number of a stored key of the form stem + digits, or 0 for any other key.
int NumberAfter(std::string_view key, std::string_view stem) {
    if (key.size() <= stem.size() || key.substr(0, stem.size()) != stem) return 0;
    std::string_view digits = key.substr(stem.size());
    int n = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return error == std::errc() && end == digits.data() + digits.size() && n > 0 ? n : 0;
}

std::vector<int> OwnedOf(std::string_view stem) {
    std::vector<int> owned;
    for (const Settings::SettingEntry& e : Settings::All())
        if (int n = NumberAfter(e.key, stem); n > 0 && e.kind == Settings::SettingEntry::Kind::Int && e.i == 1)
            owned.push_back(n);
    std::sort(owned.begin(), owned.end());
    return owned;
}

int At(const std::vector<int>& values, int index) {
    return index >= 0 && static_cast<size_t>(index) < values.size() ? values[static_cast<size_t>(index)] : -1;
}

// Takes the price from the cash and books it as the day's spending, with its pop-up.
void Pay(int price) {
    Prefs::Pref::DecreaseFloatPref(keys::PREF_MONEY_COUNT, static_cast<float>(price));
    Prefs::Pref::IncreaseFloatPref(keys::amountused, static_cast<float>(price));
    if (auto* ui = UIManager::instance.get()) ui->CashOut(std::to_string(price));
}

bool CanPay(int price) {
    return keys::Get(keys::PREF_MONEY_COUNT) >= static_cast<float>(price);
}

}  // namespace

// ---- The pages ----

void StoreHandling::CheckLicense() {
    const int level = Level();
    for (size_t k = 0; k < licenses.size(); ++k) {
        const bool owned = OwnsLicence(static_cast<int>(k) + 1);
        const bool offered = level >= At(licenseValue, static_cast<int>(k));
        ShowChild(licenses[k], "Lock", !owned && !offered);
        ShowChild(licenses[k], "BuyButton", !owned && offered);
        ShowChild(licenses[k], "Price", !owned);
        ShowChild(licenses[k], "Owned", owned);
    }
    for (size_t k = 0; k < serviceButtons.size(); ++k) {
        const bool owned = OwnsService(static_cast<int>(k) + 1);
        const bool offered = level >= At(unlockServiceValue, static_cast<int>(k));
        ShowChild(serviceButtons[k], "Lock", !owned && !offered);
        ShowChild(serviceButtons[k], "BuyButton", !owned && offered);
        ShowChild(serviceButtons[k], "Price", !owned);
        ShowChild(serviceButtons[k], "Owned", owned);
    }
    // The orderable items: each is offered once its licence is owned.
    for (ProductsBuying* item : gameObject().GetComponentsInChildren<ProductsBuying>(true))
        item->gameObject().SetActive(item->licence <= 0 || OwnsLicence(item->licence));
    // The badge that points to the cashier service, at its level, until the service is set up.
    if (ownButton)
        if (Transform* badge = ownButton->transform().GetChild(0))
            badge->gameObject().SetActive(level == kCashierLevel && !OwnsService(kCashierService) &&
                                          keys::Get(keys::ownCashier) == 0);
}

// ---- Buying ----

void StoreHandling::OwnLicense(int lic) {
    if (lic < 1 || static_cast<size_t>(lic) > licenses.size() || At(licensePrice, lic) < 0) {
        Debug::LogWarning("The computer has no licence " + std::to_string(lic));
        return;
    }
    // Paid once, and only once it is offered (its card has no buy button before).
    if (OwnsLicence(lic) || Level() < At(licenseValue, lic - 1)) return;
    const int price = At(licensePrice, lic);
    // Cash equal to the price is enough.
    if (!CanPay(price)) {
        PanelOpening(kCashEnergyPage);
        return;
    }
    keys::Set(keys::license(lic), 1);
    Pay(price);
    CheckLicense();
    PlaySound(&SoundManager::buyClickSound);
}

void StoreHandling::OwnService(int ser) {
    if (ser < 1 || static_cast<size_t>(ser) > serviceButtons.size() || At(servicePrice, ser - 1) < 0) {
        Debug::LogWarning("The computer has no service " + std::to_string(ser));
        return;
    }
    if (OwnsService(ser) || Level() < At(unlockServiceValue, ser - 1)) return;
    const int price = At(servicePrice, ser - 1);
    if (!CanPay(price)) {
        PanelOpening(kCashEnergyPage);
        return;
    }
    keys::Set(keys::_service(ser), 1);
    Pay(price);
    GameManager* gm = GameManager::instance.get();
    // The candidates walk in once, from the cashier's level on.
    if (Level() >= kCashierLevel && OwnsService(kCashierService) && keys::Get(keys::ownCashier) == 0) {
        if (gm) {
            gm->EnableCashierOnAd();
            gm->EnableCashier();
        }
        keys::Set(keys::ownCashier, 1);
    }
    // The expansion opens when its level is reached too (now, or at that level-up).
    if (gm) gm->DisableBarricade();
    CheckLicense();
    PlaySound(&SoundManager::addButtonClickSound);
}

void StoreHandling::OnClose() {
    if (Level() >= kCashierLevel && OwnsService(kCashierService)) keys::Set(keys::ownCashier, 1);
    GameManager* gm = GameManager::instance.get();
    PlayerInteract* hands = PlayerInteract::instance.get();
    // At the counter the controls stay with the counter.
    if (!gm || (hands && hands->deskOccupied)) {
        if (Transform* panel = transform().GetChild(0)) panel->gameObject().SetActive(false);
        if (gm) gm->fromUpper = false;
    } else {
        gm->CloseOrderingPanel();
    }
    PlaySound(&SoundManager::addButtonClickSound);
}

void StoreHandling::OpenLicencePage() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    // Opened as the HUD's other shop buttons open it (the controls put away), then on its page.
    gm->UpperButton();
    if (transform().GetChild(0) && transform().GetChild(0)->gameObject().activeSelf()) PanelOpening(kLicencePage);
}

// ---- Cash and energy for an ad ----

void StoreHandling::CashReward() {
    GameManager* gm = GameManager::instance.get();
    MyAdsFunctions* ads = MyAdsFunctions::instance.get();
    if (!gm || !ads) return;
    gm->doubleCashReward = true;
    ads->ShowRewardedAd();
}

void StoreHandling::EnergyReward() {
    GameManager* gm = GameManager::instance.get();
    MyAdsFunctions* ads = MyAdsFunctions::instance.get();
    if (!gm || !ads) return;
    gm->doubleEnergyReward = true;
    ads->ShowRewardedAd();
}

void StoreHandling::CashGiveRewardAfterAd() {
    Prefs::Pref::IncreaseFloatPref(keys::PREF_MONEY_COUNT, static_cast<float>(kRewardAmount));
    if (auto* ui = UIManager::instance.get()) ui->CashIn(std::to_string(kRewardAmount));
}

void StoreHandling::EnergyGiveRewardAfterAd() {
    keys::Set(keys::energy, keys::Get(keys::energy) + kRewardAmount);
    if (auto* ui = UIManager::instance.get()) {
        ui->EnergyCheck();
        ui->EnergyIn(std::to_string(kRewardAmount));
    }
}

// ---- What the player owns ----

std::vector<int> StoreHandling::OwnedLicences() {
    return OwnedOf(keys::license.prefix);
}

std::vector<int> StoreHandling::OwnedServices() {
    return OwnedOf(keys::_service.prefix);
}
