/*
 * Turns the facade's banner calls into work on a single view and tracks its state in flags. A show
 * passes the ad and network gates, then RequestBannerAd either shows the existing view or builds
 * one, attaches listeners and starts a load. The listeners later record how the load ended, and
 * those flags decide what the next request does. Hiding leaves the view in place, while destroying
 * drops it, so the next request has to load again.
 */
#include "ads/ThreeTierManager.h"

#include "ads/AdConstants.h"
#include "ads/OrvanAnalysisManager.h"
#include "platform/log.h"
#include "platform/sdk_config.h"

using namespace engine;

namespace {
constexpr const char* kBannerId = "banner";  // the configuration entry of the banner's ad unit
constexpr int kFullWidth = -1;

// Both kinds lead to the same view; isAdaptiveBanner decides its size, not the kind passed in.
// Calls with other kinds are ignored.
bool IsBannerKind(AdController::BannerAdTypes type) {
    return type == AdController::BannerAdTypes::BANNER || type == AdController::BannerAdTypes::ADAPTIVE;
}

const char* Name(ThreeTierAd ad) {
    switch (ad) {
        case ThreeTierAd::STATIC:
            return "STATIC";
        case ThreeTierAd::INTERSTITIAL:
            return "INTERSTITIAL";
        case ThreeTierAd::REWARDED:
            return "REWARDED";
        case ThreeTierAd::REWARDED_INTERSTITIAL:
            return "REWARDED_INTERSTITIAL";
        case ThreeTierAd::OPEN_AD:
            return "OPEN_AD";
    }
    return "";
}

void LogBannerEvent() {
    if (auto* analytics = OrvanAnalysisManager::Instance.get())
        analytics->AdAnalysis(AdController::BannerAdTypes::BANNER);
}
}  // namespace

void ThreeTierManager::Awake() {
    Instance = this;
    if (banner_id.empty()) banner_id = Sdk::Identifier(SdkNames::kAdNetwork, kBannerId);
}

void ThreeTierManager::OnDestroy() {
    DestroyVistaBannerAd();
    // A newer loader may have taken over Instance in its Awake, so only the current holder clears
    // it.
    if (Instance.get() == this) Instance = nullptr;
}

void ThreeTierManager::ShowBannerAd(AdController::BannerAdTypes type) {
    if (AdConstants::shouldDisplayAds() && AdConstants::GetInternetStatus() && IsBannerKind(type)) RequestBannerAd();
}

void ThreeTierManager::HideBannerAd(AdController::BannerAdTypes type) {
    if (IsBannerKind(type)) HideVistaBannerAd();
}

// For example, the first request makes requests_ 1; after a load a second call just shows the view
// and it stays 1; after a failed load the call builds a new view and it becomes 2.
void ThreeTierManager::RequestBannerAd() {
    if (banner_id.empty() || isBannerAdBeingRequested || !AdConstants::showBannerAd) return;
    if (bannerView && failed_) DestroyVistaBannerAd();
    if (bannerView) {
        Debug::Log("------ BANNER AD LOADED -------");
        hidden_ = false;
        bannerView->Show();
        return;
    }
    Debug::Log("------ REQUESTING BANNER AD -------");
    AdNetworkSdk& sdk = Sdk::AdNetwork();
    Banner_adSize = isAdaptiveBanner ? sdk.LandscapeAnchoredAdaptiveBannerSize(kFullWidth) : AdSize::Banner();
    bannerView = sdk.CreateBannerView(banner_id, Banner_adSize, banner_Position);
    if (!bannerView) return;
    // Destroying a view leaves failed_ and hidden_ as they were, so they are reset here for the
    // new one.
    bannerLoaded_ = false;
    failed_ = false;
    hidden_ = false;
    bannerView->onBannerAdLoaded.AddListener(*this, [this] {
        LogBannerEvent();
        Debug::Log("------ BANNER AD LOADED -------");
        bannerLoaded_ = true;
        isBannerAdBeingRequested = false;
    });
    bannerView->onBannerAdLoadFailed.AddListener(*this, [this](const AdNetworkError& error) {
        Debug::Log("------ LOAD FAILED BANNER AD Reason " + error.message + " -------");
        isBannerAdBeingRequested = false;
        // Not retried; but a view that never loaded would show nothing for ever (a banner asked
        // for before the network had started), so the next show request builds a new one.
        failed_ = true;
    });
    bannerView->onAdFullScreenContentOpened.AddListener(*this, [this] {
        LogBannerEvent();
        Debug::Log("------ SHOWING BANNER AD -------");
        isBannerAdBeingRequested = false;
    });
    bannerView->onAdPaid.AddListener(*this, [](const AdValue&) {});
    // Set before LoadAd, so that a listener called from inside it can clear the flag without it
    // being set again afterwards.
    isBannerAdBeingRequested = true;
    ++requests_;
    bannerView->LoadAd(CreateAdRequest());
}

void ThreeTierManager::DestroyBannerAd(AdController::BannerAdTypes type) {
    if (IsBannerKind(type)) DestroyVistaBannerAd();
}

void ThreeTierManager::DestroyVistaBannerAd() {
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView.reset();
    bannerLoaded_ = false;
    isBannerAdBeingRequested = false;
}

void ThreeTierManager::HideVistaBannerAd() {
    if (!bannerView) return;
    hidden_ = true;
    bannerView->Hide();
}

void ThreeTierManager::showAd(ThreeTierAd ad) {
    if (!AdConstants::shouldDisplayAds())
        Debug::Log(std::string("USER has remove ads ") + Name(ad) + " cannnot be shown");
}
