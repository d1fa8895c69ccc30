#pragma once
// The second ad network: app-open ads (shown at first open and on each return to the
// foreground, loaded by tier with fallback), its banner view, its initialisation status, paid
// events and the application-state notifier. Ad unit identifiers come from configuration.
// Style: see sdk_mediation.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"

namespace engine {

struct AdNetworkError {
    int code = 0;
    std::string message;
};

struct AdapterStatus {
    enum class State { NotReady, Ready };
    std::string name;
    State state = State::NotReady;
    std::string description;
    int latencyMilliseconds = 0;
};

struct AdNetworkInitStatus {
    std::vector<AdapterStatus> adapters;
};

// A paid event: the value in millionths of the currency.
struct AdValue {
    enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
    int64_t valueMicros = 0;
    std::string currencyCode;
    Precision precision = Precision::Unknown;
};

// The request of a load; the game sends it empty.
struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdNetworkRequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

struct AdSize {
    int width = 320;  // -1: the full screen width
    int height = 50;
    bool adaptive = false;
    static AdSize Banner() { return {}; }
};

enum class AdNetworkBannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

enum class AppState { Foreground, Background };

// A loaded app-open ad; it can be shown once.
class AppOpenAd {
public:
    virtual ~AppOpenAd() = default;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    virtual std::string adUnitId() const = 0;

    Event<> onAdFullScreenContentClosed;
    Event<const AdNetworkError&> onAdFullScreenContentFailed;
    Event<> onAdFullScreenContentOpened;
    Event<> onAdImpressionRecorded;
    Event<const AdValue&> onAdPaid;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual std::string adUnitId() const = 0;
    virtual AdSize size() const = 0;

    Event<> onBannerAdLoaded;
    Event<const AdNetworkError&> onBannerAdLoadFailed;
    Event<> onAdFullScreenContentOpened;
    Event<const AdValue&> onAdPaid;
};

class AdNetworkSdk {
public:
    virtual ~AdNetworkSdk() = default;

    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
    virtual void SetRaiseAdEventsOnMainThread(bool mainThread) = 0;
    virtual void SetRequestConfiguration(const AdNetworkRequestConfiguration& config) = 0;
    // Answers once; a null status means initialisation failed.
    virtual void Initialize(std::function<void(const AdNetworkInitStatus*)> onComplete) = 0;

    // Answers once with the ad, or with null and the error.
    virtual void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                               std::function<void(std::shared_ptr<AppOpenAd>, const AdNetworkError*)> done) = 0;

    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdNetworkBannerPosition position) = 0;
    // The anchored adaptive size for a landscape screen of that width (-1: the full width).
    virtual AdSize LandscapeAnchoredAdaptiveBannerSize(int width) const = 0;

    // The application went to the background or came back.
    Event<AppState> onAppStateChanged;
};

namespace Sdk {
AdNetworkSdk& AdNetwork();
void SetAdNetwork(std::shared_ptr<AdNetworkSdk> sdk);
}  // namespace Sdk

}  // namespace engine
