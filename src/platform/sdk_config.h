#pragma once
// The identifiers and keys of the outside services (application keys, ad unit identifiers,
// test devices), as configured in data/sdk.json under each service's "ids"; none is built in.
// Style: see sdk_mediation.h.

#include <string>
#include <vector>

namespace engine {

// The services' names in the configuration.
namespace SdkNames {
inline constexpr const char* kMediation = "mediation";
inline constexpr const char* kAdNetwork = "adNetwork";
inline constexpr const char* kConsent = "consent";
inline constexpr const char* kAnalytics = "analytics";
inline constexpr const char* kCrash = "crash";
inline constexpr const char* kRemoteConfig = "remoteConfig";
inline constexpr const char* kAttribution = "attribution";
inline constexpr const char* kReview = "review";
}  // namespace SdkNames

namespace Sdk {
// The identifier of that name; empty when it is not configured.
std::string Identifier(const std::string& serviceName, const std::string& name);
// All identifiers of that name (a list such as the test devices); empty when none is configured.
std::vector<std::string> Identifiers(const std::string& serviceName, const std::string& name);
}  // namespace Sdk

}  // namespace engine
