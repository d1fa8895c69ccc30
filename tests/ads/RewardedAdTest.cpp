// A rewarded ad ends in exactly one outcome for the game: a reward when it closed after paying, a
// cancel when it closed early, none available when nothing could be shown (with a notice).

#include <gtest/gtest.h>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/MyAdsFunctions.h"
#include "content/AdNotices.h"
#include "platform/device.h"
#include "platform/object.h"
#include "support/TestAds.h"
#include "support/TestWorld.h"

namespace {

using namespace engine;
using testing_support::RewardedEnd;

class RewardedAdTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        AdConstants::ResetForLaunch();
    }
    void Install(RewardedEnd end) {
        ads = &testing_support::InstallTestAds(end);
        ads->rewardedAdNotAvailable = content::RewardedAdNotAvailableNotice();
        ads->internetNotAvailable = content::InternetNotAvailableNotice();
        AdController::gaveRewardMethod.AddListener(*ads, [this] { ++rewards; });
        AdController::cancelRewardedAdMethod.AddListener(*ads, [this] { ++cancels; });
        AdController::noRewardedVideoMethod.AddListener(*ads, [this] { ++none; });
        Run(1.0f);  // started and loaded
    }
    // Asks for one ad and lets it run to its end.
    void Watch() {
        ads->ShowRewardedAd();
        Run(3.5f);
    }
    static bool Shown(const char* notice) { return FindByName(std::string(notice) + "(Clone)") != nullptr; }

    MyAdsFunctions* ads = nullptr;
    int rewards = 0, cancels = 0, none = 0;
};

TEST_F(RewardedAdTest, EachWayAnAdEndsGivesOneOutcome) {
    struct Case {
        RewardedEnd end;
        int rewards, cancels, none;
    } cases[] = {{RewardedEnd::Watched, 1, 0, 0},
                 {RewardedEnd::ClosedEarly, 0, 1, 0},
                 {RewardedEnd::NoFill, 0, 0, 1},
                 {RewardedEnd::FailsToShow, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.end));
        MakeWorld();
        rewards = cancels = none = 0;
        Install(c.end);
        Watch();
        Run(5.0f);
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(cancels, c.cancels);
        EXPECT_EQ(none, c.none);
        if (c.end != RewardedEnd::NoFill) {
            EXPECT_FALSE(AdConstants::resumeFromAds) << "the ad is over";
        }
    }
}

TEST_F(RewardedAdTest, TheNextAdWaitsASecondAfterTheLastOneClosed) {
    Install(RewardedEnd::Watched);
    Watch();
    ASSERT_EQ(rewards, 1);
    // Closed half a second ago and loaded again already: still too early.
    ads->ShowRewardedAd();
    Run(0.1f);
    EXPECT_EQ(none, 1) << "within AdDelayReward of the close there is none to show";
    Run(1.0f);
    Watch();
    EXPECT_EQ(rewards, 2);
}

// A double tap on a rewarded button must not answer "none" to the second tap: that answer would
// clear the reward the ad on screen is about to pay.
TEST_F(RewardedAdTest, ASecondRequestWhileAnAdIsUpWaitsForItsAnswer) {
    Install(RewardedEnd::Watched);
    ads->ShowRewardedAd();
    Run(0.2f);
    ads->ShowRewardedAd();
    Run(3.5f);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(none + cancels, 0);
}

TEST_F(RewardedAdTest, NoAdToShowPutsUpTheRightNoticeForTenSeconds) {
    Install(RewardedEnd::NoFill);
    ads->ShowRewardedAd();
    Run(0.1f);
    EXPECT_TRUE(Shown(content::kRewardedAdNotAvailableNotice));
    EXPECT_FALSE(Shown(content::kInternetNotAvailableNotice));
    Run(9.5f);
    EXPECT_TRUE(Shown(content::kRewardedAdNotAvailableNotice));
    Run(0.6f);
    EXPECT_FALSE(Shown(content::kRewardedAdNotAvailableNotice)) << "gone after 10 s";

    Device::SetInternetReachability(NetworkReachability::NotReachable);
    ads->ShowRewardedAd();
    Run(0.1f);
    EXPECT_TRUE(Shown(content::kInternetNotAvailableNotice));
    EXPECT_EQ(none, 2);
}

TEST_F(RewardedAdTest, WithoutAControllerNothingIsShownAndNoAnswerComes) {
    auto& facade = GameObject::Create("Facade").AddComponent<MyAdsFunctions>();
    AdController::gaveRewardMethod.AddListener(facade, [this] { ++rewards; });
    AdController::noRewardedVideoMethod.AddListener(facade, [this] { ++none; });
    facade.ShowRewardedAd();
    Run(5.0f);
    EXPECT_EQ(rewards + none, 0);
    EXPECT_FALSE(facade.IsRewardedAdAvailable());
}

TEST_F(RewardedAdTest, ASecondControllerRemovesItselfAndChangesNothing) {
    Install(RewardedEnd::Watched);
    AdController* first = AdController::instance.get();
    GameObject& second = GameObject::Create("Second");
    second.AddComponent<AdController>();
    Frame();
    EXPECT_EQ(AdController::instance.get(), first);
    Watch();
    EXPECT_EQ(rewards, 1) << "one controller, one answer";
}

}  // namespace
