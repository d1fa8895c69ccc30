// Two banners: the second network's, which the facade shows and hides (one view, made once and
// reused), and the mediation banner of the ad controller, whose failed loads are retried only
// until the first one has loaded.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/MyAdsFunctions.h"
#include "ads/OrvanAnalysisManager.h"
#include "ads/ThreeTierManager.h"
#include "platform/device.h"
#include "platform/object.h"
#include "platform/sdk_adnetwork.h"
#include "sdk/LocalMediation.h"
#include "sdk/SdkService.h"
#include "support/TestAds.h"
#include "support/TestWorld.h"

namespace {

using namespace engine;
using testing_support::RewardedEnd;

// Covers two separate paths. The facade tests build MyAdsFunctions and ThreeTierManager by hand
// with InstallFacade, while the mediation tests take an AdController from the test ads and choose
// with SetRewardedEnd whether loads find anything.
class BannerTest : public testing_support::WorldTest {
protected:
    // The ad flags are static, so a test that turned ads or banners off would otherwise pass that
    // on to the next one.
    void SetUp() override {
        WorldTest::SetUp();
        AdConstants::ResetForLaunch();
    }
    // The facade with its banner loader, the second network started or not.
    void InstallFacade(bool networkStarted = true) {
        GameObject& go = GameObject::Create("Ads");
        banner = &go.AddComponent<ThreeTierManager>();
        ads = &go.AddComponent<MyAdsFunctions>();
        // The facade is given its loader by hand. Without this link its banner calls do nothing,
        // which a test below relies on.
        ads->threeTierManager = banner;
        if (networkStarted) Sdk::AdNetwork().Initialize([](const AdNetworkInitStatus*) {});
        // Gives the new components their first frames and the network time to start before a
        // banner is asked for.
        Run(0.5f);
    }
    // The analytics events recorded so far in the world's journal.
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        std::ifstream in(dir.file("analytics.jsonl"));
        for (std::string line; std::getline(in, line);) {
            // With exceptions turned off, a line that can't be parsed gives a discarded value.
            // That is not an object, so the line is skipped.
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("call", "") == "LogEvent") names.push_back(j["parameters"].value("name", ""));
        }
        return names;
    }
    static sdk::LocalMediation& Mediation() {
        // A cast to a reference throws when the mediation in use is of another kind, so a wrong
        // set-up ends the test at once.
        return dynamic_cast<sdk::LocalMediation&>(sdk::SdkService::Of().mediation());
    }

    MyAdsFunctions* ads = nullptr;
    ThreeTierManager* banner = nullptr;
};

TEST_F(BannerTest, TheFacadesBannerIsRequestedOnceAndAHiddenOneComesBackWithoutANewRequest) {
    InstallFacade();
    ads->ShowBannerAd();
    // Made with no frame in between, while the first request is still under way and there is no
    // banner to show yet.
    ads->ShowBannerAd();
    EXPECT_EQ(banner->bannerRequests(), 1) << "the second show waits for the first request";
    Run(1.5f);
    EXPECT_TRUE(banner->IsBannerShowing());
    ads->HideBannerAd();
    EXPECT_FALSE(banner->IsBannerShowing());
    EXPECT_TRUE(banner->IsVistaBannerAvailable()) << "hiding keeps the view";
    ads->ShowBannerAd();
    // No time has run since the show, so the banner has to come back within the call itself, from
    // the view that was kept.
    EXPECT_TRUE(banner->IsBannerShowing());
    EXPECT_EQ(banner->bannerRequests(), 1);
}

TEST_F(BannerTest, EachLoadedBannerSendsItsAdEvent) {
    InstallFacade();
    // Added before the banner is asked for, so that it is there when the load reports its event.
    GameObject::Create("Analytics").AddComponent<OrvanAnalysisManager>();
    Run(0.5f);
    ads->ShowBannerAd();
    Run(1.5f);
    ASSERT_TRUE(banner->IsBannerShowing());
    std::vector<std::string> events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "ad_banner"), 1) << "the second network's banner";

    testing_support::InstallTestAds();
    AdController& controller = *AdController::instance.get();
    Run(0.3f);
    controller.ShowBanner();
    Run(1.0f);
    ASSERT_TRUE(controller.isBannerAdShowing);
    events = Events();
    // The journal keeps growing within the test, so 2 is the earlier event plus one from the
    // mediation banner.
    EXPECT_EQ(std::count(events.begin(), events.end(), "ad_banner"), 2) << "and the mediation banner";
}

TEST_F(BannerTest, NoBannerIsAskedForWhenAdsAreOffOfflineOrTheTierTurnsBannersOff) {
    struct Case {
        const char* why;
        std::function<void()> make;
    } cases[] = {
        {"ADS_KEY 0", [] { AdConstants::disableAds(); }},
        {"offline", [] { Device::SetInternetReachability(NetworkReachability::NotReachable); }},
        {"tier without banners", [] { AdConstants::showBannerAd = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MakeWorld();
        AdConstants::ResetForLaunch();
        InstallFacade();
        // The switch is thrown after the facade and the network have started, so what stops the
        // banner is the check made at the show and not a failed start.
        c.make();
        ads->ShowBannerAd();
        Run(1.5f);
        EXPECT_EQ(banner->bannerRequests(), 0);
        EXPECT_FALSE(banner->IsBannerShowing());
    }
}

TEST_F(BannerTest, AFailedBannerIsNotRetriedByItselfButTheNextShowAsksAgain) {
    InstallFacade(/*networkStarted=*/false);
    ads->ShowBannerAd();
    Run(1.5f);
    EXPECT_FALSE(banner->IsBannerShowing()) << "asked for before the network had started";
    // Far longer than a load takes, so a retry would have raised the count by now.
    Run(10.0f);
    EXPECT_EQ(banner->bannerRequests(), 1) << "no retry of its own";

    Sdk::AdNetwork().Initialize([](const AdNetworkInitStatus*) {});
    Run(0.5f);
    ads->ShowBannerAd();
    Run(1.5f);
    // One request that failed and one that worked: the failure must not leave the loader believing
    // that a request is still under way.
    EXPECT_EQ(banner->bannerRequests(), 2);
    EXPECT_TRUE(banner->IsBannerShowing());
}

TEST_F(BannerTest, WithoutALoaderTheFacadesBannerCallsDoNothing) {
    // This facade has no threeTierManager, so both calls meet an empty link.
    auto& facade = GameObject::Create("Facade").AddComponent<MyAdsFunctions>();
    facade.ShowBannerAd();
    facade.HideBannerAd();
    Run(1.0f);
    EXPECT_EQ(ThreeTierManager::Instance.get(), nullptr);
}

TEST_F(BannerTest, TheMediationBannerRetriesFailedLoadsOnlyUntilOneHasLoaded) {
    testing_support::InstallTestAds(RewardedEnd::NoFill);
    AdController& controller = *AdController::instance.get();
    Run(0.3f);
    controller.ShowBanner();
    // Asked at 0.3 s; each load answers 0.5 s later, the retries 2 and then 4 s after a failure.
    Run(0.6f);
    // At 0.9 s. The load asked for at 0.3 s failed at 0.8 s, which is the first failure.
    EXPECT_EQ(controller.bannerRetryAttempt, 1);
    Run(2.2f);
    // At 3.1 s. The retry went out at 2.8 s and is still waiting for its answer, due at 3.3 s.
    EXPECT_EQ(controller.bannerRetryAttempt, 1);
    Run(0.4f);
    // At 3.5 s the second failure is in. The third load is due 4 s after it, at 7.3 s.
    EXPECT_EQ(controller.bannerRetryAttempt, 2);

    // Changed before the third request goes out, so that one finds a banner at 7.8 s. The run
    // below ends at 8.0 s.
    testing_support::SetRewardedEnd(RewardedEnd::Watched);
    Run(4.5f);
    EXPECT_TRUE(controller.isBannerAdShowing) << "the third load found a banner";
    EXPECT_EQ(controller.bannerRetryAttempt, 0);
    EXPECT_TRUE(Mediation().bannerVisible());

    testing_support::SetRewardedEnd(RewardedEnd::NoFill);
    controller.HideBanner();
    EXPECT_FALSE(Mediation().bannerVisible());
    controller.ShowBanner();
    Run(0.6f);
    // The failure is still counted once, as for the very first load. What differs after a success
    // is that no retry follows it.
    EXPECT_EQ(controller.bannerRetryAttempt, 1);
    testing_support::SetRewardedEnd(RewardedEnd::Watched);
    // Loads would succeed from here on, and the first retry earlier came after 2 s. A banner still
    // missing after 70 s therefore means that no retry was made.
    Run(70.0f);
    EXPECT_FALSE(controller.isBannerAdShowing) << "after one banner has loaded, failures are not retried";
    EXPECT_FALSE(controller.showBannerOnIntialization);
}

TEST_F(BannerTest, TheMediationBannerStaysOffWhileAdsAreOffAndComesOnceTheyAreBack) {
    AdConstants::disableAds();
    testing_support::InstallTestAds();
    AdController& controller = *AdController::instance.get();
    Run(0.3f);
    controller.ShowBanner();
    Run(2.0f);
    EXPECT_FALSE(controller.isBannerAdShowing);
    // Stronger than not being visible: with ads off no banner has even been loaded in the
    // background.
    EXPECT_FALSE(Mediation().bannerLoaded());

    AdConstants::EnableAds();
    // The show is asked for again here. The test does not expect the call made while ads were off
    // to be remembered.
    controller.ShowBanner();
    Run(1.0f);
    EXPECT_TRUE(controller.isBannerAdShowing) << "switched back on, the banner loads and shows";
    EXPECT_TRUE(Mediation().bannerVisible());
}

}  // namespace
