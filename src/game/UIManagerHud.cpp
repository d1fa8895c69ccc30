// The HUD controller's pop-ups, the information notice, the day summary and the text helpers.

#include <string>

#include "game/Format.h"
#include "game/UIManager.h"
#include "platform/tween.h"

using namespace engine;

namespace {
constexpr float kNoticeWithdraw = 1.0f;  // the notice slides back over this long, then hides
constexpr float kPopUpShown = 2.0f;      // the gain and loss pop-ups hide after this long

void SetText(const Ref<Text>& t, const std::string& value) {
    if (t) t->text = value;
}

// Shows a pop-up with its text on child 0, and hides it again after a while (restarted when
// it is shown again meanwhile).
void ShowPopUp(UIManager& ui, const Ref<GameObject>& popUp, const char* hideName, const std::string& text) {
    if (!popUp) return;
    popUp->SetActive(true);
    if (Transform* child = popUp->transform().GetChild(0))
        if (auto* label = child->gameObject().GetComponent<Text>()) label->text = text;
    ui.CancelInvoke(hideName);
    ui.Invoke(hideName, kPopUpShown, [popUp] {
        if (popUp) popUp->SetActive(false);
    });
}
}  // namespace

// ---- Pop-ups ----

void UIManager::CashIn(const std::string& txt) {
    ShowPopUp(*this, cashIn, "HideCashIn", "+" + txt);
}
void UIManager::CashOut(const std::string& txt) {
    ShowPopUp(*this, cashOut, "HideCashOut", "-" + txt);
}
void UIManager::EnergyIn(const std::string& txt) {
    ShowPopUp(*this, energyIn, "HideEnergyIn", "+" + txt);
}
void UIManager::EnergyOut(const std::string& txt) {
    ShowPopUp(*this, energyOut, "HideEnergyOut", "-" + txt);
}

void UIManager::LowPopUpEnergy() {
    if (lowEnergyPopUp) lowEnergyPopUp->SetActive(true);
}

// ---- The information notice ----

// A notice shown while the last one slides away is a new notice: the hide that was under way,
// and the timed hide of a level's notice it replaces, are called off, so it stays until the next
// hide.
void UIManager::ShowInformation() {
    if (!information) return;
    CancelInvoke("Disabler");
    CancelInvoke("HideInformation");
    if (information->activeSelf()) return;
    information->SetActive(true);
    pos = information->transform().position();
}

// The standing notice: what a timed one comes back to. A new one shows at once, over a timed one.
void UIManager::InformationDetail(const std::string& infotext) {
    standingNotice_ = infotext;
    CancelInvoke("EndTimedNotice");
    SetText(informationText, infotext);
}

void UIManager::HideInformation() {
    standingNotice_.clear();
    CancelInvoke("EndTimedNotice");
    if (!information || !information->activeSelf()) return;
    Tween::Move(information->transform(), pos, kNoticeWithdraw);
    Invoke("Disabler", kNoticeWithdraw, [this] { Disabler(); });
}

void UIManager::Disabler() {
    if (information) information->SetActive(false);
}

void UIManager::ShowNotice(const std::string& text, float seconds) {
    ShowInformation();
    SetText(informationText, text);
    CancelInvoke("EndTimedNotice");
    Invoke("EndTimedNotice", seconds, [this] { EndTimedNotice(); });
}

void UIManager::EndTimedNotice() {
    if (standingNotice_.empty()) {
        HideInformation();
        return;
    }
    ShowInformation();
    SetText(informationText, standingNotice_);
}

// ---- Day summary ----

void UIManager::AmountSpend(const std::string& amount) {
    SetText(_amountSpend, amount);
}
void UIManager::ProductsSelling(const std::string& amount) {
    SetText(_productSelling, amount);
}
void UIManager::Profit(const std::string& amount) {
    SetText(_profit, amount);
}
void UIManager::Loss(const std::string& amount) {
    SetText(_loss, amount);
}
void UIManager::AmountRemaining(const std::string& amount) {
    SetText(_amountRemaining, amount);
}

// ---- Text values ----

void UIManager::UpdateTextValue(Text* t, float value) {
    if (t) t->text = FormatMoney(value);
}

void UIManager::UpdateTextValue(Text* t, const std::string& value) {
    if (t) t->text = value;
}
