// The checkout payment: the bill of the scanned products, the cash handed over and the change
// counted out, the card amount keyed in, and the hired cashier's settling.
//
// A sale's money is booked once: the counter names the paying customer when it asks for the
// payment (CustomerHandMoney), and a confirmation books only while that customer is the one
// served; booking ends the sale. Amounts are compared in whole cents (RoundCents).

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "game/Format.h"
#include "game/GameManager.h"
#include "game/Pref.h"
#include "game/SoundManager.h"
#include "game/StoredKeys.h"
#include "game/UIManager.h"
#include "npc/CashierStanding.h"
#include "npc/CreditCard.h"
#include "npc/NpcCustomer.h"
#include "platform/animation.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/random.h"
#include "world/InteractableObjects.h"

using namespace engine;
using Prefs::Pref;

namespace {

constexpr float kTutorialExtra = 1.5f;   // the tutorial's customer hands over the total + 1.50
constexpr float kExtraLeast = 1.0f;      // otherwise 1.00 ...
constexpr float kExtraSpread = 0.9f;     // ... to 1.90 more
constexpr float kCashierTakes = 2.0f;    // the hired cashier takes the payment after this long
constexpr float kCashierSettles = 1.0f;  // and settles the sale this long after that

// The customer the counter serves, or null.
NpcCustomer* Served(const GameManager& gm) {
    if (!gm.cashierInteractableScript || !gm.cashierInteractableScript->targetCustomer) return nullptr;
    return gm.cashierInteractableScript->targetCustomer->GetComponent<NpcCustomer>();
}

// The served customer when it is the one whose payment is held out: a sale is in progress.
NpcCustomer* Paying(const GameManager& gm) {
    NpcCustomer* customer = Served(gm);
    if (!customer || !gm.payingCustomer || gm.payingCustomer.get() != &customer->gameObject()) return nullptr;
    return customer;
}

bool Finite(float a, float b, float c, float d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

void Play(const GameManager& gm, AudioClip SoundManager::*clip) {
    if (!gm.soundManager || !gm.audioSource) {
        Debug::Log("Sound Manager is not found");
        return;
    }
    gm.audioSource->PlayOneShot(gm.soundManager.get()->*clip);
}

// Cash and the day's sales grow by what the sale brought; the HUD shows the new cash at once.
void BookCash(float amount) {
    Pref::IncreaseFloatPref(keys::PREF_MONEY_COUNT, amount);
    if (auto* ui = UIManager::instance.get()) {
        ui->SetTextValueMoneyCanvas(keys::Get(keys::PREF_MONEY_COUNT));
        ui->CashIn(FormatAmount(amount));
    }
}

// An amount as the dump shows it, in dollars: the nearest double to its two-decimal text.
double DumpDollars(float value) {
    const std::string text = FormatF2(value);
    double out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

}  // namespace

void GameManager::RemoveProduct(GameObject* product) {
    if (!cashierInteractableScript || !cashierInteractableScript->targetCustomer) return;
    auto* customer = cashierInteractableScript->targetCustomer->GetComponent<NpcCustomer>();
    if (!customer) return;
    auto& basket = customer->boughtProducts;
    basket.erase(std::remove_if(basket.begin(), basket.end(), [product](auto& p) { return p.get() == product; }),
                 basket.end());
}

void GameManager::SetTotal(float price) {
    if (!std::isfinite(price)) {
        Debug::LogWarning("a scanned product without a price was not added to the bill");
        return;
    }
    _total += price;
    if (auto* ui = UIManager::instance.get()) {
        UIManager::UpdateTextValue(ui->textTotalMoeny.get(), _total);
        UIManager::UpdateTextValue(ui->textTotalCashierCard.get(), _total);
    }
}

Vector3 GameManager::CheckOutPos() {
    if (cashierInteractableScript && cashierInteractableScript->checkOutPose)
        return cashierInteractableScript->checkOutPose->position();
    return {};
}

void GameManager::CustomerHandMoney() {
    NpcCustomer* customer = Served(*this);
    if (!customer) return;
    payingCustomer = &customer->gameObject();
    customer->Pay();
    if (!isCashier) return;
    if (cashierStanding)
        if (auto* standing = cashierStanding->GetComponent<CashierStanding>()) standing->TakeMoney();
    Invoke("CashierHelper", kCashierTakes, [this] { CashierHelper(); });
}

void GameManager::CustomerUnHandMoney() {
    if (NpcCustomer* customer = Served(*this)) customer->UnPay();
}

void GameManager::SetReceied() {
    const float extra = isTutorial ? kTutorialExtra : Random::Range(0.0f, kExtraSpread) + kExtraLeast;
    _recieved = RoundCents(extra + _total);
    SetChange(_recieved - _total);
    if (auto* ui = UIManager::instance.get()) ui->SetTextValueRecieved(_recieved);
}

void GameManager::SetChange(float value) {
    if (!std::isfinite(value)) {
        Debug::LogWarning("the change owed is not a number; it stays " + FormatF2(_change));
        return;
    }
    _change = RoundCents(value);
    if (auto* ui = UIManager::instance.get()) ui->SetTextValueChange(_change);
}

void GameManager::SetGive(float value) {
    if (!std::isfinite(value) || value <= 0.0f) {
        Debug::LogWarning("a denomination must be a positive amount; the change counted stays " + FormatF2(_give));
        return;
    }
    setGive = value;
    _give += value;
    if (auto* ui = UIManager::instance.get()) {
        ui->GiveColor(RoundCents(_change), RoundCents(_give));
        ui->SetTextValueGive(_give);
    }
    Play(*this, value >= 1.0f ? &SoundManager::currencySound : &SoundManager::coinsSound);
}

void GameManager::DeleteOne() {
    if (RoundCents(_give) == 0.0f) return;
    // The last denomination comes off again (down to nothing, never below).
    _give = std::max(0.0f, _give - setGive);
    if (RoundCents(_give) == 0.0f) _give = 0.0f;
    if (auto* ui = UIManager::instance.get()) ui->SetTextValueGive(_give);
    Play(*this, &SoundManager::deleteSound);
}

void GameManager::ResetChange() {
    _give = 0.0f;
    if (auto* ui = UIManager::instance.get()) ui->SetTextValueGive(_give);
    Play(*this, &SoundManager::deleteSound);
}

void GameManager::ConfermChange() {
    NpcCustomer* customer = Paying(*this);
    // Only a cash payment in progress is confirmed: the cash was handed over.
    if (!customer || !Finite(_recieved, _total, _change, _give) || RoundCents(_recieved) <= 0.0f) return;
    const float cash = keys::Get(keys::PREF_MONEY_COUNT);
    const float give = RoundCents(_give);
    if (!(RoundCents(cash + _recieved) >= give && give >= RoundCents(_change))) {
        customer->Grin();
        return;
    }
    payingCustomer = {};
    BookCash(_recieved - _give);
    Pref::DecreaseFloatPref(keys::productsselling, _give);
    Pref::IncreaseFloatPref(keys::productsselling, _recieved);
    _recieved = _total = _change = _give = 0.0f;
    if (auto* ui = UIManager::instance.get()) {
        ui->SetTextValueGive(0.0f);
        ui->SetTextValueChange(0.0f);
        ui->SetTextValueTotal(0.0f);
        ui->SetTextValueRecieved(0.0f);
    }
    customer->Approval();
    cashierInteractableScript->HideCard();
    if (auto* ui = UIManager::instance.get()) ui->HideChnagePanel();
    customer->ProductsRemoval();
    Play(*this, &SoundManager::buyClickSound);
    cashReceiving = true;
}

void GameManager::ConfermCard() {
    NpcCustomer* customer = Paying(*this);
    auto* ui = UIManager::instance.get();
    if (!customer || !ui || !Finite(_recieved, _total, _change, _give)) return;
    bool ok = false;
    const float keyed = ui->GetCardTotalFloat(&ok);
    if (!ok) {
        Debug::Log("the amount keyed on the card terminal is not a number: \"" + ui->GetCardTotal() + "\"");
        return;
    }
    if (RoundCents(_total) != keyed) {
        customer->Grin();
        return;
    }
    payingCustomer = {};
    const float total = _total;
    Pref::IncreaseFloatPref(keys::productsselling, total);
    BookCash(total);
    _recieved = _total = _change = _give = 0.0f;
    ui->SetTextValueGive(0.0f);
    ui->SetTextValueChange(0.0f);
    ui->ResetCardTotal();
    ui->SetTextValueRecieved(0.0f);
    cashierInteractableScript->HideCard();
    customer->Approval();
    ui->HideCardPanel();
    Play(*this, &SoundManager::buyClickSound);
    customer->ProductsRemoval();
}

void GameManager::CashierHelper() {
    NpcCustomer* customer = Paying(*this);
    if (!customer) return;
    // The cashier takes the card (the second payment object) whatever the customer held out.
    CreditCard* card = customer->methodPayemet[1] ? customer->methodPayemet[1]->GetComponent<CreditCard>() : nullptr;
    if (card)
        card->CashierHandlingMoney();
    else
        CustomerUnHandMoney();
    Invoke("ConfirmCardCashier", kCashierSettles, [this] { ConfirmCardCashier(); });
}

void GameManager::ConfirmCardCashier() {
    NpcCustomer* customer = Paying(*this);
    if (!customer || !Finite(_recieved, _total, _change, _give)) return;
    payingCustomer = {};
    const float total = _total;
    Pref::IncreaseFloatPref(keys::productsselling, total);
    BookCash(total);
    _recieved = _total = _change = _give = 0.0f;
    customer->ProductsRemoval();
    cashierInteractableScript->HideCard();
    customer->Leave();
}

void GameManager::ChangeHelper() {
    NpcCustomer* customer = Served(*this);
    if (!customer) return;
    if (customer->anim) customer->anim->SetBool("approval", false);
    customer->Leave();
}

void GameManager::DescribeSale(nlohmann::ordered_json& o) const {
    std::string method;
    if (auto* ui = UIManager::instance.get()) {
        if (ui->_cashierChange && ui->_cashierChange->activeSelf())
            method = "cash";
        else if (ui->_cashierCard && ui->_cashierCard->activeSelf())
            method = "card";
    }
    o["sale"] = {{"total", DumpDollars(_total)},
                 {"received", DumpDollars(_recieved)},
                 {"change", DumpDollars(_change)},
                 {"give", DumpDollars(_give)},
                 {"method", method}};
}
