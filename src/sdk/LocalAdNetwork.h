#pragma once
// The local stand-in of the second ad network: app-open ads and banner views that load after
// the "load" delay when the fill draw succeeds. A shown app-open ad opens at once, records one
// impression paid revenuePerImpression, and closes after the "show" delay. The failure
// "failLoad:<ad unit>" fails the loads of that ad unit only.

#include <memory>
#include <string>

#include "platform/sdk_adnetwork.h"

namespace sdk {

class SdkService;

class LocalAdNetwork final : public engine::AdNetworkSdk, public std::enable_shared_from_this<LocalAdNetwork> {
public:
    // The stand-in's error codes.
    static constexpr int kErrorNotInitialized = 1;
    static constexpr int kErrorForced = 2;
    static constexpr int kErrorNoFill = 3;
    static constexpr int kErrorAlreadyShown = 4;
    static constexpr const char* kAdapterName = "LocalAdNetwork";

    explicit LocalAdNetwork(SdkService& host) : host_(host) {}

    void SetiOSAppPauseOnBackground(bool pause) override { pauseOnBackground_ = pause; }
    void SetRaiseAdEventsOnMainThread(bool mainThread) override { mainThread_ = mainThread; }
    void SetRequestConfiguration(const engine::AdNetworkRequestConfiguration& config) override {
        requestConfiguration_ = config;
    }
    void Initialize(std::function<void(const engine::AdNetworkInitStatus*)> onComplete) override;
    void LoadAppOpenAd(
        const std::string& adUnitId, const engine::AdRequest& request,
        std::function<void(std::shared_ptr<engine::AppOpenAd>, const engine::AdNetworkError*)> done) override;
    std::shared_ptr<engine::BannerView> CreateBannerView(const std::string& adUnitId, engine::AdSize size,
                                                         engine::AdNetworkBannerPosition position) override;
    engine::AdSize LandscapeAnchoredAdaptiveBannerSize(int width) const override;

    bool initialized() const { return initialized_; }
    bool pauseOnBackground() const { return pauseOnBackground_; }
    bool raiseEventsOnMainThread() const { return mainThread_; }
    const engine::AdNetworkRequestConfiguration& requestConfiguration() const { return requestConfiguration_; }
    // An app-open ad is on screen (from its opening to its close), for a front end to draw.
    bool showingFullScreen() const { return fullScreen_ > 0; }
    void FullScreen(bool up) { fullScreen_ += up ? 1 : -1; }

    // For the ads this stand-in made: the load outcome after the delay, null when it loaded.
    void Load(std::function<void(const engine::AdNetworkError*)> done, std::weak_ptr<void> owner);
    SdkService& host() { return host_; }

private:
    SdkService& host_;
    bool pauseOnBackground_ = false;
    bool mainThread_ = false;
    bool initializing_ = false;
    bool initialized_ = false;
    int fullScreen_ = 0;
    engine::AdNetworkRequestConfiguration requestConfiguration_;
};

}  // namespace sdk
