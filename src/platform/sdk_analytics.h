#pragma once
// The analytics service: consent settings, a dependency check at start-up, named events with
// or without parameters (game progress, ad events, "ad_impression", minute marks) and user
// properties. The engine's own analytics event at the tracking prompt goes here as well.
// Style: see sdk_mediation.h.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class AnalyticsConsentType { AdUserData, AnalyticsStorage, AdPersonalization, AdStorage };
enum class AnalyticsConsentStatus { Granted, Denied };

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};

// One event parameter: a text or a number.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;
};

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;

    // Answers once with the status of the service's dependencies.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetConsent(const std::map<AnalyticsConsentType, AnalyticsConsentStatus>& consent) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;

    virtual void LogEvent(const std::string& name) = 0;
    // Parameters are sent in the order given.
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

namespace Sdk {
AnalyticsSdk& Analytics();
void SetAnalytics(std::shared_ptr<AnalyticsSdk> sdk);
}  // namespace Sdk

}  // namespace engine
