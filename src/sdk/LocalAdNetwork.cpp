/*
 * Simulates ad loading and showing by queuing callbacks on the host with configured delays and
 * forced failures. App-open and banner loads share LocalAdNetwork::Load, which picks the outcome
 * at the call and reports it after the delay; a load can succeed only once Initialize has
 * completed. The ads reach back to the network through weak pointers, and app-open ads raise and
 * lower its full-screen count, so each raise has to be matched by one drop.
 */
#include "sdk/LocalAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/time.h"
#include "sdk/SdkService.h"

namespace sdk {

using namespace engine;

namespace {

const ServiceConfig& Config(SdkService& host) {
    return host.config(service::kAdNetwork);
}

AdValue PaidValue(SdkService& host) {
    AdValue v;
    // Rounded rather than cut off, as a binary fraction may fall just short: 0.0125 becomes 12500
    // micros.
    v.valueMicros = static_cast<int64_t>(std::llround(Config(host).revenuePerImpression * 1e6));
    v.currencyCode = "USD";
    v.precision = AdValue::Precision::Precise;
    return v;
}

// The ads hold their network weakly: one kept by the game past its world answers nothing.
class LocalAppOpenAd final : public AppOpenAd, public std::enable_shared_from_this<LocalAppOpenAd> {
public:
    LocalAppOpenAd(std::weak_ptr<LocalAdNetwork> network, std::string adUnitId)
        : network_(std::move(network)), adUnitId_(std::move(adUnitId)) {}

    void Show() override {
        auto network = network_.lock();
        if (destroyed_ || !network) return;
        SdkService& host = network->host();
        const ServiceConfig& c = Config(host);
        // A forced failure leaves shown_ unset, so the same ad can be tried again; an ad that was
        // shown keeps answering kErrorAlreadyShown.
        if (shown_ || c.Fails(failure::kFailShow)) {
            AdNetworkError error = shown_
                                       ? AdNetworkError{LocalAdNetwork::kErrorAlreadyShown, "The ad was shown already"}
                                       : AdNetworkError{LocalAdNetwork::kErrorForced, "Show failed (forced)"};
            After(host, 0, [this, error] { onAdFullScreenContentFailed.Invoke(error); });
            return;
        }
        shown_ = true;
        // onScreen_ remembers this raise of the count, so that OffScreen takes back exactly one.
        network->FullScreen(true);
        onScreen_ = true;
        After(host, 0, [this] { onAdFullScreenContentOpened.Invoke(); });
        After(host, 0, [this] { onAdImpressionRecorded.Invoke(); });
        // The value is worked out now and captured, so the callback does not read the
        // configuration later.
        After(host, 0, [this, paid = PaidValue(host)] { onAdPaid.Invoke(paid); });
        // The close reaches the network even when the game dropped the ad meanwhile.
        host.After(
            c.Fails(failure::kCloseEarly) ? 0 : c.Delay(delay::kShow),
            [this] {
                // Runs before the destroyed check: a destroyed ad still lowers the network's
                // count, and only its closed event is withheld.
                OffScreen();
                if (!destroyed_) onAdFullScreenContentClosed.Invoke();
            },
            weak_from_this());
    }
    // Silences the events still queued but leaves the full-screen count alone; the queued close or
    // the destructor lowers it.
    void Destroy() override { destroyed_ = true; }
    // Covers an ad released before its close ran; without it the network would go on reporting a
    // full-screen ad.
    ~LocalAppOpenAd() override { OffScreen(); }
    std::string adUnitId() const override { return adUnitId_; }

private:
    // Tests destroyed_ when the callback runs, not when it is queued, so a Destroy in between
    // still silences it. The lambda holds a plain this, hence the weak owner handed over with it.
    void After(SdkService& host, double seconds, std::function<void()> fn) {
        host.After(
            seconds,
            [this, fn = std::move(fn)] {
                if (!destroyed_) fn();
            },
            weak_from_this());
    }

    // Clearing the flag first makes a second call do nothing: after a normal close, the destructor
    // finds onScreen_ false and the count is not lowered twice.
    void OffScreen() {
        if (!onScreen_) return;
        onScreen_ = false;
        if (auto network = network_.lock()) network->FullScreen(false);
    }

    std::weak_ptr<LocalAdNetwork> network_;
    std::string adUnitId_;
    bool shown_ = false;
    bool onScreen_ = false;
    bool destroyed_ = false;
};

class LocalBannerView final : public BannerView, public std::enable_shared_from_this<LocalBannerView> {
public:
    LocalBannerView(std::weak_ptr<LocalAdNetwork> network, std::string adUnitId, AdSize size)
        : network_(std::move(network)), adUnitId_(std::move(adUnitId)), size_(size) {}

    void LoadAd(const AdRequest& /*request*/) override {
        auto network = network_.lock();
        if (destroyed_ || !network) return;
        network->Load(
            [this, &host = network->host()](const AdNetworkError* error) {
                // The view may have been destroyed during the load delay, so the flag is tested
                // again here.
                if (destroyed_) return;
                if (error) {
                    onBannerAdLoadFailed.Invoke(*error);
                    return;
                }
                // Each successful load queues one payment, whether the view is visible or hidden.
                host.After(
                    0, [this, paid = PaidValue(host)] { onAdPaid.Invoke(paid); }, weak_from_this());
                onBannerAdLoaded.Invoke();
            },
            weak_from_this());
    }
    // A destroyed view cannot be made visible again.
    void Show() override { visible_ = !destroyed_; }
    void Hide() override { visible_ = false; }
    void Destroy() override {
        destroyed_ = true;
        visible_ = false;
    }
    std::string adUnitId() const override { return adUnitId_; }
    AdSize size() const override { return size_; }

private:
    std::weak_ptr<LocalAdNetwork> network_;
    std::string adUnitId_;
    AdSize size_;
    bool visible_ = true;  // a banner view shows as soon as it loads, until hidden
    bool destroyed_ = false;
};

}  // namespace

void LocalAdNetwork::Initialize(std::function<void(const AdNetworkInitStatus*)> onComplete) {
    const ServiceConfig& c = Config(host_);
    // A repeated call, even while the first is still pending, is answered with success and a
    // latency of 0. It also wins over a forced failure. When failInit applies to a first call, the
    // answer is null and both flags stay false, so a later call can start afresh.
    if (initialized_ || initializing_ || c.Fails(failure::kFailInit)) {
        bool ok = initialized_ || initializing_;
        host_.After(
            c.Delay(delay::kInitialize),
            [onComplete = std::move(onComplete), ok] {
                AdNetworkInitStatus status;
                status.adapters.push_back({kAdapterName, AdapterStatus::State::Ready, "", 0});
                if (onComplete) onComplete(ok ? &status : nullptr);
            },
            weak_from_this());
        return;
    }
    initializing_ = true;
    // initialized_ turns true in the callback, not here, so loads asked for during the delay fail
    // with kErrorNotInitialized.
    host_.After(
        c.Delay(delay::kInitialize),
        [this, onComplete = std::move(onComplete), latency = c.Delay(delay::kInitialize)] {
            initializing_ = false;
            initialized_ = true;
            AdNetworkInitStatus status;
            // The delay is in seconds and the status takes milliseconds: 0.25 is reported as 250.
            status.adapters.push_back(
                {kAdapterName, AdapterStatus::State::Ready, "", static_cast<int>(std::lround(latency * 1000))});
            if (onComplete) onComplete(&status);
        },
        weak_from_this());
}

// The outcome is settled at the call and only its delivery waits. A load made just before
// initialisation completes therefore fails, even if the SDK is ready by the time done runs.
void LocalAdNetwork::Load(std::function<void(const AdNetworkError*)> done, std::weak_ptr<void> owner) {
    const ServiceConfig& c = Config(host_);
    // Drawn ahead of the checks, so a load uses one draw whichever outcome it ends with.
    bool filled = host_.Draw(c.fill);
    AdNetworkError error;
    if (!initialized_) {
        error = {kErrorNotInitialized, "The SDK is not initialised"};
    } else if (c.Fails(failure::kFailLoad)) {
        error = {kErrorForced, "Load failed (forced)"};
    } else if (!filled) {
        error = {kErrorNoFill, "No fill"};
    }
    // The error pointer refers to the lambda's own copy and holds only during the call; done must
    // copy what it wants to keep. Code 0 stands for success and is passed as null, so no error
    // constant may be 0.
    host_.After(
        c.Delay(delay::kLoad), [done = std::move(done), error] { done(error.code ? &error : nullptr); },
        std::move(owner));
}

void LocalAdNetwork::LoadAppOpenAd(const std::string& adUnitId, const AdRequest& /*request*/,
                                   std::function<void(std::shared_ptr<AppOpenAd>, const AdNetworkError*)> done) {
    if (adUnitId.empty()) Debug::LogWarning("AdNetwork: an app-open ad was asked for without an ad unit identifier");
    // "failLoad:<ad unit>" fails that one unit's loads (a tier that has no fill).
    if (Config(host_).Fails(std::string(failure::kFailLoad) + ":" + adUnitId)) {
        // This path bypasses Load: it takes no fill draw and answers kErrorForced even before
        // initialisation.
        host_.After(
            Config(host_).Delay(delay::kLoad),
            [done = std::move(done)] {
                AdNetworkError error{kErrorForced, "Load failed (forced for this ad unit)"};
                if (done) done(nullptr, &error);
            },
            weak_from_this());
        return;
    }
    Load(
        [this, adUnitId, done = std::move(done)](const AdNetworkError* error) {
            if (!done) return;
            if (error) {
                done(nullptr, error);
                return;
            }
            // The network keeps no reference to the new ad. Unless done stores the pointer, the ad
            // is destroyed as soon as done returns.
            done(std::make_shared<LocalAppOpenAd>(weak_from_this(), adUnitId), nullptr);
        },
        weak_from_this());
}

std::shared_ptr<BannerView> LocalAdNetwork::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                             AdNetworkBannerPosition /*position*/) {
    // A negative width asks for the full screen width, fixed at creation; a later change of the
    // screen does not alter this view.
    if (size.width < 0) size.width = Screen::width;
    return std::make_shared<LocalBannerView>(weak_from_this(), adUnitId, size);
}

AdSize LocalAdNetwork::LandscapeAnchoredAdaptiveBannerSize(int width) const {
    // The anchored adaptive rule: the full width, about a sixth of the screen high within 50 .. 90.
    AdSize size;
    size.width = width < 0 ? Screen::width : width;
    // Integer division, then the limits: a height of 1080 gives 180 and is cut to 90, 360 gives
    // 60, and 240 gives 40 and is raised to 50.
    size.height = std::clamp(Screen::height / 6, 50, 90);
    size.adaptive = true;
    return size;
}

}  // namespace sdk
