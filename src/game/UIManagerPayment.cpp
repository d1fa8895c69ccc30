// The payment panels: the cash-change panel with its denominations, the card keypad.

#include <string>

#include "game/Format.h"
#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "game/UIManager.h"
#include "platform/log.h"

using namespace engine;

namespace {

// The longest amount the card terminal takes ("123456789.12" and a little more).
constexpr size_t kLongestCardEntry = 12;
constexpr Color kEnough{0, 1, 0, 1};
constexpr Color kShort{1, 0, 0, 1};

void Show(const Ref<GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

// Takes a pointer to a SoundManager member, so the clip is read from the current sound manager at
// the moment of playing. The sound goes through the GameManager's audio source, not the HUD's own,
// and a missing part is logged.
void Play(AudioClip SoundManager::*clip) {
    auto* gm = GameManager::instance.get();
    if (!gm || !gm->soundManager || !gm->audioSource) {
        Debug::Log("Sound Manager is not found");
        return;
    }
    gm->audioSource->PlayOneShot(gm->soundManager.get()->*clip);
}

}  // namespace

void UIManager::ShowChnagePanel() {
    Show(_cashierChange, true);
    auto* gm = GameManager::instance.get();
    // Until the tutorial's first cash sale is done only the first denomination can be given,
    // and a hint points at it.
    const bool guided = gm && gm->isTutorial && !gm->cashReceiving;
    // Sets every button both ways at each opening, which is what unlocks the others once the
    // tutorial sale is done.
    for (size_t i = 0; i < _cashReceivingButtons.size(); ++i)
        if (Button* b = _cashReceivingButtons[i].get()) b->interactable = !guided || i == 0;
    if (!_cashReceivingButtons.empty() && _cashReceivingButtons[0])
        if (Transform* hint = _cashReceivingButtons[0]->transform().GetChild(2)) hint->gameObject().SetActive(guided);
    // Hidden after the panel is up; ShowLeaveButtonChild keeps it hidden while either payment
    // panel is active.
    Show(_leaveButton, false);
}

// Brings the leave button back even if the panel was already closed.
void UIManager::HideChnagePanel() {
    Show(_cashierChange, false);
    Show(_leaveButton, true);
}

void UIManager::ShowCardPanel() {
    Show(_cashierCard, true);
    Show(_leaveButton, false);
}

void UIManager::HideCardPanel() {
    Show(_cashierCard, false);
    Show(_leaveButton, true);
}

// Switches the cash and card objects only; the change and keypad panels are opened and closed
// separately.
void UIManager::SetMethodPayementCash() {
    Show(cashierCash, true);
    Show(cashierCard, false);
}

void UIManager::SetMethodPayementCard() {
    Show(cashierCash, false);
    Show(cashierCard, true);
}

// Checks characters, not the form of the number, so a second point is accepted here and fails
// later in GetCardTotalFloat. An entry that would pass the limit is refused whole and without a
// sound: "00" after 11 characters adds nothing.
void UIManager::AddNumber(const std::string& num) {
    if (!textCardTotal) return;
    if (num.empty() || num.find_first_not_of("0123456789.") != std::string::npos) {
        Debug::LogWarning("the card terminal has no key \"" + num + "\"");
        return;
    }
    // A longer amount than any sale is not taken: the terminal's display is full.
    if (textCardTotal->text.size() + num.size() > kLongestCardEntry) return;
    textCardTotal->text += num;
    Play(&SoundManager::tappingSound);
}

void UIManager::DeleteOneNumber() {
    if (textCardTotal && !textCardTotal->text.empty()) textCardTotal->text.pop_back();
}

// The sound plays even when there was nothing to clear, unlike DeleteOneNumber, which is silent.
void UIManager::ResetCardTotal() {
    if (textCardTotal) textCardTotal->text.clear();
    Play(&SoundManager::deleteSound);
}

std::string UIManager::GetCardTotal() const {
    return textCardTotal ? textCardTotal->text : std::string();
}
// The sale's total as displayed, with the money formatting SetTextValueTotalCard gave it, whereas
// GetCardTotal returns the bare keyed characters.
std::string UIManager::GetCashierTotal() const {
    return textTotalCashierCard ? textTotalCashierCard->text : std::string();
}

float UIManager::GetCardTotalFloat(bool* ok) const {
    float value = 0.0f;
    const bool number = ParseCents(GetCardTotal(), value);
    if (ok) *ok = number;
    // A failed parse gives 0 whatever was left in `value`; `ok` is what tells it from a keyed 0.
    return number ? value : 0.0f;
}

// An exact match counts as enough. Setting the texts does not recolour them, so this has to be
// called again when either amount changes.
void UIManager::GiveColor(float change, float give) {
    if (textGiveMoeny) textGiveMoeny->color = give >= change ? kEnough : kShort;
}

void UIManager::SetTextValueRecieved(float v) {
    UpdateTextValue(textReceivedMoeny.get(), v);
}
void UIManager::SetTextValueTotal(float v) {
    UpdateTextValue(textTotalMoeny.get(), v);
}
// Writes the amount due, not textCardTotal, which holds what the player keys in.
void UIManager::SetTextValueTotalCard(float v) {
    UpdateTextValue(textTotalCashierCard.get(), v);
}
void UIManager::SetTextValueChange(float v) {
    UpdateTextValue(textChangeMoeny.get(), v);
}
void UIManager::SetTextValueGive(float v) {
    UpdateTextValue(textGiveMoeny.get(), v);
}
