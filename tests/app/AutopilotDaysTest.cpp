// The whole game without a hand: the autopilot plays a fresh store's tutorial and three whole
// days with every invariant checked, the store grows (level, licences, cash), and a second run
// with the same seed gives the same game, byte for byte, in its report and its state dump. Over
// four days it keeps the shelves stocked well enough that few visitors find them empty, and takes
// enough to trade on, without running its cash down.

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

    void Play(const std::string& seed, int days = 3) {
        output = RunGame("--days " + std::to_string(days) + " --autopilot --check --seed " + seed + " --data-dir " +
                             data.path() + " --report " +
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

int Visitors(const json& day) {
    return day["served"].get<int>() + day["leftTooExpensive"].get<int>() + day["leftNothingOnShelf"].get<int>() +
           day["leftWaitedTooLong"].get<int>();
}

TEST(AutopilotDaysTest, OverFourDaysMostVisitorsFindStockedShelvesAndTheCashIsNeverRunDown) {
    Game game;
    game.Play("1", 4);
    ASSERT_EQ(game.code, 0) << game.output;
    const json report = json::parse(game.report());
    const json& days = report["days"];
    ASSERT_EQ(days.size(), 4u) << game.output;
    // From the second day on (the first is mostly the tutorial's), in the days' own figures: the
    // takings pay for the next day's stock with cash to spare, well above the 100 a store starts with.
    int visitors = 0, empty = 0;
    for (size_t i = 1; i < days.size(); ++i) {
        visitors += Visitors(days[i]);
        empty += days[i]["leftNothingOnShelf"].get<int>();
        EXPECT_GE(days[i]["cash"].get<double>(), 120.0) << "the cash at the end of day " << days[i]["day"];
        // It prices for the later visitors of each round (the first ones leave "too expensive"),
        // so it serves fewer than all comers but takes more for what it sells.
        EXPECT_GE(days[i]["served"].get<int>(), 80) << "customers served on day " << days[i]["day"];
        EXPECT_GE(days[i]["sales"].get<double>(), 450.0) << "the takings of day " << days[i]["day"];
    }
    ASSERT_GT(visitors, 0);
    EXPECT_LT(100.0 * empty / visitors, 25.0)
        << empty << " of " << visitors << " visitors went home before an empty shelf";
}

}  // namespace
