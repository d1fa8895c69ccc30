/*
 * Brings up the ad network after a short start-up delay and keeps one app-open ad loaded, shown
 * and replaced. The end of initialisation raises an event; the launcher answers it by asking the
 * manager for a first load, and a foreground return asks the manager to show. The launcher has to
 * be listening before that event is raised, because the event is what triggers the first load. The
 * manager's load and show feed each other: a finished load may show at once, and a closed or
 * failed ad starts the next load.
 */
#include "ads/AppOpenAdManager.h"

#include <exception>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/OrvanAnalysisManager.h"
#include "platform/log.h"
#include "platform/sdk_config.h"
#include "platform/time.h"

using namespace engine;

std::string AdsIds::AppOpenAdTier1() {
    return Sdk::Identifier(SdkNames::kAdNetwork, "appOpenHigh");
}
std::string AdsIds::AppOpenAdTier2() {
    return Sdk::Identifier(SdkNames::kAdNetwork, "appOpenMedium");
}
std::string AdsIds::AppOpenAdTier3() {
    return Sdk::Identifier(SdkNames::kAdNetwork, "appOpenLow");
}

// ---- VistaInitlizationManager ----

void VistaInitlizationManager::Start() {
    StartRoutine(Initialize());
}

// The time scale is read once, when the routine runs; a pause that begins later does not switch
// the wait to real time.
Routine VistaInitlizationManager::Initialize() {
    // A game that starts paused still gets its network, two real seconds on.
    if (Time::timeScale != 0.0f)
        co_await Wait(1.0f);
    else
        co_await WaitRealtime(2.0f);
    InitializeSummitMobileAds();
}

void VistaInitlizationManager::InitializeSummitMobileAds() {
    try {
        AdNetworkSdk& network = Sdk::AdNetwork();
        network.SetiOSAppPauseOnBackground(true);
        // The manager's callbacks change its fields without a lock, so ad events are requested on
        // the main thread.
        network.SetRaiseAdEventsOnMainThread(true);
        network.Initialize([](const AdNetworkInitStatus*) {
            // The flag goes up before the event, so a listener that reads it already sees true.
            // The status argument is not examined.
            AdConstants::isVistaSDKInitilized = true;
            vistaSdkInitializationAddition.Invoke();
        });
    } catch (const std::exception&) {
        // The app plays on without app-open ads.
    }
}

// ---- AppOpenAdLauncher ----

void AppOpenAdLauncher::OnEnable() {
    DontDestroyOnLoad(gameObject());
}

void AppOpenAdLauncher::Start() {
    // A copy taken once; LoadAOA decides by the launcher's own flag, not by this one.
    AppOpenAdManager::Instance().showFirstOpen = showShowOpenAdOnOpen;
    initialized_ = VistaInitlizationManager::vistaSdkInitializationAddition.AddListener(*this, [this] { LoadAd(); });
    appState_ =
        Sdk::AdNetwork().onAppStateChanged.AddListener(*this, [this](AppState state) { OnAppStateChanged(state); });
}

// Both listeners capture this object, so they must be gone before it is. The shared instance is
// cleared only when it is this very object; destroying a duplicate leaves the live launcher
// registered.
void AppOpenAdLauncher::OnDestroy() {
    VistaInitlizationManager::vistaSdkInitializationAddition.RemoveListener(initialized_);
    Sdk::AdNetwork().onAppStateChanged.RemoveListener(appState_);
    initialized_ = appState_ = 0;
    if (instance.get() == this) instance = nullptr;
}

void AppOpenAdLauncher::LoadAd() {
    AppOpenAdManager::Instance().LoadAd();
}

void AppOpenAdLauncher::OnAppStateChanged(AppState state) {
    Debug::Log(std::string("App State changed to : ") + (state == AppState::Foreground ? "Foreground" : "Background"));
    if (state == AppState::Foreground) AppOpenAdManager::Instance().ShowAdIfAvailable();
}

// ---- AppOpenAdManager ----

namespace {
std::unique_ptr<AppOpenAdManager>& Live() {
    static std::unique_ptr<AppOpenAdManager> manager;
    return manager;
}
}  // namespace

AppOpenAdManager& AppOpenAdManager::Instance() {
    auto& manager = Live();
    if (!manager) manager = std::make_unique<AppOpenAdManager>();
    return *manager;
}

// Destroying the manager also expires its life_ token, so ad callbacks still pending return
// without touching it. ConfigOpenApp is static and would outlive the manager, hence the separate
// reset.
void AppOpenAdManager::ResetForLaunch() {
    Live().reset();
    ConfigOpenApp = true;
}

// The limit is exclusive: an ad loaded at 10:00 is available at 13:59 and no longer at 14:00.
// Without a load time the answer is false.
bool AppOpenAdManager::IsAdAvailable() const {
    return ad && loadTime && now() - *loadTime < kAdLifetime;
}

std::string AppOpenAdManager::AdUnitForTier() const {
    if (tierIndex == 3) return AdsIds::AppOpenAdTier3();
    if (tierIndex == 2) return AdsIds::AppOpenAdTier2();
    return AdsIds::AppOpenAdTier1();
}

// Each call makes one request, and the failure callback calls it again for the next tier. If all
// three tiers fail from a fresh start, tierIndex goes 1, 2, 3 and back to 1, with loadsRequested
// and loadFailures both at 3.
void AppOpenAdManager::LoadAOA() {
    const std::string unit = AdUnitForTier();
    ++loadsRequested;
    std::weak_ptr<int> alive = life_;
    Sdk::AdNetwork().LoadAppOpenAd(
        unit, AdRequest{}, [this, alive, unit](std::shared_ptr<AppOpenAd> loaded, const AdNetworkError* error) {
            // Must stay the first check: after a reset `this` is dangling, and only the captured
            // token may be read.
            if (alive.expired()) return;
            if (!loaded) {
                ++loadFailures;
                Debug::Log("Failed to load AOA tier " + std::to_string(tierIndex) + " - id: " + unit +
                           ". Reason: " + (error ? error->message : std::string("no ad")));
                if (++tierIndex > 3) {
                    tierIndex = 1;  // nothing more until the next request
                    return;
                }
                LoadAOA();
                return;
            }
            ad = std::move(loaded);
            tierIndex = 1;
            // Set before the show below, which finds no available ad without a load time.
            loadTime = now();
            AppOpenAdLauncher* launcher = AppOpenAdLauncher::Instance();
            if (launcher->showShowOpenAdOnOpen && ConfigOpenApp) {
                ShowAdIfAvailable();
                // Cleared after the attempt whether or not an ad appeared, so later loads wait for
                // a foreground return.
                launcher->showShowOpenAdOnOpen = false;
            }
        });
}

// The ad may be the one calling: it is kept until the next one is dropped.
void AppOpenAdManager::Forget() {
    if (ad) ad->Destroy();
    // The move leaves `ad` null, so the used ad cannot be offered again while its successor loads.
    retired_ = std::move(ad);
    loadTime.reset();
}

// Shows the held ad or, when none is fresh, requests one; an expired ad stays held until the new
// one replaces it. When ads are switched off it returns before either, so no load starts from
// here.
void AppOpenAdManager::ShowAdIfAvailable() {
    if (!AdConstants::shouldDisplayAds()) return;
    const bool available = IsAdAvailable();
    Debug::Log(std::string("App open ad available: ") + (available ? "true" : "false") +
               ", showing: " + (isShowingAd ? "true" : "false"));
    if (available && !isShowingAd && !presenting_) {
        // Covers the gap between Show and the opened event, when isShowingAd is still false.
        // Without it a second foreground return in that gap would add the listeners again and show
        // the same ad twice.
        presenting_ = true;
        std::weak_ptr<int> alive = life_;
        AppOpenAd& shown = *ad;
        shown.onAdFullScreenContentClosed.AddListener([this, alive] {
            if (alive.expired()) return;
            Forget();
            isShowingAd = presenting_ = false;
            LoadAOA();
        });
        shown.onAdFullScreenContentFailed.AddListener([this, alive](const AdNetworkError& error) {
            if (alive.expired()) return;
            Debug::Log("Failed to present the ad (reason: " + error.message + ")");
            // isShowingAd needs no reset here, since only the opened event raises it.
            presenting_ = false;
            Forget();
            LoadAOA();
        });
        shown.onAdFullScreenContentOpened.AddListener([this, alive] {
            if (alive.expired()) return;
            AdConstants::resumeFromAds = true;
            isShowingAd = true;
            ++adsShown;
        });
        shown.onAdImpressionRecorded.AddListener([] {});
        shown.onAdPaid.AddListener([](const AdValue& value) {
            Debug::Log("Received paid event. (currency: " + value.currencyCode +
                       ", value: " + std::to_string(value.valueMicros) + ")");
        });
        // Reported before Show, so an ad that then fails to present is reported too, while
        // adsShown counts only ads that opened.
        if (auto* analytics = OrvanAnalysisManager::Instance.get())
            analytics->AdAnalysis(AdController::AdType::OPEN_AD);
        shown.Show();
        return;
    }
    // A fresh ad waiting while another is on screen (or on its way there) is left alone.
    if (!available) LoadAOA();
}

// For an expired ad "loaded" is false while "adUnit" still names it, because the ad is held until
// replaced.
nlohmann::ordered_json AppOpenAdManager::Describe() const {
    return {{"loaded", IsAdAvailable()},
            {"adUnit", ad ? ad->adUnitId() : std::string()},
            {"showing", isShowingAd},
            {"tierIndex", tierIndex},
            {"loadsRequested", loadsRequested},
            {"loadFailures", loadFailures},
            {"shown", adsShown}};
}
