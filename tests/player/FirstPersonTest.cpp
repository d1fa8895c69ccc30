// Walking, looking and zooming as the player's body and camera do them.

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/ui.h"
#include "player/FirstPersonLook.h"
#include "player/FirstPersonMovement.h"
#include "player/UI_Drag_New.h"
#include "player/Zoom.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Drives the player's walking, looking and zooming with simulated input, then reads the results
// from the transforms, the look's pitch and the camera's field of view. The fixture builds a
// floor, a capsule body that walks, a camera child that carries the look and the zoom, and a
// separate drag surface wired to the look. Axis, scroll and pointer input are set first and take
// effect only when frames run, so a test must run a frame before it checks anything.
class FirstPersonTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto& floor = GameObject::Create("Floor");
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().size = {40, 1, 40};
        auto& b = GameObject::Create("Player");
        b.tag = "Player";
        auto& capsule = b.AddComponent<CapsuleCollider>();
        // The capsule's centre at 0.9 less half its height of 1.8 puts its foot at y = 0, which is
        // also the top of the floor box (centre -0.5, thickness 1).
        capsule.center = {0, 0.9f, 0};
        capsule.height = 1.8f;
        capsule.radius = 0.3f;
        // Physics must not tip or spin the capsule; its heading is left to the look.
        b.AddComponent<Rigidbody>().freezeRotation = true;
        body = &b.AddComponent<FirstPersonMovement>();
        auto& cam = GameObject::Create("Main Camera", &b.transform());
        cam.tag = "MainCamera";
        cam.transform().SetLocalPosition({0, 1.6f, 0});
        camera = &cam.AddComponent<Camera>();
        look = &cam.AddComponent<FirstPersonLook>();
        zoom = &cam.AddComponent<Zoom>();
        auto& surface = GameObject::Create("LookSurface");
        drag = &surface.AddComponent<UI_Drag_New>();
        drag->FPL = look;
        Frame();
    }
    // The event is only queued, and the frame delivers it, so the turn can be read as soon as this
    // returns.
    void Drag(float dx, float dy) {
        PointerEventData d;
        d.delta = {dx, dy};
        Input::QueuePointer(PointerEventKind::Drag, drag->gameObject(), d);
        Frame();
    }

    FirstPersonMovement* body = nullptr;
    Camera* camera = nullptr;
    FirstPersonLook* look = nullptr;
    Zoom* zoom = nullptr;
    UI_Drag_New* drag = nullptr;
};

TEST_F(FirstPersonTest, AnyDeflectionWalksAtFullSpeedAndRestDoesNotMove) {
    Vector3 start = body->transform().position();
    Run(1.0f);
    EXPECT_NEAR((body->transform().position() - start).magnitude(), 0.0f, 0.01f) << "joystick at rest";
    Input::SetAxis("Vertical", 0.05f);
    Run(1.0f);
    Vector3 moved = body->transform().position() - start;
    // Speed in proportion to the deflection would give 5 * 0.05 = 0.25 m here, far outside the
    // tolerance.
    EXPECT_NEAR(moved.z, 5.0f, 0.3f) << "a barely deflected joystick walks at 5 m/s";
    EXPECT_NEAR(moved.x, 0.0f, 0.05f);
}

TEST_F(FirstPersonTest, DraggingRightTurnsTheBodyAndWalkingFollowsTheView) {
    Drag(90, 0);
    EXPECT_NEAR(body->transform().eulerAngles().y, 90.0f, 0.01f);
    Vector3 start = body->transform().position();
    Input::SetAxis("Vertical", 1);
    Run(0.5f);
    // Half a second at 5 m/s is 2.5 m, so 2 m leaves some slack.
    EXPECT_GT(body->transform().position().x - start.x, 2.0f) << "forward is now +x";
}

// A drag over the screen turns the view by the pointer's whole travel, whether its moves came in
// one frame or one pixel a frame (a fast or a slow frame rate): the moves inside the drag's
// threshold count too.
TEST_F(FirstPersonTest, TheSameDragTurnsTheViewAsFarWhateverTheFramesItCameIn) {
    // The look surface as the HUD has it: an element over the whole screen.
    auto& hud = GameObject::Create("HUD");
    hud.AddComponent<RectTransform>();
    hud.AddComponent<Canvas>();
    drag->gameObject().transform().SetParent(&hud.transform());
    auto& rt = drag->gameObject().AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    drag->gameObject().AddComponent<Image>();
    Frame();

    const Vector2 start{Screen::width * 0.5f, Screen::height * 0.5f};
    const Vector2 travel{36, -12};
    float turned[3] = {};
    const int steps[] = {1, 6, 36};
    for (int k = 0; k < 3; ++k) {
        const float yawBefore = body->transform().eulerAngles().y;
        const float pitchBefore = look->verticalRotation;
        Input::QueueScreenPointerDown(start);
        Frame();
        for (int i = 1; i <= steps[k]; ++i) {
            Input::QueueScreenPointerMove(start + travel * (static_cast<float>(i) / static_cast<float>(steps[k])));
            Frame();
        }
        Input::QueueScreenPointerUp(start + travel);
        Frame();
        turned[k] = Mathf::DeltaAngle(yawBefore, body->transform().eulerAngles().y);
        SCOPED_TRACE(steps[k]);
        EXPECT_NEAR(turned[k], 36.0f, 0.01f) << "one degree a pixel";
        EXPECT_NEAR(look->verticalRotation - pitchBefore, 12.0f, 0.01f) << "a drag down tilts the view down";
    }
}

TEST_F(FirstPersonTest, PitchStopsAtSixtyDegreesAndTheFirstStepBackLeavesTheLimit) {
    // Pitch is the sum of -dy, clamped at every step: 50, then 100 cut to 60, then 160 cut to 60.
    // The step of 10 must give 50 at once; a sum clamped only on reading would still be stuck at
    // the limit.
    struct Step {
        float dy, pitch;
    } steps[] = {{-50, 50}, {-50, 60}, {-100, 60}, {10, 50}, {200, -60}, {-5, -55}};
    for (auto s : steps) {
        Drag(0, s.dy);
        EXPECT_FLOAT_EQ(look->verticalRotation, s.pitch) << "after a step of " << s.dy;
    }
    EXPECT_NEAR(body->transform().eulerAngles().x, 0.0f, 1e-3f) << "the body never tilts";
}

TEST_F(FirstPersonTest, ZoomStaysBetweenItsLimits) {
    Input::SetMouseScrollDelta({0, 10});
    Frame();
    // Ten scroll units make 0.5, and the view narrows from 60 towards 15 degrees: 60 - 0.5 * 45 =
    // 37.5.
    EXPECT_FLOAT_EQ(zoom->currentZoom, 0.5f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 37.5f);
    Input::SetMouseScrollDelta({0, 100});
    Frame();
    EXPECT_FLOAT_EQ(camera->fieldOfView, 15.0f);
    Input::SetMouseScrollDelta({0, -1000});
    Frame();
    EXPECT_FLOAT_EQ(zoom->currentZoom, 0.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
}

TEST_F(FirstPersonTest, EndedDragResetsTheDragValueOnTheNextFrame) {
    Drag(12, 4);
    EXPECT_EQ(drag->dragValue, (Vector2{12, 4}));
    Input::QueuePointer(PointerEventKind::EndDrag, drag->gameObject());
    // The first frame delivers the end of the drag, and the second lets the reset show.
    Frame();
    Frame();
    EXPECT_EQ(drag->dragValue, Vector2::zero());
    EXPECT_NEAR(body->transform().eulerAngles().y, 12.0f, 0.01f) << "the view stays where the drag left it";
}

}  // namespace
