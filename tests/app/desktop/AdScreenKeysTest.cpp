// Keys pressed while a full-screen ad covers the store are the ad's: Esc, Enter and Space close
// an interstitial, a rewarded video runs on to its reward, and none of them reaches the game.

#include <gtest/gtest.h>

#ifdef STORE_TESTS_HAVE_SDL
#include <SDL.h>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/MyAdsFunctions.h"
#include "app/desktop/AdScreenKeys.h"
#include "sdk/LocalMediation.h"
#include "sdk/SdkService.h"
#include "support/TestAds.h"
#include "support/TestWorld.h"

namespace {

using testing_support::RewardedEnd;

class AdScreenKeysTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        AdConstants::ResetForLaunch();
        AdConstants::adDelay = 2;
        ads = &testing_support::InstallTestAds(RewardedEnd::Watched);
        Run(3.0f);
    }
    static sdk::LocalMediation& Mediation() {
        return dynamic_cast<sdk::LocalMediation&>(sdk::SdkService::Of().mediation());
    }
    MyAdsFunctions* ads = nullptr;
};

TEST_F(AdScreenKeysTest, WithoutAnAdOnScreenEveryKeyIsTheGames) {
    EXPECT_FALSE(desktop::FullScreenAdShowing());
    for (int key : {SDLK_ESCAPE, SDLK_e, SDLK_w}) EXPECT_FALSE(desktop::GiveKeyToAd(key));
}

TEST_F(AdScreenKeysTest, AnInterstitialTakesEveryKeyAndClosesOnEscEnterOrSpace) {
    for (int close : {SDLK_ESCAPE, SDLK_RETURN, SDLK_SPACE}) {
        SCOPED_TRACE(SDL_GetKeyName(close));
        AdController::instance->ResetInterstitialTime();
        Run(2.5f);
        ads->ShowInterstitialAd();
        Run(0.1f);
        ASSERT_EQ(Mediation().fullScreenFormat(), "INTERSTITIAL");
        EXPECT_TRUE(desktop::GiveKeyToAd(SDLK_e)) << "not the game's interact under the ad";
        EXPECT_TRUE(Mediation().showingFullScreen());
        EXPECT_TRUE(desktop::GiveKeyToAd(close));
        Run(0.1f);
        EXPECT_FALSE(Mediation().showingFullScreen());
        EXPECT_FALSE(desktop::GiveKeyToAd(SDLK_e)) << "the game's again";
    }
}

TEST_F(AdScreenKeysTest, ARewardedVideoTakesTheKeysAndStillPaysItsReward) {
    ads->ShowRewardedAd();
    Run(0.1f);
    ASSERT_EQ(Mediation().fullScreenFormat(), "REWARDED_VIDEO");
    EXPECT_TRUE(desktop::GiveKeyToAd(SDLK_ESCAPE));
    EXPECT_TRUE(Mediation().showingFullScreen()) << "a rewarded video ends by itself";
    ASSERT_TRUE(RunUntil([] { return !Mediation().showingFullScreen(); }, 10.0f));
    EXPECT_EQ(AdController::instance->lastRewardedOutcome(), "reward");
}

}  // namespace
#endif
