// The game controller: creation, start-up, the per-frame loop and the small control operations.

#include "game/GameManager.h"

#include <cmath>

#include "ads/MyAdsFunctions.h"
#include "game/DayHistory.h"
#include "game/Format.h"
#include "game/SoundManager.h"
#include "game/StoredKeys.h"
#include "game/UIManager.h"
#include "npc/Cashier.h"
#include "npc/CashierStanding.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "store/ProductLIst.h"
#include "store/StoreHandling.h"

using namespace engine;

namespace {
constexpr float kInterstitialEvery = 120.0f;  // seconds of non-tutorial play
// The first game's step at the computer, done once stock is ordered.
constexpr const char* kComputerStep = "go to computer for shop";
constexpr float kCountdownFrom = 116.0f;  // the badge shows the last four seconds
constexpr float kAdShift = 180.0f;
// The tutorial's walk hint goes after this long of walking with at least this much stick.
constexpr float kWalkHintSeconds = 0.4f;
constexpr float kWalkHintInput = 0.1f;

MyAdsFunctions* Ads() {
    return MyAdsFunctions::instance.get();
}

void Show(const Ref<GameObject>& go, bool visible) {
    if (go) go->SetActive(visible);
}
}  // namespace

std::string GameManager::ShiftText(float seconds) {
    // Minutes and seconds of the remaining time, each as two digits.
    int whole = static_cast<int>(std::floor(std::max(0.0f, seconds)));
    return FormatD2((whole / 60) % 60) + ":" + FormatD2(whole % 60);
}

// ---- Creation and start-up ----

void GameManager::Awake() {
    if (!instance) instance = this;
    Screen::sleepTimeout = Screen::kSleepNever;
    if (auto* ads = Ads()) {
        ads->ShowBannerAd();
        ads->HideNativeBannerAd();
    }
    rewardedAdButtonClicked = false;
}

void GameManager::Start() {
    // 1. The saved boxes and furniture are rebuilt by a routine; it looks at the tutorial
    //    decision (step 7) only after its first wait.
    StartRoutine(LoadInstantiatedObjects());
    history::Open();  // the store's history of this data folder (game/DayHistory.h)

    // 2. A new player starts with 100 in cash.
    if (!keys::Has(keys::PREF_MONEY_COUNT)) keys::Set(keys::PREF_MONEY_COUNT, 100.0f);

    // 3, 4.
    DisableBarricade();
    furValue = 0;

    // 5, 6. The clock.
    saveFilePath = DataFile(kPlayerFile);
    LoadPlayerPosition();
    clockRunning = true;

    // 7. Tutorial or normal play.
    isTutorial = keys::Get(keys::tuts) == 0;
    if (keys::Get(keys::tutsDone) == 1) {
        isTutorial = false;
        keys::Set(keys::tuts, 1);
    } else if (isTutorial && Settings::WereLost() &&
               (Files::Exists(DataFile(kPlayerFile)) || Files::Exists(DataFile(kGameDataFile)))) {
        // The stored settings were lost (kept aside as damaged) but the saves are the player's:
        // a returning player, whose boxes and furniture are rebuilt. A tutorial would empty them.
        Debug::Log("The stored settings were lost but the save files are there: normal play starts");
        isTutorial = false;
        keys::Set(keys::tuts, 1);
    } else if (isTutorial) {
        // A tutorial always starts on an empty store.
        Invoke("ClearingData", 2.0f, [this] { ClearingData(); });
        Invoke("RemoveAllData", 2.0f, [this] { RemoveAllData(); });
    }

    // 8. A hired cashier is restored, or the candidates walk in (GameManagerCashier.cpp).
    RestoreCashier();

    // 9. The tutorial starts with the intro videos (or after them when the first was seen).
    if (isTutorial) {
        if (keys::Get(keys::firstTuts) != 0) {
            SecondVideoEnding();
        } else {
            if (auto* ads = Ads()) ads->HideBannerAd();
            Show(TrafficCars, false);
            Show(videoBackgroundImage, true);
            Invoke("DisableImage", 1.5f, [this] { DisableImage(); });
            if (videoPlayer) videoPlayer->Play();
            Show(tutorialDisablingThings, false);
            DisableControl();
            if (BGMusicAudioSource) BGMusicAudioSource->mute = true;
            if (auto* ui = UIManager::instance.get()) ui->DisableController();
            Show(characterCrosshair, false);
            Invoke("EnableVideoEndButton", 5.0f, [this] { EnableVideoEndButton(); });
            Invoke("VideoEnding", 28.0f, [this] { VideoEnding(); });
        }
        for (auto& b : upperButtons)
            if (b) b->interactable = false;
    }

    // 10. Normal play.
    if (!isTutorial) {
        keys::Set(keys::tutsDone, 1);
        if (videoPlayer) videoPlayer->gameObject().SetActive(false);
        Show(tutorialBox, false);
        Show(draggingRightLeft, false);
        if (auto* ui = UIManager::instance.get()) ui->DoubleSpeedEnable();
        Show(tutorialDisablingThings, true);
        Show(storeBasketButton, true);
        for (auto& b : upperButtons)
            if (b) b->interactable = true;
        RandomBox();
        RandomFurniture();
    }
}

// ---- The per-frame loop ----

void GameManager::Update() {
    const float dt = Time::deltaTime;

    // 1. Customer-spawn pacing.
    TimerDelay([this] { CustomersPull(); });

    // 2, 3. The clock and the sky.
    if (clockRunning) CloclCycle();
    SkyBoxCycle();

    // 4. Free offers and the interstitial countdown, outside the tutorial.
    if (!isTutorial) {
        RandomBoxOfferStep();
        RandomFurnitureOfferStep();
        if (adsTimer < kInterstitialEvery) {
            adsTimer += dt;
            if (adsTimer >= kCountdownFrom && adsCounter) {
                if (adsCounter->activeSelf()) {
                    if (adsCounterText)
                        adsCounterText->text = std::to_string(static_cast<int>(kInterstitialEvery - adsTimer));
                } else {
                    // Its number is written from the next frame on.
                    adsCounter->SetActive(true);
                }
            }
        } else {
            if (adsCounter && adsCounter->activeSelf()) adsCounter->SetActive(false);
            adsTimer = 0;
            if (auto* ads = Ads()) ads->ShowInterstitialAd();
        }
    }

    // 5. The ad cashier's shift.
    if (adCashier) {
        if (adCashierTime < kAdShift) {
            adCashierTime += dt;
            totalTimeCashier -= dt;
            keys::SetEverySecond(keys::adCashierTime, adCashierTime);  // on disk once a second
            adCashierTime = keys::Get(keys::adCashierTime);
            if (cashierStanding)
                if (auto* cs = cashierStanding->GetComponent<CashierStanding>(); cs && cs->timeText)
                    cs->timeText->text = ShiftText(totalTimeCashier);
        } else {
            DisableCashier();
            adCashierTime = 0;
            keys::Set(keys::adCashierTime, 0.0f);
        }
    }

    // 6. The cash cashier's shift (skipped while an ad shift runs).
    if (!adCashier && cashierStanding && cashierStanding->activeInHierarchy()) {
        if (totalTimeInMinutes > 0) {
            totalTimeInMinutes = std::max(0.0f, totalTimeInMinutes - dt);
            // On disk once a second; the end of the shift (0) at once.
            if (totalTimeInMinutes > 0)
                keys::SetEverySecond(keys::totalTimeInMinutes, totalTimeInMinutes);
            else
                keys::Set(keys::totalTimeInMinutes, 0.0f);
            if (auto* cs = cashierStanding->GetComponent<CashierStanding>(); cs && cs->timeText)
                cs->timeText->text = ShiftText(totalTimeInMinutes);
        } else {
            DisableCashier();
        }
    }

    // 7. The tutorial's drag hint goes after one second of look-dragging.
    if (isTutorial) {
        bool dragging = Input::GetMouseButton(1);
        if (!dragging && Input::touchCount() > 0) {
            Touch t = Input::GetTouch(0);
            dragging = (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) &&
                       !IsPointerOverJoystickArea(t.position);
        }
        if (dragging) {
            if (tutsTimer < static_cast<float>(tutsMovTime))
                tutsTimer += dt;
            else
                DragHintDone();
        }
        // Off the touch screen, walking with the keys (or the stick) also shows the player knows.
        if (Input::lastDevice() != InputDevice::Touch && draggingRightLeft && draggingRightLeft->activeSelf() &&
            std::fabs(Input::GetAxis("Horizontal")) + std::fabs(Input::GetAxis("Vertical")) > kWalkHintInput)
            DragHintDone();
        // The walk hint goes after a short walk.
        if (movingRightLeft && movingRightLeft->activeSelf()) {
            const float walking = std::fabs(Input::GetAxis("Horizontal")) + std::fabs(Input::GetAxis("Vertical"));
            if (walking > kWalkHintInput) tutsWalked += dt;
            if (tutsWalked >= kWalkHintSeconds) Show(movingRightLeft, false);
        }
    }
}

// Going to the background or quitting: the shift timers go to disk exactly as they stand and
// the settings log is copied into the database, here rather than inside a frame.
void GameManager::OnApplicationPause(bool paused) {
    if (paused) Settings::Save();
}

bool GameManager::IsPointerOverJoystickArea(Vector2 screenPoint) {
    return m_JoyStickArea && RectTransformUtility::RectangleContainsScreenPoint(*m_JoyStickArea, screenPoint);
}

void GameManager::TimerDelay(const std::function<void()>& act) {
    if (timer <= delayTimeToGenerateCustomer) {
        timer += Time::deltaTime;
    } else {
        timer = 0;
        act();
    }
}

// ---- Control operations ----

void GameManager::EnableControl() {
    Show(storeBasketButton, true);
}
void GameManager::DisableControl() {
    Show(storeBasketButton, false);
}
void GameManager::DisableStoreBasket() {
    Show(storeBasketButton, false);
}

void GameManager::UpperButton() {
    DisableControl();
    if (auto* ui = UIManager::instance.get()) ui->DisableController();
    fromUpper = true;
    OpenOrderingPanel();
}

void GameManager::BasketButton() {
    DisableControl();
    if (auto* ui = UIManager::instance.get()) ui->DisableController();
    if (keys::Get(keys::_level) == 6 && storeBasketButton) {
        if (Transform* hand = storeBasketButton->transform().GetChild(0)) {
            hand->gameObject().SetActive(false);
            if (keys::Get(keys::frombasket) == 0) {
                fromBasket = true;
                keys::Set(keys::frombasket, 1);
            }
        }
    }
    OpenOrderingPanel();
}

// The ordering panel is the first child of the computer's HUD root. Without one, the controls
// the buttons took away come straight back, so the player is never left without them.
void GameManager::OpenOrderingPanel() {
    Transform* panel = _storeHandling ? _storeHandling->transform().GetChild(0) : nullptr;
    if (panel)
        panel->gameObject().SetActive(true);
    else
        CloseOrderingPanel();
}

void GameManager::CloseOrderingPanel() {
    if (_storeHandling)
        if (Transform* panel = _storeHandling->transform().GetChild(0)) panel->gameObject().SetActive(false);
    fromUpper = false;
    if (!isTutorial) EnableControl();
    if (auto* ui = UIManager::instance.get(); ui && ui->_joyStick) ui->_joyStick->SetActive(true);
    // Closed in the first game with nothing ordered, the computer's step is not done: its notice
    // and its arrow come back.
    if (isTutorial && allPurchased && productsRef.empty() && furnitureRef.empty() && waitingProducts == 0) {
        if (PCArrow) PCArrow->SetActive(true);
        if (auto* ui = UIManager::instance.get()) {
            ui->ShowInformation();
            ui->InformationDetail(kComputerStep);
        }
    }
}

void GameManager::CashierDirecting() {
    if (keys::Get(keys::disableHand) != 0) return;
    if (storeBasketButton)
        if (Transform* hand = storeBasketButton->transform().GetChild(0)) hand->gameObject().SetActive(true);
    keys::Set(keys::disableHand, 1);
}

void GameManager::ShowInterstiatialAd() {
    if (auto* ads = Ads()) ads->ShowInterstitialAd();
}

void GameManager::ButtonClickSound() {
    if (!soundManager || !audioSource) {
        Debug::Log("Sound Manager not found in Button Click Sound");
        return;
    }
    audioSource->PlayOneShot(soundManager->addButtonClickSound);
}

// ---- Catalogue forwarders ----

float GameManager::GetProductPrice(const std::string& name) {
    return productList ? productList->GetProductPickedPrice(name) : 0.0f;
}
float GameManager::GetProductXP(const std::string& name) {
    return productList ? productList->GetProductXP(name) : 0.0f;
}
