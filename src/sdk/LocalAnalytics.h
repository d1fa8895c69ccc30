#pragma once
// The local stand-in of the analytics service: every call is appended to analytics.jsonl in
// the persistent data folder. While collection is switched off, events and user properties
// are dropped, as the service does.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk_analytics.h"

namespace sdk {

class SdkService;

class LocalAnalytics final : public engine::AnalyticsSdk, public std::enable_shared_from_this<LocalAnalytics> {
public:
    explicit LocalAnalytics(SdkService& host) : host_(host) {}

    void CheckAndFixDependencies(std::function<void(engine::DependencyStatus)> done) override;
    void SetConsent(const std::map<engine::AnalyticsConsentType, engine::AnalyticsConsentStatus>& consent) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::vector<engine::AnalyticsParameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    bool collectionEnabled() const { return enabled_; }

private:
    SdkService& host_;
    bool enabled_ = true;
};

}  // namespace sdk
