#pragma once
// The ad-mediation SDK: banner, interstitial and rewarded ads with impression data. The ad
// controller starts it with the application key from configuration and runs the load, show
// and retry cycle of each format on top of it; paid impressions feed the analytics.
//
// All eight outside SDKs are declared the same way: an abstract class per SDK, notifications
// as Event members the SDK raises on the main thread, one-shot answers as std::function
// callbacks, and the world's instance reached through namespace Sdk. Identifiers and keys are
// always passed in from configuration; none is built in.

#include <memory>
#include <optional>
#include <string>

#include "platform/event.h"

namespace engine {

struct MediationError {
    int code = 0;
    std::string description;
};

// What the SDK tells about the ad behind a callback.
struct MediationAdInfo {
    std::string adUnit;
    std::string adNetwork;
    std::string instanceName;
    std::string placement;
    std::string format;  // "BANNER", "INTERSTITIAL", "REWARDED_VIDEO"
};

// One paid impression.
struct ImpressionData {
    std::string adNetwork;  // the network that served it
    std::string adUnit;
    std::string instanceName;
    std::string placement;
    std::string countryCode;
    std::string format;
    std::optional<double> revenue;  // USD; absent when the network did not report one
};

// The placement a rewarded ad paid out for.
struct MediationReward {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};

// A banner's size; an adaptive banner fills a container of the given width and height.
struct MediationBannerSize {
    int width = 320;
    int height = 50;
    bool adaptive = false;
    bool respectCutouts = false;  // keep clear of the display's notch
};

// The SDK's banner position codes.
namespace MediationBannerPosition {
inline constexpr int kTop = 1;
inline constexpr int kBottom = 2;
}  // namespace MediationBannerPosition

class MediationSdk {
public:
    virtual ~MediationSdk() = default;

    // Set-up, before Initialize.
    virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
    virtual void SetConsent(bool granted) = 0;
    virtual void SetPauseGameWhileAdShowing(bool pause) = 0;
    virtual void ValidateIntegration() = 0;
    virtual std::string EngineVersion() const = 0;
    // Starts the SDK; onSdkInitialized follows.
    virtual void Initialize(const std::string& appKey) = 0;
    virtual bool isInitialized() const = 0;
    // The game went to the background (true) or came back.
    virtual void OnApplicationPause(bool paused) = 0;

    // Banner.
    virtual MediationBannerSize StandardBannerSize(bool respectCutouts) const = 0;
    virtual int DeviceScreenWidth() const = 0;
    virtual int MaximalAdaptiveHeight(int width) const = 0;
    virtual void LoadBanner(const MediationBannerSize& size, int position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;

    // Interstitial.
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial(const std::string& placement = "") = 0;

    // Rewarded video: the SDK loads these by itself; LoadRewardedVideo asks for one at once.
    virtual void LoadRewardedVideo() = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo(const std::string& placement = "") = 0;

    Event<> onSdkInitialized;

    Event<const MediationAdInfo&> onBannerLoaded;
    Event<const MediationError&> onBannerLoadFailed;
    Event<const MediationAdInfo&> onBannerClicked;
    Event<const MediationAdInfo&> onBannerScreenPresented;
    Event<const MediationAdInfo&> onBannerScreenDismissed;
    Event<const MediationAdInfo&> onBannerLeftApplication;

    Event<const MediationAdInfo&> onInterstitialReady;
    Event<const MediationError&> onInterstitialLoadFailed;
    Event<const MediationAdInfo&> onInterstitialOpened;
    Event<const MediationAdInfo&> onInterstitialShowSucceeded;
    Event<const MediationError&, const MediationAdInfo&> onInterstitialShowFailed;
    Event<const MediationAdInfo&> onInterstitialClicked;
    Event<const MediationAdInfo&> onInterstitialClosed;

    Event<const MediationAdInfo&> onRewardedAvailable;
    Event<> onRewardedUnavailable;
    Event<const MediationAdInfo&> onRewardedOpened;
    Event<const MediationReward&, const MediationAdInfo&> onRewardedReceivedReward;
    Event<const MediationError&, const MediationAdInfo&> onRewardedShowFailed;
    Event<const MediationReward&, const MediationAdInfo&> onRewardedClicked;
    Event<const MediationAdInfo&> onRewardedClosed;

    // Revenue paid for an impression of any format.
    Event<const ImpressionData&> onImpressionDataReady;
};

namespace Sdk {
// The world's mediation SDK: the local stand-in unless a test installed another.
MediationSdk& Mediation();
void SetMediation(std::shared_ptr<MediationSdk> sdk);
}  // namespace Sdk

}  // namespace engine
