// Aiming forgives a near miss: the hands' ray passing a few centimetres beside a box still takes
// it, but not what lies in front of or well beside it; a click just beside a product on the
// counter taps the product, not the counter under it.

#include <gtest/gtest.h>

#include <string>

#include "app/desktop/WorldTap.h"
#include "game/Tags.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "player/NearMiss.h"
#include "player/PlayerInteract.h"
#include "store/ProductBuy.h"
#include "support/TestWorld.h"
#include "world/InteractableObjects.h"

using namespace engine;

namespace {

class NearMissTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto& body = GameObject::Create("Player");
        body.tag = tags::kPlayer;
        auto& eye = GameObject::Create("Main Camera", &body.transform());
        camera = &eye.AddComponent<Camera>();
        hands = &body.AddComponent<PlayerInteract>();
        hands->cam = camera;
    }
    // An interactable of that kind: a block of that size standing at `centre`.
    GameObject& Thing(const std::string& name, enums::Type kind, Vector3 centre, Vector3 size) {
        auto& go = GameObject::Create(name);
        go.layer = layers::kInteractable;
        go.transform().SetPosition(centre);
        go.AddComponent<BoxCollider>().size = size;
        go.AddComponent<InteractableObjects>().type = kind;
        return go;
    }
    // What the hands take, aimed from x along +z at the box's middle height.
    std::string TargetAimedFrom(float x) {
        camera->transform().SetPosition({x, 0, 0});
        Frame();
        return hands->newtarget ? hands->newtarget->name : "";
    }

    Camera* camera = nullptr;
    PlayerInteract* hands = nullptr;
};

// The box is 50 cm wide, its right side at x = 0.25, 1.2 m ahead.
TEST_F(NearMissTest, ARayJustBesideABoxTakesItButNotWhatStandsInFrontOfIt) {
    Thing("Box", enums::Type::box, {0, 0, 1.2f}, {0.5f, 0.5f, 0.5f});
    struct Case {
        const char* what;
        float x;
        const char* target;
    } const alone[] = {
        {"on the box", 0.2f, "Box"},
        {"3 cm beside", 0.28f, "Box"},
        {"4.5 cm beside", 0.295f, "Box"},
        {"8 cm beside", 0.33f, ""},
    };
    for (const Case& c : alone) EXPECT_EQ(TargetAimedFrom(c.x), c.target) << c.what;

    // A rack behind: the ray beside the box meets it, the box is nearer and is taken.
    Thing("Rack", enums::Type::Shelf, {0, 0, 2.0f}, {3, 2, 0.3f});
    EXPECT_EQ(TargetAimedFrom(0.28f), "Box") << "the rack behind does not take its place";
    EXPECT_EQ(TargetAimedFrom(0.4f), "Rack") << "well beside the box the rack is aimed at";

    // A rack's end in front of the box, where the aim is: it stays the target.
    Thing("Rack End", enums::Type::Shelf, {0.6f, 0, 0.6f}, {0.66f, 2, 0.1f});
    EXPECT_EQ(TargetAimedFrom(0.28f), "Rack End") << "the box behind it is out of reach of the aim";
}

TEST_F(NearMissTest, TheRingsAroundTheAimStayWithinTheNearMissAndFollowItsDirection) {
    const Vector3 from{1, 2, 3};
    for (Vector3 dir : {Vector3{0, 0, 1}, Vector3{1, -0.3f, 0.2f}, Vector3{0, 1, 0}}) {
        const auto origins = aim::NearMissOrigins(from, dir);
        ASSERT_FALSE(origins.empty());
        for (Vector3 o : origins) {
            const Vector3 off = o - from;
            EXPECT_LE(off.magnitude(), aim::kNearMiss + 1e-5f);
            EXPECT_NEAR(Vector3::Dot(off, dir.normalized()), 0.0f, 1e-5f) << "across the aim";
        }
    }
    EXPECT_TRUE(aim::NearMissOrigins(from, Vector3::zero()).empty());
}

// At the counter: a can standing on the counter's top, the click coming from above and in front.
TEST_F(NearMissTest, AClickJustBesideAProductOnTheCounterTapsTheProduct) {
    auto& counter = GameObject::Create("Counter");
    counter.transform().SetPosition({0, 0.45f, 0});
    counter.AddComponent<BoxCollider>().size = {2, 0.9f, 1};
    auto& can = GameObject::Create("Cola");
    can.transform().SetPosition({0, 0.96f, 0});
    auto& trigger = can.AddComponent<BoxCollider>();
    trigger.size = {0.08f, 0.12f, 0.08f};
    trigger.isTrigger = true;
    can.AddComponent<ProductBuy>();
    Frame();

    const Vector3 eye{0, 1.6f, -0.6f};
    auto aimAt = [&](Vector3 point) { return Ray{eye, (point - eye).normalized()}; };
    auto tapped = [&](Vector3 point) {
        GameObject* go = desktop::WorldTapTarget(aimAt(point));
        return go ? go->name : std::string();
    };
    EXPECT_EQ(tapped({0, 0.96f, 0}), "Cola");
    EXPECT_EQ(tapped({0.07f, 0.96f, 0}), "Cola") << "3 cm beside its side";
    EXPECT_EQ(tapped({0.3f, 0.96f, 0}), "Counter") << "well beside it";
}

}  // namespace
