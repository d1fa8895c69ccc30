#pragma once
// The analytics side of the ad layer: starts the analytics service with the consent settings
// granted and the crash reporter collecting, and sends the game's named events, one event per ad
// shown and the paid impressions (to the analytics service and, as ad revenue, to the attribution
// service). One live manager, on the persistent "Ads" object; a second one removes itself.
//
// Ad events, paid impressions and minute marks are gated by sendAnalytics, which is on from
// creation: they flow before, and without, a successful start-up. The game's own events are not
// gated. Failures of the services are caught in the ad events; PulseEvent leaves them to its
// callers, who guard it.

#include <string>

#include "ads/AdController.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/sdk_analytics.h"
#include "platform/sdk_mediation.h"

class OrvanAnalysisManager : public engine::Component {
public:
    // The analytics events of the ad kinds.
    static constexpr const char* kImpressionEvent = "ad_impression";
    // The mediation platform's name in "ad_platform", and the attribution service's code for it.
    static constexpr const char* kMediationPlatform = "Relay";
    static constexpr const char* kAttributionMediationCode = "relay_mediation";
    static constexpr const char* kRevenueCurrency = "USD";

    static inline engine::Ref<OrvanAnalysisManager> Instance;
    // The live manager; logs an error and answers null when there is none.
    static OrvanAnalysisManager* instance();

    bool sendAnalytics = true;
    // Raised once when start-up has ended, whether the service came up or not; the remote fetch
    // and the mediation SDK's start are bound to it.
    engine::Event<> OnPulseInitialized;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool isPaused) override;
    // The dump's "analytics": {"sendAnalytics", "started"} (start-up has ended).
    void DescribeState(nlohmann::ordered_json& out) const override;

    // Start-up: consent, the dependency check (answered later, on the main thread), the crash
    // reporter, then OnPulseInitialized.
    void pulseAnalysis();
    bool pulseInitialized() const { return initialized_; }

    // One event of that name without parameters, also written to the debug log.
    void PulseEvent(const std::string& message);
    void AdAnalysis(AdController::BannerAdTypes adType);
    void AdAnalysis(AdController::AdType adType);
    void AdAnalysis(const std::string& adType);
    // A paid impression: "ad_impression" with its six parameters and the revenue to attribution.
    // Nothing is sent for an impression without a revenue.
    void PaidAdAnalytics(const engine::ImpressionData* impressionData);

    // The text stored under "tROAS" + name ("0" while absent).
    static void setAdValue(const std::string& name, const std::string& value);
    static std::string getAdValue(const std::string& name);

    // The event names of the ad kinds; empty for a kind that sends nothing.
    static std::string AdEventName(AdController::BannerAdTypes adType);
    static std::string AdEventName(AdController::AdType adType);

private:
    void EndStartUp(engine::DependencyStatus status);
    bool isDuplicate_ = false;
    bool starting_ = false;
    bool initialized_ = false;
};
