/*
 * Simulates banner, interstitial and rewarded ads with timed callbacks and a few state flags.
 * Initialize has to finish before loads can succeed; LoadAd then decides each load's outcome at
 * the request and reports it after the load delay. Showing a full-screen ad uses up the ready
 * flag, opens it through FullScreenOpened and queues its events, ending in a close. Both
 * full-screen formats share showing_, so one blocks the other. Generation counters let an answer
 * that has been overtaken recognise itself and do nothing.
 */
#include "sdk/LocalMediation.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/time.h"
#include "sdk/SdkService.h"

namespace sdk {

using namespace engine;

namespace {
constexpr const char* kBanner = "BANNER";
constexpr const char* kInterstitial = "INTERSTITIAL";
constexpr const char* kRewarded = "REWARDED_VIDEO";
constexpr const char* kDefaultPlacement = "DefaultPlacement";
constexpr const char* kCountryCode = "US";

const ServiceConfig& Config(SdkService& host) {
    return host.config(service::kMediation);
}
}  // namespace

// Deferred steps here capture a bare this, so they go through this helper, which hands the host a
// weak pointer to the object with each one.
void LocalMediation::After(double seconds, std::function<void()> fn) {
    host_.After(seconds, std::move(fn), weak_from_this());
}

void LocalMediation::ValidateIntegration() {
    Debug::Log("Mediation: the local stand-in is integrated");
}

std::string LocalMediation::EngineVersion() const {
    return "CornerShop local engine";
}

void LocalMediation::Initialize(const std::string& appKey) {
    // A repeated call is ignored while the first is under way or done, so its key does not replace
    // appKey_.
    if (initialized_ || initializing_) return;
    if (appKey.empty()) Debug::LogWarning("Mediation: initialised without an application key");
    appKey_ = appKey;
    initializing_ = true;
    const ServiceConfig& c = Config(host_);
    if (c.Fails(failure::kFailInit)) {
        Debug::LogWarning("Mediation: initialisation fails (forced)");
        return;
    }
    After(c.Delay(delay::kInitialize), [this] {
        initializing_ = false;
        initialized_ = true;
        // initialized_ must be set before this load, because LoadAd checks it at the request and
        // would answer kErrorNotInitialized.
        LoadRewardedVideo();
        onSdkInitialized.Invoke();
    });
}

MediationAdInfo LocalMediation::Info(const char* format, const std::string& placement) const {
    MediationAdInfo info;
    info.adUnit = format;
    info.adNetwork = kNetworkName;
    info.instanceName = kNetworkName;
    // Events carry a usable placement even when the caller gave none.
    info.placement = placement.empty() ? kDefaultPlacement : placement;
    info.format = format;
    return info;
}

ImpressionData LocalMediation::Impression(const MediationAdInfo& info) const {
    ImpressionData d;
    d.adNetwork = info.adNetwork;
    d.adUnit = info.adUnit;
    d.instanceName = info.instanceName;
    d.placement = info.placement;
    d.countryCode = kCountryCode;
    d.format = info.format;
    // The revenue is read when the impression is built, which the callers do inside the deferred
    // callback, not when the ad is shown.
    d.revenue = Config(host_).revenuePerImpression;
    return d;
}

void LocalMediation::LoadAd(std::function<void(const MediationError*)> done) {
    const ServiceConfig& c = Config(host_);
    // The draw is made at the request, so the order of requests decides the outcomes.
    bool filled = host_.Draw(c.fill);
    MediationError error;
    // The first matching cause wins: not initialised, then forced, then no fill. The draw above is
    // made in all three cases, so a load refused for another reason still uses one up.
    if (!initialized_) {
        error = {kErrorNotInitialized, "The SDK is not initialised"};
    } else if (c.Fails(failure::kFailLoad)) {
        error = {kErrorForced, "Load failed (forced)"};
    } else if (!filled) {
        error = {kErrorNoFill, "No fill"};
    }
    // Failures wait out the load delay as well. The error lives in the closure, so done must not
    // keep the pointer.
    After(c.Delay(delay::kLoad), [done = std::move(done), error] { done(error.code ? &error : nullptr); });
}

// ---- Banner ----

MediationBannerSize LocalMediation::StandardBannerSize(bool respectCutouts) const {
    MediationBannerSize size;
    size.respectCutouts = respectCutouts;
    return size;
}

int LocalMediation::DeviceScreenWidth() const {
    return Screen::width;
}

int LocalMediation::MaximalAdaptiveHeight(int width) const {
    // Adaptive banners keep the 320 x 50 proportions, between 50 and 90 pixels high and never
    // more than a sixth of the screen.
    int proportional = static_cast<int>(std::lround(std::max(width, 0) * 50.0 / 320.0));
    // A width of 400 gives 62.5, rounded to 63; 800 gives 125, cut to 90; zero or less gives 50.
    // The clamp comes last, so 50 is also the answer on screens lower than 300.
    return std::clamp(std::min(proportional, Screen::height / 6), 50, 90);
}

void LocalMediation::LoadBanner(const MediationBannerSize& /*size*/, int /*position*/) {
    // A newer load or DestroyBanner overtakes this one. If this load takes generation 1 and
    // DestroyBanner raises it to 2, the answer sees the mismatch and raises neither event.
    int generation = ++bannerGeneration_;
    LoadAd([this, generation](const MediationError* error) {
        if (generation != bannerGeneration_) return;
        if (error) {
            onBannerLoadFailed.Invoke(*error);
            return;
        }
        bannerLoaded_ = true;
        MediationAdInfo info = Info(kBanner, "");
        // A banner's impression is reported on load, not on DisplayBanner. It is queued before the
        // loaded event, so a handler that throws there cannot prevent it.
        After(0, [this, info] { onImpressionDataReady.Invoke(Impression(info)); });
        onBannerLoaded.Invoke(info);
    });
}

void LocalMediation::DisplayBanner() {
    // Has an effect only once the load has answered; a banner that loads later does not appear by
    // itself.
    bannerVisible_ = bannerLoaded_;
}

void LocalMediation::HideBanner() {
    // The banner stays loaded, so DisplayBanner can bring it back without a new load.
    bannerVisible_ = false;
}

void LocalMediation::DestroyBanner() {
    ++bannerGeneration_;
    bannerLoaded_ = false;
    bannerVisible_ = false;
}

// ---- Interstitial ----

void LocalMediation::LoadInterstitial() {
    // At most one interstitial is loading or held ready; a call in either state raises no event.
    if (interstitialLoading_ || interstitialReady_) return;
    interstitialLoading_ = true;
    LoadAd([this](const MediationError* error) {
        // Cleared before the events, so a failure handler can start the next load straight away.
        interstitialLoading_ = false;
        if (error) {
            onInterstitialLoadFailed.Invoke(*error);
            return;
        }
        interstitialReady_ = true;
        onInterstitialReady.Invoke(Info(kInterstitial, ""));
    });
}

void LocalMediation::ShowInterstitial(const std::string& placement) {
    const ServiceConfig& c = Config(host_);
    MediationAdInfo info = Info(kInterstitial, placement);
    // A refused show leaves interstitialReady_ as it was, so a loaded ad can be tried again.
    if (!interstitialReady_ || showing_ || c.Fails(failure::kFailShow)) {
        MediationError error = c.Fails(failure::kFailShow) ? MediationError{kErrorForced, "Show failed (forced)"}
                                                           : MediationError{kErrorNotReady, "No ad to show"};
        After(0, [this, error, info] { onInterstitialShowFailed.Invoke(error, info); });
        return;
    }
    // The ad is used up on opening, so the next one may already load while this one is on screen.
    interstitialReady_ = false;
    FullScreenOpened(kInterstitial);
    const int generation = ++showGeneration_;
    // Each notification is an answer of its own: a handler that throws does not hold up the next.
    After(0, [this, info] { onInterstitialOpened.Invoke(info); });
    After(0, [this, info] { onInterstitialShowSucceeded.Invoke(info); });
    After(0, [this, info] { onImpressionDataReady.Invoke(Impression(info)); });
    After(c.Fails(failure::kCloseEarly) ? 0 : c.Delay(delay::kShow), [this, info, generation] {
        // CloseInterstitial raises the generation, so an ad the viewer closed does not close or
        // notify a second time here.
        if (generation != showGeneration_) return;
        FullScreenClosed();
        onInterstitialClosed.Invoke(info);
    });
}

void LocalMediation::FullScreenOpened(const char* format) {
    showing_ = true;
    fullScreenFormat_ = format;
    if (pauseGame_ && !holdingGameTime_) {
        // Remembers that this ad took the hold, so the close releases it even if pauseGame_ is
        // switched off meanwhile, and does not release a hold it never took.
        holdingGameTime_ = true;
        host_.HoldGameTime(true);
    }
}

// The game's time runs again before the close is heard, so what the close starts (a reward,
// the next pacing) runs on a moving clock.
void LocalMediation::FullScreenClosed() {
    showing_ = false;
    fullScreenFormat_.clear();
    if (holdingGameTime_) {
        holdingGameTime_ = false;
        host_.HoldGameTime(false);
    }
}

bool LocalMediation::CloseInterstitial() {
    if (!showing_ || fullScreenFormat_ != kInterstitial) return false;
    // Makes the close scheduled by ShowInterstitial stale before the state is cleared.
    ++showGeneration_;
    FullScreenClosed();
    MediationAdInfo info = Info(kInterstitial, "");
    After(0, [this, info] { onInterstitialClosed.Invoke(info); });
    return true;
}

// ---- Rewarded video ----

void LocalMediation::LoadRewardedVideo() {
    if (rewardedLoading_ || rewardedAvailable_) return;
    rewardedLoading_ = true;
    LoadAd([this](const MediationError* error) {
        // Reset before either event, for the same reason as with interstitials. The failure event
        // carries no error, so the cause of a failed load is not passed on.
        rewardedLoading_ = false;
        if (error) {
            onRewardedUnavailable.Invoke();
            return;
        }
        rewardedAvailable_ = true;
        onRewardedAvailable.Invoke(Info(kRewarded, ""));
    });
}

void LocalMediation::ShowRewardedVideo(const std::string& placement) {
    const ServiceConfig& c = Config(host_);
    MediationAdInfo info = Info(kRewarded, placement);
    if (!rewardedAvailable_ || showing_ || c.Fails(failure::kFailShow)) {
        MediationError error = c.Fails(failure::kFailShow) ? MediationError{kErrorForced, "Show failed (forced)"}
                                                           : MediationError{kErrorNotReady, "No ad to show"};
        After(0, [this, error, info] { onRewardedShowFailed.Invoke(error, info); });
        return;
    }
    rewardedAvailable_ = false;
    FullScreenOpened(kRewarded);
    ++showGeneration_;
    After(0, [this, info] { onRewardedOpened.Invoke(info); });
    After(0, [this, info] { onImpressionDataReady.Invoke(Impression(info)); });
    // Closed before its end, the ad pays nothing.
    bool early = c.Fails(failure::kCloseEarly);
    // The reward and the close share this delay, and the reward is queued first. The close needs
    // no generation check, as CloseInterstitial refuses this format.
    double end = early ? 0 : c.Delay(delay::kShow);
    if (!early)
        After(end, [this, info] {
            onRewardedReceivedReward.Invoke({info.placement, kRewardName, kRewardAmount}, info);
        });
    After(end, [this, info] {
        FullScreenClosed();
        // The next load starts before the closed event, so a handler that asks for one finds it
        // under way and its call does nothing.
        LoadRewardedVideo();
        onRewardedClosed.Invoke(info);
    });
}

}  // namespace sdk
