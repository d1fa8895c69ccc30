#pragma once
// The local stand-in of the ad-mediation SDK. Ads load after the "load" delay when the fill
// draw succeeds; a full-screen ad opens at once when shown, stays up for the "show" delay
// (pays its reward, then closes) and reports one paid impression of revenuePerImpression. Asked
// to pause the game while an ad shows, it holds the game's time from the opening to the close.
// Rewarded ads load by themselves once the SDK is initialised and again after each close.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/sdk_mediation.h"

namespace sdk {

class SdkService;

class LocalMediation final : public engine::MediationSdk, public std::enable_shared_from_this<LocalMediation> {
public:
    // The stand-in's error codes.
    static constexpr int kErrorNotInitialized = 508;
    static constexpr int kErrorNoFill = 509;
    static constexpr int kErrorNotReady = 510;
    static constexpr int kErrorForced = 520;
    // The name of the network that serves every ad here, and the reward paid.
    static constexpr const char* kNetworkName = "LocalAds";
    static constexpr const char* kRewardName = "Reward";
    static constexpr int kRewardAmount = 1;

    explicit LocalMediation(SdkService& host) : host_(host) {}

    void SetMetaData(const std::string& key, const std::string& value) override { metaData_[key] = value; }
    void SetConsent(bool granted) override { consent_ = granted; }
    void SetPauseGameWhileAdShowing(bool pause) override { pauseGame_ = pause; }
    void ValidateIntegration() override;
    std::string EngineVersion() const override;
    void Initialize(const std::string& appKey) override;
    bool isInitialized() const override { return initialized_; }
    void OnApplicationPause(bool paused) override { paused_ = paused; }

    engine::MediationBannerSize StandardBannerSize(bool respectCutouts) const override;
    int DeviceScreenWidth() const override;
    int MaximalAdaptiveHeight(int width) const override;
    void LoadBanner(const engine::MediationBannerSize& size, int position) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;

    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return interstitialReady_; }
    void ShowInterstitial(const std::string& placement = "") override;

    void LoadRewardedVideo() override;
    bool IsRewardedVideoAvailable() const override { return rewardedAvailable_; }
    void ShowRewardedVideo(const std::string& placement = "") override;

    // What the stand-in was told, for tests and the desktop's test-ad overlay.
    bool bannerLoaded() const { return bannerLoaded_; }
    bool bannerVisible() const { return bannerVisible_; }
    bool showingFullScreen() const { return showing_; }
    // The format of the full-screen ad on screen ("INTERSTITIAL", "REWARDED_VIDEO"), "" when none.
    const std::string& fullScreenFormat() const { return fullScreenFormat_; }
    // The viewer closes the interstitial on screen before its end; a rewarded video cannot be
    // closed this way. Answers whether an ad was closed.
    bool CloseInterstitial();
    const std::string& appKey() const { return appKey_; }
    const std::map<std::string, std::string>& metaData() const { return metaData_; }
    bool consent() const { return consent_; }
    bool pauseGameWhileAdShowing() const { return pauseGame_; }
    bool applicationPaused() const { return paused_; }

private:
    engine::MediationAdInfo Info(const char* format, const std::string& placement) const;
    engine::ImpressionData Impression(const engine::MediationAdInfo& info) const;
    // Answers after the load delay whether an ad of the format loaded: true, or false and why.
    void LoadAd(std::function<void(const engine::MediationError*)> done);
    void After(double seconds, std::function<void()> fn);
    // A full-screen ad opens or closes: the game's time stands still under it when the game asked.
    void FullScreenOpened(const char* format);
    void FullScreenClosed();

    SdkService& host_;
    std::map<std::string, std::string> metaData_;
    std::string appKey_;
    bool consent_ = false;
    bool pauseGame_ = false;
    bool paused_ = false;
    bool initializing_ = false;
    bool initialized_ = false;
    bool bannerLoaded_ = false;
    bool bannerVisible_ = false;
    int bannerGeneration_ = 0;  // a destroyed banner's pending load answers nothing
    bool interstitialLoading_ = false;
    bool interstitialReady_ = false;
    bool rewardedLoading_ = false;
    bool rewardedAvailable_ = false;
    bool showing_ = false;
    std::string fullScreenFormat_;
    bool holdingGameTime_ = false;
    int showGeneration_ = 0;  // an ad closed by the viewer ignores its own scheduled close
};

}  // namespace sdk
