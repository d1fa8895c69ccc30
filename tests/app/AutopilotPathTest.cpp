// The autopilot's walk along a way planned on the navigation mesh: around a wall to the far side,
// noticing a body that does not move, and no plan to a place off the mesh.

#include <gtest/gtest.h>

#include <cmath>

#include "app/autopilot/PathFollower.h"
#include "engine/Navigation.h"
#include "platform/navigation.h"
#include "support/TestWorld.h"

using namespace engine;
using app::autopilot::FlatDistance;
using app::autopilot::PathFollower;

namespace {

class AutopilotPathTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        world->Service<NavigationService>().SetGeometrySource([](NavGeometry& geometry) {
            geometry.AddBox({0, -0.1f, 0}, {10, 0.1f, 10});  // a 20 m floor
            geometry.AddBox({0, 1, 0}, {4, 1, 0.2f});        // a wall across its middle, 8 m long
        });
    }
    // Whether a point stands inside the wall.
    static bool InWall(Vector3 p) { return std::fabs(p.x) < 4 && std::fabs(p.z) < 0.2f; }
};

TEST_F(AutopilotPathTest, AWalkerSteeredByThePathGoesRoundTheWallToTheFarSide) {
    PathFollower path;
    const Vector3 from{0, 0, -3}, to{0, 0, 3};
    ASSERT_TRUE(path.Plan(from, to));
    ASSERT_GE(path.corners().size(), 3u) << "the straight line goes through the wall";

    // A walker at 3.5 m/s taking each step the follower gives.
    Vector3 at = from;
    const float dt = 1.0f / 60.0f;
    int frames = 0;
    for (; frames < 60 * 20 && !path.arrived(); ++frames) {
        Vector3 dir = path.Steer(at, dt);
        EXPECT_NEAR(dir.y, 0, 1e-6f) << "the walk stays on the floor";
        at = at + dir * (3.5f * dt);
        ASSERT_FALSE(InWall(at)) << "walked into the wall at " << at.x << ", " << at.z;
        EXPECT_FALSE(path.stuck()) << "a walker that moves is not stuck";
    }
    EXPECT_TRUE(path.arrived());
    EXPECT_LT(FlatDistance(at, to), 0.3f);
    EXPECT_EQ(path.Steer(at, dt).sqrMagnitude(), 0.0f) << "once arrived it stands still";
}

TEST_F(AutopilotPathTest, AWalkerThatDoesNotMoveIsStuckAndOneThatMovesAgainIsNot) {
    PathFollower path;
    ASSERT_TRUE(path.Plan({-8, 0, -8}, {8, 0, -8}));
    const Vector3 blocked{-8, 0, -8};
    const float dt = 0.1f;
    float waited = 0;
    while (!path.stuck() && waited < 5) {
        path.Steer(blocked, dt);
        waited += dt;
    }
    EXPECT_TRUE(path.stuck());
    EXPECT_LE(waited, PathFollower::kStuckSeconds + 2 * dt);
    // Free again: a second later the walk counts as moving.
    Vector3 at = blocked;
    for (float t = 0; t < 1.2f; t += dt) at = at + path.Steer(at, dt) * (3.0f * dt);
    EXPECT_FALSE(path.stuck());
}

TEST_F(AutopilotPathTest, NoPlanToAPlaceFarOffTheMesh) {
    PathFollower path;
    EXPECT_FALSE(path.Plan({0, 0, -3}, {200, 0, 200}));
    EXPECT_TRUE(path.corners().empty());
    EXPECT_TRUE(path.arrived());
}

}  // namespace
