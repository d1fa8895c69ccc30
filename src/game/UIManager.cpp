// The HUD controller: creation, start-up, the per-frame money text, energy, and the level bar
// with what each new level unlocks.

#include "game/UIManager.h"

#include <exception>
#include <string>

#include "ads/AdKeys.h"
#include "ads/MyAdsFunctions.h"
#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "game/StoredKeys.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/time.h"

using namespace engine;

namespace {
constexpr int kStartingEnergy = 100;
// The bar counts as full a little before the end, so a level needs 0.99 of its XP.
constexpr float kLevelUpFill = 0.99f;
constexpr float kMusicDelay = 5.0f;
// How long the notice that progress cannot be saved stays up, in seconds of game time.
constexpr float kSavingFailedNoticeSeconds = 10.0f;

// The level-up notices, by the new stored level.
constexpr float kLevelNoticeShown = 30.0f;  // a level-up notice stays this long
constexpr const char* kNoticeLevel2 = "cashier and new license is avialable now";
constexpr const char* kNoticeLevel3 = "buy new license to rack up new products";
constexpr const char* kNoticeLevel6 = "cashier is available for hiring";
constexpr const char* kNoticeLevel20 = "new expansion is unlocked";

// XP needed to fill the bar at a stored level.
int LevelValue(int level) {
    return level * 50 + 100;
}

void Show(const Ref<GameObject>& go, bool visible) {
    if (go) go->SetActive(visible);
}

}  // namespace

// ---- Lifecycle ----

void UIManager::Awake() {
    // The last HUD created wins.
    instance = this;
}

void UIManager::Start() {
    Show(_interractButton, false);
    Show(_leaveButton, false);
    Show(_throwButton, false);
    if (auto* own = GetComponent<AudioSource>()) audioSource = own;
    for (Text* t : {textReceivedMoeny.get(), textTotalMoeny.get(), textChangeMoeny.get(), textGiveMoeny.get()})
        UpdateTextValue(t, 0.0f);
    levlValue = LevelValue(keys::Get(keys::_level));
    checkLevel();
    BindPricePanel();
    Invoke("PlayAudioSource", kMusicDelay, [this] { PlayAudioSource(); });
}

void UIManager::Update() {
    SetTextValueMoneyCanvas(keys::Get(keys::PREF_MONEY_COUNT));
    DoubleSpeedStep(Time::deltaTime);
    TellWhenSavingFails();
    HideWorldUnderPanels();
}

// An open modal panel takes every press; what lies under it is out of reach, so the world's
// controls and news step aside rather than show through or beside it.
void UIManager::HideWorldUnderPanels() {
    const bool panelOpen = Ui::ModalOpen();
    for (GameObjectRef& group : hiddenUnderPanels)
        if (GameObject* go = group.get(); go && go->activeSelf() == panelOpen) go->SetActive(!panelOpen);
}

// The game plays on with what it could not write; the player hears of it once.
void UIManager::TellWhenSavingFails() {
    if (!Settings::TakeWriteFailureNotice()) return;
    Debug::LogWarning("Progress cannot be saved for now; the game plays on and saves once the disk takes writes");
    if (!savingFailedNotice) return;
    GameObject& shown = Instantiate(savingFailedNotice, static_cast<Transform*>(nullptr));
    Destroy(&shown, kSavingFailedNoticeSeconds);
}

// ---- Energy ----

void UIManager::EnergyCheck() {
    if (energy) energy->text = std::to_string(keys::Get(keys::energy));
}

void UIManager::ReduceEnergy(int value) {
    keys::Set(keys::energy, keys::Get(keys::energy) - value);
    EnergyCheck();
}

// ---- Level ----

void UIManager::checkLevel() {
    const int level = keys::Get(keys::_level);
    if (levlValue <= 0) levlValue = LevelValue(level);
    if (levelText) levelText->text = std::to_string(level + 1);
    if (levelImage) levelImage->SetFillAmount(keys::Get(keys::XP) / static_cast<float>(levlValue));
    // The starting energy is given once per install.
    if (keys::Get(keys::energyfill) == 0) {
        keys::Set(keys::energy, kStartingEnergy);
        keys::Set(keys::energyfill, 1);
    }
    EnergyCheck();
}

void UIManager::SetTextValueMoneyCanvas(float value) {
    UpdateTextValue(canvasTextMoney.get(), value);
}

void UIManager::IncreaseFillAmount() {
    if (levlValue <= 0) levlValue = LevelValue(keys::Get(keys::_level));
    // The bar holds its fill within 0 ... 1; the same value decides the level-up.
    const float fill = Mathf::Clamp01(keys::Get(keys::XP) / static_cast<float>(levlValue));
    if (levelImage) levelImage->SetFillAmount(fill);
    if (fill < kLevelUpFill) return;

    const int level = keys::Get(keys::_level) + 1;
    keys::Set(keys::_level, level);
    if (levelText) levelText->text = std::to_string(level + 1);

    // XP beyond the threshold is dropped.
    levlValue = LevelValue(level);
    if (levelImage) levelImage->SetFillAmount(0.0f);
    keys::Set(keys::XP, 0.0f);

    Show(_levelComplete, true);
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->soundManager && gm->audioSource)
        gm->audioSource->PlayOneShot(gm->soundManager->levelCompleteSound);
    else
        Debug::Log("Sound Manager is not found");
    if (gm) gm->DisableBarricade();

    // The level-ups are counted for the ad layer only while it runs.
    MyAdsFunctions* ads = MyAdsFunctions::instance.get();
    if (ads) {
        MyAdsFunctions::AppOpenLevelWinCounter();
        const int wins = keys::Get(keys::AppOpenLevelWinCounterString);
        if (wins == 3 || wins == 5 || wins == 7) ads->TracerEventCallForLevel(wins);
    }

    switch (level) {
        case 2:
            if (gm) gm->EnableCashierOnAd();
            ShowNotice(kNoticeLevel2, kLevelNoticeShown);
            break;
        case 3:
            ShowNotice(kNoticeLevel3, kLevelNoticeShown);
            break;
        case 6:
            if (gm) gm->CashierDirecting();
            ShowNotice(kNoticeLevel6, kLevelNoticeShown);
            break;
        case 20:
            // The expansion itself opens through DisableBarricade once its service is owned.
            ShowNotice(kNoticeLevel20, kLevelNoticeShown);
            break;
        default:
            break;
    }

    Show(_levelCompleteCredentials, true);

    if (ads) {
        try {
            ads->PulseEvent("ShopLevel_" + std::to_string(level + 1) + "_Completed_PulseEvent");
        } catch (const std::exception& e) {
            Debug::Log(std::string("Exception is: ") + e.what());
        }
        ads->ShowInterstitialAd();
    }
}

// ---- Operations of later parts of the game ----

void UIManager::DisableController() {
    Show(_joyStick, false);
}

void UIManager::DoubleSpeedEnable() {
    // Releases the tutorial's locks: traffic, the double-speed offer, the colliders of the sign,
    // the trash can, the counter and the computer, and the top buttons.
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    Show(gm->TrafficCars, true);
    Show(x2Product, true);
    gm->SetTutorialLocks(false);
    for (auto& b : gm->upperButtons)
        if (b) b->interactable = true;
}

void UIManager::DoubleSpeedDisable() {
    Show(x2Product, false);
}

void UIManager::PlayAudioSource() {
    if (audioSource) audioSource->Play();
}
