// The analytics layer: start-up with consent granted, the event of each ad kind, a paid impression
// to the analytics and attribution services, the game's events through the facade, the ad
// controller's rewarded ad and impressions, and the minute marks of a session.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/MyAdsFunctions.h"
#include "ads/OrvanAnalysisManager.h"
#include "ads/OrvanSessionAnalyticsManager.h"
#include "game/UIManager.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/sdk_analytics.h"
#include "platform/sdk_attribution.h"
#include "platform/sdk_crash.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "support/TestAds.h"
#include "support/TestWorld.h"

namespace {

using namespace engine;
using Value = std::variant<std::string, int64_t, double>;

// Keeps every event it is sent; answers the dependency check when the test says so.
class RecordingAnalytics final : public AnalyticsSdk {
public:
    // One logged event with its parameters in the order they were given, which the impression test
    // compares position by position.
    struct Sent {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };
    // Holds the callback instead of calling it, so a test can look at the state before the answer
    // and then choose the status through Answer. A second request would replace the first.
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override { pending = std::move(done); }
    void SetConsent(const std::map<AnalyticsConsentType, AnalyticsConsentStatus>& c) override { consent = c; }
    void SetAnalyticsCollectionEnabled(bool) override {}
    // Goes through the other overload, so plain events obey the throws switch and are recorded
    // too, with an empty parameter list.
    void LogEvent(const std::string& name) override { LogEvent(name, {}); }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override {
        // Throws before recording, so a failed event never shows up in sent.
        if (throws) throw std::runtime_error("analytics down");
        sent.push_back({name, parameters});
    }
    void SetUserProperty(const std::string&, const std::string&) override {}

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Sent& s : sent) out.push_back(s.name);
        return out;
    }
    // Delivers the status to the waiting callback once; with none waiting it does nothing.
    void Answer(DependencyStatus status) {
        auto done = std::move(pending);
        // A moved-from std::function has an unspecified value, so it is cleared explicitly. Doing
        // this before the call also keeps a new request made inside the callback from being wiped.
        pending = nullptr;
        if (done) done(status);
    }

    std::vector<Sent> sent;
    std::map<AnalyticsConsentType, AnalyticsConsentStatus> consent;
    std::function<void(DependencyStatus)> pending;
    bool throws = false;
};

// Session events and revenue reports go into separate lists, so the order within each is kept but
// not the order between the two.
class RecordingAttribution final : public AttributionSdk {
public:
    void Initialize(const std::string&, const std::string&) override {}
    void Start() override {}
    void TrackEvent(const std::string& name, const std::map<std::string, std::string>& parameters) override {
        events.push_back({name, parameters});
    }
    void TrackAdRevenue(const AdRevenueReport& report) override { revenue.push_back(report); }

    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
    std::vector<AdRevenueReport> revenue;
};

class AnalyticsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        // The base class runs first because Install puts its services into the world that is
        // current at that moment.
        WorldTest::SetUp();
        Install();
    }
    // Fresh recording services in the current world.
    void Install() {
        // AdConstants is reset together with the services, so a test that calls Install again also
        // starts from launch values.
        AdConstants::ResetForLaunch();
        // The fixture shares ownership with the Sdk, which lets a test read the records and change
        // throws while the game code uses the same object.
        analytics = std::make_shared<RecordingAnalytics>();
        attribution = std::make_shared<RecordingAttribution>();
        Sdk::SetAnalytics(analytics);
        Sdk::SetAttribution(attribution);
    }
    // Without an argument the manager gets an object of its own. Tests pass one when the manager
    // has to share it with other components or when the object's name matters.
    OrvanAnalysisManager& AddManager(GameObject* go = nullptr) {
        if (!go) go = &GameObject::Create("Analytics");
        return go->AddComponent<OrvanAnalysisManager>();
    }

    std::shared_ptr<RecordingAnalytics> analytics;
    std::shared_ptr<RecordingAttribution> attribution;
};

// ---- Start-up ----

TEST_F(AnalyticsTest, StartUpGrantsConsentTurnsOnCrashReportsAndRaisesItsEventOnceTheCheckAnswers) {
    // Switched off first, so that finding it on after the answer proves that start-up did it.
    Sdk::CrashReporter().SetCollectionEnabled(false);
    auto& manager = AddManager();
    int raised = 0;
    manager.OnPulseInitialized.AddListener(manager, [&] { ++raised; });
    Frame();
    const auto granted = AnalyticsConsentStatus::Granted;
    // Compares the whole map, so a missing consent type, an extra one or a denied one fails.
    // Consent is already set here although the dependency check has not been answered.
    EXPECT_EQ(analytics->consent, (std::map<AnalyticsConsentType, AnalyticsConsentStatus>{
                                      {AnalyticsConsentType::AdUserData, granted},
                                      {AnalyticsConsentType::AnalyticsStorage, granted},
                                      {AnalyticsConsentType::AdPersonalization, granted},
                                      {AnalyticsConsentType::AdStorage, granted}}));
    EXPECT_TRUE(Debug::LogContains("Checking Dependencies"));
    EXPECT_EQ(raised, 0) << "waits for the dependency check";
    EXPECT_FALSE(Sdk::CrashReporter().isCollectionEnabled());

    analytics->Answer(DependencyStatus::Available);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(manager.pulseInitialized());
    EXPECT_TRUE(Sdk::CrashReporter().isCollectionEnabled());
    EXPECT_TRUE(Debug::LogContains("Pulse Initialized Successfully"));
    Run(1.0f);
    EXPECT_EQ(raised, 1) << "start-up runs once";
}

TEST_F(AnalyticsTest, AFailedCheckIsLoggedStillEndsStartUpAndLeavesTheEventsFlowing) {
    auto& manager = AddManager();
    int raised = 0;
    manager.OnPulseInitialized.AddListener(manager, [&] { ++raised; });
    Frame();
    // A failed check differs from a successful one only in the logged message here: the event is
    // still raised, crash collection is switched on and ad events go out.
    analytics->Answer(DependencyStatus::UnavailableMissing);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(Debug::LogContains("Pulse Initialization Failed"));
    EXPECT_FALSE(Debug::LogContains("Pulse Initialized Successfully"));
    EXPECT_TRUE(Sdk::CrashReporter().isCollectionEnabled());
    manager.AdAnalysis(AdController::AdType::REWARDED);
    EXPECT_EQ(analytics->Names(), std::vector<std::string>{"ad_rewarded"});
}

TEST_F(AnalyticsTest, ASecondManagerRemovesItselfAndStartsNothing) {
    auto& first = AddManager();
    GameObject& other = GameObject::Create("Another");
    AddManager(&other);
    Run(0.1f);
    EXPECT_EQ(OrvanAnalysisManager::Instance.get(), &first);
    // The second manager takes its whole object with it, not just the component.
    EXPECT_EQ(FindByName("Another"), nullptr);
    // Answer does nothing without a waiting callback, so this makes sure that there is a request
    // to answer.
    ASSERT_TRUE(analytics->pending);
    analytics->Answer(DependencyStatus::Available);
    EXPECT_FALSE(analytics->pending) << "one dependency check, the first manager's";
}

// ---- Ad events ----

TEST_F(AnalyticsTest, EachAdKindSendsItsOwnEventAndOnlyWhileSending) {
    using A = AdController::AdType;
    using B = AdController::BannerAdTypes;
    // One row for each kind of ad. The value 8 cast to AdType and IDLE_NATIVE have an empty name
    // because they must send nothing, and the last row uses the overload that takes the event's
    // name as text.
    struct Case {
        std::function<void(OrvanAnalysisManager&)> send;
        const char* name;  // "" sends nothing
    } cases[] = {
        {[](auto& m) { m.AdAnalysis(A::STATIC); }, "ad_static"},
        {[](auto& m) { m.AdAnalysis(A::INTERSTITIAL); }, "ad_interstitial"},
        {[](auto& m) { m.AdAnalysis(A::REWARDED); }, "ad_rewarded"},
        {[](auto& m) { m.AdAnalysis(A::REWARDED_INTERSTITIAL); }, "ad_rewarded_interstitial"},
        {[](auto& m) { m.AdAnalysis(A::NO_AD); }, "ad_no_reward"},
        {[](auto& m) { m.AdAnalysis(A::OPEN_AD); }, "ad_app_open"},
        {[](auto& m) { m.AdAnalysis(A::OPEN_AD_MAX); }, "ad_app_open_max"},
        {[](auto& m) { m.AdAnalysis(A::INTERSTITIAL_LIMITED); }, "ad_limited_interstitial"},
        {[](auto& m) { m.AdAnalysis(static_cast<A>(8)); }, ""},
        {[](auto& m) { m.AdAnalysis(B::BANNER); }, "ad_banner"},
        {[](auto& m) { m.AdAnalysis(B::ADAPTIVE); }, "ad_adaptive_banner"},
        {[](auto& m) { m.AdAnalysis(B::NATIVE); }, "ad_native"},
        {[](auto& m) { m.AdAnalysis(B::IDLE_NATIVE); }, ""},
        {[](auto& m) { m.AdAnalysis(std::string("ad_custom")); }, "ad_custom"},
    };
    auto& manager = AddManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one manager and one recorder, so both the list and the gate are put back
        // before each row.
        analytics->sent.clear();
        manager.sendAnalytics = true;
        c.send(manager);
        // Tests the first character: for "" it is the terminating zero, which gives an empty list
        // of expected events.
        const std::vector<std::string> expected =
            *c.name ? std::vector<std::string>{c.name} : std::vector<std::string>{};
        EXPECT_EQ(analytics->Names(), expected);
        if (!analytics->sent.empty()) {
            EXPECT_TRUE(analytics->sent[0].parameters.empty());
        }
        // The same send is repeated with the gate closed. The list is not cleared in between, so
        // it must still hold exactly what the first send left.
        manager.sendAnalytics = false;
        c.send(manager);
        EXPECT_EQ(analytics->Names(), expected) << "nothing more with sendAnalytics clear";
    }
}

// AdAnalysis catches the service's exception and logs its text, while PulseEvent lets it through
// to the caller. Code that calls PulseEvent has to be ready for that.
TEST_F(AnalyticsTest, AFailingServiceIsCaughtInAnAdEventButNotInAGameEvent) {
    auto& manager = AddManager();
    analytics->throws = true;
    EXPECT_NO_THROW(manager.AdAnalysis(AdController::AdType::INTERSTITIAL));
    EXPECT_TRUE(Debug::LogContains("Exception is: analytics down"));
    EXPECT_THROW(manager.PulseEvent("Tutorial_Box_Picked"), std::runtime_error) << "its callers guard it";
}

// ---- Paid impressions ----

ImpressionData Impression(std::optional<double> revenue) {
    // Every text field differs, so a value that ends up in the wrong parameter is noticed. Passing
    // nullopt as revenue makes an unpaid impression.
    ImpressionData d;
    d.adNetwork = "SomeNetwork";
    d.adUnit = "REWARDED_VIDEO";
    d.instanceName = "Bidding";
    d.revenue = revenue;
    return d;
}

TEST_F(AnalyticsTest, APaidImpressionSendsItsSixParametersInOrderAndItsRevenueToAttribution) {
    auto& manager = AddManager();
    const ImpressionData d = Impression(0.25);
    manager.PaidAdAnalytics(&d);
    ASSERT_EQ(analytics->Names(), std::vector<std::string>{"ad_impression"});
    // ad_unit_name comes from adUnit and ad_format from instanceName. The platform and the
    // currency are not in the impression built above; the manager supplies them.
    const std::vector<std::pair<std::string, Value>> expected = {{"ad_platform", std::string("Relay")},
                                                                 {"ad_source", std::string("SomeNetwork")},
                                                                 {"ad_unit_name", std::string("REWARDED_VIDEO")},
                                                                 {"ad_format", std::string("Bidding")},
                                                                 {"currency", std::string("USD")},
                                                                 {"value", 0.25}};
    const auto& params = analytics->sent[0].parameters;
    // Stops on a length mismatch, because the loop indexes params by the expected size.
    ASSERT_EQ(params.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(params[i].name, expected[i].first);
        // Variants are equal only when they hold the same alternative, so a revenue sent as text
        // or as an integer fails even if it reads the same. 0.25 is exact in binary, so no
        // tolerance is needed.
        EXPECT_EQ(params[i].value, expected[i].second) << params[i].name;
    }
    ASSERT_EQ(attribution->revenue.size(), 1u);
    const AdRevenueReport& r = attribution->revenue[0];
    EXPECT_EQ(r.monetizationNetwork, "SomeNetwork");
    EXPECT_EQ(r.mediationNetwork, OrvanAnalysisManager::kAttributionMediationCode);
    EXPECT_DOUBLE_EQ(r.revenue, 0.25);
    EXPECT_EQ(r.currency, "USD");
    // The unit and the format have no field of their own in the checks above; they travel in this
    // map, which must hold nothing else.
    EXPECT_EQ(r.additionalParameters,
              (std::map<std::string, std::string>{{"ad_unit_name", "REWARDED_VIDEO"}, {"ad_format", "Bidding"}}));
}

TEST_F(AnalyticsTest, AnImpressionWithoutRevenueSendsNothingAndAClearGateKeepsOnlyTheRevenueReport) {
    auto& manager = AddManager();
    // Two ways to have no revenue: an impression whose optional is empty, and no impression at
    // all. Both must return before either service is called.
    const ImpressionData unpaid = Impression(std::nullopt);
    manager.PaidAdAnalytics(&unpaid);
    manager.PaidAdAnalytics(nullptr);
    EXPECT_TRUE(analytics->sent.empty());
    EXPECT_TRUE(attribution->revenue.empty());

    // Both lists are still empty at this point, so the counts below belong to the paid impression
    // alone.
    manager.sendAnalytics = false;
    const ImpressionData paid = Impression(0.5);
    manager.PaidAdAnalytics(&paid);
    EXPECT_TRUE(analytics->sent.empty()) << "the analytics event is gated";
    EXPECT_EQ(attribution->revenue.size(), 1u) << "the revenue report is not";
}

// ---- Through the facade and the controller ----

TEST_F(AnalyticsTest, TheGamesEventsGoThroughTheManagerAndReachTheServiceWithoutOne) {
    auto& ads = GameObject::Create("Facade").AddComponent<MyAdsFunctions>();
    // No manager exists yet, so this event shows that the facade reaches the service without one.
    ads.PulseEvent("videoOne_skipped");
    auto& manager = AddManager();
    manager.sendAnalytics = false;  // the game's events are not gated
    ads.PulseEvent("Tutorial_Shop_Open");
    EXPECT_EQ(analytics->Names(), (std::vector<std::string>{"videoOne_skipped", "Tutorial_Shop_Open"}));
    EXPECT_TRUE(Debug::LogContains("PulseEvent Tutorial_Shop_Open"));
}

TEST_F(AnalyticsTest, TheThirdFifthAndSeventhLevelsReachedSendTheLevelStartToTheAttributionService) {
    GameObject::Create("Facade").AddComponent<MyAdsFunctions>();
    auto& hud = GameObject::Create("HUD").AddComponent<UIManager>();
    Frame();
    Debug::ClearRecorded();
    for (int i = 0; i < 8; ++i) {
        Settings::SetFloat("XP", 1e6f);
        hud.IncreaseFillAmount();
    }
    EXPECT_EQ(Settings::GetInt(MyAdsFunctions::AppOpenLevelWinCounterString), 8);
    EXPECT_TRUE(Debug::LogContains("Total Levels Win = 1"));
    EXPECT_TRUE(Debug::LogContains("Total Levels Win = 8"));
    using Sent = std::pair<std::string, std::map<std::string, std::string>>;
    const std::vector<Sent> expected = {{"Event_", {{"Tracer_Level_Num_3_Start_", "3"}}},
                                        {"Event_", {{"Tracer_Level_Num_5_Start_", "5"}}},
                                        {"Event_", {{"Tracer_Level_Num_7_Start_", "7"}}}};
    EXPECT_EQ(attribution->events, expected);
    EXPECT_TRUE(Debug::LogContains("Event_Tracer_Level_Num_5_Start"));
}

TEST_F(AnalyticsTest, ARewardedAdShownSendsItsEventThenItsPaidImpression) {
    MyAdsFunctions& ads = testing_support::InstallTestAds();
    // The manager sits on the same object as the ads facade.
    AddManager(&ads.gameObject());
    // Called again after InstallTestAds, so these recorders are the services in place when the ad
    // is shown.
    Install();
    // The configuration is copied, given a revenue for each impression and handed back whole.
    // Changing the copy alone would have no effect.
    sdk::SdkConfig config = sdk::SdkService::Of().config();
    config.Of(sdk::service::kMediation).revenuePerImpression = 0.002;
    sdk::SdkService::Of().Configure(std::move(config));
    // Time passes before the request and again after it, since the ad's events are not expected at
    // the moment of the call.
    Run(1.0f);
    ads.ShowRewardedAd();
    Run(4.0f);
    // The order matters: the event for showing the ad comes first, then the impression with its
    // revenue.
    EXPECT_EQ(analytics->Names(), (std::vector<std::string>{"ad_rewarded", "ad_impression"}));
    ASSERT_EQ(analytics->sent.size(), 2u);
    // The revenue is the last of the impression's parameters, hence back(). It must arrive
    // unrounded, as the comparison is exact.
    EXPECT_EQ(analytics->sent[1].parameters.back().value, Value(0.002));
    ASSERT_EQ(attribution->revenue.size(), 1u);
    EXPECT_DOUBLE_EQ(attribution->revenue[0].revenue, 0.002);
}

TEST_F(AnalyticsTest, WithoutAManagerTheRewardedAdStillPaysAndNoAdEventIsSent) {
    MyAdsFunctions& ads = testing_support::InstallTestAds();
    Install();
    int rewards = 0;
    AdController::gaveRewardMethod.AddListener(ads, [&] { ++rewards; });
    Run(1.0f);
    ads.ShowRewardedAd();
    Run(4.0f);
    EXPECT_EQ(rewards, 1);
    // The reward does not depend on the manager, but both the ad event and the revenue report do,
    // so neither service records anything.
    EXPECT_TRUE(analytics->sent.empty());
    EXPECT_TRUE(attribution->revenue.empty());
}

// ---- Minute marks ----

class SessionTimingTest : public AnalyticsTest {
protected:
    OrvanSessionAnalyticsManager& AddTimer() {
        return GameObject::Create("Session").AddComponent<OrvanSessionAnalyticsManager>();
    }
    // Lists the mark texts in the order they were sent, checking each event's name on the way. The
    // event's name is also the key of its parameter, as in SESSION with Session_1_Minutes.
    std::vector<std::string> SessionEvents() const {
        std::vector<std::string> out;
        for (auto& [name, params] : attribution->events) {
            EXPECT_EQ(name, OrvanSessionAnalyticsManager::kSessionEvent);
            auto it = params.find(OrvanSessionAnalyticsManager::kSessionEvent);
            // An event without the parameter becomes an empty text, so the caller's comparison
            // fails instead of the end iterator being dereferenced.
            out.push_back(it == params.end() ? "" : it->second);
        }
        return out;
    }
};

TEST_F(SessionTimingTest, TheOneMinuteMarkGoesOutOnceAfterSixtyOneAndAHalfSeconds) {
    AddManager();
    auto& timer = AddTimer();
    timer.for1minutes = true;
    int raised = 0;
    OrvanSessionAnalyticsManager::on1minuteMethod.AddListener(timer, [&] { ++raised; });
    // The two runs bracket the mark: nothing at 61.3 s, and the event by 61.8 s.
    Run(61.3f);
    EXPECT_TRUE(analytics->sent.empty()) << "not before the 61st second of counting";
    Run(0.5f);
    EXPECT_EQ(analytics->Names(), std::vector<std::string>{"Session_1_Minutes"});
    EXPECT_EQ(SessionEvents(), std::vector<std::string>{"Session_1_Minutes"});
    EXPECT_EQ(timer.currentMinutes, 1);
    EXPECT_EQ(raised, 1);
    // Brings the total to 261.8 s, past the second, third and fourth minutes, whose flags were
    // never set. The coarser step of 0.1 s keeps the long run cheap.
    Run(200.0f, 0.1f);
    EXPECT_EQ(analytics->sent.size(), 1u) << "the other marks' flags are clear";
}

TEST_F(SessionTimingTest, AllMarksUpToTwentyMinutesAndNoneAfterInRealTime) {
    AddManager();
    auto& timer = AddTimer();
    timer.SetAllMarks(true);
    // With scaled time stopped, the marks can appear only if the timer counts unscaled time.
    Time::timeScale = 0.0f;  // a paused game still counts its session
    // 25 minutes are 1500 s, or 15000 steps of 0.1 s.
    Run(25.0f * 60.0f, 0.1f);
    // timeScale is shared static state, so it is put back once the run is over.
    Time::timeScale = 1.0f;
    const std::vector<std::string> expected = {"Session_1_Minutes",  "Session_2_Minutes", "Session_3_Minutes",
                                               "Session_4_Minutes",  "Session_5_Minutes", "Session_10_Minutes",
                                               "Session_15_Minutes", "Session_20_Minutes"};
    EXPECT_EQ(analytics->Names(), expected);
    EXPECT_EQ(SessionEvents(), expected);
    // Holds the last mark reached and not the minutes elapsed, so it stays at 20 after a run of 25
    // minutes.
    EXPECT_EQ(timer.currentMinutes, 20);
    EXPECT_EQ(OrvanSessionAnalyticsManager::Name(OrvanSessionAnalyticsManager::SessionThreshold::Session_25_Minutes),
              "Session_25_Minutes");
}

TEST_F(SessionTimingTest, NoMarkIsEverSentWhenTheManagerIsMissingAtTheStart) {
    auto& timer = AddTimer();
    // All flags are set, so a missing mark can only be due to the missing manager.
    timer.SetAllMarks(true);
    // The timer looks for the manager at its start and gives up when there is none. One added
    // later does not revive it, so the manager has to exist before the timer starts.
    Run(1.0f);
    EXPECT_TRUE(Debug::LogContains("OrvanAnalysisManager instance is null"));
    AddManager();  // too late for this run
    // Long enough for the one-minute and two-minute marks, had the timer been counting.
    Run(130.0f, 0.1f);
    EXPECT_TRUE(analytics->sent.empty());
    EXPECT_TRUE(attribution->events.empty());
}

TEST_F(SessionTimingTest, AMarkIsHeldBackWhileNotSendingAndAFailingServiceIsCaught) {
    auto& manager = AddManager();
    auto& timer = AddTimer();
    timer.for1minutes = timer.for2minutes = true;
    manager.sendAnalytics = false;
    // The one-minute mark falls within these 62 s while the gate is closed. It is dropped and not
    // queued, as the list further down holds only the second mark.
    Run(62.0f, 0.1f);
    EXPECT_TRUE(attribution->events.empty());
    manager.sendAnalytics = true;
    analytics->throws = true;
    // The total is now 123 s, which takes in the two-minute mark.
    Run(61.0f, 0.1f);
    // Attribution receives the mark although analytics threw, so a failure of one service does not
    // stop the other.
    EXPECT_EQ(SessionEvents(), std::vector<std::string>{"Session_2_Minutes"});
    EXPECT_TRUE(Debug::LogContains("Exception is: analytics down"));
    // The count moves on even when the analytics event fails.
    EXPECT_EQ(timer.currentMinutes, 2);
}

TEST_F(SessionTimingTest, TheDumpShowsTheStartUpTheGateAndTheLastMarkReached) {
    // The loop below finds the object by this name. Both components sit on it, so their state
    // appears in a single scene entry.
    GameObject& go = GameObject::Create("Ads");
    AddManager(&go);
    go.AddComponent<OrvanSessionAnalyticsManager>().for1minutes = true;
    Run(1.0f);
    // The answer is what turns started to true in the dump; without it the check would stay
    // pending.
    analytics->Answer(DependencyStatus::Available);
    Run(61.0f, 0.1f);
    const Json::Value scene = DescribeScene();
    // Points into scene, which therefore has to stay alive and unchanged while the pointer is
    // used.
    const Json::Value* ads = nullptr;
    for (const Json::Value& o : scene)
        if (o.value("name", "") == "Ads") ads = &o;
    // Stops the test before the pointer is dereferenced, and prints the scene to show what was
    // there instead.
    ASSERT_NE(ads, nullptr) << scene.dump();
    EXPECT_EQ((*ads)["analytics"], (Json::Value{{"sendAnalytics", true}, {"started", true}}));
    EXPECT_EQ((*ads)["sessionMinutes"], 1);
}

}  // namespace
