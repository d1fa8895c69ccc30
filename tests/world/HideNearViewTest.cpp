// A marker over the tutorial box is not drawn while the view stands over the box, so it never
// hangs between the eye and the box; stepping back draws it again.

#include <gtest/gtest.h>

#include "platform/object.h"
#include "platform/rendering.h"
#include "support/TestWorld.h"
#include "world/HideNearView.h"

namespace {

using namespace engine;

// Checks that a marker's renderer is switched by its distance from the main camera while the
// marker object itself stays active. SetUp stands a tagged camera and a marker with a child arrow;
// StandAt moves the view and runs one frame so the component can react. One test walks the view in
// and out, the other turns the marker off and on between frames.
class HideNearViewTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameObject& eye = GameObject::Create("Eye");
        eye.tag = kMainCameraTag;
        eye.AddComponent<Camera>();
        view = &eye.transform();
        marker = &GameObject::Create("Marker");
        marker->transform().SetPosition({0, 1.3f, 0});
        GameObject& arrow = GameObject::Create("Arrow", &marker->transform());
        renderer = &arrow.AddComponent<MeshRenderer>();
        marker->AddComponent<HideNearView>();
    }
    void StandAt(float x) {
        view->SetPosition({x, 1.7f, 0});
        Frame();
    }
    Transform* view = nullptr;
    GameObject* marker = nullptr;
    MeshRenderer* renderer = nullptr;
};

TEST_F(HideNearViewTest, TheMarkerIsDrawnOnlyWhileTheViewIsFarEnough) {
    struct Case {
        float x;
        bool drawn;
    } walk[] = {{4.0f, true}, {1.0f, false}, {0.0f, false}, {1.7f, true}, {1.5f, false}};
    // The last two steps hold the switching distance between 1.5 m, hidden, and 1.7 m, drawn.
    for (const Case& c : walk) {
        StandAt(c.x);
        EXPECT_EQ(renderer->enabled(), c.drawn) << "view " << c.x << " m away";
    }
    EXPECT_TRUE(marker->activeSelf()) << "the game still counts the marker as shown";
}

TEST_F(HideNearViewTest, HiddenWhileNearThenShownAgainFarItIsDrawn) {
    StandAt(0.5f);
    ASSERT_FALSE(renderer->enabled());
    marker->SetActive(false);
    // No frame runs after this move, so the renderer is still off from 0.5 m and only
    // SetActive(true) itself can bring it up to date.
    view->SetPosition({5, 1.7f, 0});
    marker->SetActive(true);
    EXPECT_TRUE(renderer->enabled());
    StandAt(0.5f);
    marker->SetActive(false);
    marker->SetActive(true);
    EXPECT_FALSE(renderer->enabled()) << "shown again with the view still over it";
}

}  // namespace
