// Whole days through the game binary (--days): each day ended at nine o'clock through the
// day-end button and the summary's next-day button, the day table, the --report JSON and CSV,
// and the same days in the store's history in the data folder.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;
using testing_support::WriteText;

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(DaysRunTest, TwoDaysEndAtNineWithTheirAccountsInTheTableTheReportAndTheHistory) {
    TempDir data, scratch;
    // A stocked rack behind the barricade, which nobody can reach: its customers give up after
    // their time limit, so every day ends with an empty counter. The store is opened each day.
    WriteText(data.file("gamedata.json"),
              R"({"instantiatedObjects": [{"prefabName": "Rack Small", "position": {"x": -11, "y": 0, "z": 4},)"
              R"( "rotation": {"x": 0, "y": 0, "z": 0, "w": 1}, "quantity": 0}]})");
    const std::string stem = "Shelf 1(-11.00, 0.30, 4.00)";
    json steps = json::array({testing_support::PastTheTutorialStep(
                                  {{"amountused", 12.5}, {stem + "product", "BBQ Pringles1"}, {stem + "Count", 3}}),
                              {{"at", 2.5}, {"aim", "Sign"}},
                              {{"at", 3.0}, {"press", "InteractButton"}},
                              {{"at", 850}, {"aim", "Sign"}},
                              {{"at", 851}, {"press", "InteractButton"}}});
    WriteText(scratch.file("scenario.json"), steps.dump());
    int code = -1;
    const std::string output =
        RunGame("--days 2 --step 0.05 --data-dir " + data.path() + " --script " + scratch.file("scenario.json") +
                    " --report " + scratch.file("days.json") + " --dump " + scratch.file("dump.json"),
                code);
    ASSERT_EQ(code, 0) << output;
    EXPECT_NE(output.find("day 1 of 2 ended"), std::string::npos) << "a plain line per day off a terminal\n" << output;
    EXPECT_NE(output.find("  day      spent      sales     profit  served   left  expensive   empty  waited  level"),
              std::string::npos)
        << output;

    json report = ReadJson(scratch.file("days.json"));
    ASSERT_TRUE(report.is_object()) << output;
    EXPECT_EQ(report["daysAsked"], 2);
    ASSERT_EQ(report["days"].size(), 2u) << report.dump();
    for (int i = 0; i < 2; ++i) {
        const json& d = report["days"][i];
        SCOPED_TRACE("day " + std::to_string(i + 1));
        EXPECT_EQ(d["day"], i + 1);
        EXPECT_EQ(d["served"], 0);
        EXPECT_GT(d["leftWaitedTooLong"].get<int>(), 0) << "the customers who could not reach the rack";
        EXPECT_EQ(d["level"], 1);
        EXPECT_EQ(d["cash"], 100.0);
    }
    EXPECT_EQ(report["days"][0]["spent"], 12.5);
    EXPECT_EQ(report["days"][0]["profit"], -12.5);
    EXPECT_EQ(report["days"][1]["spent"], 0.0) << "each day's accounts start again";

    // The CSV beside it: a header and a row per day with the same figures.
    const std::vector<std::string> csv = Lines(scratch.file("days.csv"));
    ASSERT_EQ(csv.size(), 3u);
    EXPECT_EQ(csv[0],
              "day,spent,sales,profit,served,leftWithoutBuying,leftTooExpensive,leftNothingOnShelf,"
              "leftWaitedTooLong,level,cash");
    for (int i = 0; i < 2; ++i) {
        const json& d = report["days"][i];
        const int left =
            d["leftTooExpensive"].get<int>() + d["leftNothingOnShelf"].get<int>() + d["leftWaitedTooLong"].get<int>();
        std::ostringstream row;
        row << (i + 1) << "," << (i == 0 ? "12.50,0.00,-12.50" : "0.00,0.00,0.00") << ",0," << left << ","
            << d["leftTooExpensive"] << "," << d["leftNothingOnShelf"] << "," << d["leftWaitedTooLong"] << ",1,100.00";
        EXPECT_EQ(csv[static_cast<size_t>(i) + 1], row.str());
    }

    // The store's history holds the same days, and the run ended on the next morning.
    json dump = ReadJson(scratch.file("dump.json"));
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["history"]["days"], report["days"]);
    EXPECT_EQ(dump["files"]["history.json"]["days"], report["days"]);
    EXPECT_EQ(dump["settings"]["daycounter"], 3);
}

TEST(DaysRunTest, ADayThatCannotEndStopsTheRunWithItsReason) {
    // A first game without the autopilot stays in the tutorial, which has no day-end button.
    TempDir data;
    int code = -1;
    const std::string output = RunGame("--days 1 --step 0.1 --data-dir " + data.path(), code);
    EXPECT_EQ(code, 8) << output;
    EXPECT_NE(output.find("day 1 of 1 has not ended"), std::string::npos) << output;
    EXPECT_NE(output.find("tutorial is not finished"), std::string::npos) << output;

    const std::string refused = RunGame("--report " + data.file("r.json"), code);
    EXPECT_NE(code, 0);
    EXPECT_NE(refused.find("--days"), std::string::npos) << "the report needs days to tell\n" << refused;
}

}  // namespace
