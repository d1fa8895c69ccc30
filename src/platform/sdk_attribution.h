#pragma once
// The attribution service: level-start and session events with text parameters, and ad
// revenue of paid impressions. Its application keys come from configuration.
// Style: see sdk_mediation.h.

#include <map>
#include <memory>
#include <string>

namespace engine {

// One ad-revenue report.
struct AdRevenueReport {
    std::string monetizationNetwork;  // the network that served the ad
    std::string mediationNetwork;     // the service's code for the mediation platform
    double revenue = 0.0;
    std::string currency = "USD";
    std::map<std::string, std::string> additionalParameters;
};

class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;

    virtual void Initialize(const std::string& devKey, const std::string& appId) = 0;
    virtual void Start() = 0;
    virtual void TrackEvent(const std::string& name, const std::map<std::string, std::string>& parameters) = 0;
    virtual void TrackAdRevenue(const AdRevenueReport& report) = 0;
};

namespace Sdk {
AttributionSdk& Attribution();
void SetAttribution(std::shared_ptr<AttributionSdk> sdk);
}  // namespace Sdk

}  // namespace engine
