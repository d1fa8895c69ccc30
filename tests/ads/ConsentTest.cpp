// The consent step: asked once, on the first run, before the game's scenes; every answer,
// failures included, ends in the next scene.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ads/AdKeys.h"
#include "ads/SummitAppTracking.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scenes.h"
#include "sdk/SdkService.h"
#include "support/TestWorld.h"

namespace {

using namespace engine;

// Plays the step in a chain of two scenes. Scenes and Configure have to be called before the step
// is loaded, since they register the scenes and set how the network and the consent service
// answer.
class ConsentTest : public testing_support::WorldTest {
protected:
    // Two scenes: the consent step, then the one it hands over to.
    void Scenes(bool shouldShow = true) {
        // The flag is captured by value because the scene is built later, when it is loaded and
        // Scenes has long returned.
        SceneManager::Register("Consent", [shouldShow] {
            auto& step = GameObject::Create("Consent Step").AddComponent<SummitAppTracking>();
            // Set after AddComponent has returned, so the step must read it later than its own
            // creation.
            step.shouldShowAppTracking = shouldShow;
        });
        SceneManager::Register("Next", [] { GameObject::Create("Next Scene"); });
    }
    void Configure(const std::vector<std::string>& consentFailures = {}, bool networkFails = false) {
        sdk::SdkConfig config = sdk::SdkConfig::Defaults();
        config.Of(sdk::service::kAdNetwork).delays = {{"initialize", 0.1}};
        if (networkFails) config.Of(sdk::service::kAdNetwork).failures = {"failInit"};
        sdk::ServiceConfig& consent = config.Of(sdk::service::kConsent);
        consent.delays = {{"consent", 0.2}, {"load", 0.2}, {"show", 0.5}};
        consent.failures = consentFailures;
        // Makes the service answer that consent is needed, so that the form has a reason to come
        // up.
        consent.answers["status"] = "Required";
        sdk::SdkService::Of().Configure(std::move(config));
    }
    // Runs the step until it is over; false when it never ends or never handed the chain on.
    bool RunStep() {
        SceneManager::LoadScene("Consent");
        // The set delays add up to about 1 s (0.1 + 0.2 + 0.2 + 0.5), so 10 s is ample. Both signs
        // are awaited because the outcome is static, while the step object shows that the step
        // itself has finished.
        return RunUntil([] { return SummitAppTracking::outcome != "asking" && !FindByName("Consent Step"); }, 10.0f) &&
               SceneManager::GetActiveSceneName() == "Next";
    }
    // The consent types granted to the analytics service, as its journal recorded them.
    int ConsentCalls() {
        std::ifstream in(dir.file("analytics.jsonl"));
        int n = 0;
        // Counts lines, so one call that grants several types is one. When the journal was never
        // written, the file does not open and the count is 0.
        for (std::string line; std::getline(in, line);) n += line.find("\"SetConsent\"") != std::string::npos;
        return n;
    }
};

TEST_F(ConsentTest, TheNextSceneStartsAtOnceWhileTheStepAsksOverIt) {
    Scenes();
    Configure();
    SceneManager::LoadScene("Consent");
    // Long enough for the scene change but too short for the answers, so the step is caught in the
    // middle of asking.
    Run(0.1f);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Next") << "the game does not wait on the network";
    EXPECT_EQ(SummitAppTracking::outcome, "asking");
    EXPECT_NE(FindByName("Consent Step"), nullptr) << "the step survives the scene change";
    ASSERT_TRUE(RunUntil([] { return !FindByName("Consent Step"); }, 10.0f)) << "and goes once it is over";
    EXPECT_EQ(SummitAppTracking::outcome, "shown");
}

TEST_F(ConsentTest, TheFirstRunShowsTheFormStoresTheFlagAndGrantsConsentThenMovesOn) {
    Scenes();
    Configure();
    ASSERT_TRUE(RunStep());
    EXPECT_EQ(keys::Get(keys::SummitAppTracking), 1);
    EXPECT_EQ(SummitAppTracking::outcome, "shown");
    EXPECT_TRUE(Debug::LogContains("Consent form is loaded and is ready to show."));
    EXPECT_EQ(ConsentCalls(), 1);
    std::ifstream in(dir.file("analytics.jsonl"));
    // Reads the whole journal as one text, since the four types below may stand anywhere in it.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* type : {"AdUserData", "AnalyticsStorage", "AdPersonalization", "AdStorage"})
        EXPECT_NE(all.find(type), std::string::npos) << type << " granted";
    EXPECT_EQ(Sdk::Consent().trackingAuthorizationStatus(), TrackingAuthorizationStatus::Authorized)
        << "the tracking prompt follows the form";
}

TEST_F(ConsentTest, ALaterRunLeavesRightAfterTheNetworkStartsWithoutAsking) {
    Scenes();
    Configure();
    ASSERT_TRUE(RunStep());
    // Every object and scene registration is set up anew, while the stored flag and the journal
    // stay on disk. The flag is what tells this launch not to ask.
    MakeWorld();  // the next launch, same data folder
    Scenes();
    Configure();
    ASSERT_TRUE(RunStep());
    EXPECT_EQ(SummitAppTracking::outcome, "skipped");
    EXPECT_TRUE(Debug::LogContains("Summit Mobile Ads initialization complete."));
    EXPECT_FALSE(Debug::LogContains("Updating consent information.")) << "no consent request";
    // The journal still holds the first run's grant, so 1 means that this run added none.
    EXPECT_EQ(ConsentCalls(), 1) << "consent was granted once, on the first run";
}

TEST_F(ConsentTest, WithTheFormTurnedOffItNeverAsksAndNeverStoresTheFlag) {
    // The second run is there to see that the first left nothing behind: a stored flag would make
    // the step skip for the wrong reason.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        MakeWorld();
        Scenes(false);
        Configure();
        ASSERT_TRUE(RunStep());
        EXPECT_FALSE(Debug::LogContains("Updating consent information."));
        EXPECT_EQ(keys::Get(keys::SummitAppTracking), 0);
    }
}

TEST_F(ConsentTest, EveryFailureIsLoggedAsAnErrorAndStillLeavesTheSceneWithTheFlagUnset) {
    struct Case {
        std::vector<std::string> consentFailures;
        bool networkFails;
        const char* error;
    } cases[] = {
        {{}, true, "Summit Mobile Ads initialization failed."},
        {{"failUpdate"}, false, "Failed to update consent information with error: "},
        {{"failLoad"}, false, "Failed to load consent form with error: "},
        {{"failShow"}, false, "Failed to show consent form with error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // The data folder stays the same from case to case. If one failure stored the flag, the
        // next case would skip the question and miss its error, so the cases also check each
        // other.
        MakeWorld();
        Scenes();
        Configure(c.consentFailures, c.networkFails);
        ASSERT_TRUE(RunStep()) << "the app never stops in the consent scene";
        // Level and text must match on the same line. The message logged as a mere warning would
        // not do, nor would some other error.
        bool logged = false;
        for (const LogLine& line : Debug::Recorded())
            logged |= line.level == LogLevel::Error && line.text.find(c.error) != std::string::npos;
        EXPECT_TRUE(logged);
        // The flag means that the question has been dealt with. Stored after a failure, it would
        // keep the form from being offered again.
        EXPECT_EQ(keys::Get(keys::SummitAppTracking), 0) << "offered again on the next launch";
        EXPECT_EQ(SummitAppTracking::outcome, "failed");
    }
}

}  // namespace
