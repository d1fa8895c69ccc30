// Interstitials are paced by time: the first waits adDelay from the controller's creation, the
// next adDelay from the last close or a granted reward. Failed loads are retried after doubling
// delays capped at 64 s, one load at a time; "ADS_KEY" 0 switches them off.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/MyAdsFunctions.h"
#include "platform/object.h"
#include "platform/time.h"
#include "sdk/LocalMediation.h"
#include "sdk/SdkService.h"
#include "support/TestAds.h"
#include "support/TestWorld.h"

namespace {

using namespace engine;
using testing_support::RewardedEnd;

// Drives the ad layer in a simulated world whose clock moves only as the tests run it. A test
// first sets the pacing in AdConstants, then calls Install, because the first interval is counted
// from the controller's creation. After that it moves time on with Run and makes its requests
// through AskShows, which takes a little time itself. What comes out is read from the mediation,
// from the controller and from the sound list, which gathers the sound switches in order.
class InterstitialTest : public testing_support::WorldTest {
protected:
    // AdConstants is static and outlives the world, so it is put back before each test; otherwise
    // one test's delay or ad switch could reach the next.
    void SetUp() override {
        WorldTest::SetUp();
        AdConstants::ResetForLaunch();
    }
    // The given end decides how the ads of this test turn out. The controller pointer is taken
    // after InstallTestAds, which has to make the controller first, and the sound listener is in
    // place before time moves on.
    void Install(RewardedEnd end = RewardedEnd::Watched) {
        ads = &testing_support::InstallTestAds(end);
        controller = AdController::instance.get();
        AdController::updateGameSoundMethod.AddListener(*ads, [this](bool on) { sound.push_back(on); });
    }
    // The cast is to a reference, so a mediation of another type throws instead of giving null. It
    // is looked up on each call and not kept, since a test may rebuild its world.
    static sdk::LocalMediation& Mediation() {
        return dynamic_cast<sdk::LocalMediation&>(sdk::SdkService::Of().mediation());
    }
    // Asks for an interstitial and answers whether one went up.
    bool AskShows() {
        // The request is followed by 0.1 s of play, which counts in the time sums of the tests.
        // True leaves the ad on screen, so the caller has to see it closed.
        ads->ShowInterstitialAd();
        Run(0.1f);
        return Mediation().showingFullScreen();
    }
    // Lets an ad on screen run to its close.
    void UntilClosed() {
        // A failed ASSERT here leaves this helper but not the calling test, which goes on to its
        // next line.
        ASSERT_TRUE(RunUntil([] { return !Mediation().showingFullScreen(); }, 10.0f));
        Run(0.6f);  // the next one loaded
    }

    // Both pointers are null until Install and do not own what they point to.
    MyAdsFunctions* ads = nullptr;
    AdController* controller = nullptr;
    // One entry per switch, false for off and true for on, so an ad that opens and closes adds the
    // pair false, true.
    std::vector<bool> sound;
};

TEST_F(InterstitialTest, TheFirstWaitsAdDelayFromTheControllersCreationThenEachWaitsFromTheLastClose) {
    AdConstants::adDelay = 30;
    Install();
    Run(1.0f);
    ASSERT_TRUE(Mediation().IsInterstitialReady()) << "loaded once the SDK started";
    EXPECT_FALSE(AskShows()) << "loaded, but adDelay has not passed since the controller was made";
    // With the 0.1 s inside each AskShows, the request after this run comes at 29.1 s and the
    // following one at 30.2 s, one on either side of the 30 s delay.
    Run(28.0f);
    EXPECT_FALSE(AskShows());
    Run(1.0f);
    EXPECT_TRUE(AskShows()) << "30 s after creation";
    UntilClosed();
    EXPECT_TRUE(Mediation().IsInterstitialReady()) << "the next one is loaded after the close";

    // UntilClosed has already spent 0.6 s since the close, so the two requests below come about
    // 10.6 s and 30.7 s after it.
    Run(10.0f);
    EXPECT_FALSE(AskShows()) << "10 s after the close";
    Run(20.0f);
    EXPECT_TRUE(AskShows()) << "a full adDelay after the close";
    UntilClosed();
    // Four requests were made but two ads went up: the refused ones must not touch the sound.
    EXPECT_EQ(sound, (std::vector<bool>{false, true, false, true})) << "the game's sound off while each is up";
    EXPECT_FALSE(AdConstants::resumeFromAds);
    EXPECT_TRUE(AdConstants::IsAdWasShowing);
}

TEST_F(InterstitialTest, AGrantedRewardRestartsTheInterval) {
    AdConstants::adDelay = 30;
    Install(RewardedEnd::Watched);
    // By 31 s the first interval is over, so the refusal below can be put down to the reward and
    // not to the controller's creation.
    Run(31.0f);
    ads->ShowRewardedAd();
    Run(3.5f);
    ASSERT_EQ(controller->lastRewardedOutcome(), "reward");
    EXPECT_FALSE(AskShows()) << "the reward restarted the interval";
    Run(30.0f);
    EXPECT_TRUE(AskShows());
}

TEST_F(InterstitialTest, ARequestWhileARewardedAdIsUpShowsNothingAndLeavesTheSoundOff) {
    // The delay is short and has run out before the request, so it is the rewarded ad that stands
    // in the way, not the pacing.
    AdConstants::adDelay = 1;
    Install(RewardedEnd::Watched);
    Run(2.0f);
    ads->ShowRewardedAd();
    Run(0.5f);
    ads->ShowInterstitialAd();
    Run(0.5f);
    EXPECT_EQ(sound, std::vector<bool>{false}) << "no sound back on in the middle of the rewarded ad";
    Run(3.0f);
    EXPECT_EQ(controller->lastRewardedOutcome(), "reward");
}

TEST_F(InterstitialTest, RetryDelaysDoubleFromTwoSecondsAndStayAtSixtyFour) {
    // The delay is 2 to the power of the attempt, counted from 1: attempt 5 gives 32, attempt 6
    // gives 64, and attempt 7 would give 128 but is held at 64.
    const int expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
    for (int attempt = 1; attempt <= 8; ++attempt)
        EXPECT_EQ(AdController::RetryDelaySeconds(attempt), expected[attempt - 1]) << attempt;
}

TEST_F(InterstitialTest, FailedLoadsAreRetriedAfterTwoThenFourThenEightSecondsOneAtATime) {
    Install(RewardedEnd::NoFill);
    Run(0.3f);
    ASSERT_TRUE(controller->isInterstitialAdisbeingLoaded);
    // Asked again while the first load is out: no second one starts, so one failure comes back.
    controller->LoadInterstitial();
    controller->LoadAd(AdController::AdType::INTERSTITIAL);
    // Started at 0.2 s, each load answers 0.5 s after it was asked for.
    struct Check {
        // The failures fall at 0.7, 3.2, 7.7 and 16.2 s: the first at 0.2 + 0.5, the second at 0.7
        // + 2 + 0.5, and so on with 4 and 8. Each pair of checks looks 0.1 s before and after one
        // of them. A second load started at 0.3 s would fail at about 0.8 s and spoil the count of
        // 1 at 3.1 s.
        float at;
        int attempts;
    } checks[] = {{0.6f, 0}, {0.8f, 1}, {3.1f, 1}, {3.3f, 2}, {7.6f, 2}, {7.8f, 3}, {16.1f, 3}, {16.3f, 4}};
    float now = 0.3f;
    for (const Check& c : checks) {
        // Run takes a duration while the table holds absolute times, hence the difference.
        Run(c.at - now);
        now = c.at;
        EXPECT_EQ(controller->interstitialRetryAttempt, c.attempts) << "at " << c.at << " s";
    }
}

TEST_F(InterstitialTest, AReadyAdNeedsNoLoadSoTheNextLoadIsNotHeldUp) {
    AdConstants::adDelay = 30;
    Install();
    Run(1.0f);
    ASSERT_TRUE(Mediation().IsInterstitialReady());
    EXPECT_FALSE(AskShows()) << "refused by the interval";
    // Were the flag set by a refused request, with no load under way to clear it, the load after
    // the close would be held back.
    EXPECT_FALSE(controller->isInterstitialAdisbeingLoaded) << "nothing to load while one is ready";
    Run(30.0f);
    EXPECT_TRUE(AskShows());
    UntilClosed();
    EXPECT_TRUE(Mediation().IsInterstitialReady()) << "the close loads the next one";
}

TEST_F(InterstitialTest, AdsSwitchedOffShowNoInterstitialYetRewardedAdsStillRun) {
    AdConstants::adDelay = 1;
    // Switched off before Install, so that the load at the start is suppressed too.
    AdConstants::disableAds();
    Install(RewardedEnd::Watched);
    Run(3.0f);
    EXPECT_FALSE(Mediation().IsInterstitialReady()) << "none is even loaded";
    EXPECT_FALSE(AskShows());
    ads->ShowRewardedAd();
    Run(3.5f);
    EXPECT_EQ(controller->lastRewardedOutcome(), "reward");

    // Nothing is loaded at this point. The first request is therefore refused but starts a load,
    // and the second finds it ready, the 1 s delay being long over.
    AdConstants::EnableAds();
    EXPECT_FALSE(AskShows()) << "the request loads one";
    Run(1.0f);
    EXPECT_TRUE(AskShows());
}

TEST_F(InterstitialTest, AFailedShowLeavesTheIntervalAsItWasAndTurnsTheSoundBackOn) {
    AdConstants::adDelay = 5;
    Install(RewardedEnd::FailsToShow);
    Run(6.0f);
    ASSERT_TRUE(Mediation().IsInterstitialReady());
    EXPECT_FALSE(AskShows());
    // The pair shows that a show was really tried; a request refused by the pacing would leave the
    // list empty.
    EXPECT_EQ(sound, (std::vector<bool>{false, true}));
    // More than 6 s of the 5 s delay have gone by, and the remaining time reads 0, not a negative
    // number.
    EXPECT_DOUBLE_EQ(controller->SecondsUntilInterstitialAllowed(), 0.0) << "not restarted by a failure";
    EXPECT_FALSE(AdConstants::resumeFromAds);
}

TEST_F(InterstitialTest, AnInterstitialClosedByTheViewerEndsAtOnceAndRestartsTheInterval) {
    AdConstants::adDelay = 2;
    Install(RewardedEnd::Watched);
    Run(3.0f);
    ASSERT_TRUE(AskShows());
    EXPECT_EQ(Mediation().fullScreenFormat(), "INTERSTITIAL");
    EXPECT_TRUE(Mediation().CloseInterstitial());
    Run(0.1f);
    EXPECT_FALSE(Mediation().showingFullScreen());
    EXPECT_EQ(sound, (std::vector<bool>{false, true}));
    // Long enough for the next ad to load, yet about 0.7 s after the close is still within the 2 s
    // delay, so the refusal is due to the pacing.
    Run(0.6f);
    EXPECT_FALSE(AskShows()) << "the close restarted the interval";
    // Runs past the moment when the closed ad would have ended by itself; a late second close
    // would add another true to the list.
    Run(5.0f);
    EXPECT_EQ(sound, (std::vector<bool>{false, true})) << "the ad's own end came to nothing";

    ads->ShowRewardedAd();
    Run(0.1f);
    EXPECT_EQ(Mediation().fullScreenFormat(), "REWARDED_VIDEO");
    EXPECT_FALSE(Mediation().CloseInterstitial()) << "a rewarded video is not closed this way";
    Run(3.5f);
    EXPECT_EQ(controller->lastRewardedOutcome(), "reward");
}

// The game's time stands still under a full-screen ad, whatever its kind and however it ends,
// and the speed the game had chosen (double speed here) is the speed it goes on at.
TEST_F(InterstitialTest, TheGameStandsStillUnderAFullScreenAdAndGoesOnAtItsOwnSpeed) {
    enum class Ad { RewardedWatched, RewardedClosedEarly, InterstitialToItsEnd, InterstitialClosedByTheViewer };
    for (Ad ad :
         {Ad::RewardedWatched, Ad::RewardedClosedEarly, Ad::InterstitialToItsEnd, Ad::InterstitialClosedByTheViewer}) {
        SCOPED_TRACE(static_cast<int>(ad));
        // The four cases share one test, so the work of SetUp is repeated for each.
        MakeWorld();
        AdConstants::ResetForLaunch();
        AdConstants::adDelay = 2;
        Install(ad == Ad::RewardedClosedEarly ? RewardedEnd::ClosedEarly : RewardedEnd::Watched);
        Run(3.0f);
        // A speed other than 1 is needed here: an ad that simply set the speed to 1 at its end
        // would go unnoticed at normal speed.
        Time::timeScale = 2.0f;
        const bool rewarded = ad == Ad::RewardedWatched || ad == Ad::RewardedClosedEarly;
        if (rewarded) {
            ads->ShowRewardedAd();
            Run(0.05f);
            // This ad is already gone after 0.05 s, so there is no standstill to measure, just the
            // hold that must be released.
            if (ad == Ad::RewardedClosedEarly) {
                EXPECT_FALSE(world->gameTimeHeld()) << "closed at once";
                continue;
            }
        } else {
            ASSERT_TRUE(AskShows());
        }
        ASSERT_TRUE(Mediation().showingFullScreen());
        const float frozen = Time::time;
        Run(1.0f);
        EXPECT_EQ(Time::time, frozen) << "the game waits while the ad is up";
        EXPECT_EQ(Time::deltaTime, 0.0f);
        EXPECT_GT(Time::unscaledTime, frozen) << "real time goes on";
        if (ad == Ad::InterstitialClosedByTheViewer) {
            ASSERT_TRUE(Mediation().CloseInterstitial());
        }
        ASSERT_TRUE(RunUntil([] { return !Mediation().showingFullScreen(); }, 10.0f));
        EXPECT_FALSE(world->gameTimeHeld());
        EXPECT_EQ(Time::timeScale, 2.0f) << "the ad leaves the game's speed as it was";
        const float after = Time::time;
        Run(0.5f);
        // Half a second of real time at double speed makes 1 s of game time.
        EXPECT_NEAR(Time::time - after, 1.0f, 0.05f) << "double speed again";
        // The speed is static, so it is put back before the next case runs its opening 3 s.
        Time::timeScale = 1.0f;
    }
}

}  // namespace
