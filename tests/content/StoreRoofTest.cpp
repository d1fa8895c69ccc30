// The store's roof and what meets it: a ceiling over every room, the lamps hung from it, no snow
// under it, and no two pieces of a unit or of the roof drawn in one plane (they would flicker).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Furniture.h"
#include "content/StoreScene.h"
#include "game/GameManager.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "support/TestStore.h"

using namespace engine;

namespace {

// A drawn box in the world, for shapes whose turns are quarter turns.
struct DrawnBox {
    std::string name;
    Vector3 min, max;
};

std::string PathOf(const Transform& t) {
    return t.parent() ? PathOf(*t.parent()) + "/" + t.gameObject().name : t.gameObject().name;
}

std::vector<DrawnBox> Boxes(GameObject& root) {
    std::vector<DrawnBox> out;
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
        if (r->shape != PrimitiveType::Cube || !r->gameObject().activeInHierarchy()) continue;
        const Transform& t = r->transform();
        DrawnBox b{PathOf(t), {1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
            const Vector3 local = r->center + Vector3{corner.x * r->size.x, corner.y * r->size.y, corner.z * r->size.z};
            const Vector3 p = t.TransformPoint(local);
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
        }
        out.push_back(b);
    }
    return out;
}

float Axis(Vector3 v, int k) {
    return k == 0 ? v.x : k == 1 ? v.y : v.z;
}

// Pairs of boxes with a face each in one plane, facing the same way, overlapping: they fight
// over the same pixels.
std::vector<std::string> SharedFaces(const std::vector<DrawnBox>& boxes) {
    std::vector<std::string> out;
    constexpr float kSame = 1e-4f, kArea = 1e-6f;
    for (size_t a = 0; a < boxes.size(); ++a)
        for (size_t b = a + 1; b < boxes.size(); ++b)
            for (int k = 0; k < 3; ++k)
                for (bool high : {false, true}) {
                    const float pa = Axis(high ? boxes[a].max : boxes[a].min, k);
                    const float pb = Axis(high ? boxes[b].max : boxes[b].min, k);
                    if (std::fabs(pa - pb) > kSame) continue;
                    float area = 1;
                    for (int o = 0; o < 3; ++o) {
                        if (o == k) continue;
                        area *= std::max(0.0f, std::min(Axis(boxes[a].max, o), Axis(boxes[b].max, o)) -
                                                   std::max(Axis(boxes[a].min, o), Axis(boxes[b].min, o)));
                    }
                    if (area > kArea)
                        out.push_back(boxes[a].name + " and " + boxes[b].name + " on " + "xyz"[k] + " = " +
                                      std::to_string(pa));
                }
    return out;
}

class StoreRoofTest : public testing_support::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        LoadStore();
        roof = FindByName("Roof");
        ASSERT_NE(roof, nullptr);
    }
    // The underside of the ceiling over (x, z), or -1 where there is none.
    float CeilingOver(float x, float z) const {
        float lowest = -1;
        for (const DrawnBox& b : Boxes(*roof))
            if (b.name.ends_with("/Ceiling") && x >= b.min.x && x <= b.max.x && z >= b.min.z && z <= b.max.z)
                lowest = lowest < 0 ? b.min.y : std::min(lowest, b.min.y);
        return lowest;
    }
    GameObject* roof = nullptr;
};

TEST_F(StoreRoofTest, EveryRoomHasACeilingOnItsWallsAndTheRoofTouchesNothing) {
    // Over every floor of the building, to its walls' outer faces: a ceiling where the walls end.
    for (const char* room : {"Floor", "Expansion Floor"}) {
        SCOPED_TRACE(room);
        GameObject* floor = FindByName(room);
        ASSERT_NE(floor, nullptr);
        const DrawnBox f = Boxes(*floor).front();
        for (float x = f.min.x - 0.15f; x <= f.max.x + 0.15f; x += 0.25f)
            for (float z = f.min.z - 0.15f; z <= f.max.z + 0.15f; z += 0.25f)
                EXPECT_NEAR(CeilingOver(x, z), 3.2f, 1e-4f) << "at x " << x << " z " << z;
    }
    EXPECT_LT(CeilingOver(0, -9.5f), 0) << "the pavement is open to the sky";
    // Looks only: nothing walks on it, bumps into it or aims at it.
    EXPECT_TRUE(roof->GetComponentsInChildren<Collider>(true).empty());
}

TEST_F(StoreRoofTest, EveryLampHangsFromTheCeilingOnItsRods) {
    GameObject* lamps = FindByName("Ceiling Lamps");
    ASSERT_NE(lamps, nullptr);
    ASSERT_EQ(lamps->transform().childCount(), 6);
    for (Transform* lamp : lamps->transform().children()) {
        SCOPED_TRACE(lamp->gameObject().name);
        const Vector3 at = lamp->position();
        const float ceiling = CeilingOver(at.x, at.z);
        ASSERT_GT(ceiling, at.y);
        auto* fitting = lamp->gameObject().GetComponent<MeshRenderer>();
        const float fittingTop = at.y + fitting->size.y * 0.5f;
        int rods = 0;
        for (Transform* part : lamp->children()) {
            if (!part->gameObject().name.starts_with("Hanger")) continue;
            ++rods;
            auto* rod = part->gameObject().GetComponent<MeshRenderer>();
            ASSERT_EQ(rod->shape, PrimitiveType::Cylinder);
            const float half = rod->size.y;  // a cylinder of size y is 2 × y tall
            EXPECT_NEAR(part->position().y + half, ceiling, 1e-4f) << "meets the ceiling";
            EXPECT_NEAR(part->position().y - half, fittingTop, 1e-4f) << "holds the fitting";
        }
        EXPECT_EQ(rods, 2);
    }
}

TEST_F(StoreRoofTest, ItSnowsOverTheStreetButNeverUnderTheRoof) {
    GameManager* gm = GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(gm->snowParticles);
    auto* snow = gm->snowParticles->GetComponent<ParticleSystem>();
    ASSERT_NE(snow, nullptr);
    // Anywhere inside the building's walls, from the floor to the roof.
    for (float x = -14.1f; x <= 8.1f; x += 0.5f)
        for (float z = -6.1f; z <= 6.1f; z += 0.5f)
            for (float y : {0.0f, 1.5f, 3.1f}) {
                const bool building = x >= -8.2f || (z >= -2.2f && z <= 6.2f);
                if (building) {
                    EXPECT_TRUE(snow->Sheltered({x, y, z})) << x << ", " << y << ", " << z;
                }
            }
    // Where it falls: over the pavement and the street.
    for (Vector3 p : {Vector3{0, 1, -9.5f}, Vector3{-20, 4, -14}, Vector3{25, 0.5f, -19}})
        EXPECT_FALSE(snow->Sheltered(p)) << p.x << ", " << p.y << ", " << p.z;
}

TEST_F(StoreRoofTest, NoTwoPiecesOfAUnitOrOfTheRoofAreDrawnInOnePlane) {
    for (const char* furniture : {"Rack Small", "Rack Tall", "Rack Wide", "Fridge Upright", "Fridge Double",
                                         "Chest Freezer"}) {
        SCOPED_TRACE(furniture);
        Prefab unit = Templates::Find(furniture);
        ASSERT_TRUE(unit);
        GameObject& built = Instantiate(unit, {20, 0, 20});
        for (const std::string& shared : SharedFaces(Boxes(built))) ADD_FAILURE() << shared;
    }
    for (const std::string& shared : SharedFaces(Boxes(*roof))) ADD_FAILURE() << shared;
    GameObject* lamps = FindByName("Ceiling Lamps");
    ASSERT_NE(lamps, nullptr);
    std::vector<DrawnBox> lampsAndCeiling = Boxes(*lamps);
    for (const DrawnBox& b : Boxes(*roof)) lampsAndCeiling.push_back(b);
    for (const std::string& shared : SharedFaces(lampsAndCeiling)) ADD_FAILURE() << shared;
}

}  // namespace
