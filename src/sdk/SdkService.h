#pragma once
// The world's outside services: the local stand-ins behind the platform's SDK headers, their
// configuration, the queue of their answers and the journals they append to.
//
// Answers arrive on the main thread after their delay in real time, in the frame's step of
// the tweens (after the routines), whatever Time::timeScale is: an ad or a review dialog stops
// game time but not its own countdown. An answer that throws is logged and the others go on.
// Fill draws come from a generator of the service's own, seeded from the world's seed, so
// they neither shift nor are shifted by the game's Random.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/World.h"
#include "platform/json.h"
#include "platform/sdk_adnetwork.h"
#include "platform/sdk_analytics.h"
#include "platform/sdk_attribution.h"
#include "platform/sdk_consent.h"
#include "platform/sdk_crash.h"
#include "platform/sdk_mediation.h"
#include "platform/sdk_remoteconfig.h"
#include "platform/sdk_review.h"
#include "sdk/JsonLines.h"
#include "sdk/SdkConfig.h"

namespace sdk {

// The journals in the persistent data folder.
inline constexpr const char* kAnalyticsJournal = "analytics.jsonl";
inline constexpr const char* kAttributionJournal = "attribution.jsonl";
inline constexpr const char* kCrashJournal = "crash.jsonl";

class SdkService final : public engine::EngineService {
public:
    // `world` null: a service with no world, whose answers never arrive (calls made with no world running).
    explicit SdkService(engine::World* world);
    ~SdkService() override;

    // The front end adds the service to its world, after the engine's own (the engine knows only
    // the platform's SDK headers): world.AddService<sdk::SdkService>(&world).
    // The service of the current world, or the one with no world when none runs or the world was
    // made without it (logged).
    static SdkService& Of();

    // The configuration: read from DefaultConfigPath() at its first use, unless set before.
    const SdkConfig& config();
    const ServiceConfig& config(std::string_view serviceName) { return config().Of(serviceName); }
    // Replaces the configuration; the calls made from here on follow it.
    void Configure(SdkConfig config);

    // Runs `fn` on the main thread after `seconds` of real time, at the earliest in the next
    // run of the answers; skipped when `owner` is given and has gone by then.
    void After(double seconds, std::function<void()> fn, std::weak_ptr<void> owner = {});
    size_t pendingAnswers() const { return answers_.size(); }
    // Stops or restarts the game's time (a full-screen ad that pauses the game).
    void HoldGameTime(bool held) {
        if (world_) world_->HoldGameTime(held);
    }

    // True with the chance given (0 .. 1), from the service's own generator. Every call draws.
    bool Draw(double chance);

    // Appends {"time", "service", "call", "parameters"} to a journal of the persistent data
    // folder; nothing when there is no data folder.
    void Record(const std::string& journal, const std::string& serviceName, const std::string& call,
                engine::Json::Value parameters);

    // The SDKs, created at their first use. Installing null puts a new local stand-in back.
    engine::MediationSdk& mediation();
    engine::AdNetworkSdk& adNetwork();
    engine::ConsentSdk& consent();
    engine::AnalyticsSdk& analytics();
    engine::CrashReporterSdk& crashReporter();
    engine::RemoteConfigSdk& remoteConfig();
    engine::AttributionSdk& attribution();
    engine::ReviewSdk& review();
    void SetMediation(std::shared_ptr<engine::MediationSdk> sdk) { mediation_ = std::move(sdk); }
    void SetAdNetwork(std::shared_ptr<engine::AdNetworkSdk> sdk) { adNetwork_ = std::move(sdk); }
    void SetConsent(std::shared_ptr<engine::ConsentSdk> sdk) { consent_ = std::move(sdk); }
    void SetAnalytics(std::shared_ptr<engine::AnalyticsSdk> sdk) { analytics_ = std::move(sdk); }
    void SetCrashReporter(std::shared_ptr<engine::CrashReporterSdk> sdk) { crash_ = std::move(sdk); }
    void SetRemoteConfig(std::shared_ptr<engine::RemoteConfigSdk> sdk) { remoteConfig_ = std::move(sdk); }
    void SetAttribution(std::shared_ptr<engine::AttributionSdk> sdk) { attribution_ = std::move(sdk); }
    void SetReview(std::shared_ptr<engine::ReviewSdk> sdk) { review_ = std::move(sdk); }

    void AfterRoutines(float dt) override;
    // The second network's application-state notifier reports the pause as a state change.
    void OnApplicationPause(bool paused) override;

private:
    struct Answer {
        double due;
        std::function<void()> fn;
        std::weak_ptr<void> owner;
        bool owned;
    };

    double Now() const;

    engine::World* world_;
    SdkConfig config_;
    bool configured_ = false;
    std::vector<Answer> answers_;  // by due time, then in the order they were made
    std::mt19937_64 random_;
    std::string dataFolder_;
    std::map<std::string, std::unique_ptr<JsonLines>> journals_;

    std::shared_ptr<engine::MediationSdk> mediation_;
    std::shared_ptr<engine::AdNetworkSdk> adNetwork_;
    std::shared_ptr<engine::ConsentSdk> consent_;
    std::shared_ptr<engine::AnalyticsSdk> analytics_;
    std::shared_ptr<engine::CrashReporterSdk> crash_;
    std::shared_ptr<engine::RemoteConfigSdk> remoteConfig_;
    std::shared_ptr<engine::AttributionSdk> attribution_;
    std::shared_ptr<engine::ReviewSdk> review_;
};

}  // namespace sdk
