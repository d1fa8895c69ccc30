#pragma once
// The remote-configuration service: the device-tier ad settings ("Device_Settings",
// "LowEndDevices") are fetched, activated and read as typed values by key. Defaults are set by
// the game, the server's values are configuration. Style: see sdk_mediation.h.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/time.h"

namespace engine {

enum class RemoteValueSource { Static, Default, Remote };

// One value by key, readable as each type.
class RemoteConfigValue {
public:
    RemoteConfigValue() = default;
    RemoteConfigValue(std::string text, RemoteValueSource source) : text_(std::move(text)), source_(source) {}

    const std::string& StringValue() const { return text_; }
    // A number written in the text ("2.9"); 0 when it is not one.
    double DoubleValue() const;
    // The number truncated towards zero.
    int64_t LongValue() const;
    // "true" or "1" (any case) is true; anything else is false.
    bool BooleanValue() const;
    RemoteValueSource source() const { return source_; }

private:
    std::string text_;
    RemoteValueSource source_ = RemoteValueSource::Static;
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct RemoteConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    Clock::TimePoint throttledEndTime{};
    Clock::TimePoint fetchTime{};
};

// How a fetch task ended, tested in this order by the game: canceled, faulted, completed.
struct FetchResult {
    bool canceled = false;
    bool faulted = false;
    bool completed = false;
    std::string error;
};

class RemoteConfigSdk {
public:
    virtual ~RemoteConfigSdk() = default;

    virtual void SetDefaults(const std::map<std::string, std::string>& defaults, std::function<void()> done) = 0;
    // Answers once; a cache expiration of zero always asks the server.
    virtual void Fetch(std::chrono::seconds cacheExpiration, std::function<void(const FetchResult&)> done) = 0;
    // Makes the last fetched values active; answers once with whether anything changed.
    virtual void Activate(std::function<void(bool changed)> done) = 0;
    virtual RemoteConfigInfo info() const = 0;

    virtual RemoteConfigValue GetValue(const std::string& key) const = 0;
    // Every active value, in the service's order.
    virtual std::vector<std::pair<std::string, RemoteConfigValue>> AllValues() const = 0;
};

namespace Sdk {
RemoteConfigSdk& RemoteConfig();
void SetRemoteConfig(std::shared_ptr<RemoteConfigSdk> sdk);
}  // namespace Sdk

}  // namespace engine
