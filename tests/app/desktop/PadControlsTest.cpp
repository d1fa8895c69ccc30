// What the pad's buttons do in the store, on the HUD alone: Start opens and closes the pause menu,
// the d-pad moves a highlight between the buttons on screen and A presses it, B backs out, and the
// d-pad's choice of the next button on a keypad.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/PadControls.h"
#include "content/HudActions.h"
#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "game/PauseMenu.h"
#include "platform/object.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "support/TestStore.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

using desktop::PadButton;

class PadControlsTest : public testing_support::StoreTest {
protected:
    PauseMenu* LoadStore() { return StoreTest::LoadStore(2); }
    // One frame in which the pad's button went down, then the world's frame that carries it out.
    void Press(PadButton b) {
        desktop::PadFrame f;
        f.pressed.push_back(b);
        pad.Apply(f, settingsOpen);
        Frame();
    }
    std::string Highlighted() const {
        GameObject* h = pad.highlight();
        return h ? h->name : "";
    }

    desktop::PadControls pad;
    bool settingsOpen = false;
};

TEST_F(PadControlsTest, StartPausesAndTheDpadAndAWorkTheMenu) {
    PauseMenu* menu = LoadStore();
    ASSERT_NE(menu, nullptr);
    Press(PadButton::Start);
    ASSERT_TRUE(menu->isOpen()) << "Start presses the pause button";

    // The first d-pad press picks the button nearest the middle of the screen, then up and down
    // go through the main page's column.
    Press(PadButton::DpadDown);
    EXPECT_EQ(Highlighted(), "SavesButton");
    Press(PadButton::DpadUp);
    EXPECT_EQ(Highlighted(), "SettingsButton");
    Press(PadButton::DpadUp);
    EXPECT_EQ(Highlighted(), "ResumeButton");
    Press(PadButton::DpadUp);
    EXPECT_EQ(Highlighted(), "ResumeButton") << "nothing above: the highlight stays";
    Press(PadButton::DpadDown);
    Press(PadButton::A);
    EXPECT_EQ(menu->page(), PauseMenu::Page::Settings);

    // On the settings page a highlighted slider moves left and right.
    Press(PadButton::DpadDown);  // the highlight was on the page that went: it starts again
    for (int i = 0; i < 8 && Highlighted() != "MusicVolumeSlider"; ++i) Press(PadButton::DpadDown);
    ASSERT_EQ(Highlighted(), "MusicVolumeSlider");
    Press(PadButton::DpadLeft);
    Press(PadButton::DpadLeft);
    EXPECT_NEAR(PauseMenu::MusicVolume(), 0.8f, 1e-4f);

    Press(PadButton::B);
    EXPECT_EQ(menu->page(), PauseMenu::Page::Main) << "B backs out of the page";
    EXPECT_TRUE(menu->isOpen());
    Press(PadButton::B);
    EXPECT_FALSE(menu->isOpen()) << "and then out of the menu";
    EXPECT_EQ(Time::timeScale, 1.0f);

    Press(PadButton::Start);
    Press(PadButton::Start);
    EXPECT_FALSE(menu->isOpen()) << "Start again resumes";
}

TEST_F(PadControlsTest, BAndStartCloseTheDesktopsSettingsWindowAndNothingElse) {
    PauseMenu* menu = LoadStore();
    ASSERT_NE(menu, nullptr);
    settingsOpen = true;
    Press(PadButton::DpadDown);
    Press(PadButton::A);
    EXPECT_TRUE(settingsOpen);
    EXPECT_FALSE(menu->isOpen()) << "the pad does not reach under the window";
    Press(PadButton::B);
    EXPECT_FALSE(settingsOpen);
    settingsOpen = true;
    Press(PadButton::Start);
    EXPECT_FALSE(settingsOpen);
    EXPECT_FALSE(menu->isOpen());
}

// The actions' table names the pad buttons by their hints; each name is a pad button's.
TEST(PadActionsTest, EveryPadButtonTheActionsNameIsAPadButton) {
    for (const content::HudAction& a : content::HudActions())
        for (const char* pad : a.pad) {
            bool known = false;
            for (int i = 0; i < static_cast<int>(PadButton::Count); ++i)
                known = known || std::string(desktop::PadButtonLabel(static_cast<PadButton>(i))) == pad;
            EXPECT_TRUE(known) << a.id << ": \"" << pad << "\"";
        }
}

// The d-pad between the buttons of a panel: a keypad of three rows (screen y grows upward) with
// an OK button under its middle.
TEST(PadHighlightTest, TheDpadMovesToTheNearestButtonThatWay) {
    using engine::Vector2;
    const std::vector<Vector2> centres = {
        {100, 300}, {200, 300}, {300, 300},  // 0 1 2
        {100, 200}, {200, 200}, {300, 200},  // 3 4 5
        {100, 100}, {200, 100}, {300, 100},  // 6 7 8
        {200, 0},                            // 9: OK
    };
    const Vector2 up{0, 1}, down{0, -1}, left{-1, 0}, right{1, 0};
    struct Case {
        int from;
        Vector2 way;
        int to;
    } cases[] = {
        {4, up, 1}, {4, down, 7},  {4, left, 3},  {4, right, 5}, {0, left, 0},  // nothing that way: the highlight stays
        {2, up, 2}, {6, down, 9},  // down from a corner reaches the OK under the middle
        {9, up, 7}, {9, right, 8}, {3, right, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktop::NextInDirection(centres, c.from, c.way, {}), c.to)
            << "from " << c.from << " by (" << c.way.x << ", " << c.way.y << ")";
    EXPECT_EQ(desktop::NextInDirection(centres, -1, up, {190, 210}), 4) << "the first press: the middle one";
    EXPECT_EQ(desktop::NextInDirection({}, -1, up, {}), -1);
}

}  // namespace
