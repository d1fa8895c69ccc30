/*
 * Writes attribution calls to a journal through the host and checks the identifiers given at
 * initialisation against the configuration. A mismatch only logs a warning, and tracking does not
 * depend on Initialize or Start having run.
 */
#include "sdk/LocalAttribution.h"

#include "platform/log.h"
#include "platform/sdk_config.h"
#include "sdk/SdkService.h"

namespace sdk {

using namespace engine;

void LocalAttribution::Initialize(const std::string& devKey, const std::string& appId) {
    // The empty test is separate because an empty key would otherwise match an identifier that is
    // itself configured as empty.
    if (devKey.empty() || devKey != Sdk::Identifier(service::kAttribution, kDevKeyId))
        Debug::LogWarning("Attribution: initialised with a developer key that is not the configured one");
    if (appId.empty() || appId != Sdk::Identifier(service::kAttribution, kAppId))
        Debug::LogWarning("Attribution: initialised with an application id that is not the configured one");
    // The key stays out of the journal; the application id is no secret.
    host_.Record(kAttributionJournal, service::kAttribution, "Initialize", {{"appId", appId}});
}

void LocalAttribution::Start() {
    // Only remembered for started(); events tracked earlier are recorded all the same.
    started_ = true;
    host_.Record(kAttributionJournal, service::kAttribution, "Start", Json::Value::object());
}

void LocalAttribution::TrackEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
    // An explicit object, so that no parameters gives {} and not null.
    Json::Value values = Json::Value::object();
    for (const auto& [k, v] : parameters) values[k] = v;
    host_.Record(kAttributionJournal, service::kAttribution, "TrackEvent",
                 {{"name", name}, {"parameters", std::move(values)}});
}

void LocalAttribution::TrackAdRevenue(const AdRevenueReport& report) {
    // Kept nested under its own key, so a parameter named "revenue" cannot overwrite the report's
    // own field.
    Json::Value extra = Json::Value::object();
    for (const auto& [k, v] : report.additionalParameters) extra[k] = v;
    host_.Record(kAttributionJournal, service::kAttribution, "TrackAdRevenue",
                 {{"monetizationNetwork", report.monetizationNetwork},
                  {"mediationNetwork", report.mediationNetwork},
                  {"revenue", report.revenue},
                  {"currency", report.currency},
                  {"additionalParameters", std::move(extra)}});
}

}  // namespace sdk
