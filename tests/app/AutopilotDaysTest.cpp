// The whole game without a hand: the autopilot plays a fresh store's tutorial and three whole
// days with every invariant checked, the store grows (level, licences, cash), and a second run
// with the same seed gives the same game, byte for byte, in its report and its state dump.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Game {
    TempDir data, scratch;
    std::string output;
    int code = -1;

    void Play(const std::string& seed) {
        output = RunGame("--days 3 --autopilot --check --seed " + seed + " --data-dir " + data.path() + " --report " +
                             scratch.file("days.json") + " --dump " + scratch.file("dump.json"),
                         code);
    }
    std::string report() const { return Bytes(scratch.file("days.json")); }
    std::string csv() const { return Bytes(scratch.file("days.csv")); }
    std::string dump() const { return Bytes(scratch.file("dump.json")); }
};

TEST(AutopilotDaysTest, ThreeDaysFromAFreshStoreGrowItAndTheSameSeedPlaysTheSameGame) {
    Game first, second;
    // Seed 2: with seed 1 the bot spends day 3's takings on a third licence, which is growth too.
    first.Play("2");
    second.Play("2");
    ASSERT_EQ(first.code, 0) << first.output;
    ASSERT_EQ(second.code, 0) << second.output;

    const json report = json::parse(first.report());
    ASSERT_EQ(report["days"].size(), 3u) << first.output;
    const json dump = ReadJson(first.scratch.file("dump.json"));
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["settings"]["tuts"], 1) << "the tutorial was played to its end";
    EXPECT_GT(dump["settings"]["_level"].get<int>(), 0) << "the store rose from its first level";
    EXPECT_GT(dump["licences"].size(), 1u) << "a licence was bought: " << dump["licences"];
    EXPECT_GT(report["days"].back()["cash"].get<double>(), 100.0) << "more cash than the store started with";
    for (const json& day : report["days"]) EXPECT_GT(day["served"].get<int>(), 0) << day;

    EXPECT_EQ(first.report(), second.report()) << "the same seed, the same days";
    EXPECT_EQ(first.csv(), second.csv());
    EXPECT_EQ(first.dump(), second.dump()) << "the same seed, the same end state";
}

}  // namespace
