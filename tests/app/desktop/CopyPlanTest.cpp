// How the renderer draws one copy of a mesh: left out of a frame it cannot be seen in, lit only by
// the lamps whose range reaches it (a copy outside every lamp's range keeps the shader without
// their loop), lit at its corners unless it is a round shape near the eye by day, and on the fine
// grid when it is a floor, a wall or a ceiling.

#include <gtest/gtest.h>

#include <cmath>

#include "app/desktop/CopyPlan.h"

namespace {

using desktop::CopyPlan;
using desktop::PlanCopy;
using desktop::PlanFrame;
using engine::PrimitiveType;

// The eye at the origin looking along +z, 90 degrees wide and high, 600 pixels a unit at distance
// 1; lamp 0 at (0, 3, 10), lamp 1 at (20, 3, 22), each reaching 5 m.
PlanFrame Frame(bool sun) {
    PlanFrame f;
    const float k = 1.0f / std::sqrt(2.0f);
    const float planes[6][4] = {{k, 0, k, 0},         {-k, 0, k, 0},      {0, k, k, 0},
                                {0, -k, k, 0},        {0, 0, 1, -0.1f},   {0, 0, -1, 500}};
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 4; ++c) f.planes[i][c] = planes[i][c];
    f.pixelsPerUnit = 600;
    static const float lamps[] = {0, 3, 10, 5, 20, 3, 22, 5};
    f.lamps = lamps;
    f.lampCount = 2;
    f.sun = sun;
    return f;
}

TEST(CopyPlanTest, EachCopyIsCulledLitAndShadedByWhereItIsAndWhatItIs) {
    struct Case {
        const char* what;
        PrimitiveType shape;
        float x, y, z;           // centre
        float sx, sy, sz;        // scale of the unit primitive
        bool sun;
        bool drawn;
        uint32_t lamps;
        bool corners;
        int fineAxis;
    } cases[] = {
        {"a pack under lamp 0", PrimitiveType::Cube, 0, 0, 10, 0.2f, 0.2f, 0.2f, true, true, 0b01, true, -1},
        {"a pack behind the eye", PrimitiveType::Cube, 0, 0, -5, 0.2f, 0.2f, 0.2f, true, false, 0, true, -1},
        {"a pack far to the side", PrimitiveType::Cube, -60, 0, 10, 0.2f, 0.2f, 0.2f, true, false, 0, true, -1},
        {"a pack between the lamps' ranges", PrimitiveType::Cube, 10, 0, 12, 0.2f, 0.2f, 0.2f, true, true, 0, true, -1},
        {"a pack under lamp 1", PrimitiveType::Cube, 19, 0, 22, 0.2f, 0.2f, 0.2f, true, true, 0b10, true, -1},
        {"a head near the eye by day", PrimitiveType::Sphere, 0, 0, 3, 1, 1, 1, true, true, 0, false, -1},
        {"the same head at night", PrimitiveType::Sphere, 0, 0, 3, 1, 1, 1, false, true, 0, true, -1},
        {"a round pack far off by day", PrimitiveType::Cylinder, 0, 0, 30, 0.1f, 0.1f, 0.1f, true, true, 0, true, -1},
        {"a floor under lamp 0", PrimitiveType::Cube, 0, -1, 10, 16, 0.2f, 12, true, true, 0b01, true, 1},
        {"a longer floor under both", PrimitiveType::Cube, 10, -1, 16, 30, 0.2f, 16, true, true, 0b11, true, 1},
        {"a wall", PrimitiveType::Cube, -3, 1, 10, 0.2f, 3, 12, false, true, 0b01, true, 0},
        {"a back wall", PrimitiveType::Cube, 0, 1, 16, 12, 3, 0.2f, false, true, 0b01, true, 2},
        {"a plane of ground", PrimitiveType::Plane, 0, -1, 10, 1, 1, 1, true, true, 0b01, true, 1},
        {"a shelf board", PrimitiveType::Cube, 0, 1, 8, 1.5f, 0.03f, 0.44f, true, true, 0b01, true, -1},
        {"a ceiling strip", PrimitiveType::Cube, 0, 3, 10, 0.04f, 0.01f, 12.4f, true, true, 0b01, true, -1},
        {"a far wall a few pixels high", PrimitiveType::Cube, 0, 1, 400, 12, 3, 0.2f, true, true, 0, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float model[16] = {c.sx, 0, 0, 0, 0, c.sy, 0, 0, 0, 0, c.sz, 0, c.x, c.y, c.z, 1};
        const CopyPlan plan = PlanCopy(c.shape, model, Frame(c.sun));
        EXPECT_EQ(plan.drawn, c.drawn);
        if (!plan.drawn || !c.drawn) continue;
        EXPECT_EQ(plan.lamps, c.lamps);
        EXPECT_EQ(plan.corners, c.corners);
        EXPECT_EQ(plan.fineAxis, c.fineAxis);
    }
}

TEST(CopyPlanTest, ACopyTurnedByItsParentIsMeasuredAlongItsOwnAxes) {
    // A wall thin along its own x, turned a quarter round y: thin along the world's z, still its x.
    const float model[16] = {0, 0, -0.2f, 0, 0, 3, 0, 0, 12, 0, 0, 0, 0, 1, 16, 1};
    const CopyPlan plan = PlanCopy(PrimitiveType::Cube, model, Frame(true));
    ASSERT_TRUE(plan.drawn);
    EXPECT_EQ(plan.fineAxis, 0);
}

}  // namespace
