// The HUD's settings toggles (music, sound, vibration) and the level-up banner's OK.
// The stored flags are not applied at start-up: the sources start at the volume the scene gives
// them and the icons as the scene shows them; a flag that was never stored reads as off, so the
// first press switches it on.

#include "game/GameManager.h"
#include "game/StoredKeys.h"
#include "game/UIManager.h"

using namespace engine;

namespace {
void SetIcon(const Ref<Button>& button, const Sprite& sprite) {
    if (button)
        if (auto* image = button->GetComponent<Image>()) image->sprite = sprite;
}

void ClickSound() {
    if (GameManager* gm = GameManager::instance.get()) gm->ButtonClickSound();
}

// Flips a stored flag and gives its new state.
bool FlipFlag(const keys::Key<int>& flag) {
    const bool on = keys::Get(flag) != 1;
    keys::Set(flag, on ? 1 : 0);
    return on;
}
}  // namespace

void UIManager::Music() {
    ClickSound();
    const bool on = FlipFlag(keys::music);
    SetIcon(musicButton, on ? musicOn : musicOff);
    if (audioSource) audioSource->volume = on ? 1.0f : 0.0f;
}

void UIManager::Sound() {
    ClickSound();
    const bool on = FlipFlag(keys::sound);
    SetIcon(soundButton, on ? soundOn : soundOff);
    if (GameManager* gm = GameManager::instance.get(); gm && gm->audioSource)
        gm->audioSource->volume = on ? 1.0f : 0.0f;
}

void UIManager::Vibrations() {
    ClickSound();
    const bool on = FlipFlag(keys::vibration);
    SetIcon(vibButton, on ? VibrationsOn : VibrationsOff);
}

void UIManager::CloseLevelComplete() {
    ClickSound();
    if (_levelComplete) _levelComplete->SetActive(false);
    if (_levelCompleteCredentials) _levelCompleteCredentials->SetActive(false);
}

void UIManager::CloseLowEnergyPopUp() {
    ClickSound();
    if (lowEnergyPopUp) lowEnergyPopUp->SetActive(false);
}

// The interstitial that follows the panel still comes at its time.
void UIManager::CloseTutorialEndPanel() {
    ClickSound();
    if (tutorialEndPanel) tutorialEndPanel->SetActive(false);
}
