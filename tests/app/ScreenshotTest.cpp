// The desktop front end as a player sees it: the built game takes screenshots under the test's
// display, and the pictures are checked where the sky, the floor and the HUD must be.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

int Distance(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

std::string Show(Rgb c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

Rgb FromHex(const std::string& hex) {
    Rgb c;
    if (hex.size() >= 7 && hex[0] == '#') {
        c.r = std::stoi(hex.substr(1, 2), nullptr, 16);
        c.g = std::stoi(hex.substr(3, 2), nullptr, 16);
        c.b = std::stoi(hex.substr(5, 2), nullptr, 16);
    }
    return c;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    static Picture Load(const std::string& path) {
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
        if (data) {
            p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
            stbi_image_free(data);
        }
        return p;
    }
    Rgb At(int x, int y) const {
        const unsigned char* q = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {q[0], q[1], q[2]};
    }
    // The median of a small square, so one anti-aliased pixel does not decide.
    Rgb Around(int x, int y) const {
        std::vector<int> r, g, b;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                Rgb c = At(std::clamp(x + dx, 0, width - 1), std::clamp(y + dy, 0, height - 1));
                r.push_back(c.r), g.push_back(c.g), b.push_back(c.b);
            }
        auto mid = [](std::vector<int>& v) {
            std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
            return v[v.size() / 2];
        };
        return {mid(r), mid(g), mid(b)};
    }
    int DistinctColours() const {
        std::set<int> seen;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3 * 7) seen.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
        return static_cast<int>(seen.size());
    }
};

json ReadJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return json::parse(ss.str(), nullptr, false);
}

// The screen point (pixels from the top-left) of a point inside a HUD element, laid out from
// hud.json as the engine does: each element's pivot is its anchor, on a canvas covering the
// screen at its reference resolution.
struct HudPoint {
    int x, y;
};
HudPoint HudCentre(const json& hud, const std::vector<std::string>& path) {
    float refW = hud["referenceResolution"][0], refH = hud["referenceResolution"][1];
    float x0 = 0, y0 = 0, w = refW, h = refH;  // the parent rectangle, y up
    const json* list = &hud["elements"];
    for (const std::string& name : path) {
        const json* found = nullptr;
        for (auto& e : *list)
            if (e.value("name", "") == name) found = &e;
        if (!found) return {-1, -1};
        const json& e = *found;
        if (!e.value("stretch", false)) {
            json anchor = e.value("anchor", json::array({0, 0}));
            json pivot = e.value("pivot", anchor);
            json pos = e.value("pos", json::array({0, 0}));
            json size = e.value("size", json::array({100, 100}));
            float ax = anchor[0], ay = anchor[1], vx = pivot[0], vy = pivot[1];
            float sw = size[0], sh = size[1];
            float pivotX = x0 + w * ax + static_cast<float>(pos[0]), pivotY = y0 + h * ay + static_cast<float>(pos[1]);
            x0 = pivotX - vx * sw, y0 = pivotY - vy * sh, w = sw, h = sh;
        }
        list = found->contains("children") ? &(*found)["children"] : list;
    }
    float s = static_cast<float>(kWidth) / refW;
    return {static_cast<int>((x0 + w * 0.5f) * s), static_cast<int>((refH - (y0 + h * 0.5f)) * s)};
}

// The nearest a colour comes to the straight run of colours from a to b.
int DistanceToGradient(Rgb c, Rgb a, Rgb b) {
    int best = 1 << 30;
    for (int i = 0; i <= 64; ++i) {
        float t = i / 64.0f;
        Rgb m{static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
              static_cast<int>(a.b + (b.b - a.b) * t)};
        best = std::min(best, Distance(c, m));
    }
    return best;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no DISPLAY: the screenshots need a display (scripts/test runs xvfb-run)";
        store = ReadJson(std::string(STORE_DATA_DIR) + "/store.json");
        hud = ReadJson(std::string(STORE_DATA_DIR) + "/hud.json");
        ASSERT_FALSE(store.is_discarded());
        ASSERT_FALSE(hud.is_discarded());
    }

    int Run(const std::string& args, std::string& output) {
        std::string cmd =
            "SDL_AUDIODRIVER=dummy " + std::string(STORE_BINARY) + " --data-dir " + data.path() + " " + args + " 2>&1";
        FILE* pipe = popen(cmd.c_str(), "r");
        if (!pipe) return -1;
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
        int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void WriteScript(const std::string& name, const std::string& text) {
        std::ofstream(scratch.file(name), std::ios::binary) << text;
    }

    // A returning player: the tutorial is done, so the store shows at once.
    void SeedReturningPlayer() {
        WriteScript("seed.json", R"([{"at": 0, "set": {"tutsDone": 1, "tuts": 1}}, {"at": 0.05, "quit": true}])");
        std::string out;
        ASSERT_EQ(Run("--headless --scene GamePlay --script " + scratch.file("seed.json"), out), 0) << out;
    }

    // The game's report of the shot lands in `shotReport`: it says whether the 3D view was drawn.
    Picture Shoot(const std::string& args) {
        std::string file = scratch.file("shot.png");
        std::string& out = shotReport;
        out.clear();
        int code = Run("--width 1280 --height 720 --screenshot " + file + " " + args, out);
        EXPECT_EQ(code, 0) << out;
        EXPECT_NE(out.find("screenshot: "), std::string::npos) << "the game ran without its window:\n" << out;
        Picture p = Picture::Load(file);
        EXPECT_EQ(p.width, kWidth);
        EXPECT_EQ(p.height, kHeight);
        return p;
    }

    bool ViewHidden() const { return shotReport.find("3D view hidden by the HUD") != std::string::npos; }

    TempDir data, scratch;
    json store, hud;
    std::string shotReport;
};

TEST_F(ScreenshotTest, StoreInDaylightShowsCeilingFloorAndHud) {
    SeedReturningPlayer();
    // Midday: the day sky (07:00 is still sunrise).
    std::ofstream(data.file("playerFile.json"), std::ios::binary) << R"({"hours": 12, "minutes": 0, "days": 1})";
    Picture p = Shoot("--scene GamePlay --seconds 1");
    ASSERT_FALSE(p.rgb.empty());
    EXPECT_GT(p.DistinctColours(), 50) << "the picture is nearly blank";
    EXPECT_FALSE(ViewHidden()) << shotReport;

    // Above the back wall the store's ceiling, light and warm: the roof keeps the sky out.
    Rgb top = FromHex(store["sky"]["day"]["top"]), horizon = FromHex(store["sky"]["day"]["horizon"]);
    for (int x : {320, 480, 800, 960}) {
        Rgb c = p.Around(x, 150);
        EXPECT_GT(DistanceToGradient(c, horizon, top), 30) << "sky at (" << x << ", 150): " << Show(c);
        EXPECT_GT(c.r, 120) << "ceiling at (" << x << ", 150) is " << Show(c);
        EXPECT_LE(c.b, c.r + 10) << "ceiling at (" << x << ", 150) is " << Show(c);
    }

    // The floor in front of the player: its warm light grey, lit by the sun.
    Rgb floorColour = FromHex(store["floors"][0]["colour"]);
    Rgb f = p.Around(kWidth / 2, kHeight - 20);
    EXPECT_GT(f.r, 150) << Show(f);
    EXPECT_GE(f.r + 12, f.b) << "the floor is warm, not sky blue: " << Show(f);
    EXPECT_LE(std::abs((f.r - f.b) - (floorColour.r - floorColour.b)), 40)
        << Show(f) << " against " << Show(floorColour);

    // The coin on the money panel, where the layout puts it, in its own colour.
    HudPoint coin = HudCentre(hud, {"Gameplay HUD", "MoneyPanel", "Coin"});
    ASSERT_GE(coin.x, 0) << "hud.json has no Gameplay HUD / MoneyPanel / Coin";
    Rgb expected{};
    for (auto& group : hud["elements"])
        if (group["name"] == "Gameplay HUD")
            for (auto& e : group["children"])
                if (e["name"] == "MoneyPanel")
                    for (auto& c : e["children"])
                        if (c["name"] == "Coin") expected = FromHex(c["colour"]);
    Rgb got = p.Around(coin.x, coin.y);
    EXPECT_LE(Distance(got, expected), 12)
        << "coin at (" << coin.x << ", " << coin.y << ") is " << Show(got) << ", expected " << Show(expected);
}

// The on-screen joystick is a touch screen's: a desktop player with keys and the mouse sees the
// floor where it would stand, not its rings and knob.
TEST_F(ScreenshotTest, TheTouchJoystickIsNotDrawnForKeysAndMouse) {
    SeedReturningPlayer();
    std::ofstream(data.file("playerFile.json"), std::ios::binary) << R"({"hours": 12, "minutes": 0, "days": 1})";
    Picture p = Shoot("--scene GamePlay --seconds 1");
    ASSERT_FALSE(p.rgb.empty());
    HudPoint knob = HudCentre(hud, {"WorldButtons", "Joystick", "Knob"});
    ASSERT_GE(knob.x, 0) << "hud.json has no WorldButtons / Joystick / Knob";
    // The floor a little to the right, beyond the joystick's ring, at the same height.
    Rgb at = p.Around(knob.x, knob.y), beside = p.Around(knob.x + 260, knob.y);
    EXPECT_LE(Distance(at, beside), 16) << "where the knob would be " << Show(at) << ", the floor beside it "
                                        << Show(beside);
}

TEST_F(ScreenshotTest, LookingUpInsideTheStoreSeesTheCeilingByDayAndByNight) {
    SeedReturningPlayer();
    WriteScript("look-up.json", R"([{"at": 0.3, "drag": [0, 90]}])");
    struct Case {
        const char* what;
        int hour;
        const char* sky;
    };
    for (Case k : {Case{"at noon", 12, "day"}, Case{"at night", 22, "night"}}) {
        SCOPED_TRACE(k.what);
        std::ofstream(data.file("playerFile.json"), std::ios::binary | std::ios::trunc)
            << R"({"hours": )" << k.hour << R"(, "minutes": 0, "days": 1})";
        Picture p = Shoot("--scene GamePlay --seconds 1 --script " + scratch.file("look-up.json"));
        ASSERT_FALSE(p.rgb.empty());
        EXPECT_FALSE(ViewHidden()) << shotReport;
        Rgb top = FromHex(store["sky"][k.sky]["top"]), horizon = FromHex(store["sky"][k.sky]["horizon"]);
        // Across the middle of the view, between the HUD's buttons: the light ceiling, no sky.
        for (int x : {100, 300, 640, 900, 1050})
            for (int y : {260, 300, 340}) {
                Rgb c = p.Around(x, y);
                EXPECT_GT(DistanceToGradient(c, horizon, top), 30) << "sky at (" << x << ", " << y << "): " << Show(c);
                EXPECT_GT(c.r, 110) << "ceiling at (" << x << ", " << y << ") is " << Show(c);
            }
    }
}

// The desktop's view opens 70 degrees high (the phone's camera has 60); the settings' field of
// view, stored as "desktop.fieldOfView" in degrees, changes it.
TEST_F(ScreenshotTest, TheDesktopViewOpensSeventyDegreesHighAndTheSettingChangesIt) {
    auto shotWith = [&](const char* stored) {
        WriteScript("seed.json", std::string(R"([{"at": 0, "set": {"tutsDone": 1, "tuts": 1)") + stored +
                                     R"(}}, {"at": 0.05, "quit": true}])");
        std::string out;
        EXPECT_EQ(Run("--headless --scene GamePlay --script " + scratch.file("seed.json"), out), 0) << out;
        std::ofstream(data.file("playerFile.json"), std::ios::binary) << R"({"hours": 12, "minutes": 0, "days": 1})";
        return Shoot("--scene GamePlay --seconds 0.5");
    };
    // The mean difference of two pictures' channels, over the 3D view above the HUD's bottom row.
    auto difference = [](const Picture& a, const Picture& b) {
        double sum = 0;
        const size_t n = std::min(a.rgb.size(), b.rgb.size()) * 3 / 4;
        for (size_t i = 0; i < n; ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
        return n ? sum / static_cast<double>(n) : 0.0;
    };
    const Picture byDefault = shotWith("");
    const Picture seventy = shotWith(R"(, "desktop.fieldOfView": 70)");
    const Picture sixty = shotWith(R"(, "desktop.fieldOfView": 60)");
    ASSERT_FALSE(byDefault.rgb.empty());
    const double same = difference(byDefault, seventy), narrower = difference(byDefault, sixty);
    EXPECT_LT(same * 4, narrower) << "the default is 70 degrees: " << same << " against 60 degrees' " << narrower;
}

// How sharp a region is: the mean step between neighbouring pixels, across and down.
double Sharpness(const Picture& p, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgb c = p.At(x, y), right = p.At(x + 1, y), below = p.At(x, y + 1);
            sum += Distance(c, right) + Distance(c, below);
            n += 2;
        }
    return n ? sum / n : 0.0;
}

// A render scale under 1 draws the 3D view smaller and stretches it (softer edges, the same
// scene), while the HUD over it stays at full resolution; the scale comes from the stored
// setting or, for one run, from --render-scale, which takes 0.5 to 1 only.
TEST_F(ScreenshotTest, ARenderScaleSoftensTheViewAndLeavesTheHudSharp) {
    WriteScript("seed.json", R"([{"at": 0, "set": {"tutsDone": 1, "tuts": 1, "desktop.renderScale": 0.5}},
                                 {"at": 0.05, "quit": true}])");
    std::string out;
    ASSERT_EQ(Run("--headless --scene GamePlay --script " + scratch.file("seed.json"), out), 0) << out;
    std::ofstream(data.file("playerFile.json"), std::ios::binary) << R"({"hours": 12, "minutes": 0, "days": 1})";
    const Picture stored = Shoot("--scene GamePlay --seconds 0.5");
    EXPECT_NE(shotReport.find("at render scale 0.50"), std::string::npos) << shotReport;
    const Picture full = Shoot("--scene GamePlay --seconds 0.5 --render-scale 1");
    EXPECT_EQ(shotReport.find("at render scale"), std::string::npos) << "the run's scale holds over the stored one";
    const Picture half = Shoot("--scene GamePlay --seconds 0.5 --render-scale 0.5");
    EXPECT_NE(shotReport.find("at render scale 0.50"), std::string::npos) << shotReport;
    ASSERT_FALSE(full.rgb.empty());
    ASSERT_FALSE(half.rgb.empty());

    // The store's middle, under the HUD's top row and above its bottom one: the same colours, softer.
    const double viewFull = Sharpness(full, 200, 200, 1080, 500), viewHalf = Sharpness(half, 200, 200, 1080, 500);
    EXPECT_LT(viewHalf, viewFull * 0.85) << "half scale " << viewHalf << ", full " << viewFull;
    for (int x : {400, 640, 880}) {
        EXPECT_LE(Distance(full.Around(x, 350), half.Around(x, 350)), 24)
            << "at (" << x << ", 350): " << Show(full.Around(x, 350)) << " against " << Show(half.Around(x, 350));
    }
    // The money panel's text and coin: as sharp at half scale as at full.
    HudPoint coin = HudCentre(hud, {"Gameplay HUD", "MoneyPanel", "Coin"});
    ASSERT_GE(coin.x, 0);
    const double hudFull = Sharpness(full, coin.x - 30, coin.y - 25, coin.x + 160, coin.y + 25);
    const double hudHalf = Sharpness(half, coin.x - 30, coin.y - 25, coin.x + 160, coin.y + 25);
    EXPECT_GT(hudHalf, hudFull * 0.9) << "half scale " << hudHalf << ", full " << hudFull;
    EXPECT_LE(Distance(full.Around(coin.x, coin.y), half.Around(coin.x, coin.y)), 6);
    EXPECT_GT(stored.DistinctColours(), 50);

    struct Refused {
        const char* given;
    };
    for (Refused r : {Refused{"0.3"}, Refused{"1.5"}, Refused{"0"}, Refused{"half"}}) {
        std::string refused;
        EXPECT_NE(Run(std::string("--scene GamePlay --seconds 0.1 --render-scale ") + r.given +
                          " --screenshot " + scratch.file("refused.png"),
                      refused),
                  0)
            << "--render-scale " << r.given << " was taken: " << refused;
    }
}

TEST_F(ScreenshotTest, FirstLaunchShowsTheIntroVideoOverTheStore) {
    // A new player's first launch plays the first intro clip full screen.
    Picture p = Shoot("--scene GamePlay --seconds 1");
    ASSERT_FALSE(p.rgb.empty());
    const json& first = hud["videos"]["first"]["frames"][0];
    Rgb colour = FromHex(first["colour"]);
    for (int x : {100, 640, 1180}) {
        Rgb c = p.Around(x, 8);
        EXPECT_LE(Distance(c, colour), 10)
            << "top row at x " << x << " is " << Show(c) << ", the clip's colour is " << Show(colour);
    }
    // Its title is written across the middle in light letters.
    int light = 0;
    for (int x = 200; x < 1080; ++x)
        for (int y = 240; y < 340; ++y)
            if (Rgb c = p.At(x, y); c.r > 200 && c.g > 200 && c.b > 200) ++light;
    EXPECT_GT(light, 2000) << "no title over the video frame";
    // The store behind the full-screen clip is not drawn at all.
    EXPECT_TRUE(ViewHidden()) << shotReport;
}

TEST_F(ScreenshotTest, TutorialStartShowsItsWelcomePanelWithTheStartButton) {
    // A player who saw the first video comes back to the tutorial proper: two seconds in, the
    // welcome panel opens over the store with its Start button.
    WriteScript("seed.json", R"([{"at": 0, "set": {"firstTuts": 1}}, {"at": 0.05, "quit": true}])");
    std::string out;
    ASSERT_EQ(Run("--headless --scene GamePlay --script " + scratch.file("seed.json"), out), 0) << out;
    // The second launch would open with an app-open ad over everything; this shot is of the panel.
    WriteScript("no-app-open.json", R"({"adNetwork": {"fill": 0}})");
    Picture p = Shoot("--scene GamePlay --seconds 3 --sdk " + scratch.file("no-app-open.json"));
    ASSERT_FALSE(p.rgb.empty());
    HudPoint start = HudCentre(hud, {"LastImage", "StartButton"});
    ASSERT_GE(start.x, 0) << "hud.json has no LastImage / StartButton";
    Rgb expected{};
    for (auto& e : hud["elements"])
        if (e["name"] == "LastImage")
            for (auto& c : e["children"])
                if (c["name"] == "StartButton") expected = FromHex(c["colour"]);
    Rgb got = p.Around(start.x, start.y + 20);
    EXPECT_LE(Distance(got, expected), 30) << "Start button at (" << start.x << ", " << start.y + 20 << ") is "
                                           << Show(got) << ", expected " << Show(expected);
    // The panel dims the store behind it: see-through, it covers the screen but the store is
    // still drawn, and still shows through.
    Rgb corner = p.Around(kWidth / 2, kHeight - 20);
    EXPECT_LT(corner.r, 120) << "the floor should be dimmed by the panel: " << Show(corner);
    EXPECT_FALSE(ViewHidden()) << shotReport;
    EXPECT_GT(corner.r, 25) << "the store does not show through the panel: " << Show(corner);
}

TEST_F(ScreenshotTest, SceneWithoutHudShowsItsCameraViewAndACrosshair) {
    Picture p = Shoot("--scene EngineDemo --seconds 0.5");
    ASSERT_FALSE(p.rgb.empty());
    // Sky at the top, the grey floor under the crosshair, and the crosshair the front end adds
    // when a scene has no HUD of its own.
    Rgb sky = p.Around(kWidth / 2, 10), ground = p.Around(kWidth / 2, kHeight / 2 + 60);
    EXPECT_GT(sky.b, sky.r + 30) << Show(sky);
    EXPECT_LE(std::abs(ground.r - ground.b), 30) << "the floor is grey: " << Show(ground);
    EXPECT_GT(Distance(sky, ground), 40) << "sky " << Show(sky) << " and floor " << Show(ground);
    Rgb centre = p.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r + centre.g + centre.b, 600) << "no crosshair: " << Show(centre);
}

TEST_F(ScreenshotTest, UnwritableScreenshotPathFailsWithAMessage) {
    std::string out;
    int code = Run("--scene EngineDemo --seconds 0.1 --screenshot /nonexistent-folder/shot.png", out);
    EXPECT_NE(code, 0);
    EXPECT_NE(out.find("cannot write"), std::string::npos) << out;
}

TEST_F(ScreenshotTest, AShotTakenBeforeAStepOfItsScenarioNamesTheStepAndFails) {
    WriteScript("late.json", R"([{"at": 0.05, "set": {"probe": 1}}, {"at": 5, "set": {"probe": 2}}])");
    std::string out;
    int code = Run("--scene EngineDemo --seconds 0.2 --script " + scratch.file("late.json") + " --screenshot " +
                       scratch.file("shot.png"),
                   out);
    EXPECT_EQ(code, 3) << out;
    EXPECT_NE(out.find("step 2 (set): not reached; the run ended first"), std::string::npos) << out;
}

}  // namespace

namespace {

TEST_F(ScreenshotTest, AProductIconIsItsPackInItsColoursWithItsShortNameOnIt) {
    SeedReturningPlayer();
    WriteScript("computer.json", R"([{"at": 1.5, "aim": "Computer"}, {"at": 2.0, "press": "InteractButton"}])");
    Picture p = Shoot("--launch quick --seconds 3 --script " + scratch.file("computer.json"));
    ASSERT_FALSE(p.rgb.empty());
    // The direct-buy button's icon: the tutorial product, a red can labelled in white.
    const HudPoint c = HudCentre(hud, {"ComputerRoot", "ComputerPanel", "BuyButton", "Icon"});
    ASSERT_GE(c.x, 0);
    const int half = static_cast<int>(54 * static_cast<float>(kWidth) / 1920.0f * 0.5f);
    const Rgb red = FromHex("#c0392b"), button = FromHex("#00b894");
    int body = 0, ink = 0;
    for (int y = c.y - half; y <= c.y + half; ++y)
        for (int x = c.x - half; x <= c.x + half; ++x) {
            const Rgb px = p.At(x, y);
            body += Distance(px, red) < 40;
            ink += px.r > 225 && px.g > 225 && px.b > 225;
        }
    EXPECT_GT(body, half * half / 2) << "the can's body in the product's colour";
    EXPECT_GT(ink, 4) << "its short name in white on the red";
    // A can is narrower than the icon's square: beside it the button shows through.
    for (int side : {-1, 1})
        EXPECT_LT(Distance(p.Around(c.x + side * (half - 3), c.y), button), 40)
            << Show(p.Around(c.x + side * (half - 3), c.y)) << " beside the can";
}

}  // namespace
