// The navigation mesh in tiles: a rebuild after a box moved builds only the tiles around its
// old and new places and gives the same ways as a whole build; a change of the scene's extent
// builds it whole; path queries say whether a point can be reached.

#include <gtest/gtest.h>

#include <vector>

#include "engine/Navigation.h"
#include "platform/navigation.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct Box {
    Vector3 center;
    Vector3 half;
};

const Box kFloor{{0, -0.1f, 0}, {15, 0.1f, 15}};
// A shelf unit 3 m wide, 0.8 m deep, and the spots it moves between.
const Vector3 kShelfHalf{1.5f, 1, 0.4f};
const Vector3 kHere{-6, 1, 0}, kThere{6, 1, 4};

class NavigationTilesTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        boxes = {kFloor, {kHere, kShelfHalf}};
        nav().SetGeometrySource([this](NavGeometry& geometry) {
            for (const Box& b : boxes) geometry.AddBox(b.center, b.half);
        });
        ASSERT_TRUE(nav().Build());
        wholeTiles = nav().tilesBuiltLast();
    }
    NavigationService& nav() { return world->Service<NavigationService>(); }
    // A requested rebuild, made by the next query.
    void Rebuild() {
        NavMesh::Rebuild();
        NavMeshHit hit;
        NavMesh::SamplePosition({0, 0, -10}, hit, 1.0f);
    }
    static bool OnMesh(Vector3 p) {
        NavMeshHit hit;
        return NavMesh::SamplePosition(p, hit, 0.2f);
    }
    static float Length(const NavMeshPath& path, Vector3 from) {
        float total = 0;
        for (Vector3 c : path.corners) {
            total += Vector3::Distance({from.x, 0, from.z}, {c.x, 0, c.z});
            from = c;
        }
        return total;
    }
    // The length of the walk between the points on either side of a spot, past it.
    static float Around(Vector3 spot) {
        NavMeshPath path;
        const Vector3 a{spot.x, 0, spot.z - 2}, b{spot.x, 0, spot.z + 2};
        if (!NavMesh::CalculatePath(a, b, NavMesh::AllAreas, path) || path.status != NavMeshPathStatus::PathComplete)
            return -1;
        return Length(path, a);
    }

    std::vector<Box> boxes;
    int wholeTiles = 0;
};

TEST_F(NavigationTilesTest, AMovedBoxRebuildsOnlyTheTilesAroundItsTwoPlacesAndTheWaysFollowIt) {
    ASSERT_GT(wholeTiles, 50) << "a 30 m floor in 3.2 m tiles";
    EXPECT_FALSE(OnMesh({kHere.x, 0, kHere.z}));
    EXPECT_GT(Around(kHere), 4.5f) << "the way goes round the shelf";

    boxes[1].center = kThere;
    Rebuild();
    EXPECT_GT(nav().tilesBuiltLast(), 0);
    EXPECT_LE(nav().tilesBuiltLast(), 12) << "of " << wholeTiles;
    EXPECT_TRUE(OnMesh({kHere.x, 0, kHere.z})) << "the old place is floor again";
    EXPECT_FALSE(OnMesh({kThere.x, 0, kThere.z}));
    const float hereAfter = Around(kHere), thereAfter = Around(kThere);
    EXPECT_NEAR(hereAfter, 4.0f, 0.05f) << "straight across the old place";
    EXPECT_GT(thereAfter, 4.5f) << "round the shelf at its new place";

    // A whole build of the same scene gives the same ways.
    ASSERT_TRUE(nav().Build());
    EXPECT_EQ(nav().tilesBuiltLast(), wholeTiles);
    EXPECT_NEAR(Around(kHere), hereAfter, 0.05f);
    EXPECT_NEAR(Around(kThere), thereAfter, 0.1f);
}

TEST_F(NavigationTilesTest, ARebuildWithNothingChangedBuildsNoTileAndAGrownFloorBuildsTheWhole) {
    Rebuild();
    EXPECT_EQ(nav().tilesBuiltLast(), 0);
    EXPECT_TRUE(nav().hasMesh());
    EXPECT_TRUE(OnMesh({0, 0, 0}));

    boxes[0].half = {20, 0.1f, 15};
    Rebuild();
    EXPECT_GT(nav().tilesBuiltLast(), wholeTiles) << "a larger floor: every tile of a larger grid";
    EXPECT_TRUE(OnMesh({18, 0, 0}));
}

TEST_F(NavigationTilesTest, APathQueryReachesOpenFloorAndStopsShortOfAFencedPlace) {
    // A fenced square around (8, -8).
    boxes.push_back({{8, 1, -10}, {2, 1, 0.1f}});
    boxes.push_back({{8, 1, -6}, {2, 1, 0.1f}});
    boxes.push_back({{6, 1, -8}, {0.1f, 1, 2}});
    boxes.push_back({{10, 1, -8}, {0.1f, 1, 2}});
    Rebuild();
    const Vector3 from{-10, 0, -10};

    NavMeshPath open;
    ASSERT_TRUE(NavMesh::CalculatePath(from, {10, 0, 10}, NavMesh::AllAreas, open));
    EXPECT_EQ(open.status, NavMeshPathStatus::PathComplete);
    ASSERT_FALSE(open.corners.empty());
    EXPECT_NEAR(open.corners.back().x, 10, 0.05f);
    EXPECT_NEAR(open.corners.back().z, 10, 0.05f);

    NavMeshPath fenced;
    ASSERT_TRUE(NavMesh::CalculatePath(from, {8, 0, -8}, NavMesh::AllAreas, fenced));
    EXPECT_EQ(fenced.status, NavMeshPathStatus::PathPartial);

    NavMeshPath nowhere;
    EXPECT_FALSE(NavMesh::CalculatePath(from, {100, 0, 100}, NavMesh::AllAreas, nowhere));
    EXPECT_EQ(nowhere.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(nowhere.corners.empty());
}

}  // namespace
