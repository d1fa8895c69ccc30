// A run can be given its own set-up of the outside services (--sdk FILE), with the run-wide
// members fillRate, answerDelaySeconds, rewardedOutcome and online, so that every ad path can be
// forced from a scenario.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;

bool HudShows(const json& dump, const std::string& name) {
    for (auto& e : dump["hud"])
        if (e.value("name", "") == name) return true;
    return false;
}

// A returning player presses the double-speed offer 3 s in; the dump 12 s in.
json PressTheOffer(const json& sdk, std::string& output) {
    TempDir data, scratch;
    std::ofstream(scratch.file("sdk.json")) << sdk.dump();
    const json script = json::array({testing_support::PastTheTutorialStep(), {{"at", 3}, {"press", "X2Button"}}});
    int code = -1;
    json dump = testing_support::PlaySteps(script, 12, data.path(), scratch.path(), "--sdk " + scratch.file("sdk.json"),
                                           output, code);
    EXPECT_EQ(code, 0) << output;
    return dump;
}

TEST(SdkFileScenarioTest, EachForcedOutcomeTakesItsPath) {
    struct Case {
        json sdk;
        bool boosted;
        const char* notice;  // the notice of no ad, or null
    } cases[] = {
        {json::object(), true, nullptr},
        {{{"answerDelaySeconds", 0.1}}, true, nullptr},
        {{{"rewardedOutcome", "closed"}}, false, nullptr},
        {{{"rewardedOutcome", "failed"}}, false, "Rewarded Ad Not Available(Clone)"},
        {{{"fillRate", 0}}, false, "Rewarded Ad Not Available(Clone)"},
        {{{"fillRate", 0}, {"online", false}}, false, "Internet Not Available(Clone)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sdk.dump());
        std::string output;
        json dump = PressTheOffer(c.sdk, output);
        ASSERT_TRUE(dump.is_object()) << output;
        EXPECT_EQ(dump["time"]["game"].get<double>() > 12.5, c.boosted) << output;
        EXPECT_EQ(HudShows(dump, "X2Timer"), c.boosted);
        for (const char* notice : {"Rewarded Ad Not Available(Clone)", "Internet Not Available(Clone)"})
            EXPECT_EQ(HudShows(dump, notice), c.notice && std::string(c.notice) == notice) << notice;
    }
}

TEST(SdkFileScenarioTest, AWrongRunWideValueIsNamedAndTheRestStillApplies) {
    std::string output;
    json dump = PressTheOffer({{"fillRate", 7}, {"rewardedOutcome", "maybe"}, {"online", "yes"}}, output);
    ASSERT_TRUE(dump.is_object()) << output;
    EXPECT_NE(output.find("fillRate must be a number from 0 to 1"), std::string::npos) << output;
    EXPECT_NE(output.find("rewardedOutcome must be"), std::string::npos) << output;
    EXPECT_NE(output.find("online must be true or false"), std::string::npos) << output;
    EXPECT_TRUE(HudShows(dump, "X2Timer")) << "the defaults fill and the ad is watched";
}

}  // namespace
