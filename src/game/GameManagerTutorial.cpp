// The two intro videos and the start of the guided tutorial.

#include <exception>

#include "ads/MyAdsFunctions.h"
#include "game/GameManager.h"
#include "game/StoredKeys.h"
#include "game/UIManager.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/settings.h"

using namespace engine;

namespace {
constexpr float kSecondVideoLength = 30.0f;
constexpr float kSkipAfter = 5.0f;
constexpr float kBackgroundFor = 1.5f;

MyAdsFunctions* Ads() {
    return MyAdsFunctions::instance.get();
}

void Show(const Ref<GameObject>& go, bool visible) {
    if (go) go->SetActive(visible);
}

void ShowButton(const Ref<Button>& b, bool visible) {
    if (b) b->gameObject().SetActive(visible);
}

// Analytics never stops the game.
void Pulse(const char* name) {
    MyAdsFunctions* ads = Ads();
    if (!ads) return;
    try {
        ads->PulseEvent(name);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Exception is: ") + e.what());
    }
}

void SetCollider(const Ref<Collider>& c, bool on) {
    if (c) c->SetEnabled(on);
}
}  // namespace

void GameManager::DisableImage() {
    Show(videoBackgroundImage, false);
}
void GameManager::EnableVideoEndButton() {
    ShowButton(videoSkipButton, true);
}
void GameManager::EnableSecondVideoEndButton() {
    ShowButton(secondVideoSkipButton, true);
}

void GameManager::SkipVideoOnAd() {
    firstVideoSkip = true;
    if (auto* ads = Ads()) ads->ShowRewardedAd();
}

void GameManager::SecondSkipVideoOnAd() {
    secondVideoSkip = true;
    if (auto* ads = Ads()) ads->ShowRewardedAd();
}

void GameManager::VideoEnding() {
    Show(videoBackgroundImage, true);
    Invoke("DisableImage", kBackgroundFor, [this] { DisableImage(); });
    Invoke("EnableSecondVideoEndButton", kSkipAfter, [this] { EnableSecondVideoEndButton(); });
    if (videoPlayer) {
        videoPlayer->clip = videoClip;
        videoPlayer->Play();
    }
    ShowButton(videoSkipButton, false);
    // A skip ends the first video early: its scheduled end must not run again.
    CancelInvoke("VideoEnding");
    Invoke("SecondVideoEnding", kSecondVideoLength, [this] { SecondVideoEnding(); });
    // Sent whether the video was skipped or watched to the end.
    Pulse("videoOne_skipped");
}

void GameManager::SecondVideoEnding() {
    keys::Set(keys::firstTuts, 1);
    CancelInvoke("SecondVideoEnding");
    generateQuantity = 9;  // the tutorial box holds 9 units
    Show(tutorialDisablingThings, false);
    Show(storeBasketButton, false);
    if (auto* ui = UIManager::instance.get()) ui->DoubleSpeedDisable();
    ShowButton(secondVideoSkipButton, false);
    if (videoPlayer) {
        videoPlayer->Stop();
        videoPlayer->gameObject().SetActive(false);
    }
    Invoke("TutorialStartImageEnabler", 2.0f, [this] { TutorialStartImageEnabler(); });
    auto* ui = UIManager::instance.get();
    if (ui) ui->ShowInformation();
    Show(characterCrosshair, true);
    SetTutorialLocks(true);
    if (ui) ui->InformationDetail("objective will show up here which you have to complete in order to earn xp");
    if (auto* ads = Ads()) {
        ads->ShowBannerAd();
        ads->ShowInterstitialAd();
    }
    Pulse("videoTwo_skipped");
}

void GameManager::TutorialStartImageEnabler() {
    Show(lastImage, true);
    Show(tutorialBox, true);
}

void GameManager::LastImageDone() {
    Show(lastImage, false);
    if (!isTutorial) return;
    if (auto* ui = UIManager::instance.get()) ui->HideInformation();
    Show(draggingRightLeft, true);
    if (BGMusicAudioSource) BGMusicAudioSource->mute = false;
    Show(tutorialDisablingThings, false);
    Show(storeBasketButton, false);
}

void GameManager::SetTutorialLocks(bool locked) {
    if (board)
        if (auto* c = board->GetComponent<Collider>()) c->SetEnabled(!locked);
    SetCollider(trashCan, !locked);
    for (auto& c : desk) SetCollider(c, !locked);
    for (auto& c : pc) SetCollider(c, !locked);
}
