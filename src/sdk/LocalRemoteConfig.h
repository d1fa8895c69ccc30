#pragma once
// The local stand-in of the remote-configuration service. The server's values are the
// configuration's "values"; a fetch answers after the "fetch" delay (at once from its cache
// while the cache has not expired) and Activate makes the fetched values the ones read.
// A key with no active value reads its default, then an empty static value.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk_remoteconfig.h"

namespace sdk {

class SdkService;

class LocalRemoteConfig final : public engine::RemoteConfigSdk, public std::enable_shared_from_this<LocalRemoteConfig> {
public:
    explicit LocalRemoteConfig(SdkService& host) : host_(host) {}

    void SetDefaults(const std::map<std::string, std::string>& defaults, std::function<void()> done) override;
    void Fetch(std::chrono::seconds cacheExpiration, std::function<void(const engine::FetchResult&)> done) override;
    void Activate(std::function<void(bool changed)> done) override;
    engine::RemoteConfigInfo info() const override { return info_; }
    engine::RemoteConfigValue GetValue(const std::string& key) const override;
    std::vector<std::pair<std::string, engine::RemoteConfigValue>> AllValues() const override;

private:
    SdkService& host_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> active_;
    std::optional<std::map<std::string, std::string>> fetched_;  // fetched and not yet activated
    engine::RemoteConfigInfo info_;
    bool fetching_ = false;
};

}  // namespace sdk
