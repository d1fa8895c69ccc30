#pragma once
// The configuration of the local stand-ins of the outside services (data/sdk.json): per
// service the fill rate of its ads, its delays in seconds, the failures to force, the revenue
// of an impression, the answers it gives, the remote-configuration values and the identifiers
// and keys. A missing or damaged file, or a wrong value in it, is logged naming the file and
// the member, and the defaults are used for what could not be read.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk_config.h"

namespace sdk {

inline constexpr const char* kConfigFileName = "sdk.json";

// The services, as named in sdk.json.
namespace service = engine::SdkNames;

// Failures a service can be told to force.
namespace failure {
inline constexpr const char* kFailInit = "failInit";        // initialisation never succeeds
inline constexpr const char* kFailLoad = "failLoad";        // every ad or form load fails
inline constexpr const char* kFailShow = "failShow";        // every show fails
inline constexpr const char* kCloseEarly = "closeEarly";    // the user closes a full-screen ad at once
inline constexpr const char* kFailUpdate = "failUpdate";    // the consent information update fails
inline constexpr const char* kFailFetch = "failFetch";      // the remote-configuration fetch fails
inline constexpr const char* kFailRequest = "failRequest";  // the review flow cannot be requested
inline constexpr const char* kFailLaunch = "failLaunch";    // the review flow cannot be launched
}  // namespace failure

// Delays, in real seconds.
namespace delay {
inline constexpr const char* kInitialize = "initialize";
inline constexpr const char* kLoad = "load";
inline constexpr const char* kShow = "show";        // how long a full-screen ad or form stays up
inline constexpr const char* kConsent = "consent";  // the consent update and the tracking prompt
inline constexpr const char* kDependencies = "dependencies";
inline constexpr const char* kFetch = "fetch";
inline constexpr const char* kRequest = "request";
inline constexpr const char* kLaunch = "launch";
}  // namespace delay

// Answers a service gives, chosen by name.
namespace answer {
inline constexpr const char* kConsentStatus = "status";           // consent: Unknown, NotRequired, ...
inline constexpr const char* kTracking = "tracking";              // consent: Authorized, Denied, ...
inline constexpr const char* kDependencyStatus = "dependencies";  // analytics: Available, ...
}  // namespace answer

struct ServiceConfig {
    double fill = 1.0;  // chance that an ad loads, 0 .. 1
    std::map<std::string, double> delays;
    std::vector<std::string> failures;
    double revenuePerImpression = 0.0;  // USD
    std::map<std::string, std::string> answers;
    std::map<std::string, std::string> values;  // remote configuration: the server's values
    std::map<std::string, std::vector<std::string>> ids;

    // The delay of that name; 0 when it is not configured.
    double Delay(std::string_view name) const;
    bool Fails(std::string_view failureName) const;
    // The answer of that name, or `fallback`.
    std::string Answer(std::string_view name, std::string_view fallback) const;
};

struct SdkConfig {
    std::map<std::string, ServiceConfig> services;
    // Whether the device has a connection at start; unset: as the device profile says.
    std::optional<bool> online;

    // The built-in defaults: the delays and answers of a quick, always-filling service and no
    // identifiers at all.
    static SdkConfig Defaults();
    // The service's configuration; an unknown name reads as an empty one.
    const ServiceConfig& Of(std::string_view serviceName) const;
    ServiceConfig& Of(std::string_view serviceName);
};

// The file read by default: sdk.json in the authored data folder (engine::Files::AuthoredDataDir()).
std::string DefaultConfigPath();

// Reads the configuration; whatever cannot be read is logged and keeps its default.
SdkConfig LoadConfig(const std::string& path);
// The same from text; `where` names the file in messages.
SdkConfig ParseConfig(std::string_view text, const std::string& where);

}  // namespace sdk
