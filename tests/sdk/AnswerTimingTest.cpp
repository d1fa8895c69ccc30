// When the stand-ins answer: after their configured delays in real time, whatever the time
// scale, on the main thread, and never inside the call that asked.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/log.h"
#include "platform/random.h"
#include "platform/sdk_config.h"
#include "platform/time.h"
#include "sdk/LocalAdNetwork.h"
#include "sdk/LocalConsent.h"
#include "sdk/LocalMediation.h"
#include "sdk/SdkFixture.h"

namespace {

using namespace engine;
using sdk::LocalMediation;

constexpr double kStep = 1.0 / 60.0;

// Adds the ad set-up, the timing check and a full set of rewarded listeners to the SDK fixture.
// The listeners also keep the last placement and revenue they were given.
class AnswerTimingTest : public testing_support::SdkTest {
protected:
    // Distinct delays, so that one taken for another shows.
    void ConfigureAds(double fill = 1.0) {
        Configure([fill](sdk::SdkConfig& c) {
            for (const char* name : {sdk::service::kMediation, sdk::service::kAdNetwork}) {
                auto& s = c.Of(name);
                // The share of ad loads that find an ad: at 1 every load succeeds, at 0 none does.
                s.fill = fill;
                s.delays = {{sdk::delay::kInitialize, 0.25}, {sdk::delay::kLoad, 0.75}, {sdk::delay::kShow, 2.0}};
                s.revenuePerImpression = 0.004;
            }
            c.Of(sdk::service::kMediation).ids["appKey"] = {"test-app-key"};
        });
    }
    // Answers are handed out once a frame, so one due at 0.25 may come up to about 0.267 but never
    // before 0.25. A label that was never heard has a negative time and fails the lower bound; the
    // small margin only absorbs rounding.
    void ExpectAt(const std::string& what, double seconds) {
        double t = When(what);
        EXPECT_GE(t + 1e-6, seconds) << what << " came early";
        EXPECT_LE(t, seconds + kStep + 1e-6) << what << " came late (or never: " << t << ")";
    }
    // Has to be called before Initialize, so that the first answers are heard too, and once for
    // each new world.
    void ListenToRewarded() {
        MediationSdk& m = Sdk::Mediation();
        m.onSdkInitialized.AddListener([this] { Note("initialized"); });
        m.onRewardedAvailable.AddListener([this](const MediationAdInfo&) { Note("available"); });
        m.onRewardedUnavailable.AddListener([this] { Note("unavailable"); });
        m.onRewardedOpened.AddListener([this](const MediationAdInfo&) { Note("opened"); });
        m.onRewardedReceivedReward.AddListener([this](const MediationReward& r, const MediationAdInfo&) {
            Note("reward");
            rewardedPlacement = r.placementName;
        });
        // The code becomes part of the label, so a forced failure can be told from any other
        // failed show.
        m.onRewardedShowFailed.AddListener(
            [this](const MediationError& e, const MediationAdInfo&) { Note("show failed " + std::to_string(e.code)); });
        m.onRewardedClosed.AddListener([this](const MediationAdInfo&) { Note("closed"); });
        m.onImpressionDataReady.AddListener([this](const ImpressionData& d) {
            Note("impression " + d.format);
            // An impression without revenue becomes -1, which no configured revenue matches.
            revenue = d.revenue.value_or(-1);
        });
    }

    std::string rewardedPlacement;
    double revenue = 0;
};

TEST_F(AnswerTimingTest, ARewardedAdLoadsShowsPaysAndClosesAfterItsDelaysWhateverTheTimeScale) {
    for (float scale : {1.0f, 0.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        MakeWorld();
        heard.clear();
        ConfigureAds();
        ListenToRewarded();
        Time::timeScale = scale;
        MediationSdk& m = Sdk::Mediation();
        m.Initialize(Sdk::Identifier(SdkNames::kMediation, "appKey"));
        EXPECT_TRUE(heard.empty()) << "answered inside the call";
        // Nobody asks for this ad: the load starts by itself once initialisation is done, so it is
        // ready at 0.25 + 0.75 = 1 second.
        ASSERT_TRUE(RunUntil([&] { return m.IsRewardedVideoAvailable(); }, 3.0f));
        ExpectAt("initialized", 0.25);
        ExpectAt("available", 1.0);
        EXPECT_EQ(static_cast<LocalMediation&>(m).appKey(), "test-app-key");

        const double shown = world->realTime();
        m.ShowRewardedVideo("DoubleCash");
        // Showing uses up the loaded ad at once, before any frame runs.
        EXPECT_FALSE(m.IsRewardedVideoAvailable());
        ASSERT_TRUE(RunUntil([&] { return When("closed") >= 0; }, 4.0f));
        ExpectAt("opened", shown);
        ExpectAt("impression REWARDED_VIDEO", shown);
        ExpectAt("reward", shown + 2.0);
        ExpectAt("closed", shown + 2.0);
        // Several answers share the same moment, so their times alone cannot prove the order. The
        // reward in particular has to come before the close.
        EXPECT_EQ(Order(), (std::vector<std::string>{"initialized", "available", "opened", "impression REWARDED_VIDEO",
                                                     "reward", "closed"}));
        EXPECT_EQ(rewardedPlacement, "DoubleCash");
        EXPECT_DOUBLE_EQ(revenue, 0.004);
        // The SDK loads the next one by itself.
        ASSERT_TRUE(RunUntil([&] { return m.IsRewardedVideoAvailable(); }, 1.0f));
        ExpectAt("closed", shown + 2.0);
        // Two frames of slack, because the close and the load that follows it may each come up to
        // one frame late.
        EXPECT_NEAR(world->realTime(), shown + 2.0 + 0.75, 2 * kStep);
        // Confirms that the scale really was in force: game time stays at 0 when paused and runs
        // to twice the real time at scale 2.
        EXPECT_FLOAT_EQ(Time::time, static_cast<float>(world->realTime() * scale));
    }
}

TEST_F(AnswerTimingTest, WithNoFillEveryAdFailsToLoad) {
    ConfigureAds(0.0);
    MediationSdk& m = Sdk::Mediation();
    int code = 0;
    m.onInterstitialLoadFailed.AddListener([&](const MediationError& e) {
        Note("interstitial failed");
        code = e.code;
    });
    m.onBannerLoadFailed.AddListener([&](const MediationError&) { Note("banner failed"); });
    m.onRewardedUnavailable.AddListener([&] { Note("rewarded unavailable"); });
    m.Initialize("test-app-key");
    // Initialisation ends at 0.25, so the two loads below are asked for at 0.5 with the SDK ready,
    // and that is where their expected times start.
    Run(0.5f);
    m.LoadInterstitial();
    m.LoadBanner(m.StandardBannerSize(false), MediationBannerPosition::kBottom);

    AdNetworkSdk& n = Sdk::AdNetwork();
    std::shared_ptr<AppOpenAd> appOpen;
    int appOpenCode = 0;
    n.Initialize([&](const AdNetworkInitStatus* status) {
        ASSERT_NE(status, nullptr);
        // The load is asked for inside the initialisation answer, so the delays add up: 0.5 + 0.25
        // + 0.75 = 1.5 seconds.
        n.LoadAppOpenAd("local-app-open-high", {}, [&](std::shared_ptr<AppOpenAd> ad, const AdNetworkError* e) {
            Note("app open answered");
            appOpen = ad;
            // An answer without an error leaves 0, which would fail the check for the no-fill
            // code.
            appOpenCode = e ? e->code : 0;
        });
    });
    Run(2.0f);
    ExpectAt("rewarded unavailable", 0.25 + 0.75);
    ExpectAt("interstitial failed", 0.5 + 0.75);
    ExpectAt("banner failed", 0.5 + 0.75);
    ExpectAt("app open answered", 0.5 + 0.25 + 0.75);
    EXPECT_EQ(code, LocalMediation::kErrorNoFill);
    EXPECT_FALSE(m.IsInterstitialReady());
    EXPECT_EQ(appOpen, nullptr);
    EXPECT_EQ(appOpenCode, sdk::LocalAdNetwork::kErrorNoFill);
}

// Each forced failure gives its own answer, and not the one of success.
TEST_F(AnswerTimingTest, ForcedFailuresGiveTheirFailureAnswers) {
    // One forced failure: the service it is set on, the action that runs into it, the label that
    // must then be heard, and the label of the success that must not.
    struct Case {
        const char* name;
        const char* serviceName;
        const char* failure;
        std::function<void()> act;
        std::string expected;
        std::string notExpected;
    };
    // Shared by the failed show and the early close. The ad has to load normally first, since both
    // failures concern only the showing.
    auto rewardedShow = [this] {
        ListenToRewarded();
        MediationSdk& m = Sdk::Mediation();
        m.Initialize("test-app-key");
        ASSERT_TRUE(RunUntil([&] { return m.IsRewardedVideoAvailable(); }, 3.0f));
        m.ShowRewardedVideo("DoubleCash");
    };
    const std::vector<Case> cases = {
        {"interstitial load", sdk::service::kMediation, sdk::failure::kFailLoad,
         [this] {
             MediationSdk& m = Sdk::Mediation();
             m.onInterstitialLoadFailed.AddListener(
                 [this](const MediationError& e) { Note("load failed " + std::to_string(e.code)); });
             m.onInterstitialReady.AddListener([this](const MediationAdInfo&) { Note("ready"); });
             m.Initialize("test-app-key");
             Run(0.5f);
             m.LoadInterstitial();
         },
         "load failed " + std::to_string(LocalMediation::kErrorForced), "ready"},
        {"rewarded show", sdk::service::kMediation, sdk::failure::kFailShow, rewardedShow,
         "show failed " + std::to_string(LocalMediation::kErrorForced), "opened"},
        {"rewarded closed early", sdk::service::kMediation, sdk::failure::kCloseEarly, rewardedShow, "closed",
         "reward"},
        {"mediation initialisation", sdk::service::kMediation, sdk::failure::kFailInit,
         [this] {
             Sdk::Mediation().onSdkInitialized.AddListener([this] { Note("initialized"); });
             Sdk::Mediation().Initialize("test-app-key");
             Run(3.0f);
             if (!Sdk::Mediation().isInitialized()) Note("still not initialized");
         },
         "still not initialized", "initialized"},
        {"app-open show", sdk::service::kAdNetwork, sdk::failure::kFailShow,
         [this] {
             // The ad comes as a shared pointer that would end with the load answer, while the
             // failed show is reported later. The shared slot keeps the ad and its listeners alive
             // until then.
             auto kept = std::make_shared<std::shared_ptr<AppOpenAd>>();
             Sdk::AdNetwork().Initialize([this, kept](const AdNetworkInitStatus*) {
                 Sdk::AdNetwork().LoadAppOpenAd(
                     "local-app-open-high", {}, [this, kept](std::shared_ptr<AppOpenAd> ad, const AdNetworkError*) {
                         ASSERT_TRUE(ad);
                         *kept = ad;
                         ad->onAdFullScreenContentFailed.AddListener(
                             [this](const AdNetworkError&) { Note("show failed"); });
                         ad->onAdFullScreenContentOpened.AddListener([this] { Note("opened"); });
                         ad->Show();
                     });
             });
             Run(3.0f);
         },
         "show failed", "opened"},
        {"consent update", sdk::service::kConsent, sdk::failure::kFailUpdate,
         [this] {
             Sdk::Consent().RequestConsentInfoUpdate({}, [this](const ConsentError* e) { Note(e ? "error" : "ok"); });
         },
         "error", "ok"},
        {"remote fetch", sdk::service::kRemoteConfig, sdk::failure::kFailFetch,
         [this] {
             Sdk::RemoteConfig().Fetch(std::chrono::seconds(0), [this](const FetchResult& r) {
                 // Only a fetch that is faulted, not completed and has an error text counts as the
                 // failure; any other mix is noted as completed and fails the case.
                 Note(r.faulted && !r.completed && !r.error.empty() ? "faulted" : "completed");
             });
         },
         "faulted", "completed"},
        {"review request", sdk::service::kReview, sdk::failure::kFailRequest,
         [this] {
             Sdk::Review().RequestReviewFlow([this](std::optional<ReviewInfo> info, ReviewErrorCode code) {
                 // Both signs are needed: no review info and the error code of a failed request.
                 Note(!info && code == ReviewErrorCode::ErrorRequestingFlow ? "request failed" : "requested");
             });
         },
         "request failed", "requested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world and an empty record for each case, so that nothing heard in one can count
        // for the next.
        MakeWorld();
        heard.clear();
        ConfigureAds();
        // The failure is added to a copy of the current configuration, so the ad delays stay, and
        // it is set before the action starts.
        sdk::SdkConfig config = service().config();
        config.Of(c.serviceName).failures = {c.failure};
        service().Configure(config);
        c.act();
        // The result is not used here, because the check below says which label was missing.
        RunUntil([&] { return When(c.expected) >= 0; }, 4.0f);
        // Longer than the show delay of 2 seconds, so a reward still on its way after an early
        // close would be heard.
        Run(2.5f);  // long enough for what must not come
        EXPECT_GE(When(c.expected), 0) << "never heard: " << c.expected;
        EXPECT_LT(When(c.notExpected), 0) << "heard: " << c.notExpected;
    }
}

TEST_F(AnswerTimingTest, ConsentAndReviewFlowsAnswerAfterTheirDelaysWithTheConfiguredAnswers) {
    Configure([](sdk::SdkConfig& c) {
        auto& consent = c.Of(sdk::service::kConsent);
        consent.delays = {{sdk::delay::kConsent, 0.25}, {sdk::delay::kLoad, 0.5}, {sdk::delay::kShow, 1.0}};
        consent.answers = {{sdk::answer::kConsentStatus, "Required"}, {sdk::answer::kTracking, "Denied"}};
        c.Of(sdk::service::kReview).delays = {{sdk::delay::kRequest, 0.25}, {sdk::delay::kLaunch, 1.5}};
    });
    ConsentSdk& consent = Sdk::Consent();
    Time::timeScale = 0;
    // The form is asked for inside the update's answer, as a game would do it. At that point
    // consent is required and a form is available, but ads may not be requested yet.
    consent.RequestConsentInfoUpdate({}, [&](const ConsentError* e) {
        Note(e ? "update failed" : "updated");
        EXPECT_EQ(consent.consentStatus(), ConsentStatus::Required);
        EXPECT_TRUE(consent.isConsentFormAvailable());
        EXPECT_FALSE(consent.canRequestAds());
        consent.LoadAndShowFormIfRequired([&](const ConsentError* e) { Note(e ? "form failed" : "form dismissed"); });
    });
    consent.RequestTrackingAuthorization([&](TrackingAuthorizationStatus s) {
        Note(s == TrackingAuthorizationStatus::Denied ? "tracking denied" : "tracking other");
    });
    Sdk::Review().RequestReviewFlow([&](std::optional<ReviewInfo> info, ReviewErrorCode code) {
        ASSERT_TRUE(info);
        EXPECT_EQ(code, ReviewErrorCode::NoError);
        Note("review requested");
        // The info from the request is handed on to the launch, which therefore starts at 0.25 and
        // ends at 0.25 + 1.5 = 1.75 seconds.
        Sdk::Review().LaunchReviewFlow(*info, [&](ReviewErrorCode code) {
            Note(code == ReviewErrorCode::NoError ? "review ended" : "review failed");
        });
    });
    Run(3.0f);
    ExpectAt("updated", 0.25);
    ExpectAt("tracking denied", 0.25);
    // Three delays in a row: the update 0.25, loading the form 0.5 and showing it 1.0, together
    // 1.75 seconds.
    ExpectAt("form dismissed", 0.25 + 0.5 + 1.0);
    ExpectAt("review requested", 0.25);
    ExpectAt("review ended", 0.25 + 1.5);
    // Nobody touches the form here; when its time on screen runs out, consent counts as given.
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Obtained);
    EXPECT_TRUE(consent.canRequestAds());
    EXPECT_EQ(consent.trackingAuthorizationStatus(), TrackingAuthorizationStatus::Denied);
    // Game time never moved, so all the answers above came by real time.
    EXPECT_EQ(Time::time, 0.0f);
}

TEST_F(AnswerTimingTest, AnAnswerThatThrowsIsLoggedAndTheRestOfTheFrameGoesOn) {
    Configure();
    // Two answers fall due at the same moment and the first one throws. The second must still
    // arrive, both for plain timers and for SDK callbacks.
    service().After(0.1, [] { throw std::runtime_error("the till jammed"); });
    service().After(0.1, [this] { Note("next answer"); });
    Sdk::Review().RequestReviewFlow(
        [](std::optional<ReviewInfo>, ReviewErrorCode) { throw std::runtime_error("no review today"); });
    Sdk::Review().RequestReviewFlow([this](std::optional<ReviewInfo>, ReviewErrorCode) { Note("second review"); });
    Run(1.0f);
    EXPECT_TRUE(Debug::LogContains("Exception is: the till jammed"));
    EXPECT_TRUE(Debug::LogContains("Exception is: no review today"));
    ExpectAt("next answer", 0.1);
    // The plain configuration lets a review request answer after half a second.
    ExpectAt("second review", 0.5);
    // An answer that threw is used up like the others; it is neither kept nor tried again.
    EXPECT_EQ(service().pendingAnswers(), 0u);
}

TEST_F(AnswerTimingTest, FillDrawsRepeatWithTheSeedAndLeaveTheGameRandomAlone) {
    // Builds a new world from the seed and makes 64 rounds. With ads, each round adds the ad draw
    // (1 for filled) and then a game number, 128 values in all; without ads it adds just the 64
    // game numbers.
    auto draws = [this](uint64_t seed, bool drawForAds) {
        MakeWorld(seed);
        std::vector<int> out;
        for (int i = 0; i < 64; ++i) {
            if (drawForAds) out.push_back(service().Draw(0.5) ? 1 : 0);
            out.push_back(Random::Range(0, 1000));
        }
        return out;
    };
    std::vector<int> a = draws(7, true);
    EXPECT_EQ(a, draws(7, true));
    EXPECT_NE(a, draws(8, true));
    int filled = 0;
    std::vector<int> gameOnly;
    // Splits the pairs again: even places hold the ad draws, odd ones the game's numbers.
    for (size_t i = 0; i < a.size(); i += 2) {
        filled += a[i];
        gameOnly.push_back(a[i + 1]);
    }
    // Of 64 draws at a chance of one half about 32 should fill. The wide limits only rule out a
    // draw that ignores its chance, and the fixed seed gives the same count on each run.
    EXPECT_GT(filled, 16);
    EXPECT_LT(filled, 48);
    // The game's numbers must be the same whether or not ads were drawn in between, so the two
    // need separate generators.
    EXPECT_EQ(gameOnly, draws(7, false)) << "the ads' draws shifted the game's";
}

TEST_F(AnswerTimingTest, AnswersOfAReplacedStandInNoLongerArrive) {
    Configure();
    Sdk::Review().RequestReviewFlow([this](std::optional<ReviewInfo>, ReviewErrorCode) { Note("old review"); });
    Sdk::SetReview(nullptr);  // a fresh local stand-in
    Sdk::Review().RequestReviewFlow([this](std::optional<ReviewInfo>, ReviewErrorCode) { Note("new review"); });
    Run(1.0f);
    EXPECT_EQ(Order(), std::vector<std::string>{"new review"});
}

// The desktop's consent dialog: the viewer's accept closes the form at once, consent given, and
// the form's own time running out later changes nothing more.
TEST_F(AnswerTimingTest, AConsentFormAcceptedByTheViewerClosesOnceAtOnce) {
    Configure(
        [](sdk::SdkConfig& c) { c.Of(sdk::service::kConsent).answers[sdk::answer::kConsentStatus] = "Required"; });
    auto& consent = dynamic_cast<sdk::LocalConsent&>(Sdk::Consent());
    consent.RequestConsentInfoUpdate({}, [&](const ConsentError*) {
        consent.LoadAndShowFormIfRequired([&](const ConsentError* e) { Note(e ? "form failed" : "form dismissed"); });
    });
    Run(1.1f);  // updated at 0.5, the form loaded at 1.0 and on screen
    ASSERT_TRUE(consent.formShowing());
    consent.AcceptForm();
    // No frame has run since the accept, so the form must be gone and consent given inside the
    // call itself.
    EXPECT_FALSE(consent.formShowing());
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Obtained);
    // A second accept finds no form on screen and must not cause another answer.
    consent.AcceptForm();
    Run(2.0f);
    // Two ways to a second dismissal have been tried by now, the repeated accept and the form's
    // own timer, and the record still holds just one.
    EXPECT_EQ(Order(), std::vector<std::string>{"form dismissed"}) << "dismissed once";
}

}  // namespace
