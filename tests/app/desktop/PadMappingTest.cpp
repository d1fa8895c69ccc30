// The pad through SDL's game-controller API, driven by SDL's own virtual pad: a pad plugged in
// while playing is picked up and one pulled out is let go, the sticks walk and look outside
// their dead zone, and each button press gives the actions it stands for, once per press.

#include <gtest/gtest.h>

#ifdef STORE_TESTS_HAVE_SDL
#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/desktop/Pad.h"
#endif

namespace {

#ifdef STORE_TESTS_HAVE_SDL
using desktop::Pad;
using desktop::PadButton;
using desktop::PadFrame;

// Drives desktop::Pad with a virtual joystick that SDL is told is a game controller, so no real
// pad is needed. SetUp starts the pad and plugs the device in; Button and Axis change its state,
// Frame passes waiting SDL events to the pad and then polls it, and the tests judge the PadFrame
// that comes back. The test's own handle, stick, is what the state is set through, so it has to be
// open before Button or Axis is called. A build without SDL has a single skipped test instead.
class PadMappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL_GetVersion gives the version of the library loaded at run time, not of the headers.
        // A skip here still leads to TearDown, which then finds no device and no stick.
        SDL_version v;
        SDL_GetVersion(&v);
        if (SDL_VERSIONNUM(v.major, v.minor, v.patch) < SDL_VERSIONNUM(2, 24, 0))
            GTEST_SKIP() << "SDL " << int(v.major) << "." << int(v.minor) << "." << int(v.patch)
                         << " has no virtual pads to drive (2.24 or later has)";
        // Plug needs SDL's joystick subsystem, and the fixture starts none itself, so Init has to
        // come first.
        ASSERT_TRUE(pad.Init()) << SDL_GetError();
        Plug();
    }
    // The stick is closed and detached while SDL's joysticks are still up; the shutdown comes
    // last.
    void TearDown() override {
        Unplug();
        pad.Shutdown();
    }

    void Plug() {
        // Button and Axis pass controller enum values straight on as joystick indices, so the
        // device gets as many axes and buttons as those enums have.
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(device);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
        // Hands the pad its plug-in event now, so connected() is right as soon as Plug returns.
        Pump();
    }
    // May be called twice: the handle and index are cleared after use, so a second call only pumps
    // events.
    void Unplug() {
        if (stick) SDL_JoystickClose(stick);
        stick = nullptr;
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        device = -1;
        Pump();
    }
    // The plug-in and pull-out events, as the desktop loop hands them on.
    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) pad.Handle(e);
    }
    // The pump comes first because SDL takes over a virtual stick's new state when it updates its
    // joysticks, which polling for events does.
    PadFrame Frame() {
        Pump();
        return pad.Poll();
    }
    void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0); }
    void Axis(SDL_GameControllerAxis a, int value) {
        // Clamped before the cast, since a value such as 32768 does not fit a Sint16 and would
        // come out as -32768.
        SDL_JoystickSetVirtualAxis(stick, a, static_cast<Sint16>(std::clamp(value, -32768, 32767)));
    }
    static bool Has(const PadFrame& f, PadButton b) {
        return std::find(f.pressed.begin(), f.pressed.end(), b) != f.pressed.end();
    }

    Pad pad;
    int device = -1;
    SDL_Joystick* stick = nullptr;
};

TEST_F(PadMappingTest, APadPluggedInOrPulledOutWhilePlayingIsPickedUp) {
    EXPECT_EQ(pad.connected(), 1);
    Unplug();
    EXPECT_EQ(pad.connected(), 0);
    // With no pad left, a poll must still work and report nothing used.
    EXPECT_FALSE(Frame().used);
    Plug();
    EXPECT_EQ(pad.connected(), 1);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(Has(Frame(), PadButton::A)) << "the pad plugged in again is read";
}

TEST_F(PadMappingTest, EachButtonGivesTheActionsItStandsForOncePerPress) {
    struct Case {
        const char* what;                 // the hint the HUD shows
        SDL_GameControllerButton button;  // or INVALID: the axis below
        SDL_GameControllerAxis trigger;
        PadButton expected;
        std::vector<std::string> actions;
    };
    const Case cases[] = {
        {"A", SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_AXIS_INVALID, PadButton::A, {"interact"}},
        {"B", SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_AXIS_INVALID, PadButton::B, {"back"}},
        {"X", SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_AXIS_INVALID, PadButton::X, {"openBox", "closeBox"}},
        {"Y", SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_AXIS_INVALID, PadButton::Y, {"furniture", "release"}},
        {"RB",
         SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
         SDL_CONTROLLER_AXIS_INVALID,
         PadButton::RightShoulder,
         {"rotateRight", "price"}},
        {"RT", SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, PadButton::RightTrigger, {"throw"}},
        {"LT", SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_TRIGGERLEFT, PadButton::LeftTrigger, {"takeBack"}},
        {"Start", SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_AXIS_INVALID, PadButton::Start, {"pause"}},
        {"Down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_INVALID, PadButton::DpadDown, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto press = [&](bool down) {
            if (c.button != SDL_CONTROLLER_BUTTON_INVALID)
                Button(c.button, down);
            else
                Axis(c.trigger, down ? 32767 : 0);
        };
        press(true);
        PadFrame f = Frame();
        ASSERT_EQ(f.pressed.size(), 1u);
        EXPECT_EQ(f.pressed[0], c.expected);
        EXPECT_STREQ(desktop::PadButtonLabel(c.expected), c.what) << "the HUD's hint";
        const auto& actions = desktop::PadButtonActions(c.expected);
        EXPECT_EQ(std::vector<std::string>(actions.begin(), actions.end()), c.actions);
        EXPECT_TRUE(Frame().pressed.empty()) << "held, it is not pressed again";
        press(false);
        EXPECT_TRUE(Frame().pressed.empty());
    }
}

TEST_F(PadMappingTest, TheSticksWalkAndLookOutsideTheirDeadZone) {
    // Full over to the right and forward (SDL's y grows downward).
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // Both axes full over would make a vector 1.41 long; it is cut to length 1, so each part is
    // 0.707. Up is negative in SDL but positive in move.y.
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    Axis(SDL_CONTROLLER_AXIS_RIGHTX, -32768);
    PadFrame f = Frame();
    EXPECT_TRUE(f.used);
    EXPECT_NEAR(f.move.x, 0.707f, 0.01f);
    EXPECT_NEAR(f.move.y, 0.707f, 0.01f);
    EXPECT_NEAR(f.look.x, -1.0f, 0.01f);
    EXPECT_NEAR(f.look.y, 0.0f, 0.01f);

    // A stick that does not quite centre reads as rest; past the dead zone it starts from 0.
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 4000);
    // 4000 and -3000 of 32767 are about 0.12 and -0.09, together 0.15: inside the dead zone of
    // 0.2.
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -3000);
    // The right stick is centred as well, or its look would keep the frame marked as used.
    Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    f = Frame();
    EXPECT_EQ(f.move.x, 0.0f);
    EXPECT_EQ(f.move.y, 0.0f);
    EXPECT_FALSE(f.used);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    // Half over is 0.5, and what lies past the dead zone is stretched to fill 0 to 1: 0.3 / 0.8 =
    // 0.375.
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 16384);  // half over
    f = Frame();
    EXPECT_NEAR(f.move.x, (0.5f - 0.2f) / 0.8f, 0.01f);
}

#else
TEST(PadMappingTest, NeedsTheDesktopsSdl) {
    GTEST_SKIP() << "built without the desktop front end (SDL2): the pad is not tested";
}
#endif

}  // namespace
