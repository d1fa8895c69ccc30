/*
 * Reads configuration texts as typed values and keeps the values in three stages. Fetch puts the
 * configured values into fetched_, Activate moves them to active_, and reads look in active_
 * before defaults_. Fetched values therefore stay invisible until Activate is called. The info_
 * record decides whether a fetch may be answered from the cache.
 */
#include "sdk/LocalRemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/time.h"
#include "sdk/SdkService.h"

namespace engine {

namespace {

// The result is a view into the caller's text and must not outlive it. The unsigned char casts are
// needed because isspace is undefined for negative values.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The whole text as a number, or nothing; written with a point whatever the locale.
std::optional<double> NumberIn(std::string_view text) {
    std::string_view s = Trimmed(text);
    // std::from_chars accepts a minus sign but no leading plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    // Stopping early rejects "12abc", and the finite check rejects "inf" and "nan", which
    // from_chars does parse.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

}  // namespace

double RemoteConfigValue::DoubleValue() const {
    return NumberIn(text_).value_or(0.0);
}

int64_t RemoteConfigValue::LongValue() const {
    // Whole numbers are read exactly, beyond what a double holds.
    std::string_view s = Trimmed(text_);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int64_t whole = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), whole);
    // "9007199254740993" returns here unchanged; as a double it would become 9007199254740992.
    if (!s.empty() && ec == std::errc() && end == s.data() + s.size()) return whole;
    // Fractions and exponents land here: "2.9" gives 2, "-2.9" gives -2, "1e3" gives 1000, and
    // text that is no number gives 0.
    double d = std::trunc(DoubleValue());
    // As a double this literal rounds up to 2^63, one past the largest int64_t. Casting a value
    // outside the range is undefined, so both ends are cut off before the cast.
    constexpr double kLimit = 9223372036854775807.0;
    if (d >= kLimit) return std::numeric_limits<int64_t>::max();
    if (d <= -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

bool RemoteConfigValue::BooleanValue() const {
    std::string s(Trimmed(text_));
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Only "true", in any case, and "1" are true; "yes" and "1.0" are false.
    return s == "true" || s == "1";
}

}  // namespace engine

namespace sdk {

using namespace engine;

void LocalRemoteConfig::SetDefaults(const std::map<std::string, std::string>& defaults, std::function<void()> done) {
    // Replaces the whole set instead of merging, and takes effect before done is called.
    defaults_ = defaults;
    host_.After(
        0,
        [done = std::move(done)] {
            if (done) done();
        },
        weak_from_this());
}

void LocalRemoteConfig::Fetch(std::chrono::seconds cacheExpiration, std::function<void(const FetchResult&)> done) {
    const ServiceConfig& c = host_.config(service::kRemoteConfig);
    // A success 600 seconds old answers a request with an expiration of 3600 from the cache, while
    // an expiration of 0 fetches anew. After a failure, or with a fetch pending, the cache is not
    // used.
    bool cached = info_.lastFetchStatus == LastFetchStatus::Success && cacheExpiration.count() > 0 &&
                  Clock::Now() - info_.fetchTime < cacheExpiration;
    if (cached) {
        host_.After(
            0,
            [done = std::move(done)] {
                if (done) done(FetchResult{false, false, true, ""});
            },
            weak_from_this());
        return;
    }
    bool fails = c.Fails(failure::kFailFetch);
    info_.lastFetchStatus = LastFetchStatus::Pending;
    host_.After(
        c.Delay(delay::kFetch),
        [this, fails, done = std::move(done)] {
            FetchResult result;
            // The configuration is read again, so the values are those set when the answer
            // arrives, although failure was decided at the request.
            const ServiceConfig& c = host_.config(service::kRemoteConfig);
            if (fails) {
                // Values from an earlier fetch stay in fetched_ and can still be activated.
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = FetchFailureReason::Error;
                result.faulted = true;
                result.error = "The fetch failed (forced)";
            } else {
                info_.lastFetchStatus = LastFetchStatus::Success;
                info_.fetchTime = Clock::Now();
                fetched_ = c.values;
                result.completed = true;
            }
            if (done) done(result);
        },
        weak_from_this());
}

void LocalRemoteConfig::Activate(std::function<void(bool changed)> done) {
    bool changed = false;
    if (fetched_) {
        // The comparison must come before the move. The new set replaces the old one whole, so a
        // key it lacks falls back to its default. Without a new fetch, a second call reports no
        // change.
        changed = *fetched_ != active_;
        active_ = std::move(*fetched_);
        fetched_.reset();
    }
    host_.After(
        0,
        [changed, done = std::move(done)] {
            if (done) done(changed);
        },
        weak_from_this());
}

RemoteConfigValue LocalRemoteConfig::GetValue(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return {it->second, RemoteValueSource::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, RemoteValueSource::Default};
    return {};
}

std::vector<std::pair<std::string, RemoteConfigValue>> LocalRemoteConfig::AllValues() const {
    // Ordered by key, as the service lists them.
    std::map<std::string, RemoteConfigValue> all;
    // Defaults go in first so that active values overwrite them, matching the precedence in
    // GetValue.
    for (const auto& [k, v] : defaults_) all[k] = {v, RemoteValueSource::Default};
    for (const auto& [k, v] : active_) all[k] = {v, RemoteValueSource::Remote};
    return {all.begin(), all.end()};
}

}  // namespace sdk
