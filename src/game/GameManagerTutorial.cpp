// The two intro videos and the start of the guided tutorial.

#include <exception>

#include "ads/MyAdsFunctions.h"
#include "game/GameManager.h"
#include "game/StoredKeys.h"
#include "game/UIManager.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/settings.h"
#include "world/EnablerDisabler.h"
#include "world/InteractableObjects.h"

using namespace engine;

namespace {
constexpr float kSecondVideoLength = 30.0f;
constexpr float kSkipAfter = 5.0f;
constexpr float kBackgroundFor = 1.5f;
constexpr int kBoxTutorialMarker = 3;     // the box's child that points at it
constexpr float kDragHintSweep = 400.0f;  // pixels of look-drag that dismiss the drag hint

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
    // Keys and a mouse (or a pad) walk from the first step; only the touch screen's joystick
    // waits for the look hint.
    if (Input::lastDevice() != InputDevice::Touch)
        if (auto* ui = UIManager::instance.get()) ui->EnableController();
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

void GameManager::GiveTutorialBox() {
    if (!isTutorial || !boxPrefab || randomlyInstantiatingProducts.empty()) return;
    if (tutorialBoxGiven) return;  // one tutorial box at a time
    Vector3 at;
    if (tutorialBoxPosition)
        at = tutorialBoxPosition->position();
    else if (!deliveryPoints.empty() && deliveryPoints[0])
        at = deliveryPoints[0]->position();
    generateQuantity = 9;
    GameObject& box = Instantiate(boxPrefab, at, Quaternion::identity());
    box.name = "Tutorial Box";
    if (auto* io = box.GetComponent<InteractableObjects>()) io->_mainProduct = randomlyInstantiatingProducts[0];
    if (Transform* marker = box.transform().GetChild(kBoxTutorialMarker)) marker->gameObject().SetActive(true);
    tutorialBoxGiven = &box;
    auto& relay = box.AddComponent<EnablerDisabler>();
    Ref<GameObject> self(box);
    relay.DisableEvent.push_back([this, self] {
        GameManager* gm = GameManager::instance.get();
        GameObject* gone = self.get();
        // The scene's end takes the box with everything else: no step of the tutorial then.
        if (gm != this || !gone || !isTutorial || gameObject().destroying()) return;
        // Gone only when destroyed, not while a parent is hidden.
        if (!gone->destroying()) return;
        tutorialBoxGiven.reset();
        bool stillFull = false;
        if (auto* io = gone->GetComponent<InteractableObjects>())
            for (auto& p : io->productPlacedBox)
                if (p) stillFull = true;
        if (stillFull) {
            // Thrown away before it was emptied: the tutorial gives it again.
            Invoke("GiveTutorialBox", 1.0f, [this] {
                GiveTutorialBox();
                if (auto* ui = UIManager::instance.get()) {
                    ui->ShowInformation();
                    ui->InformationDetail("pick the box");
                }
            });
        } else {
            EnablerDisabler::ShowAfterDestruction();
        }
    });
}

void GameManager::LookDragged(float pixels) {
    if (!isTutorial || !draggingRightLeft || !draggingRightLeft->activeSelf()) return;
    tutsDragged += pixels;
    if (tutsDragged >= kDragHintSweep) DragHintDone();
}

// The first video took the joystick away; without it the player could look but never walk.
void GameManager::DragHintDone() {
    if (!draggingRightLeft || !draggingRightLeft->activeSelf()) return;
    Show(draggingRightLeft, false);
    if (auto* ui = UIManager::instance.get()) ui->EnableController();
    tutsWalked = 0;
    Show(movingRightLeft, true);
}
