#pragma once
// Loads and shows the second ad network's banner when the facade asks. One banner view, made
// on the first request and reused: hiding keeps it for the next show, which needs no new
// request. A failed load is not retried by itself: the next show request asks again.

#include <memory>
#include <string>

#include "ads/AdController.h"
#include "platform/object.h"
#include "platform/sdk_adnetwork.h"

enum class ThreeTierAd { STATIC = 0, INTERSTITIAL = 1, REWARDED = 2, REWARDED_INTERSTITIAL = 3, OPEN_AD = 4 };

class ThreeTierManager : public engine::Component {
public:
    // The most recently created loader.
    static inline engine::Ref<ThreeTierManager> Instance;

    std::string banner_id;  // from configuration when left empty
    engine::AdNetworkBannerPosition banner_Position = engine::AdNetworkBannerPosition::Bottom;
    bool isAdaptiveBanner = true;
    bool showBannerOnInilization = false;
    engine::AdSize Banner_adSize;

    void Awake() override;
    void OnDestroy() override;

    bool IsBannerAdBeingRequested() const { return isBannerAdBeingRequested; }
    void ShowBannerAd(AdController::BannerAdTypes type);
    void HideBannerAd(AdController::BannerAdTypes type);
    void RequestBannerAd();
    void DestroyBannerAd(AdController::BannerAdTypes type);
    void DestroyVistaBannerAd();
    void HideVistaBannerAd();
    bool IsVistaBannerAvailable() const { return bannerView != nullptr; }
    static engine::AdRequest CreateAdRequest() { return {}; }
    static void showAd(ThreeTierAd ad);

    // What the screen shows: a view that loaded and was not hidden since.
    bool IsBannerShowing() const { return bannerView && bannerLoaded_ && !hidden_; }
    int bannerRequests() const { return requests_; }

private:
    bool isBannerAdBeingRequested = false;
    std::shared_ptr<engine::BannerView> bannerView;
    bool bannerLoaded_ = false;
    bool hidden_ = false;
    bool failed_ = false;
    int requests_ = 0;
};
