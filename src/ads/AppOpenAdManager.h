#pragma once
// App-open ads of the second ad network: one shown as soon as the first ad after start-up has
// loaded, and again each time the app comes back to the foreground with an ad ready.
//
// The ad unit comes in three tiers (ids "appOpenHigh", "appOpenMedium", "appOpenLow" of the
// "adNetwork" configuration). A load tries tier 1 first and falls to the next tier at once when
// one fails; after tier 3 fails nothing loads until the next show request or foreground return.
// A loaded ad is good for 4 hours. No app-open ad is shown while "ADS_KEY" is 0.
//
// VistaInitlizationManager starts the network and tells its listeners; AppOpenAdLauncher starts
// the first load then and shows on foreground returns; AppOpenAdManager loads, keeps and shows.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "ads/GenericSingletonClass.h"
#include "platform/event.h"
#include "platform/json.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/sdk_adnetwork.h"

// Where the ad identifiers come from: the configuration, never the code.
class AdsIds {
public:
    AdsIds() = delete;
    static std::string AppOpenAdTier1();
    static std::string AppOpenAdTier2();
    static std::string AppOpenAdTier3();
};

class VistaInitlizationManager : public GenericSingletonClass<VistaInitlizationManager> {
public:
    // The network has finished starting.
    static inline engine::Event<> vistaSdkInitializationAddition;

    void Start() override;
    void InitializeSummitMobileAds();

private:
    engine::Routine Initialize();
};

class AppOpenAdLauncher : public GenericSingletonClass<AppOpenAdLauncher> {
public:
    bool showShowOpenAdOnOpen = true;  // show the first ad as soon as it has loaded; cleared once done

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    void LoadAd();
    void OnAppStateChanged(engine::AppState state);

private:
    engine::ListenerId initialized_ = 0, appState_ = 0;
};

// Lives for the whole launch; not a scene component.
class AppOpenAdManager {
public:
    using Clock = std::chrono::system_clock;
    static constexpr std::chrono::hours kAdLifetime{4};

    std::shared_ptr<engine::AppOpenAd> ad;
    std::optional<Clock::time_point> loadTime;  // UTC
    bool isShowingAd = false;
    bool showFirstOpen = false;               // the launcher's wish at its start
    static inline bool ConfigOpenApp = true;  // allows the first-open show
    int tierIndex = 1;                        // the tier the next load uses

    // Counted for the state dump: loads asked for, failed tier by tier, and ads shown.
    int loadsRequested = 0;
    int loadFailures = 0;
    int adsShown = 0;

    static AppOpenAdManager& Instance();
    // A new launch in the same process (a new world): the manager starts afresh.
    static void ResetForLaunch();

    // An ad is held and was loaded less than 4 hours ago.
    bool IsAdAvailable() const;
    void LoadAd() { LoadAOA(); }
    void LoadAOA();
    void ShowAdIfAvailable();

    // The clock the 4-hour lifetime is measured on; tests move it.
    static inline Clock::time_point (*now)() = [] { return Clock::now(); };

    nlohmann::ordered_json Describe() const;

private:
    std::string AdUnitForTier() const;
    void Forget();
    std::shared_ptr<engine::AppOpenAd> retired_;
    bool presenting_ = false;  // asked to show, not yet closed or failed (it opens a frame later)
    std::shared_ptr<int> life_ = std::make_shared<int>(0);  // answers for a manager that was reset are dropped
};
