#pragma once
// The ad layer's process-wide flags, the stored ad keys and a few small helpers. The device tier
// writes the flags; the controllers read them. Every flag starts afresh at each launch; the
// stored keys persist.

#include <string>

class AdConstants {
public:
    AdConstants() = delete;

    static inline bool isVistaSDKInitilized = false;  // the second ad network finished starting
    static inline bool isLowEndDevice = false;
    static inline bool limitAds = false;
    static inline bool showBannerAd = true;  // gates both banners
    static inline bool showAdaptiveBannerAd = true;
    static inline bool showNativeBannerAd = true;
    static inline bool showStaticAd = true;
    static inline bool showInterstitialAd = true;
    static inline bool showRewardedAd = true;  // gates the rewarded ad
    static inline bool showRewardedInterstitialAd = true;
    static inline bool showNimbusAppOpen = true;
    static inline bool showVistaAppOpen = true;
    static inline int adDelay = 30;            // seconds between two interstitials at least
    static inline int AdDelayReward = 1;       // seconds between two rewarded ads at least
    static inline bool sawRewarded = false;    // the rewarded ad on screen has paid its reward
    static inline bool resumeFromAds = false;  // a full-screen ad is up (or just was)
    static inline bool IsAdWasShowing = false;
    static inline int firstAppOpenSession = 2;

    // "ADS_KEY" is 1 (absent reads as 1).
    static bool shouldDisplayAds();
    // Store "ADS_KEY" 0 or 1 and save at once.
    static void disableAds();
    static void EnableAds();
    static bool shouldDisplayRateMenu();
    static void userHasRatedApp();
    static bool shouldDisplayCPMenu();
    static int getGameSession();
    // "GameSession" + 1; saving is left to the settings' normal flush.
    static void CountGameSession();
    // Every firstAppOpenSession-th launch.
    static bool CanShowFirstAppOpen();
    // The device reports a connection, over the mobile network or a local one.
    static bool isInternetReachable();
    static bool GetInternetStatus() { return isInternetReachable(); }
    static void DebugGreen(const std::string& message);
    static std::string Colorize(const std::string& text, const std::string& color, bool bold);

    // Back to the launch values (a new world in the same process starts as a new launch).
    static void ResetForLaunch();
};
