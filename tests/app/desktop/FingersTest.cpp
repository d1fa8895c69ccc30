// A touch screen's second finger works the HUD by itself while the first (the mouse) is down:
// one thumb walks with the joystick as the other looks around or presses a button.

#include <gtest/gtest.h>

#include "app/desktop/Fingers.h"
#include "game/PauseMenu.h"
#include "game/Tags.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "support/TestStore.h"

using namespace engine;

namespace {

class FingersTest : public testing_support::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        LoadStore(2);
    }
    static Vector2 CentreOf(const char* name) {
        GameObject* go = FindByName(name);
        EXPECT_NE(go, nullptr) << name;
        return go ? go->GetComponent<RectTransform>()->ScreenRect().center() : Vector2{};
    }
    // A point of the look surface that no other element covers.
    static Vector2 OpenLookSurface() {
        for (float y = 0.3f; y < 0.9f; y += 0.05f)
            for (float x = 0.55f; x < 0.95f; x += 0.05f) {
                Vector2 p{x * Screen::width, y * Screen::height};
                Graphic* hit = Ui::RaycastTopmost(p);
                if (hit && Ui::PointerTargetFor(hit->gameObject())->name == "LookSurface") return p;
            }
        ADD_FAILURE() << "no open part of the look surface";
        return {};
    }
    static float Yaw() { return FindWithTag(tags::kPlayer)->transform().eulerAngles().y; }

    desktop::Fingers fingers;
};

TEST_F(FingersTest, TwoFingersWalkAndLookAtOnce) {
    const Vector2 stick = CentreOf("Joystick");
    const Vector2 look = OpenLookSurface();
    const float yawBefore = Yaw();

    fingers.Down(1, stick);
    fingers.Down(2, look);
    for (int i = 1; i <= 10; ++i) {
        fingers.Move(1, stick + Vector2{8.0f * i, 0});
        fingers.Move(2, look + Vector2{12.0f * i, 0});
        Frame();
    }
    EXPECT_GT(Input::GetAxis("Horizontal"), 0.5f) << "the joystick is held to the right";
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.0f, 0.05f);
    EXPECT_GT(std::abs(Mathf::DeltaAngle(yawBefore, Yaw())), 5.0f) << "the view turned at the same time";

    fingers.Up(1, stick + Vector2{80, 0});
    fingers.Up(2, look + Vector2{120, 0});
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "the stick lets go with its finger";
    EXPECT_EQ(fingers.down(), 0);
}

TEST_F(FingersTest, ASecondFingerTapPressesTheButtonUnderIt) {
    PauseMenu* menu = PauseMenu::instance.get();
    ASSERT_NE(menu, nullptr);
    const Vector2 pause = CentreOf("PauseButton");
    fingers.Down(7, pause);
    fingers.Move(7, pause + Vector2{3, 2});  // a finger trembles: still a tap
    fingers.Up(7, pause + Vector2{3, 2});
    Frame();
    EXPECT_TRUE(menu->isOpen());
}

TEST_F(FingersTest, AFingerThatSlidesOffAButtonOrIsCancelledPressesNothing) {
    PauseMenu* menu = PauseMenu::instance.get();
    ASSERT_NE(menu, nullptr);
    const Vector2 pause = CentreOf("PauseButton");
    fingers.Down(3, pause);
    fingers.Move(3, pause + Vector2{0, -200});
    fingers.Up(3, pause + Vector2{0, -200});
    fingers.Down(4, pause);
    fingers.Cancel();
    Frame();
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(fingers.down(), 0);
}

}  // namespace
