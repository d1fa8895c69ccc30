#pragma once
// The local stand-in of the attribution service: every call is appended to attribution.jsonl
// in the persistent data folder. The keys it is initialised with are compared with those of
// the configuration, so a game passing the wrong ones shows in the log.

#include <memory>
#include <string>

#include "platform/sdk_attribution.h"

namespace sdk {

class SdkService;

class LocalAttribution final : public engine::AttributionSdk {
public:
    // The configuration's "ids" of the service.
    static constexpr const char* kDevKeyId = "devKey";
    static constexpr const char* kAppId = "appId";

    explicit LocalAttribution(SdkService& host) : host_(host) {}

    void Initialize(const std::string& devKey, const std::string& appId) override;
    void Start() override;
    void TrackEvent(const std::string& name, const std::map<std::string, std::string>& parameters) override;
    void TrackAdRevenue(const engine::AdRevenueReport& report) override;

    bool started() const { return started_; }

private:
    SdkService& host_;
    bool started_ = false;
};

}  // namespace sdk
