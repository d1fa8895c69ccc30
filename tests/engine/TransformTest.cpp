// Transforms, rotations and the random generator.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/object.h"
#include "platform/random.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// The tolerance applies to each axis on its own, not to the distance between the points.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(RotationTest, PositiveYawTurnsRightAndPositivePitchLooksDown) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // Pitching forward by 30 degrees gives a y of about -0.5; just the sign is checked, as that is
    // what fixes the direction of the turn.
    Vector3 pitched = Quaternion::Euler(30, 0, 0) * Vector3::forward();
    EXPECT_LT(pitched.y, 0.0f);
}

TEST(RotationTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    // Negative angles come back with a full turn added: -120 reads as 240, -30 as 330 and -90 as
    // 270. Angles already in range come back unchanged.
    const Case cases[] = {
        {{0, -120, 0}, {0, 240, 0}}, {{10, 20, 30}, {10, 20, 30}}, {{-30, 0, 0}, {330, 0, 0}},
        {{0, 0, -90}, {0, 0, 270}},  {{45, 180, 0}, {45, 180, 0}}, {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        // Looser than the default because these are degrees that have gone through a quaternion
        // and back in floats.
        ExpectNear(e, c.out, 2e-3f);
    }
}

TEST(RotationTest, EulerAppliesZThenXThenY) {
    Quaternion q = Quaternion::Euler(20, 40, 60);
    // In a quaternion product the rightmost factor acts on the vector first, so this reads as Z by
    // 60, then X by 20, then Y by 40.
    Quaternion manual = Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(20, Vector3::right()) *
                        Quaternion::AngleAxis(60, Vector3::forward());
    ExpectNear(q * Vector3{1, 2, 3}, manual * Vector3{1, 2, 3});
}

TEST(RotationTest, LookRotationFacesTheDirection) {
    // Normalized because a rotated forward vector has length one and could not match a longer
    // direction.
    Vector3 dir = Vector3{1, 0.5f, -2}.normalized();
    ExpectNear(Quaternion::LookRotation(dir) * Vector3::forward(), dir);
    ExpectNear(Quaternion::LookRotation(Vector3::right()).eulerAngles(), {0, 90, 0}, 1e-3f);
}

using TransformTest = WorldTest;

TEST_F(TransformTest, ChildFollowsParentPositionRotationAndScale) {
    auto& parent = GameObject::Create("p");
    auto& child = GameObject::Create("c", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    // The local 0,0,1 is scaled to 0,0,2, turned by the yaw to 2,0,0, then moved by 10 to 12,0,0.
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().forward(), Vector3::right());
    // Setting a world position works back through the parent: the offset 0,5,0 is untouched by the
    // yaw and halved by the scale, giving 2.5.
    child.transform().SetPosition({10, 5, 0});
    ExpectNear(child.transform().localPosition(), {0, 2.5f, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseByDefault) {
    auto& a = GameObject::Create("a");
    a.transform().SetPosition({1, 2, 3});
    a.transform().SetEulerAngles({0, 45, 0});
    auto& b = GameObject::Create("b");
    b.transform().SetPosition({5, 0, 0});
    b.transform().SetEulerAngles({0, 90, 0});
    b.transform().SetParent(&a.transform());
    ExpectNear(b.transform().position(), {5, 0, 0});
    ExpectNear(b.transform().eulerAngles(), {0, 90, 0}, 1e-3f);
    // Passing false keeps the local values instead of the world pose; with no parent, the world
    // position is then the local one.
    b.transform().SetParent(nullptr, false);
    ExpectNear(b.transform().position(), b.transform().localPosition());
}

// A grandchild's world pose, read once, then every kind of change above it: each read after a
// change sees that change.
TEST_F(TransformTest, WorldPoseReadAgainFollowsEveryChangeAbove) {
    auto& top = GameObject::Create("top");
    auto& middle = GameObject::Create("middle", &top.transform());
    auto& leaf = GameObject::Create("leaf", &middle.transform());
    auto& other = GameObject::Create("other");
    other.transform().SetPosition({0, 0, -7});
    other.transform().SetEulerAngles({0, 180, 0});
    // With the top still at the origin, the leaf starts at 1,0,2 in the world.
    middle.transform().SetLocalPosition({0, 0, 2});
    leaf.transform().SetLocalPosition({1, 0, 0});
    struct Case {
        const char* change;
        std::function<void()> apply;
        Vector3 position, forward;  // a zero forward: placed from the middle's kept local pose
    };
    Transform& t = top.transform();
    Transform& m = middle.transform();
    // The cases build on each other: each starts from the state the one before left, so reordering
    // or removing one changes the expected values after it.
    const Case cases[] = {
        {"the top moves",
         [&] {
             // 1,0,2 plus 10,0,0 gives 11,0,2.
             t.SetPosition({10, 0, 0});
         },
         {11, 0, 2},
         Vector3::forward()},
        {"the top turns",
         [&] {
             // The yaw takes the offset 1,0,2 to 2,0,-1, and the top's 10 is added to x.
             t.SetEulerAngles({0, 90, 0});
         },
         {12, 0, -1},
         Vector3::right()},
        {"the middle moves",
         [&] {
             // The offset is now 1,3,2, which turns to 2,3,-1; the yaw leaves the height alone.
             m.SetLocalPosition({0, 3, 2});
         },
         {12, 3, -1},
         Vector3::right()},
        {"the top grows",
         [&] {
             // Doubling the turned offset 2,3,-1 gives 4,6,-2, again with 10 added to x.
             t.SetLocalScale({2, 2, 2});
         },
         {14, 6, -2},
         Vector3::right()},
        {"the middle goes under another parent",
         [&] { m.SetParent(&other.transform()); },
         {14, 6, -2},
         Vector3::right()},
        {"the new parent moves",
         [&] {
             // The reparenting before this kept the world pose, so moving the new parent by -1 in
             // z carries the leaf from -2 to -3. The parent's half turn does not affect a plain
             // shift.
             other.transform().SetPosition({0, 0, -8});
         },
         {14, 6, -3},
         Vector3::right()},
        {"the middle comes back as it is locally",
         [&] {
             // Leaving for the root first turns the middle's world pose into its local one; the
             // second call then keeps those local values under the top, so the leaf lands
             // somewhere new.
             m.SetParent(nullptr);
             m.SetParent(&t, false);
         },
         {},
         Vector3::zero()},
        {"the middle leaves for the root as it is locally", [&] { m.SetParent(nullptr, false); }, {}, Vector3::zero()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // The pose before the change is read, so that any remembered one would be stale.
        (void)leaf.transform().position();
        (void)leaf.transform().rotation();
        c.apply();
        // No real direction has zero length, so a zero forward can mark the cases whose expected
        // pose is worked out here.
        if (c.forward == Vector3::zero()) {
            // A move that keeps the middle's local pose: the leaf is placed from it directly.
            const Transform* above = m.parent();
            // The 1,0,0 is the leaf's local position set above and must change with it. Scale,
            // then rotation, then position puts it in the space of the middle's parent.
            const Vector3 inAbove = m.localPosition() + m.localRotation() * Vector3::Scale(m.localScale(), {1, 0, 0});
            // The leaf has no rotation of its own, so it faces the way the middle does. At the
            // root there is no parent rotation to apply.
            const Quaternion turn = above ? above->rotation() * m.localRotation() : m.localRotation();
            ExpectNear(leaf.transform().position(), above ? above->TransformPoint(inAbove) : inAbove);
            ExpectNear(leaf.transform().forward(), turn * Vector3::forward());
            continue;
        }
        ExpectNear(leaf.transform().position(), c.position);
        ExpectNear(leaf.transform().forward(), c.forward);
    }
}

TEST_F(TransformTest, ParentingUnderAnInactiveObjectDeactivatesInHierarchy) {
    auto& hidden = GameObject::Create("hidden");
    hidden.SetActive(false);
    auto& item = GameObject::Create("item");
    item.transform().SetParent(&hidden.transform());
    // The object's own flag stays set; just the state worked out through its parents turns false.
    EXPECT_TRUE(item.activeSelf());
    EXPECT_FALSE(item.activeInHierarchy());
}

TEST_F(TransformTest, RandomIntegerRangesExcludeTheMaximumAndFloatRangesIncludeBothEnds) {
    std::set<int> seen;
    // With 2000 draws over three values, missing one by chance is practically impossible, so the
    // set's size shows that 0, 1 and 2 all come up.
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
    // An empty range gives back the minimum, and so does a reversed one: 5 to 2 yields 5.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 2000; ++i) {
        float f = Random::Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        // A draw equal to 2 is accepted, unlike the integer case; the loop does not demand that
        // either end is hit.
        ASSERT_LE(f, 2.0f);
    }
}

TEST_F(TransformTest, SameSeedRepeatsTheSameDraws) {
    MakeWorld(99);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    // Making the world again with the same seed restarts the sequence; without it the second list
    // would carry on from the twenty-first draw.
    MakeWorld(99);
    std::vector<int> second;
    for (int i = 0; i < 20; ++i) second.push_back(Random::Range(0, 1000));
    EXPECT_EQ(first, second);
}

}  // namespace
