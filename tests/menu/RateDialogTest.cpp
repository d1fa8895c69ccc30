// The review prompts: the platform's review flow and the game's own star-rating dialog.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AdKeys.h"
#include "ads/IOSRateMenuSupportManager.h"
#include "ads/InappReviewManager.h"
#include "ads/MyAdsFunctions.h"
#include "content/RateDialog.h"
#include "platform/object.h"
#include "platform/sdk_review.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "support/TestWorld.h"

namespace {

using namespace engine;

// A review service that answers at once and remembers what it was asked.
class FakeReview final : public ReviewSdk {
public:
    // Read afresh at each request, so a test can switch it on halfway. The request then reports
    // ErrorRequestingFlow and hands over no ReviewInfo.
    bool failRequest = false;
    int requests = 0;
    std::vector<std::string> launched;

    // Calls `done` before it returns, so any wait seen in a test belongs to the code under test
    // and not to the service. The count goes up first, which makes the first token "flow-1"; a
    // failed request is counted too and uses up its number.
    void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, ReviewErrorCode)> done) override {
        ++requests;
        if (failRequest)
            done(std::nullopt, ReviewErrorCode::ErrorRequestingFlow);
        else
            done(ReviewInfo{"flow-" + std::to_string(requests)}, ReviewErrorCode::NoError);
    }
    // Notes the token before answering, so `launched` holds the flows in launch order, and an
    // empty list means no flow got past the request.
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewErrorCode)> done) override {
        launched.push_back(info.token);
        done(ReviewErrorCode::NoError);
    }
};

class RateDialogTest : public testing_support::WorldTest {
protected:
    // The fixture keeps its own shared pointer to the service it gives to the SDK, so a test can
    // read the counters and change failRequest afterwards.
    void SetUp() override {
        WorldTest::SetUp();
        review = std::make_shared<FakeReview>();
        Sdk::SetReview(review);
    }

    // The listener and the stars are plain pointers that hold good only while the dialog lives.
    // `object` is a Ref, which tests false once its object is destroyed, so it is the one member
    // to look at after the dialog has closed.
    struct Dialog {
        NativeAndroidRateDialogListener* listener;
        std::vector<GameObject*> stars;
        Ref<GameObject> object;
    };
    // Builds the dialog by hand with the parts the listener uses. All of them are set before the
    // Frame() at the end, because the listener starts in that frame and stops the game there.
    Dialog OpenDialog() {
        GameObject& go = GameObject::Create("Rate Dialog");
        auto& d = go.AddComponent<NativeAndroidRateDialogListener>();
        d.passiveStar = Sprite::Solid("passive", Color::gray());
        d.activeStar = Sprite::Solid("active", Color(1, 0.8f, 0));
        d.title = &GameObject::Create("Title", &go.transform()).AddComponent<Text>();
        Dialog out{&d, {}, &go};
        // The names "0" to "4" match the positions in both lists, so stars[3] is the object named
        // "3", the fourth star from the left of the list.
        for (int i = 0; i < 5; ++i) {
            GameObject& star = GameObject::Create(std::to_string(i), &go.transform());
            d.stars.push_back(&star.AddComponent<Image>());
            out.stars.push_back(&star);
        }
        // Hidden at first, so a panel found active later was opened by the click on a star.
        GameObject& panel = GameObject::Create("Final Panel", &go.transform());
        panel.SetActive(false);
        d.finalPanel = &panel;
        d.rateButton = &GameObject::Create("Rate", &go.transform()).AddComponent<Button>();
        Frame();  // the dialog starts
        return out;
    }
    // Gives one flag for each star in list order, true where the star shows the active sprite.
    // Comparing whole lists also catches a star lit beyond the chosen one.
    static std::vector<bool> Lit(const NativeAndroidRateDialogListener& d) {
        std::vector<bool> out;
        for (auto& s : d.stars) out.push_back(s->sprite == d.activeStar);
        return out;
    }

    std::shared_ptr<FakeReview> review;
};

TEST_F(RateDialogTest, OpeningTheDialogStopsTheGameAndWaitsForAStar) {
    // A speed other than 1 is needed here: with 1 the last check on timeScale could not tell
    // normal speed from the speed before.
    Time::timeScale = 2.0f;  // double speed before the dialog
    Dialog d = OpenDialog();
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FALSE(d.listener->rateButton->interactable);
    EXPECT_EQ(d.listener->title->text, "Enjoying Corner Shop");
    // Closing sets the speed at once, but the object is gone only after the next frame, hence the
    // Frame() between the two checks.
    d.listener->laterBtnClicked();
    EXPECT_EQ(Time::timeScale, 1.0f) << "closing restores normal speed, not the speed before";
    Frame();
    EXPECT_FALSE(d.object);
}

TEST_F(RateDialogTest, AChosenStarLightsItAndThoseBeforeItAndAboveTwoInvitesToRate) {
    struct Case {
        int star;
        std::vector<bool> lit;
        bool finalPanel;
    };
    // Stars count from zero: star 2 is the third one, so it lights three and leaves the panel
    // shut, while star 3 lights four and opens it.
    const Case cases[] = {
        {1, {true, true, false, false, false}, false},
        {2, {true, true, true, false, false}, false},
        {3, {true, true, true, true, false}, true},
        {4, {true, true, true, true, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("star " + std::to_string(c.star));
        // Every case gets a new world, since a star clicked earlier would leave its lit sprites,
        // its open panel and its enabled button behind.
        MakeWorld();
        Dialog d = OpenDialog();
        d.listener->starsClicked(*d.stars[c.star]);
        EXPECT_EQ(d.listener->index, c.star);
        EXPECT_EQ(Lit(*d.listener), c.lit);
        EXPECT_EQ(d.listener->finalPanel->activeSelf(), c.finalPanel);
        EXPECT_TRUE(d.listener->rateButton->interactable);
    }
}

TEST_F(RateDialogTest, RatingLowOnlyClosesButRatingHighStartsTheReviewAndRemembersIt) {
    struct Case {
        int star;
        int rateKey;
        int flows;
    };
    // Star 2 leaves RATE_KEY at 1 and starts no flow; star 4 sets it to 0 and starts one.
    for (const Case& c : {Case{2, 1, 0}, Case{4, 0, 1}}) {
        SCOPED_TRACE("star " + std::to_string(c.star));
        MakeWorld();
        // The new service starts its counters at zero for this case. The one expression updates
        // both the fixture's pointer and the SDK's, so the checks below read the service that is
        // really in use.
        Sdk::SetReview(review = std::make_shared<FakeReview>());
        GameObject& ads = GameObject::Create("Ads");
        // Only the controller is added here. The InappReviewManager compared at the end of the
        // case is put on the object by the controller itself.
        ads.AddComponent<AdController>();
        // This flag belongs to no object, so the test clears it by hand; a true value found later
        // then comes from this case.
        AdConstants::IsAdWasShowing = false;
        Dialog d = OpenDialog();
        d.listener->starsClicked(*d.stars[c.star]);
        d.listener->rateInStoreClicked();
        // Half a second covers the tenth of a second the review waits before its request, as well
        // as the frame in which the dialog goes.
        Run(0.5f);
        EXPECT_FALSE(d.object) << "the dialog closes either way";
        EXPECT_EQ(Time::timeScale, 1.0f);
        EXPECT_EQ(keys::Get(keys::RATE_KEY), c.rateKey);
        // The gate and the stored key must agree: the menu may be shown while the key is 1 and no
        // longer once it is 0.
        EXPECT_EQ(AdConstants::shouldDisplayRateMenu(), c.rateKey == 1);
        EXPECT_EQ(AdConstants::IsAdWasShowing, c.flows > 0);
        EXPECT_EQ(review->requests, c.flows);
        EXPECT_EQ(review->launched.size(), static_cast<size_t>(c.flows));
        auto* controller = ads.GetComponent<AdController>();
        EXPECT_EQ(controller->iapInstance.get(), ads.GetComponent<InappReviewManager>())
            << "the controller takes the review runner on its own object when it is made";
    }
}

TEST_F(RateDialogTest, TheControllersPromptAsksForAReviewOnlyUntilThePlayerWentToRate) {
    // Called before any controller exists. The run that follows is long enough for a request to
    // have shown up if one had been planned.
    AdController::PromptRateMenu(nullptr);
    Run(0.3f);
    EXPECT_EQ(review->requests, 0) << "no controller, no prompt";

    GameObject& ads = GameObject::Create("Ads");
    ads.AddComponent<AdController>();
    AdController::PromptRateMenu(nullptr);
    Run(0.3f);
    EXPECT_EQ(review->launched.size(), 1u);

    // Sets the stored key to 0. The request count staying at 1 shows that the third prompt stops
    // before the service is asked, not just before the launch.
    AdConstants::userHasRatedApp();
    AdController::PromptRateMenu(nullptr);
    Run(0.3f);
    EXPECT_EQ(review->requests, 1) << "\"RATE_KEY\" 0: the player has rated";
}

TEST_F(RateDialogTest, TheReviewRoutineLaunchesTheRequestedFlowOrEndsQuietlyOnAFailedRequest) {
    // The routine is driven directly, with no controller in front of it, so the stored key plays
    // no part in this test.
    auto& manager = GameObject::Create("Ads").AddComponent<InappReviewManager>();
    manager.showRateMenu();
    EXPECT_EQ(review->requests, 0) << "the request waits a tenth of a second";
    Run(0.3f);
    EXPECT_EQ(review->launched, (std::vector<std::string>{"flow-1"}));
    EXPECT_EQ(manager.lastOutcome, InappReviewManager::Outcome::Ended);

    // The same service goes on counting, so the second run raises the requests to 2 while the
    // launches stay at the 1 of the first run.
    review->failRequest = true;
    manager.showRateMenu();
    Run(0.3f);
    EXPECT_EQ(review->requests, 2);
    EXPECT_EQ(review->launched.size(), 1u) << "a failed request launches nothing";
    EXPECT_EQ(manager.lastOutcome, InappReviewManager::Outcome::RequestFailed);
}

TEST_F(RateDialogTest, TheFacadeStartsTheReviewWithNoGate) {
    GameObject& ads = GameObject::Create("Ads");
    // The test adds the facade alone, so the InappReviewManager found at the end comes from the
    // facade's side.
    auto& facade = ads.AddComponent<MyAdsFunctions>();
    keys::Set(keys::RATE_KEY, 0);  // the player has rated already: the facade asks all the same
    facade.RateUSINAPP();
    Run(0.3f);
    EXPECT_EQ(review->launched.size(), 1u);
    EXPECT_NE(ads.GetComponent<InappReviewManager>(), nullptr);
}

TEST_F(RateDialogTest, TheLoadingModalHoldsTheGameForUnderASecondThenOffersOk) {
    GameObject& go = GameObject::Create("Rate Modal");
    auto& modal = go.AddComponent<IOSRateMenuSupportManager>();
    GameObject& loading = GameObject::Create("Loading", &go.transform());
    GameObject& ok = GameObject::Create("Ok", &go.transform());
    modal.txt_Loading = &loading.AddComponent<Text>();
    modal.txt_Ok = &ok.AddComponent<Text>();
    // Follows the modal's object so that its end can be seen after the OK button; `go` and `modal`
    // must not be used by then.
    Ref<GameObject> ref = &go;
    Frame();
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(loading.activeSelf());
    EXPECT_FALSE(ok.activeSelf());
    Time::timeScale = 2.0f;  // a boost that ends meanwhile does not restart the game
    // The wait is 1 / 1.2, about 0.83 seconds, and goes on while the game stands still. The checks
    // after about 0.7 and 0.9 seconds lie on either side of it, and the first also shows the speed
    // of 2 pushed back to 0.
    Run(0.7f);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(loading.activeSelf()) << "1 / 1.2 of a second has not passed";
    Run(0.2f);
    EXPECT_FALSE(loading.activeSelf());
    EXPECT_TRUE(ok.activeSelf());
    modal.okButtonCLicked();
    EXPECT_EQ(Time::timeScale, 1.0f);
    Frame();
    EXPECT_FALSE(ref);
}

TEST_F(RateDialogTest, TheAuthoredDialogIsUsedByItsOwnButtons) {
    GameObject& ads = GameObject::Create("Ads");
    ads.AddComponent<AdController>();
    // The cast gives the null parent a type, so the call can pick the form of Instantiate that
    // takes a parent.
    Ref<GameObject> dialog = &Instantiate(content::RateDialogTemplate(), static_cast<Transform*>(nullptr));
    Frame();
    auto* listener = dialog->GetComponent<NativeAndroidRateDialogListener>();
    // The two ASSERT checks end the test here, since the lines below follow the listener and index
    // its stars.
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(listener->stars.size(), static_cast<size_t>(content::kRateDialogStars));
    EXPECT_EQ(Time::timeScale, 0.0f);
    // Goes through the Button as a player would, so a button that is not interactable does
    // nothing. A name that matches no button presses nothing and reports nothing, so each press
    // needs a check of its effect after it.
    auto press = [&](const std::string& name) {
        for (Button* b : dialog->GetComponentsInChildren<Button>(true))
            if (b->gameObject().name == name) b->Press();
    };
    press("RateInStoreButton");
    EXPECT_TRUE(dialog) << "the rate button waits for a star";
    press("3");
    EXPECT_EQ(Lit(*listener), (std::vector<bool>{true, true, true, true, false}));
    EXPECT_TRUE(listener->finalPanel->activeSelf());
    press("RateInStoreButton");
    Run(0.5f);
    EXPECT_FALSE(dialog);
    EXPECT_EQ(keys::Get(keys::RATE_KEY), 0);
    EXPECT_EQ(review->launched.size(), 1u);
}

}  // namespace
