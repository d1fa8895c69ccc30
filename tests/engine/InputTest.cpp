// Named axes and buttons, scroll, touches and the on-screen joystick.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

using InputTest = WorldTest;

// Reads a button as game code does, once per Update, and presses it in a chosen frame.
class ButtonWatcher : public Component {
public:
    // The Time::frameCount at which Update presses the button; a test sets it before running
    // frames.
    uint64_t pressInFrame = 0;
    // The frames in which the press was reported, so a press seen twice would give two entries.
    std::vector<uint64_t> downFrames;
    void Update() override {
        // Reads before it presses, so a press made in frame 3 can first be seen by this watcher in
        // frame 4.
        if (Input::GetButtonDown("Jump")) downFrames.push_back(Time::frameCount);
        if (Time::frameCount == pressInFrame) Input::SetButton("Jump", true);
    }
};

// Hides which kind of button is used behind four functions, so the same steps test named and mouse
// buttons alike.
struct ButtonKind {
    const char* what;
    std::function<void(bool)> set;
    std::function<bool()> held, down, up;
};

const ButtonKind kButtonKinds[] = {
    {"named button", [](bool p) { Input::SetButton("Jump", p); }, [] { return Input::GetButton("Jump"); },
     [] { return Input::GetButtonDown("Jump"); }, [] { return Input::GetButtonUp("Jump"); }},
    {"mouse button", [](bool p) { Input::SetMouseButton(1, p); }, [] { return Input::GetMouseButton(1); },
     [] { return Input::GetMouseButtonDown(1); }, [] { return Input::GetMouseButtonUp(1); }},
};

// Setting a button takes effect at the next Frame(). Down and up then last for that frame alone,
// while held stays true from the press to the release.
TEST_F(InputTest, ButtonDownAndUpLastExactlyOneFrame) {
    for (const ButtonKind& b : kButtonKinds) {
        SCOPED_TRACE(b.what);
        b.set(true);
        EXPECT_FALSE(b.held()) << "seen from the next frame";
        Frame();
        EXPECT_TRUE(b.down());
        EXPECT_TRUE(b.held());
        b.set(true);  // holding it is no new press
        Frame();
        EXPECT_FALSE(b.down());
        EXPECT_TRUE(b.held());
        b.set(false);
        Frame();
        EXPECT_TRUE(b.up());
        EXPECT_FALSE(b.held());
        // A frame without any change ends the up signal.
        Frame();
        EXPECT_FALSE(b.up());
        EXPECT_FALSE(b.down());

        // A tap between two frames is not lost: down and up together in the next one.
        b.set(true);
        b.set(false);
        Frame();
        EXPECT_TRUE(b.down());
        EXPECT_TRUE(b.up());
        EXPECT_FALSE(b.held());
        // Lets the down and up of the tap run out before the next kind of button is tested.
        Frame();
    }
}

TEST_F(InputTest, APressDuringAFrameIsSeenFromTheNextFrame) {
    auto& watcher = GameObject::Create("Watcher").AddComponent<ButtonWatcher>();
    watcher.pressInFrame = 3;
    // Runs well past frame 4, so a press reported more than once would be noticed.
    Run(10 / 60.0f);
    EXPECT_EQ(watcher.downFrames, (std::vector<uint64_t>{4}));
}

// The two amounts, 1.5 and 0.5, are read as 2.0 in the next frame and as zero in the one after it.
TEST_F(InputTest, ScrollCountsForOneFrameAndAddsUpUntilThen) {
    Input::SetMouseScrollDelta({0, 1.5f});
    Input::SetMouseScrollDelta({0, 0.5f});
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2::zero());
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2.0f));
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2::zero());
}

// The set value and the joystick's deflection are added and the sum is held within -1 and 1: 0.8 +
// 0.5 = 1.3 reads as 1. With a hidden joystick the axis reads 0, even when a value of 1 was set.
TEST_F(InputTest, MovementAxesComeFromTheSetValueAndTheVisibleJoystick) {
    struct Case {
        const char* what;
        bool joystick;
        bool visible;
        Vector2 deflection;
        Vector2 setAxes;
        Vector2 expected;
    };
    const Case cases[] = {
        {"no joystick: the set value", false, false, {}, {0.5f, -0.25f}, {0.5f, -0.25f}},
        {"set values are clamped", false, false, {}, {2.0f, -3.0f}, {1.0f, -1.0f}},
        {"visible joystick", true, true, {0.3f, -0.6f}, {0, 0}, {0.3f, -0.6f}},
        {"joystick and keys add up, clamped", true, true, {0.8f, 0}, {0.5f, 0}, {1.0f, 0}},
        {"hidden joystick: nothing", true, false, {0.3f, 0.3f}, {1, 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the joystick of the case before, which would otherwise still count.
        MakeWorld();
        if (c.joystick) {
            auto& stick = GameObject::Create("Joystick").AddComponent<Joystick>();
            stick.SetInput(c.deflection);
            // Hidden only after it was deflected, so the case shows that neither its deflection
            // nor the set value gets through.
            if (!c.visible) stick.gameObject().SetActive(false);
        }
        // Axis values can be read at once, with no Frame() between, unlike buttons.
        Input::SetAxis("Horizontal", c.setAxes.x);
        Input::SetAxis("Vertical", c.setAxes.y);
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.expected.x);
        EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.expected.y);
    }
}

TEST_F(InputTest, HidingTheJoystickCentresIt) {
    auto& stick = GameObject::Create("Joystick").AddComponent<Joystick>();
    // The vector has length 5, so it is scaled to (3/5, 4/5) = (0.6, 0.8), which keeps its
    // direction.
    stick.SetInput({3, 4});  // held within the unit circle
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.6f);
    EXPECT_FLOAT_EQ(stick.Vertical(), 0.8f);
    stick.gameObject().SetActive(false);
    // Shown again before the check, so a zero here means the deflection was reset and not merely
    // hidden.
    stick.gameObject().SetActive(true);
    EXPECT_EQ(stick.Direction(), Vector2::zero());
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, JoystickFollowsPressesOnItsArea) {
    // The screen size is shared by the whole process, so it is saved here and put back at the end.
    int savedW = Screen::width, savedH = Screen::height;
    Screen::width = 1920;
    Screen::height = 1080;
    auto& canvasGo = GameObject::Create("HUD");
    canvasGo.AddComponent<Canvas>();
    auto& go = GameObject::Create("Joystick", &canvasGo.transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.sizeDelta = {200, 200};
    rt.SetAnchoredPosition({300, 300});  // 200 ... 400 both ways
    go.AddComponent<Image>();
    auto& stick = go.AddComponent<Joystick>();

    Input::QueueScreenPointerDown({350, 250});
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.5f);
    // The drag goes on outside the area: 600 / 100 = 6 is held to 1.
    Input::QueueScreenPointerMove({900, 300});  // far right: full deflection, no further
    Frame();
    EXPECT_FLOAT_EQ(stick.Horizontal(), 1.0f);
    EXPECT_FLOAT_EQ(stick.Vertical(), 0.0f);
    // Letting go brings the stick back to the centre.
    Input::QueueScreenPointerUp({900, 300});
    Frame();
    EXPECT_EQ(stick.Direction(), Vector2::zero());
    Screen::width = savedW;
    Screen::height = savedH;
}

// Touches can be read as soon as they are set and keep their order. An index past the end gives a
// default Touch and a log message instead of failing.
TEST_F(InputTest, TouchesReadAsSetAndABadIndexIsReported) {
    EXPECT_EQ(Input::touchCount(), 0);
    Input::SetTouches({Touch{3, {10, 20}, {1, 0}, TouchPhase::Moved}, Touch{4, {50, 60}, {}, TouchPhase::Began}});
    ASSERT_EQ(Input::touchCount(), 2);
    Touch t = Input::GetTouch(1);
    EXPECT_EQ(t.fingerId, 4);
    EXPECT_EQ(t.position, Vector2(50, 60));
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(1, 0));

    Touch bad = Input::GetTouch(2);
    EXPECT_EQ(bad.fingerId, 0);
    EXPECT_TRUE(Debug::LogContains("no touch 2"));
}

TEST_F(InputTest, ANewWorldStartsWithNoInput) {
    Input::SetAxis("Horizontal", 1);
    Input::SetButton("Jump", true);
    Input::SetMousePosition({5, 5});
    Input::SetTouches({Touch{}});
    // Applies the press, so the world that gets replaced really has a button held.
    Frame();
    ASSERT_TRUE(Input::GetButton("Jump"));
    MakeWorld();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_EQ(Input::mousePosition(), Vector2::zero());
    EXPECT_EQ(Input::touchCount(), 0);
    // The first frame of the new world must not report the old press as a new one either.
    Frame();
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
}

// A refused value changes nothing: the axis keeps the 0.5 set before it.
TEST_F(InputTest, BadValuesAreReportedAndDropped) {
    Input::SetAxis("Horizontal", 0.5f);
    // Limiting to a range would not stop this value, since NaN compares false with both bounds.
    Input::SetAxis("Horizontal", std::nanf(""));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    Input::SetMouseButton(7, true);
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_TRUE(Debug::LogContains("no mouse button 7"));
    EXPECT_TRUE(Debug::LogContains("not a number"));
}

}  // namespace
