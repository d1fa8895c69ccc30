#include "sdk/SdkService.h"

#include <algorithm>
#include <exception>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/sdk_config.h"
#include "sdk/LocalAdNetwork.h"
#include "sdk/LocalAnalytics.h"
#include "sdk/LocalAttribution.h"
#include "sdk/LocalConsent.h"
#include "sdk/LocalCrashReporter.h"
#include "sdk/LocalMediation.h"
#include "sdk/LocalRemoteConfig.h"
#include "sdk/LocalReview.h"

namespace sdk {

namespace {

// Answers due within this much of now count as due (frame times add up in floats).
constexpr double kDueSlack = 1e-6;

// Mixes the world's seed so the service's draws differ from the game's under the same seed.
uint64_t ServiceSeed(uint64_t seed) {
    // Unsigned arithmetic wraps around, and each step can be undone (an addition, xors with a
    // right shift, products with odd numbers), so two different seeds cannot give the same result.
    uint64_t z = seed + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

// Without a world the seed is a fixed 1 and the data folder stays empty, which is what makes
// Record do nothing.
SdkService::SdkService(engine::World* world)
    : world_(world),
      random_(ServiceSeed(world ? world->options().seed : 1)),
      dataFolder_(world ? engine::Files::PersistentDataPath() : std::string()) {}

SdkService::~SdkService() = default;

SdkService& SdkService::Of() {
    if (engine::World* w = engine::World::Current())
        if (SdkService* s = w->FindService<SdkService>()) return *s;
    engine::Debug::LogError(
        "SDK: called with no world running, or one made without the SDK service; it will not answer");
    static SdkService detached(nullptr);
    return detached;
}

const SdkConfig& SdkService::config() {
    if (!configured_) {
        config_ = LoadConfig(DefaultConfigPath());
        // Set whatever LoadConfig met: a missing file gives the defaults, and it is not tried
        // again at the next call.
        configured_ = true;
    }
    return config_;
}

void SdkService::Configure(SdkConfig config) {
    config_ = std::move(config);
    // Keeps config() from loading the file over the configuration just set. References obtained
    // from config(name) must not be kept across this call, as the maps behind them are replaced.
    configured_ = true;
}

void SdkService::OnApplicationPause(bool paused) {
    adNetwork().onAppStateChanged.Invoke(paused ? engine::AppState::Background : engine::AppState::Foreground);
}

double SdkService::Now() const {
    return world_ ? world_->realTime() : 0.0;
}

void SdkService::After(double seconds, std::function<void()> fn, std::weak_ptr<void> owner) {
    if (!world_ || !fn) return;
    // An empty weak_ptr later reports expired() just like one whose owner is gone. This flag tells
    // them apart, so that answers without an owner are not skipped.
    bool owned = owner.lock() != nullptr;
    Answer a{Now() + std::max(0.0, seconds), std::move(fn), std::move(owner), owned};
    // upper_bound finds the place behind equal due times: with answers due at 1.0, 2.0 and 2.0, a
    // new one for 2.0 goes last. AfterRoutines relies on this order.
    auto at = std::upper_bound(answers_.begin(), answers_.end(), a.due,
                               [](double due, const Answer& other) { return due < other.due; });
    answers_.insert(at, std::move(a));
}

bool SdkService::Draw(double chance) {
    // The shift leaves 53 bits, as many as a double holds exactly, so no rounding can reach 1. A
    // chance of 0 therefore never succeeds and a chance of 1 always does.
    double u = static_cast<double>(random_() >> 11) * 0x1.0p-53;  // 0 <= u < 1
    return u < chance;
}

void SdkService::Record(const std::string& journal, const std::string& serviceName, const std::string& call,
                        engine::Json::Value parameters) {
    if (dataFolder_.empty()) return;
    auto& file = journals_[journal];
    // One writer per journal name, made at the first record and reused from then on.
    if (!file) file = std::make_unique<JsonLines>(dataFolder_ + "/" + journal);
    engine::Json::Value line = engine::Json::Value::object();
    line["time"] = UtcTimestamp();
    line["service"] = serviceName;
    line["call"] = call;
    // A null becomes an empty object, so a line has the same four members whether or not the call
    // had parameters.
    line["parameters"] = parameters.is_null() ? engine::Json::Value::object() : std::move(parameters);
    file->Append(line);
}

void SdkService::AfterRoutines(float /*dt*/) {
    // With an answer due at 1.0 and a clock at 0.9999995, the slack brings now to 1.0000005 and
    // the answer runs in this frame.
    const double now = Now() + kDueSlack;
    size_t due = 0;
    while (due < answers_.size() && answers_[due].due <= now) ++due;
    if (due == 0) return;
    // Answers made while these run wait for the next frame, even with no delay.
    std::vector<Answer> batch(std::make_move_iterator(answers_.begin()),
                              std::make_move_iterator(answers_.begin() + static_cast<std::ptrdiff_t>(due)));
    // The due answers leave the queue before any of them runs, because an answer may call After,
    // whose insert would disturb a loop over answers_ itself.
    answers_.erase(answers_.begin(), answers_.begin() + static_cast<std::ptrdiff_t>(due));
    for (Answer& a : batch) {
        // Checked right before each call, so an answer is also skipped when an earlier one of the
        // same batch released its owner.
        if (a.owned && a.owner.expired()) continue;
        try {
            a.fn();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("Exception is: ") + e.what());
        } catch (...) {
            engine::Debug::LogError("Exception is: unknown");
        }
    }
}

engine::MediationSdk& SdkService::mediation() {
    if (!mediation_) mediation_ = std::make_shared<LocalMediation>(*this);
    return *mediation_;
}
engine::AdNetworkSdk& SdkService::adNetwork() {
    if (!adNetwork_) adNetwork_ = std::make_shared<LocalAdNetwork>(*this);
    return *adNetwork_;
}
engine::ConsentSdk& SdkService::consent() {
    if (!consent_) consent_ = std::make_shared<LocalConsent>(*this);
    return *consent_;
}
engine::AnalyticsSdk& SdkService::analytics() {
    if (!analytics_) analytics_ = std::make_shared<LocalAnalytics>(*this);
    return *analytics_;
}
engine::CrashReporterSdk& SdkService::crashReporter() {
    if (!crash_) crash_ = std::make_shared<LocalCrashReporter>(*this);
    return *crash_;
}
engine::RemoteConfigSdk& SdkService::remoteConfig() {
    if (!remoteConfig_) remoteConfig_ = std::make_shared<LocalRemoteConfig>(*this);
    return *remoteConfig_;
}
engine::AttributionSdk& SdkService::attribution() {
    if (!attribution_) attribution_ = std::make_shared<LocalAttribution>(*this);
    return *attribution_;
}
engine::ReviewSdk& SdkService::review() {
    if (!review_) review_ = std::make_shared<LocalReview>(*this);
    return *review_;
}

}  // namespace sdk

// ---- The platform's accessors ----

namespace engine::Sdk {

// This function and those below look up the service at each call, so they follow a change of
// world. What is installed while no world runs goes to the detached service, not to a world
// started later.
MediationSdk& Mediation() {
    return sdk::SdkService::Of().mediation();
}
void SetMediation(std::shared_ptr<MediationSdk> s) {
    sdk::SdkService::Of().SetMediation(std::move(s));
}
AdNetworkSdk& AdNetwork() {
    return sdk::SdkService::Of().adNetwork();
}
void SetAdNetwork(std::shared_ptr<AdNetworkSdk> s) {
    sdk::SdkService::Of().SetAdNetwork(std::move(s));
}
ConsentSdk& Consent() {
    return sdk::SdkService::Of().consent();
}
void SetConsent(std::shared_ptr<ConsentSdk> s) {
    sdk::SdkService::Of().SetConsent(std::move(s));
}
AnalyticsSdk& Analytics() {
    return sdk::SdkService::Of().analytics();
}
void SetAnalytics(std::shared_ptr<AnalyticsSdk> s) {
    sdk::SdkService::Of().SetAnalytics(std::move(s));
}
CrashReporterSdk& CrashReporter() {
    return sdk::SdkService::Of().crashReporter();
}
void SetCrashReporter(std::shared_ptr<CrashReporterSdk> s) {
    sdk::SdkService::Of().SetCrashReporter(std::move(s));
}
RemoteConfigSdk& RemoteConfig() {
    return sdk::SdkService::Of().remoteConfig();
}
void SetRemoteConfig(std::shared_ptr<RemoteConfigSdk> s) {
    sdk::SdkService::Of().SetRemoteConfig(std::move(s));
}
AttributionSdk& Attribution() {
    return sdk::SdkService::Of().attribution();
}
void SetAttribution(std::shared_ptr<AttributionSdk> s) {
    sdk::SdkService::Of().SetAttribution(std::move(s));
}
ReviewSdk& Review() {
    return sdk::SdkService::Of().review();
}
void SetReview(std::shared_ptr<ReviewSdk> s) {
    sdk::SdkService::Of().SetReview(std::move(s));
}

// The first of the list, so ["a", "b"] gives a. An unknown name and an empty list both give an
// empty text.
std::string Identifier(const std::string& serviceName, const std::string& name) {
    auto ids = Identifiers(serviceName, name);
    return ids.empty() ? std::string() : ids.front();
}
std::vector<std::string> Identifiers(const std::string& serviceName, const std::string& name) {
    // config() returns a const SdkConfig, so an unknown service reads as the shared empty
    // configuration and no entry is added. The list is returned as a copy and stays valid after
    // Configure.
    const auto& ids = sdk::SdkService::Of().config(serviceName).ids;
    auto it = ids.find(name);
    return it == ids.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace engine::Sdk
