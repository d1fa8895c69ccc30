// The tutorial's first hints name the controls the player plays with, and off the touch screen
// the keys (or the pad's stick) walk from the first step and end the look hint.

#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "game/StoredKeys.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "support/TestStore.h"

namespace {

using namespace engine;

class ControlsHintTest : public testing_support::StoreTest {
protected:
    // A first launch past its intro videos (which took the joystick away), the welcome panel
    // answered: the look hint shows.
    GameManager& AtTheLookHint(InputDevice device) {
        Input::SetLastDevice(device);
        StartStore(2);
        GameManager* gm = GameManager::instance.get();
        EXPECT_NE(gm, nullptr);
        gm->SecondVideoEnding();
        Frame();
        gm->LastImageDone();
        Frame();
        return *gm;
    }
    static std::string HintText(const Ref<GameObject>& hint) {
        const Text* text = hint ? hint->GetComponentInChildren<Text>() : nullptr;
        return text ? text->text : "";
    }
};

TEST_F(ControlsHintTest, TheLookAndWalkHintsNameTheDeviceLastUsed) {
    GameManager& gm = AtTheLookHint(InputDevice::Touch);
    ASSERT_TRUE(gm.draggingRightLeft && gm.draggingRightLeft->activeSelf());
    struct Case {
        InputDevice device;
        const char* look;
        const char* walk;
    } cases[] = {
        {InputDevice::KeysAndMouse, "hold the right mouse button and move to look around", "W A S D to walk"},
        {InputDevice::Pad, "move the right stick to look around", "move the left stick to walk"},
        {InputDevice::Touch, "drag here to look around", "use the joystick to walk"},
    };
    gm.movingRightLeft->SetActive(true);
    for (const Case& c : cases) {
        Input::SetLastDevice(c.device);
        Frame();
        EXPECT_EQ(HintText(gm.draggingRightLeft), c.look);
        EXPECT_EQ(HintText(gm.movingRightLeft), c.walk);
    }
}

TEST_F(ControlsHintTest, OffTheTouchScreenWalkingWorksAtOnceAndEndsTheLookHint) {
    struct Case {
        InputDevice device;
        bool walks;
    } cases[] = {{InputDevice::Touch, false}, {InputDevice::KeysAndMouse, true}, {InputDevice::Pad, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.device));
        MakeWorld();
        keys::Set(keys::firstTuts, 0);  // each case a first launch
        GameManager& gm = AtTheLookHint(c.device);
        GameObject* player = FindWithTag(tags::kPlayer);
        ASSERT_NE(player, nullptr);
        const Vector3 start = player->transform().position();
        Input::SetAxis("Vertical", 1);
        for (int i = 0; i < 30; ++i) Frame();
        Input::SetAxis("Vertical", 0);
        const float moved = (player->transform().position() - start).magnitude();
        if (c.walks) {
            EXPECT_GT(moved, 1.0f);
            EXPECT_FALSE(gm.draggingRightLeft->activeSelf()) << "walking showed the player knows";
        } else {
            EXPECT_LT(moved, 0.01f) << "the joystick waits for the look hint's drag";
            EXPECT_TRUE(gm.draggingRightLeft->activeSelf());
        }
    }
}

}  // namespace
