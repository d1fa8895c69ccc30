// App-open ads: loaded tier by tier with fallback, the first one after start-up shown at once,
// later ones on a return to the foreground; none while ads are off, none older than 4 hours.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdConstants.h"
#include "ads/AppOpenAdManager.h"
#include "platform/application.h"
#include "platform/log.h"
#include "sdk/LocalAdNetwork.h"
#include "sdk/SdkService.h"
#include "support/TestWorld.h"

namespace {

using namespace engine;

// Counts matching lines, not occurrences: a recorded line that holds the text twice still adds
// one. The search is a plain substring match, so a prefix such as "Failed to load AOA tier"
// gathers the failures of every tier.
int LinesContaining(const std::string& text) {
    int n = 0;
    for (const LogLine& line : Debug::Recorded()) n += line.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// The manager, the ad flags and the manager's clock are static and outlive a test, so they are put
// back around each one. A test picks its failing tiers with Configure, starts the ads with Launch
// and then moves time on with Run or RunUntil.
class AppOpenAdTest : public testing_support::WorldTest {
protected:
    // The world is made first, then the static ad state goes back to its launch values. `now` is a
    // replaceable clock and starts each test as the real one.
    void SetUp() override {
        WorldTest::SetUp();
        AdConstants::ResetForLaunch();
        AppOpenAdManager::ResetForLaunch();
        AppOpenAdManager::now = [] { return AppOpenAdManager::Clock::now(); };
    }
    // A test may have moved the clock hours ahead, so the real one is put back before anything
    // else. The manager is reset while the world still stands, and the base class takes that down
    // last.
    void TearDown() override {
        AppOpenAdManager::now = [] { return AppOpenAdManager::Clock::now(); };
        AppOpenAdManager::ResetForLaunch();
        WorldTest::TearDown();
    }
    // The network answers quickly; `failing` lists the tiers (1 to 3) whose unit gets no ad.
    void Configure(const std::vector<int>& failing = {}) {
        // Each call starts from the defaults rather than from the settings in force, so the
        // failing tiers of one case don't add to those of the next.
        sdk::SdkConfig config = sdk::SdkConfig::Defaults();
        sdk::ServiceConfig& network = config.Of(sdk::service::kAdNetwork);
        // With these delays the first tier answers about 0.6 s after the start (0.1 + 0.5). When
        // all three tiers fail, the last answer comes at about 1.6 s, well within the 5 s the
        // tests allow.
        network.delays = {{"initialize", 0.1}, {"load", 0.5}, {"show", 2.0}};
        network.ids["appOpenHigh"] = {"unit-high"};
        network.ids["appOpenMedium"] = {"unit-medium"};
        network.ids["appOpenLow"] = {"unit-low"};
        const char* units[] = {"unit-high", "unit-medium", "unit-low"};
        // Tiers count from 1 and the array from 0: {1, 2} gives "failLoad:unit-high" and
        // "failLoad:unit-medium". A tier outside 1 to 3 would read past the array.
        for (int tier : failing) network.failures.push_back(std::string("failLoad:") + units[tier - 1]);
        sdk::SdkService::Of().Configure(std::move(config));
    }
    // The launcher and the network's start-up, as every launch has them.
    void Launch() {
        VistaInitlizationManager::Instance();
        AppOpenAdLauncher::Instance();
    }
    // Asks for the instance on every use instead of keeping a reference, since a test may reset
    // the manager halfway through.
    AppOpenAdManager& manager() { return AppOpenAdManager::Instance(); }
};

TEST_F(AppOpenAdTest, AFailingTierFallsToTheNextAtOnceAndTheTierStartsAgainAtOne) {
    struct Case {
        std::vector<int> failing;
        const char* unit;  // the ad held once the loads are over; "" for none
        int failureLines;
    } cases[] = {
        {{}, "unit-high", 0},
        {{1}, "unit-medium", 1},
        {{1, 2}, "unit-low", 2},
        {{1, 2, 3}, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        // The expected failure lines are per case (0, 1, 2, 3), not running totals (0, 1, 3, 6),
        // so each case needs a new world with an empty log as well as a reset manager.
        MakeWorld();
        AppOpenAdManager::ResetForLaunch();
        AppOpenAdManager::ConfigOpenApp = false;  // keep the ad to look at it
        Configure(c.failing);
        Launch();
        Run(5.0f);
        EXPECT_EQ(manager().IsAdAvailable(), *c.unit != '\0');
        if (*c.unit) {
            EXPECT_EQ(manager().ad->adUnitId(), c.unit);
        }
        // Checked in every case: whether a tier delivered or all three failed, the next request
        // has to begin with the best unit again.
        EXPECT_EQ(manager().tierIndex, 1);
        EXPECT_EQ(LinesContaining("Failed to load AOA tier"), c.failureLines);
        if (c.failureLines > 0) {
            EXPECT_TRUE(Debug::LogContains("Failed to load AOA tier 1 - id: unit-high. Reason: "));
        }
        // Each tier tried is one request. With tiers 1 and 2 failing that is 2 failures + 1
        // success = 3; with all three failing it is 3 + 0 = 3, so a fourth request would show up
        // here.
        EXPECT_EQ(manager().loadsRequested, c.failureLines + (*c.unit ? 1 : 0))
            << "after the third tier nothing loads until asked again";
    }
}

TEST_F(AppOpenAdTest, TheFirstLoadedAdShowsOnceAndTheNextIsKeptForTheForeground) {
    Configure();
    Launch();
    // The wait ends while the ad is still up. The checks that follow rely on that, since the ad
    // closes by itself after 2 s.
    ASSERT_TRUE(RunUntil([&] { return manager().isShowingAd; }, 5.0f)) << "the first ad shows as soon as it loads";
    EXPECT_TRUE(AdConstants::resumeFromAds);
    EXPECT_FALSE(AppOpenAdLauncher::Instance()->showShowOpenAdOnOpen);
    // The pointer form of the cast gives null when another kind of network is in use, which the
    // next line turns into a clear test failure.
    auto* network = dynamic_cast<sdk::LocalAdNetwork*>(&Sdk::AdNetwork());
    ASSERT_NE(network, nullptr);
    EXPECT_TRUE(network->showingFullScreen()) << "a front end can draw it";
    // Closed after its 2 s: the next one loads and waits.
    ASSERT_TRUE(RunUntil([&] { return !manager().isShowingAd && manager().IsAdAvailable(); }, 5.0f));
    EXPECT_FALSE(network->showingFullScreen());
    // Longer than a load and a show together (0.5 + 2.0 s), so an ad shown by mistake would have
    // been counted by now.
    Run(3.0f);
    EXPECT_EQ(manager().adsShown, 1) << "a later load only keeps its ad";

    Application::SendPause(true);
    Run(0.1f);
    EXPECT_EQ(manager().adsShown, 1) << "going to the background shows nothing";
    Application::SendPause(false);
    ASSERT_TRUE(RunUntil([&] { return manager().isShowingAd; }, 1.0f)) << "the return to the foreground shows it";
    EXPECT_TRUE(Debug::LogContains("App State changed to : Foreground"));
    EXPECT_EQ(manager().adsShown, 2);

    // Back again while it is still up: nothing more.
    Application::SendPause(true);
    // No frame runs between the pause and the return, so the manager gets both while its ad is
    // still on the screen.
    Application::SendPause(false);
    Run(0.2f);
    EXPECT_TRUE(manager().isShowingAd);
    EXPECT_EQ(manager().adsShown, 2);
    EXPECT_FALSE(Debug::LogContains("Failed to present the ad"));
}

TEST_F(AppOpenAdTest, TwoShowRequestsInOneFrameShowTheAdOnce) {
    AppOpenAdManager::ConfigOpenApp = false;
    Configure();
    Launch();
    ASSERT_TRUE(RunUntil([&] { return manager().IsAdAvailable(); }, 5.0f));
    // Taken before the show, to tell at the end that neither request started another load while
    // the ad was up.
    const int loads = manager().loadsRequested;
    manager().ShowAdIfAvailable();
    // No frame has run since the first call, so isShowingAd may not be set yet. The manager has to
    // turn the second request away by some other sign than an open ad.
    manager().ShowAdIfAvailable();  // a foreground return before the ad has opened
    Run(0.2f);
    EXPECT_TRUE(manager().isShowingAd);
    EXPECT_EQ(manager().adsShown, 1);
    EXPECT_FALSE(Debug::LogContains("Failed to present the ad")) << "the ad was not shown twice";
    EXPECT_EQ(manager().loadsRequested, loads);
}

TEST_F(AppOpenAdTest, WithAdsOffNoAppOpenAdShowsNotEvenTheFirst) {
    // Ads go off before the launch, so both ways to a show are covered: the first ad after
    // start-up and the return to the foreground below.
    AdConstants::disableAds();
    Configure();
    Launch();
    Run(4.0f);
    EXPECT_TRUE(manager().IsAdAvailable()) << "the ad still loads";
    Application::SendPause(true);
    Application::SendPause(false);
    Run(3.0f);
    EXPECT_EQ(manager().adsShown, 0);
    EXPECT_FALSE(manager().isShowingAd);
}

TEST_F(AppOpenAdTest, AnAdLoadedFourHoursAgoIsNotShownAndAFreshOneLoads) {
    AppOpenAdManager::ConfigOpenApp = false;
    Configure();
    Launch();
    ASSERT_TRUE(RunUntil([&] { return manager().IsAdAvailable(); }, 5.0f));
    // A copy of the time itself, because the fresh load replaces loadTime and the two are compared
    // at the end.
    const auto loaded = *manager().loadTime;
    const int loads = manager().loadsRequested;
    // The ad was loaded a moment before this, so by the new clock its age is just over four hours.
    // The clock stays ahead to the end of the test, so the fresh ad counts as available only if
    // its load time is taken from the same clock.
    AppOpenAdManager::now = [] { return AppOpenAdManager::Clock::now() + std::chrono::hours(4); };
    EXPECT_FALSE(manager().IsAdAvailable());

    Application::SendPause(true);
    Application::SendPause(false);
    Run(0.2f);
    EXPECT_EQ(manager().adsShown, 0) << "the old ad is not shown";
    EXPECT_EQ(manager().loadsRequested, loads + 1) << "a fresh load starts instead";
    ASSERT_TRUE(RunUntil([&] { return manager().IsAdAvailable(); }, 2.0f));
    EXPECT_GT(*manager().loadTime, loaded);
}

TEST_F(AppOpenAdTest, AFailureToPresentDropsTheAdAndLoadsAnew) {
    AppOpenAdManager::ConfigOpenApp = false;
    Configure();
    Launch();
    ASSERT_TRUE(RunUntil([&] { return manager().IsAdAvailable(); }, 5.0f));
    // Starts from the settings in force, so the units and delays stay as they are and just the
    // failures change. It comes after the ad has loaded: the load must succeed for the show to be
    // what fails.
    sdk::SdkConfig config = sdk::SdkService::Of().config();
    config.Of(sdk::service::kAdNetwork).failures = {"failShow"};
    sdk::SdkService::Of().Configure(std::move(config));
    const int loads = manager().loadsRequested;
    manager().ShowAdIfAvailable();
    Run(0.2f);
    EXPECT_TRUE(Debug::LogContains("Failed to present the ad (reason: "));
    EXPECT_FALSE(manager().isShowingAd);
    // One more request than before the show: the ad that could not be presented is given up, and
    // its replacement is asked for without waiting for the next return to the foreground.
    EXPECT_EQ(manager().loadsRequested, loads + 1);
    ASSERT_TRUE(RunUntil([&] { return manager().IsAdAvailable(); }, 2.0f)) << "a new ad is held";
}

}  // namespace
