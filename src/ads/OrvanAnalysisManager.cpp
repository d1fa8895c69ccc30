#include "ads/OrvanAnalysisManager.h"

#include <exception>
#include <map>
#include <vector>

#include "ads/AdConstants.h"
#include "ads/AdKeys.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/sdk_attribution.h"
#include "platform/sdk_crash.h"

using namespace engine;

OrvanAnalysisManager* OrvanAnalysisManager::instance() {
    if (!Instance) {
        Debug::LogError(
            "OrvanAnalysisManager instance is null. Make sure the instance is initialized before accessing it.");
        return nullptr;
    }
    return Instance.get();
}

void OrvanAnalysisManager::Awake() {
    if (Instance && Instance.get() != this) {
        // The flag outlasts this call: Start and OnDestroy read it, so a duplicate neither runs
        // the start-up nor clears the reference to the live copy.
        isDuplicate_ = true;
        Destroy(&gameObject());
        return;
    }
    Instance = this;
}

void OrvanAnalysisManager::Start() {
    if (isDuplicate_) return;
    pulseAnalysis();
}

void OrvanAnalysisManager::OnDestroy() {
    // Cleared only by the live copy, so a later Awake can take the empty place.
    if (!isDuplicate_ && Instance.get() == this) Instance = nullptr;
}

void OrvanAnalysisManager::OnApplicationPause(bool isPaused) {
    Sdk::Mediation().OnApplicationPause(isPaused);
}

void OrvanAnalysisManager::DescribeState(nlohmann::ordered_json& out) const {
    out["analytics"] = {{"sendAnalytics", sendAnalytics}, {"started", initialized_}};
}

void OrvanAnalysisManager::pulseAnalysis() {
    // The flag is never reset, so a repeated call returns here even while the first dependency
    // check is still waiting for its answer.
    if (starting_) return;  // once per launch
    starting_ = true;
    try {
        const auto granted = AnalyticsConsentStatus::Granted;
        Sdk::Analytics().SetConsent({{AnalyticsConsentType::AdUserData, granted},
                                     {AnalyticsConsentType::AnalyticsStorage, granted},
                                     {AnalyticsConsentType::AdPersonalization, granted},
                                     {AnalyticsConsentType::AdStorage, granted}});
        Debug::Log("Checking Dependencies");
        // The answer comes on the main thread; a manager gone by then is left alone.
        Ref<OrvanAnalysisManager> self = this;
        Sdk::Analytics().CheckAndFixDependencies([self](DependencyStatus status) {
            if (auto* m = self.get()) m->EndStartUp(status);
        });
    } catch (const std::exception&) {
        // A service that cannot even be asked leaves analytics as they are; the layer goes on.
        EndStartUp(DependencyStatus::UnavailableOther);
    }
}

// Reached from the dependency answer, or from the catch in pulseAnalysis with UnavailableOther. A
// status other than Available only logs: sendAnalytics keeps its value, so with its default of
// true, ad events continue after a failed check.
void OrvanAnalysisManager::EndStartUp(DependencyStatus status) {
    try {
        Sdk::CrashReporter().SetCollectionEnabled(true);
        if (status == DependencyStatus::Available) {
            sendAnalytics = true;
            AdConstants::DebugGreen("=================> Pulse Initialized Successfully =================>");
        } else {
            Debug::Log("=================> Pulse Initialization Failed =================>");
        }
    } catch (const std::exception&) {
        // Ignored: the start-up event below goes out in every case.
    }
    // Set before the event is raised, so a listener that asks pulseInitialized() already gets
    // true.
    initialized_ = true;
    OnPulseInitialized.Invoke();
}

void OrvanAnalysisManager::PulseEvent(const std::string& message) {
    // The send comes first and is not caught here, so when it throws, the message is not logged
    // and the exception reaches the caller.
    Sdk::Analytics().LogEvent(message);
    Debug::Log(message);
}

std::string OrvanAnalysisManager::AdEventName(AdController::BannerAdTypes adType) {
    switch (adType) {
        case AdController::BannerAdTypes::BANNER:
            return "ad_banner";
        case AdController::BannerAdTypes::ADAPTIVE:
            return "ad_adaptive_banner";
        case AdController::BannerAdTypes::NATIVE:
            return "ad_native";
        default:
            return "";
    }
}

// The switch has no default; a value that matches no case falls through to the empty name, which
// AdAnalysis drops.
std::string OrvanAnalysisManager::AdEventName(AdController::AdType adType) {
    switch (adType) {
        case AdController::AdType::STATIC:
            return "ad_static";
        case AdController::AdType::INTERSTITIAL:
            return "ad_interstitial";
        case AdController::AdType::REWARDED:
            return "ad_rewarded";
        case AdController::AdType::REWARDED_INTERSTITIAL:
            return "ad_rewarded_interstitial";
        case AdController::AdType::NO_AD:
            return "ad_no_reward";
        case AdController::AdType::OPEN_AD:
            return "ad_app_open";
        case AdController::AdType::OPEN_AD_MAX:
            return "ad_app_open_max";
        case AdController::AdType::INTERSTITIAL_LIMITED:
            return "ad_limited_interstitial";
    }
    return "";  // a value outside the enumeration sends nothing
}

void OrvanAnalysisManager::AdAnalysis(AdController::BannerAdTypes adType) {
    if (!sendAnalytics) return;
    const std::string name = AdEventName(adType);
    if (!name.empty()) AdAnalysis(name);
}

// For example, REWARDED becomes "ad_rewarded" and goes to the string overload, which tests the
// gate again because it can also be called directly.
void OrvanAnalysisManager::AdAnalysis(AdController::AdType adType) {
    if (!sendAnalytics) return;
    const std::string name = AdEventName(adType);
    if (!name.empty()) AdAnalysis(name);
}

void OrvanAnalysisManager::AdAnalysis(const std::string& adType) {
    if (!sendAnalytics) return;
    try {
        Sdk::Analytics().LogEvent(adType);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Exception is: ") + e.what());
    }
}

void OrvanAnalysisManager::PaidAdAnalytics(const ImpressionData* impressionData) {
    // This tests whether a revenue is present, not its size: a present revenue of 0.0 is still
    // reported.
    if (!impressionData || !impressionData->revenue) return;
    const ImpressionData& d = *impressionData;
    const double revenue = *d.revenue;
    AdConstants::DebugGreen("Paid impression of " + d.adUnit + " from " + d.instanceName);
    // The gate covers the analytics event only; the revenue report below is sent with
    // sendAnalytics off as well.
    if (sendAnalytics) {
        try {
            Sdk::Analytics().LogEvent(kImpressionEvent, {{"ad_platform", std::string(kMediationPlatform)},
                                                         {"ad_source", d.adNetwork},
                                                         {"ad_unit_name", d.adUnit},
                                                         {"ad_format", d.instanceName},
                                                         {"currency", std::string(kRevenueCurrency)},
                                                         {"value", revenue}});
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Exception is: ") + e.what());
        }
    }
    AdRevenueReport report;
    report.monetizationNetwork = d.adNetwork;
    report.mediationNetwork = kAttributionMediationCode;
    report.revenue = revenue;
    report.currency = kRevenueCurrency;
    report.additionalParameters = {{"ad_unit_name", d.adUnit}, {"ad_format", d.instanceName}};
    // A separate try from the one above, so an analytics failure does not keep the revenue from
    // the attribution service, and a failure here is logged without reaching the caller.
    try {
        Sdk::Attribution().TrackAdRevenue(report);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Exception is: ") + e.what());
    }
}

void OrvanAnalysisManager::setAdValue(const std::string& name, const std::string& value) {
    keys::Set(keys::tROAS(name), value);
}

std::string OrvanAnalysisManager::getAdValue(const std::string& name) {
    return keys::Get(keys::tROAS(name));
}
