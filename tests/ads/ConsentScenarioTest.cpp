// The game binary from a fresh data folder: the consent form and the tracking prompt come on the
// first launch before the game, and a later launch goes on without them.

#include <gtest/gtest.h>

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

json Launch(const TempDir& data, std::string& output) {
    int exitCode = -1;
    output = RunGame("--seconds 8 --data-dir " + data.path() + " --dump " + data.file("dump.json"), exitCode);
    EXPECT_EQ(exitCode, 0) << output;
    return ReadJson(data.file("dump.json"));
}

int Count(const std::string& file, const std::string& text) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
    return n;
}

bool InTheStore(const json& dump) {
    for (auto& o : dump["scene"])
        if (o.value("name", "") == "GameManager") return true;
    return false;
}

TEST(ConsentScenarioTest, ConsentIsAskedOnTheFirstLaunchAndNotAfter) {
    TempDir data;
    std::string output;
    json first = Launch(data, output);
    ASSERT_TRUE(first.is_object()) << output;
    EXPECT_EQ(first["consent"]["outcome"], "shown") << output;
    EXPECT_EQ(first["consent"]["tracking"], "Authorized");
    EXPECT_EQ(first["settings"].value("SummitAppTracking", 0), 1);
    EXPECT_TRUE(InTheStore(first)) << "the game is reached after the step";
    const int firstGrants = Count(data.file("analytics.jsonl"), "\"SetConsent\"");

    json second = Launch(data, output);
    ASSERT_TRUE(second.is_object()) << output;
    EXPECT_EQ(second["consent"]["outcome"], "skipped");
    EXPECT_TRUE(InTheStore(second));
    // Each launch's analytics start grants consent; the form's grant came on the first only.
    const int secondGrants = Count(data.file("analytics.jsonl"), "\"SetConsent\"") - firstGrants;
    EXPECT_EQ(firstGrants, secondGrants + 1) << "not asked again";
}

}  // namespace
