// The splash and the main menu as the desktop draws them: the built game takes a screenshot
// under the test's display, checked where the background, the title and the buttons must be.

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace {

using testing_support::TempDir;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

int Distance(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The colours the menu is built with (content/MenuScene.cpp), as 8-bit values.
constexpr Rgb kBackground{33, 92, 74};
constexpr Rgb kPlay{242, 140, 31};
constexpr Rgb kRate{56, 115, 191};

class MenuScreenshotTest : public ::testing::Test {
protected:
    // A 1280 x 720 shot of the scene after `seconds`; empty when the game could not draw one.
    bool Shoot(const std::string& scene, double seconds) {
        const std::string file = scratch.file("shot.png");
        const std::string cmd = "SDL_AUDIODRIVER=dummy " + std::string(STORE_BINARY) + " --data-dir " + data.path() +
                                " --width 1280 --height 720 --screenshot " + file + " --scene " + scene +
                                " --seconds " + std::to_string(seconds) + " 2>&1";
        FILE* pipe = popen(cmd.c_str(), "r");
        if (!pipe) return false;
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        int channels = 0;
        unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 3);
        if (!pixels) return false;
        rgb.assign(pixels, pixels + static_cast<size_t>(width) * height * 3);
        stbi_image_free(pixels);
        return width == 1280 && height == 720;
    }
    // y counts from the top of the picture.
    Rgb At(int x, int y) const {
        const unsigned char* q = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {q[0], q[1], q[2]};
    }

    TempDir data, scratch;
    std::string output;
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

TEST_F(MenuScreenshotTest, TheMenuShowsItsTitleAndThePlayAndRateButtonsOverItsBackground) {
    ASSERT_TRUE(Shoot("MainMenu", 0.5)) << output;
    EXPECT_LE(Distance(At(40, 40), kBackground), 10);
    EXPECT_LE(Distance(At(530, 360), kPlay), 10) << "the play button, left of its label and under its Enter hint";
    EXPECT_LE(Distance(At(530, 440), kRate), 10) << "the rate button below it";
    int white = 0;  // the title's letters
    for (int x = 420; x < 860; x += 2)
        if (Rgb c = At(x, 185); c.r > 220 && c.g > 220 && c.b > 220) ++white;
    EXPECT_GT(white, 20);
}

TEST_F(MenuScreenshotTest, TheSplashIsATitleCardWithoutButtons) {
    ASSERT_TRUE(Shoot("Splash", 0.5)) << output;
    EXPECT_LE(Distance(At(40, 40), kBackground), 10);
    EXPECT_LE(Distance(At(530, 440), kBackground), 10) << "no button where the menu has one";
    EXPECT_LE(Distance(At(530, 330), kBackground), 10);
}

}  // namespace
