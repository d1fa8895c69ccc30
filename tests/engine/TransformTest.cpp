// Transforms, rotations and the random generator.

#include <gtest/gtest.h>

#include <set>

#include "platform/object.h"
#include "platform/random.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(RotationTest, PositiveYawTurnsRightAndPositivePitchLooksDown) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    Vector3 pitched = Quaternion::Euler(30, 0, 0) * Vector3::forward();
    EXPECT_LT(pitched.y, 0.0f);
}

TEST(RotationTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    const Case cases[] = {
        {{0, -120, 0}, {0, 240, 0}}, {{10, 20, 30}, {10, 20, 30}}, {{-30, 0, 0}, {330, 0, 0}},
        {{0, 0, -90}, {0, 0, 270}},  {{45, 180, 0}, {45, 180, 0}}, {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectNear(e, c.out, 2e-3f);
    }
}

TEST(RotationTest, EulerAppliesZThenXThenY) {
    Quaternion q = Quaternion::Euler(20, 40, 60);
    Quaternion manual = Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(20, Vector3::right()) *
                        Quaternion::AngleAxis(60, Vector3::forward());
    ExpectNear(q * Vector3{1, 2, 3}, manual * Vector3{1, 2, 3});
}

TEST(RotationTest, LookRotationFacesTheDirection) {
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
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().forward(), Vector3::right());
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
    b.transform().SetParent(nullptr, false);
    ExpectNear(b.transform().position(), b.transform().localPosition());
}

TEST_F(TransformTest, ParentingUnderAnInactiveObjectDeactivatesInHierarchy) {
    auto& hidden = GameObject::Create("hidden");
    hidden.SetActive(false);
    auto& item = GameObject::Create("item");
    item.transform().SetParent(&hidden.transform());
    EXPECT_TRUE(item.activeSelf());
    EXPECT_FALSE(item.activeInHierarchy());
}

TEST_F(TransformTest, RandomIntegerRangesExcludeTheMaximumAndFloatRangesIncludeBothEnds) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 2000; ++i) {
        float f = Random::Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
}

TEST_F(TransformTest, SameSeedRepeatsTheSameDraws) {
    MakeWorld(99);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    MakeWorld(99);
    std::vector<int> second;
    for (int i = 0; i < 20; ++i) second.push_back(Random::Range(0, 1000));
    EXPECT_EQ(first, second);
}

}  // namespace
