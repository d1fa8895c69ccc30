// On the desktop an interstitial covers the store with the test-ad screen: dark from edge to
// edge, its kind and countdown in light letters, and a close control below them.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace {

using testing_support::TempDir;

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    // Pixels of the rectangle for which the test holds.
    template <class Pred>
    int Count(int x0, int y0, int x1, int y1, Pred pred) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (const unsigned char* p = At(x, y); pred(p[0], p[1], p[2])) ++n;
        return n;
    }
};

int RunGame(const std::string& args, std::string& output) {
    std::string cmd = "SDL_AUDIODRIVER=dummy " + std::string(STORE_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InterstitialScreenshotTest, AnInterstitialOnScreenShowsTheTestAdWithItsCloseControl) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the screenshots need a display";
    TempDir data, scratch;
    std::ofstream(scratch.file("play.json")) << R"([{"at": 0, "set": {"tutsDone": 1, "tuts": 1}}])";
    std::string output;
    // Normal play asks for its first interstitial at 120 s; it is up for the next 5 s. A desktop
    // shows forced ads once the player has turned them on (--ads).
    const int code = RunGame("--ads --data-dir " + data.path() + " --scene GamePlay --seconds 122 --script " +
                                 scratch.file("play.json") + " --step 0.1 --width 1280 --height 720 --screenshot " +
                                 scratch.file("shot.png"),
                             output);
    ASSERT_EQ(code, 0) << output;
    Shot shot;
    int channels = 0;
    unsigned char* pixels = stbi_load(scratch.file("shot.png").c_str(), &shot.width, &shot.height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << output;
    shot.rgb.assign(pixels, pixels + static_cast<size_t>(shot.width) * shot.height * 3);
    stbi_image_free(pixels);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);

    auto dark = [](int r, int g, int b) { return r < 60 && g < 60 && b < 60; };
    auto light = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    auto blue = [](int r, int g, int b) { return b > r + 40 && b > g + 20; };
    // The corners, where the HUD and the sky would be, are covered.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{1180, 0}, std::pair{0, 620}, std::pair{1180, 620}})
        EXPECT_GT(shot.Count(x, y, x + 100, y + 100, dark), 9000) << "corner at " << x << ", " << y;
    EXPECT_GT(shot.Count(300, 240, 980, 480, light), 3000) << "the ad's kind and countdown in light letters";
    EXPECT_GT(shot.Count(500, 560, 780, 700, blue), 3000) << "the close control below them";
}

}  // namespace
