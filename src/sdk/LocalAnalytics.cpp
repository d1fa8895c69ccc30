/*
 * Answers the dependency check from the configuration and writes the other calls to the analytics
 * journal through the host. enabled_ gates events and user properties, while consent and the
 * collection switch itself are recorded regardless.
 */
#include "sdk/LocalAnalytics.h"

#include "sdk/SdkService.h"

namespace sdk {

using namespace engine;

namespace {

// The index of a name is cast to DependencyStatus, so the order here must match the enum's values.
constexpr const char* kDependencyNames[] = {
    "Available",
    "UnavailableDisabled",
    "UnavailableInvalid",
    "UnavailableMissing",
    "UnavailablePermission",
    "UnavailableUpdating",
    "UnavailableUpdateRequired",
    "UnavailableOther",
};

DependencyStatus DependencyNamed(const std::string& name) {
    for (size_t i = 0; i < std::size(kDependencyNames); ++i)
        if (name == kDependencyNames[i]) return static_cast<DependencyStatus>(i);
    // A name not in the table, such as a misspelt one, counts as Available.
    return DependencyStatus::Available;
}

const char* ConsentTypeName(AnalyticsConsentType t) {
    switch (t) {
        case AnalyticsConsentType::AdUserData:
            return "AdUserData";
        case AnalyticsConsentType::AnalyticsStorage:
            return "AnalyticsStorage";
        case AnalyticsConsentType::AdPersonalization:
            return "AdPersonalization";
        case AnalyticsConsentType::AdStorage:
            return "AdStorage";
    }
    return "Unknown";
}

}  // namespace

void LocalAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    const ServiceConfig& c = host_.config(service::kAnalytics);
    // Read at the call, so the answer delivered after the delay is the one configured now.
    DependencyStatus status = DependencyNamed(c.Answer(answer::kDependencyStatus, kDependencyNames[0]));
    host_.After(
        c.Delay(delay::kDependencies),
        [status, done = std::move(done)] {
            if (done) done(status);
        },
        weak_from_this());
}

void LocalAnalytics::SetConsent(const std::map<AnalyticsConsentType, AnalyticsConsentStatus>& consent) {
    Json::Value p = Json::Value::object();
    // Types are keyed by name; a new enum value without a case in ConsentTypeName would land under
    // "Unknown" and overwrite others like it.
    for (const auto& [type, status] : consent)
        p[ConsentTypeName(type)] = status == AnalyticsConsentStatus::Granted ? "Granted" : "Denied";
    host_.Record(kAnalyticsJournal, service::kAnalytics, "SetConsent", std::move(p));
}

void LocalAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    enabled_ = enabled;
    // Recorded after the switch and without testing it, so the journal shows where a gap in the
    // events begins.
    host_.Record(kAnalyticsJournal, service::kAnalytics, "SetAnalyticsCollectionEnabled", {{"enabled", enabled}});
}

void LocalAnalytics::LogEvent(const std::string& name) {
    LogEvent(name, {});
}

void LocalAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    if (!enabled_) return;
    Json::Value p = Json::Value::object();
    p["name"] = name;
    // Starts as an object so that an event without parameters is written with {} rather than null.
    Json::Value values = Json::Value::object();
    // The visit assigns the held type itself, so numbers stay numbers in the journal. With a
    // repeated name the last value wins.
    for (const AnalyticsParameter& a : parameters) std::visit([&](const auto& v) { values[a.name] = v; }, a.value);
    p["parameters"] = std::move(values);
    host_.Record(kAnalyticsJournal, service::kAnalytics, "LogEvent", std::move(p));
}

void LocalAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    if (!enabled_) return;
    host_.Record(kAnalyticsJournal, service::kAnalytics, "SetUserProperty", {{"name", name}, {"value", value}});
}

}  // namespace sdk
