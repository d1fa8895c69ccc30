// The 3D view's render scale: the range a stored or given scale is kept in, and the automatic
// rule fed with frame times: it lowers the scale only while frames stay over budget, never under
// its floor, and raises it again, never over the player's scale, once there is room.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/desktop/RenderScale.h"

namespace {

using desktop::ClampRenderScale;
using desktop::kMaxRenderScale;
using desktop::kMinRenderScale;
using desktop::RenderScaleRule;

TEST(RenderScaleTest, AGivenScaleIsKeptWithinItsRange) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float given, kept;
    } cases[] = {{1.0f, 1.0f},  {0.75f, 0.75f}, {0.5f, 0.5f}, {0.2f, kMinRenderScale}, {0.0f, kMinRenderScale},
                 {-3.0f, kMinRenderScale}, {1.5f, kMaxRenderScale}, {inf, kMaxRenderScale}, {-inf, kMinRenderScale},
                 {std::nanf(""), kMaxRenderScale}};
    for (const Case& c : cases) EXPECT_EQ(ClampRenderScale(c.given), c.kept) << "given " << c.given;
}

// Feeds `seconds` of frames of `frame` seconds each; returns the scale after each frame.
std::vector<float> Feed(RenderScaleRule& rule, float frame, float seconds) {
    std::vector<float> scales;
    for (float t = 0; t < seconds; t += frame) scales.push_back(rule.Add(frame));
    return scales;
}

TEST(RenderScaleTest, FramesWithinBudgetKeepThePlayersScale) {
    RenderScaleRule rule;
    for (float s : Feed(rule, 0.012f, 30.0f)) ASSERT_EQ(s, 1.0f);
    rule.SetCeiling(0.8f);
    EXPECT_EQ(rule.scale(), 0.8f) << "the player's lower scale holds at once";
    for (float s : Feed(rule, 0.005f, 30.0f)) ASSERT_EQ(s, 0.8f) << "room never takes it over the player's";
}

TEST(RenderScaleTest, ShortHitchesAndASingleSlowSecondLeaveTheScaleAlone) {
    RenderScaleRule rule;
    for (int i = 0; i < 20; ++i) {
        Feed(rule, 0.010f, 1.5f);
        EXPECT_EQ(rule.Add(0.5f), 1.0f) << "a hitch (a load) is not the drawing's cost";
        Feed(rule, 0.030f, 1.0f);  // about one window over budget, then room again
    }
    EXPECT_EQ(rule.scale(), 1.0f);
}

TEST(RenderScaleTest, FramesOverBudgetLowerTheScaleStepByStepDownToTheFloor) {
    RenderScaleRule rule;
    std::vector<float> scales = Feed(rule, 0.025f, 2.1f);
    EXPECT_EQ(scales[10], 1.0f) << "not at the first slow frames";
    EXPECT_FLOAT_EQ(scales.back(), 0.9f) << "two slow seconds take one step";
    Feed(rule, 0.025f, 60.0f);
    EXPECT_EQ(rule.scale(), kMinRenderScale) << "a scene that stays too dear ends at the floor";
    Feed(rule, 0.040f, 30.0f);
    EXPECT_EQ(rule.scale(), kMinRenderScale) << "never under it";
}

TEST(RenderScaleTest, RoomRaisesTheScaleAgainAndASteadyLoadSettlesWithoutSwinging) {
    RenderScaleRule rule;
    Feed(rule, 0.040f, 60.0f);
    ASSERT_EQ(rule.scale(), kMinRenderScale);
    // Frames that cost as the pixels drawn do: 20 ms at the full scale, over the 16.7 ms budget.
    auto frameAt = [](float scale) { return 0.002f + 0.018f * scale * scale; };
    std::vector<float> seen;
    for (int second = 0; second < 120; ++second) {
        float s = rule.scale();
        Feed(rule, frameAt(s), 1.0f);
        seen.push_back(rule.scale());
    }
    const float settled = seen.back();
    EXPECT_GT(settled, kMinRenderScale) << "room raised it";
    EXPECT_LT(frameAt(settled), RenderScaleRule::kBudgetSeconds) << "and it stays within the budget";
    for (size_t i = 60; i < seen.size(); ++i) EXPECT_EQ(seen[i], settled) << "second " << i << ": no swinging";
    // With all the room in the world it goes back up to the player's scale, and no further.
    Feed(rule, 0.004f, 30.0f);
    EXPECT_EQ(rule.scale(), 1.0f);
}

TEST(RenderScaleTest, OffTheScaleIsThePlayersWhateverTheFrames) {
    RenderScaleRule rule;
    rule.SetCeiling(0.9f);
    rule.SetAutomatic(false);
    for (float s : Feed(rule, 0.050f, 30.0f)) ASSERT_EQ(s, 0.9f);
    rule.SetAutomatic(true);
    EXPECT_EQ(rule.scale(), 0.9f) << "turned on again it starts from the player's scale";
    Feed(rule, 0.050f, 30.0f);
    EXPECT_LT(rule.scale(), 0.9f);
}

}  // namespace
