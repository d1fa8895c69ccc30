// The game binary with the first app-open tier out of fill: the ad of the second tier is held
// on the first launch (which goes straight to the game) and shown at once on the next launch.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;
using testing_support::WriteText;

// The game's data folder with the first tier's ad unit failing every load.
class AppOpenScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        for (auto& entry : fs::directory_iterator(fs::path(STORE_SOURCE_DIR) / "data"))
            fs::copy(entry.path(), fs::path(content.path()) / entry.path().filename(), fs::copy_options::recursive);
        json sdk = ReadJson(content.file("sdk.json"));
        ASSERT_TRUE(sdk.is_object());
        const std::string high = sdk["adNetwork"]["ids"]["appOpenHigh"];
        medium = sdk["adNetwork"]["ids"]["appOpenMedium"];
        sdk["adNetwork"]["failures"] = json::array({"failLoad:" + high});
        WriteText(content.file("sdk.json"), sdk.dump());
        setenv("STORE_DATA_DIR", content.path().c_str(), 1);
    }
    void TearDown() override { unsetenv("STORE_DATA_DIR"); }

    json Launch() {
        int exitCode = -1;
        output = RunGame("--seconds 8 --data-dir " + data.path() + " --dump " + data.file("dump.json"), exitCode);
        EXPECT_EQ(exitCode, 0) << output;
        return ReadJson(data.file("dump.json"));
    }
    int AppOpenEvents() {
        std::ifstream in(data.file("analytics.jsonl"));
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line.find("\"ad_app_open\"") != std::string::npos;
        return n;
    }

    TempDir content, data;
    std::string medium, output;
};

TEST_F(AppOpenScenarioTest, TheSecondTierStandsInForAFailingFirstAndShowsOnTheNextLaunch) {
    json first = Launch();
    ASSERT_TRUE(first.is_object()) << output;
    const json& held = first["appOpen"];
    EXPECT_TRUE(held["loaded"].get<bool>()) << held.dump();
    EXPECT_EQ(held["adUnit"], medium);
    EXPECT_EQ(held["loadFailures"], 1) << "one failure, of the first tier";
    EXPECT_EQ(held["tierIndex"], 1) << "the next load starts at the first tier again";
    EXPECT_EQ(held["shown"], 0) << "the first launch goes straight to the game";
    EXPECT_EQ(AppOpenEvents(), 0);

    json second = Launch();
    ASSERT_TRUE(second.is_object()) << output;
    EXPECT_EQ(second["appOpen"]["shown"], 1) << "shown as soon as it loaded" << second["appOpen"].dump();
    EXPECT_EQ(AppOpenEvents(), 1) << "the ad event went to analytics";
}

}  // namespace
