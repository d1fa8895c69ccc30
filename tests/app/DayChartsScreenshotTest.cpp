// The day-end panel's charts as the desktop draws them: a store with a history ends its day, and
// the screenshot shows the sales bars, a loss in red and the customers who left in orange beside
// the day's summary.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;
using testing_support::WriteText;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Pixels of the right half of the picture (where the charts are) within a few steps of the colour.
int CountNear(const std::string& png, Rgb colour, int& width) {
    int h = 0, channels = 0;
    unsigned char* data = stbi_load(png.c_str(), &width, &h, &channels, 3);
    if (!data) return -1;
    int count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = width / 2; x < width; ++x) {
            const unsigned char* p = data + (static_cast<size_t>(y) * width + x) * 3;
            if (std::max({std::abs(p[0] - colour.r), std::abs(p[1] - colour.g), std::abs(p[2] - colour.b)}) <= 12)
                ++count;
        }
    stbi_image_free(data);
    return count;
}

json Day(int day, double spent, double sales, int served, int left) {
    return {{"day", day},
            {"spent", spent},
            {"sales", sales},
            {"profit", sales - spent},
            {"served", served},
            {"leftTooExpensive", left},
            {"leftNothingOnShelf", 0},
            {"leftWaitedTooLong", 0},
            {"level", 1},
            {"cash", 100},
            {"products", json::array({{{"name", "BBQ Pringles1"}, {"units", served}, {"profit", 0.8 * served}}})}};
}

TEST(DayChartsScreenshotTest, TheDayEndPanelDrawsItsChartsBesideTheSummary) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no DISPLAY: the screenshots need a display (scripts/test runs xvfb-run)";
    TempDir data, scratch;
    // Three ended days, the second a loss; the fourth ends at nine in the run.
    WriteText(data.file("history.json"),
              json({{"version", 1},
                    {"days", json::array({Day(1, 20, 60, 6, 2), Day(2, 150, 40, 4, 3), Day(3, 30, 90, 9, 1)})}})
                  .dump());
    WriteText(data.file("playerFile.json"),
              R"({"position": {"x": 0, "y": 0, "z": 0}, "hours": 20, "minutes": 59, "days": 1})");
    WriteText(scratch.file("scenario.json"),
              json::array({testing_support::PastTheTutorialStep(
                               {{"ADS_KEY", 0}, {"daycounter", 4}, {"amountused", 10}, {"productsselling", 70}}),
                           {{"at", 2.5}, {"press", "DayEndButton"}, {"within", 5}}})
                  .dump());
    const std::string shot = scratch.file("shot.png");
    std::string cmd = "SDL_AUDIODRIVER=dummy " + std::string(STORE_BINARY) + " --launch quick --data-dir " +
                      data.path() + " --script " + scratch.file("scenario.json") +
                      " --seconds 4 --width 1280 --height 720 --screenshot " + shot + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    ASSERT_EQ(pclose(pipe), 0) << out;

    int width = 0;
    const int sales = CountNear(shot, {51, 153, 242}, width);
    const int loss = CountNear(shot, {230, 77, 77}, width);
    const int left = CountNear(shot, {242, 153, 51}, width);
    ASSERT_EQ(width, 1280) << out;
    EXPECT_GT(sales, 10000) << "four sales bars";
    EXPECT_GT(loss, 2000) << "the second day's loss";
    EXPECT_GT(left, 2000) << "the customers who left without buying";
}

}  // namespace
