// Rigid bodies, colliders, ray casts, overlaps, ignored pairs and the trigger and collision events.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Physics.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Builds small scenes through a fixture, advances them by single physics steps or by seconds, and
// compares what the engine reports with distances and positions worked out by hand. Two helper
// components feed the tests: one slides a body by MovePosition, the other records the events its
// object receives, and a helper then checks the order of that record. Many tests change a scene
// and cast a ray before the next step, because queries must see the present state and not that of
// the last step. Tests that loop over variants rebuild the world for each one, so nothing carries
// over.
constexpr float kStep = 0.02f;  // one frame of this length runs exactly one physics step

// Writes down every physics event its object receives, in order.
class EventLog : public Component {
public:
    // An entry is an event word, a space and the other collider's name, so tests match whole
    // strings and rely on the names they gave their objects.
    std::vector<std::string> lines;
    // Kept by value beside the "collision" lines and in the same order, so contacts and velocities
    // can be examined after the callback has returned.
    std::vector<Collision> collisions;
    std::vector<Vector3> enterPositions;  // of the other collider's object, at each enter

    // The position is read inside the callback because the other object moves on afterwards; it
    // shows where the overlap was first noticed.
    void OnTriggerEnter(Collider& other) override {
        lines.push_back("enter " + other.name());
        enterPositions.push_back(other.transform().position());
    }
    void OnTriggerStay(Collider& other) override { lines.push_back("stay " + other.name()); }
    void OnTriggerExit(Collider& other) override { lines.push_back("exit " + other.name()); }
    void OnCollisionEnter(const Collision& c) override {
        lines.push_back("collision " + c.collider->name());
        collisions.push_back(c);
    }
    // Whole lines are compared, so a search for "enter Mover" does not count a longer name that
    // begins the same way.
    int Count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines) n += l == line ? 1 : 0;
        return n;
    }
};

// Slides a kinematic body along x by MovePosition, one step at a time, then holds it.
class Slider : public Component {
public:
    // Must agree with where the object stands, or the first step makes it jump to startX + stepX.
    float startX = -3.0f;
    float stepX = 0.1f;
    // Applied as an upper bound, so it stops a slide towards +x; a slide with a negative stepX
    // would run on past it.
    float stopX = 3.0f;
    float y = 0.0f;
    // Raised before it is used, so the first step already moves: -3 + 0.1 = -2.9 with the default
    // values, and x = 3 is reached on step 60.
    int steps = 0;
    // The target comes from the step count and not from the last position, so rounding errors do
    // not add up. It also sets y from the field and z to 0, replacing whatever the object had. A
    // Rigidbody must sit on the same object, since the pointer is used unchecked.
    void FixedUpdate() override {
        float x = std::min(startX + stepX * static_cast<float>(++steps), stopX);
        GetComponent<Rigidbody>()->MovePosition({x, y, 0.0f});
    }
};

// The builders place plain objects with default components, and a test then changes the fields it
// cares about. They hand back references to the live objects, so a test can go on moving,
// reshaping or destroying them.
class PhysicsTest : public WorldTest {
protected:
    // The box is 1 high and centred at y = -0.5, so its top lies exactly at y = 0; resting heights
    // in the tests are counted from there. It has no body and is therefore static, and it reaches
    // 10 m to each side.
    GameObject& Floor() {
        auto& go = GameObject::Create("Floor");
        go.transform().SetPosition({0, -0.5f, 0});
        go.AddComponent<BoxCollider>().size = {20, 1, 20};
        return go;
    }
    // The collider keeps its default size, a cube of side 1, so a crate at z = 5 is met by a ray
    // from the origin at 4.5. Without a body it stands still as a static collider; with one it
    // falls.
    GameObject& Crate(std::string name, Vector3 position, bool withBody = true) {
        auto& go = GameObject::Create(std::move(name));
        go.transform().SetPosition(position);
        go.AddComponent<BoxCollider>();
        if (withBody) go.AddComponent<Rigidbody>();
        return go;
    }
    // A static trigger whose name is fixed to "Zone". A test with two of them has to rename one,
    // or their log lines cannot be told apart.
    GameObject& Zone(Vector3 position, Vector3 size) {
        auto& go = GameObject::Create("Zone");
        go.transform().SetPosition(position);
        auto& box = go.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = true;
        return go;
    }
    // The start is written to both the Transform and the Slider so that the first step continues
    // from where the object stands. The box is 0.5 wide, which means it meets something 0.25
    // before its centre does.
    GameObject& KinematicSlider(float startX) {
        auto& go = GameObject::Create("Mover");
        go.transform().SetPosition({startX, 0, 0});
        go.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
        go.AddComponent<Rigidbody>().isKinematic = true;
        go.AddComponent<Slider>().startX = startX;
        return go;
    }
    // Runs whole frames, so LateUpdate and the removal of destroyed objects at the end of a frame
    // happen as well as the physics step.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Frame(kStep);
    }
    // Looked up through world at the call and not stored, so it goes with the world in use at that
    // moment, also after MakeWorld.
    PhysicsService& physics() { return world->Service<PhysicsService>(); }
};

// "enter X", then only "stay X" lines, then one "exit X" when exited is set.
::testing::AssertionResult EnterStaysExit(const std::vector<std::string>& lines, const std::string& other,
                                          bool exited) {
    // The empty check has to come first, because front() on an empty vector is undefined.
    if (lines.empty() || lines.front() != "enter " + other)
        return ::testing::AssertionFailure() << "does not start with enter " << other;
    // The bound of the "stay" part: with enter, stay, stay, exit and exited set, last is 3 and
    // entries 1 and 2 are checked. Without exited the same three leading lines also give 3.
    size_t last = lines.size() - (exited ? 1 : 0);
    if (exited && lines.back() != "exit " + other) return ::testing::AssertionFailure() << "does not end with exit";
    // An event from some other object fails here too, so success means the log holds this one
    // overlap only. A log with no "stay" at all passes; tests that need some count them
    // separately.
    for (size_t i = 1; i < last; ++i)
        if (lines[i] != "stay " + other) return ::testing::AssertionFailure() << "line " << i << " is " << lines[i];
    return ::testing::AssertionSuccess();
}

}  // namespace

// A crate dropped from 3 m is looked at twice, once early to see it move and once after it has had
// time to settle. The second look covers position, speed and tilt together, since a crate still
// sliding or leaning could have the right height by chance.
TEST_F(PhysicsTest, BoxDroppedOntoFloorComesToRestOnIt) {
    Floor();
    auto& crate = Crate("Crate", {0.3f, 3.0f, -0.2f});
    Run(0.3f);
    EXPECT_LT(crate.transform().position().y, 2.8f) << "it falls";
    Run(3.0f);
    Vector3 p = crate.transform().position();
    // The centre rests half a crate above the floor's top: 0 + 0.5.
    EXPECT_NEAR(p.y, 0.5f, 0.02f) << "its bottom lies on the floor's top";
    EXPECT_NEAR(p.x, 0.3f, 1e-3f);
    EXPECT_NEAR(p.z, -0.2f, 1e-3f);
    EXPECT_LT(crate.GetComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
    EXPECT_LT(Quaternion::Angle(crate.transform().rotation(), Quaternion::identity()), 1.0f) << "landed flat";
}

// The body has no collider of its own, so the child's box alone must hold it up and answer for it
// in a ray cast.
TEST_F(PhysicsTest, ColliderOnAChildMovesWithItsBodyAndRests) {
    Floor();
    auto& root = GameObject::Create("Cart");
    root.transform().SetPosition({0, 2, 0});
    root.AddComponent<Rigidbody>();
    auto& wheel = GameObject::Create("Wheel", &root.transform());
    wheel.transform().SetLocalPosition({0, -0.5f, 0});
    auto& box = wheel.AddComponent<BoxCollider>();
    box.size = {1, 0.2f, 1};
    // Checked before any step: the link from a collider to a body on its parent is there as soon
    // as both exist.
    EXPECT_EQ(box.attachedRigidbody(), root.GetComponent<Rigidbody>());

    Run(3.0f);
    // The box is 0.2 high and hangs 0.5 below the root, so the root rests at 0.1 + 0.5 = 0.6.
    EXPECT_NEAR(root.transform().position().y, 0.6f, 0.02f) << "the child box rests on the floor";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_EQ(hit.transform(), &root.transform()) << "a hit reports the body's transform";
    // The top of the box: its centre at 0.1 plus half its height, 0.1.
    EXPECT_NEAR(hit.point.y, 0.2f, 0.02f);
}

// A collider without a body is parented under a kinematic one, carried 2 m, then put down. The
// body it belongs to must follow the parenting at both moments, and its place in the queries must
// follow the carrier only in between.
TEST_F(PhysicsTest, ColliderParentedUnderABodyTravelsWithItAndStaysWhereItIsLeft) {
    auto& hand = GameObject::Create("Hand");
    hand.AddComponent<Rigidbody>().isKinematic = true;
    auto& slider = hand.AddComponent<Slider>();
    slider.startX = 0.0f;
    slider.stopX = 2.0f;
    auto& box = Crate("Box", {0, 0, 0}, false);
    auto* collider = box.GetComponent<BoxCollider>();
    box.transform().SetParent(&hand.transform());
    EXPECT_EQ(collider->attachedRigidbody(), hand.GetComponent<Rigidbody>()) << "picked up";

    // Demands exactly one overlap by that name. The size is tested first, so an empty result is
    // not indexed.
    auto found = [](Vector3 at) {
        auto hits = Physics::OverlapBox(at, {0.1f, 0.1f, 0.1f});
        return hits.size() == 1 && hits[0]->name() == "Box";
    };
    // The slide from 0 to 2 takes 20 steps at 0.1 each; the other 10 hold it still.
    Steps(30);
    EXPECT_NEAR(box.transform().position().x, 2.0f, 1e-4f);
    EXPECT_TRUE(found({2, 0, 0})) << "the collider travelled with the body";
    EXPECT_FALSE(found({0, 0, 0}));
    auto carried = physics().StaticGeometryList();
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_TRUE(carried[0].kinematic) << "carried by a kinematic body: listed as one that may move";

    // Taking the parent away keeps the world position, which the check for x = 2 below depends on.
    box.transform().SetParent(nullptr);
    EXPECT_EQ(collider->attachedRigidbody(), nullptr) << "put down";
    // The slider has to stop before the hand is moved away, or its next step would send the hand
    // back to x = 2, where the box lies, and the test could not show that the box no longer
    // follows.
    slider.SetEnabled(false);
    hand.transform().SetPosition({-5, 0, 0});
    Steps(5);
    EXPECT_NEAR(box.transform().position().x, 2.0f, 1e-4f);
    EXPECT_TRUE(found({2, 0, 0}));
    auto statics = physics().StaticGeometryList();
    ASSERT_EQ(statics.size(), 1u);
    EXPECT_FALSE(statics[0].kinematic);
}

// Five shapes stand in a row along +z, with Near on its default layer and the others on layers 8
// to 11, so a mask can pick out any one behind the rest.
TEST_F(PhysicsTest, RaycastFindsTheNearestColliderOnTheMaskWithinTheDistance) {
    // Created this frame, before any physics step: queries see them all the same.
    auto& nearBox = Crate("Near", {0, 0, 5}, false);
    auto& farBox = Crate("Far", {0, 0, 10}, false);
    farBox.layer = 8;
    auto& ball = GameObject::Create("Ball");
    ball.transform().SetPosition({0, 0, 15});
    ball.layer = 9;
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    auto& pole = GameObject::Create("Pole");  // a capsule lying along x, scaled up twice
    pole.transform().SetPosition({0, 0, 20});
    pole.transform().SetLocalScale({2, 2, 2});
    pole.layer = 10;
    // The object's scale of 2 doubles the radius to 0.5, so the capsule at z = 20 is met at 19.5.
    // Its length lies across the ray and does not matter to the distance.
    auto& cap = pole.AddComponent<CapsuleCollider>();
    cap.radius = 0.25f;
    cap.height = 3;
    cap.direction = 0;
    auto& turned = GameObject::Create("Turned");  // its long local x turned onto the ray
    turned.transform().SetPosition({0, 0, 30});
    turned.transform().SetEulerAngles({0, 90, 0});
    // The scale acts on the local axes before the turn: the box is 2 long in local x, which points
    // along the ray, so it is met at 30 - 1 = 29. Scaled along the world axes it would be met at
    // 29.75.
    turned.transform().SetLocalScale({2, 1, 0.5f});
    turned.layer = 11;
    turned.AddComponent<BoxCollider>();
    (void)nearBox;

    struct Case {
        const char* what;
        Vector3 origin;
        int mask;
        float maxDistance;
        const char* expected;  // null: no hit
        float distance;
    };
    // The limits are set closely around the expected faces: Far's face at 9.5 is out of reach with
    // 9.4, Near's at 4.5 is within 4.6. A ray from z = 5 starts inside Near and so reports Far at
    // 9.5 - 5 = 4.5.
    const Case cases[] = {
        {"nearest on every layer", {0, 0, 0}, Physics::AllLayers, Physics::kInfinity, "Near", 4.5f},
        {"the near one is off the mask", {0, 0, 0}, 1 << 8, Physics::kInfinity, "Far", 9.5f},
        {"beyond the distance", {0, 0, 0}, 1 << 8, 9.4f, nullptr, 0},
        {"just within the distance", {0, 0, 0}, Physics::AllLayers, 4.6f, "Near", 4.5f},
        {"a sphere", {0, 0, 0}, 1 << 9, Physics::kInfinity, "Ball", 14.5f},
        {"a scaled capsule", {0, 0, 0}, 1 << 10, Physics::kInfinity, "Pole", 19.5f},
        {"a turned scaled box", {0, 0, 0}, 1 << 11, Physics::kInfinity, "Turned", 29.0f},
        {"no collider on the mask", {0, 0, 0}, 1 << 3, Physics::kInfinity, nullptr, 0},
        {"starting inside one passes it", {0, 0, 5}, Physics::AllLayers, Physics::kInfinity, "Far", 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        bool got = Physics::Raycast(c.origin, Vector3::forward(), hit, c.maxDistance, c.mask);
        ASSERT_EQ(got, c.expected != nullptr);
        // A miss must leave the collider null, and the loop moves on because the checks after this
        // block read through it.
        if (!got) {
            EXPECT_EQ(hit.collider, nullptr);
            continue;
        }
        EXPECT_EQ(hit.collider->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-4f);
        EXPECT_NEAR(hit.point.x, 0.0f, 1e-4f);
        // One normal serves for the box, sphere and capsule alike, since the ray meets every shape
        // head on.
        EXPECT_LT(Vector3::Distance(hit.normal, Vector3::back()), 1e-3f) << "faces the ray";
    }

    // The same five objects with no mask and no limit: each is listed once, at distances 4.5, 9.5,
    // 14.5, 19.5 and 29.
    auto all = Physics::RaycastAll({0, 0, 0}, Vector3::forward());
    ASSERT_EQ(all.size(), 5u);
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].distance, all[i].distance) << "nearest first";
}

TEST_F(PhysicsTest, ParallelRaysHitWhatEachRayAloneHits) {
    // Small boxes just beside a line, some nearer, some off the mask, a body among them, a trigger,
    // and a wall behind them all; a bundle of rays around the line, as thin as an aim's near miss.
    auto& wall = Crate("Wall", {0, 0, 6}, false);
    wall.transform().SetLocalScale({4, 4, 0.2f});
    struct Place {
        const char* name;
        Vector3 at;
        float size;
        int layer;
        bool body, trigger;
    };
    const Place places[] = {
        {"Left", {-0.06f, 0, 2}, 0.05f, 0, false, false},   {"Right", {0.07f, 0.01f, 3}, 0.06f, 0, false, false},
        {"Up", {0, 0.08f, 1.5f}, 0.05f, 8, false, false},   {"Body", {0.02f, -0.06f, 2.5f}, 0.05f, 0, true, false},
        {"Trigger", {0, 0, 1}, 0.03f, 0, false, true},      {"Far off", {3, 0, 2}, 0.5f, 0, false, false},
        {"Centre", {0.005f, 0, 4}, 0.02f, 9, false, false},
    };
    for (const Place& p : places) {
        auto& go = Crate(p.name, p.at, p.body);
        go.transform().SetLocalScale({p.size, p.size, p.size});
        go.layer = p.layer;
        go.GetComponent<BoxCollider>()->isTrigger = p.trigger;
        if (p.body) go.GetComponent<Rigidbody>()->isKinematic = true;
    }
    std::vector<Vector3> origins;
    for (int ring = 1; ring <= 2; ++ring)
        for (int i = 0; i < 8; ++i) {
            const float angle = static_cast<float>(i) * 0.785398f + (ring == 1 ? 0.39f : 0.0f);
            origins.push_back(Vector3{std::cos(angle), std::sin(angle), 0} * (0.05f * static_cast<float>(ring)));
        }
    origins.push_back({0, 0, 0});
    struct Case {
        const char* what;
        Vector3 direction;
        float maxDistance;
        int mask;
        QueryTriggerInteraction triggers;
        int hitsAtLeast;
    };
    const Case cases[] = {
        {"everything", Vector3::forward(), Physics::kInfinity, Physics::AllLayers, QueryTriggerInteraction::Collide, 17},
        {"no triggers", Vector3::forward(), Physics::kInfinity, Physics::AllLayers, QueryTriggerInteraction::Ignore, 17},
        {"one layer", Vector3::forward(), Physics::kInfinity, 1 << 8, QueryTriggerInteraction::Collide, 1},
        {"short", Vector3::forward(), 2.2f, Physics::AllLayers, QueryTriggerInteraction::Ignore, 1},
        {"slanting", Vector3{0.02f, 0.01f, 1}, 10.0f, Physics::AllLayers, QueryTriggerInteraction::Collide, 17},
        {"away from them all", Vector3::back(), Physics::kInfinity, Physics::AllLayers, QueryTriggerInteraction::Collide, 0},
        {"no direction", Vector3::zero(), Physics::kInfinity, Physics::AllLayers, QueryTriggerInteraction::Collide, 0},
    };
    for (int frame = 0; frame < 2; ++frame) {  // before the first step, and after one
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (frame ? ", after a step" : ""));
            std::vector<RaycastHit> hits;
            const int count = Physics::RaycastParallel(origins, c.direction, hits, c.maxDistance, c.mask, c.triggers);
            ASSERT_EQ(hits.size(), origins.size());
            int alone = 0;
            for (size_t i = 0; i < origins.size(); ++i) {
                RaycastHit one;
                const bool got = Physics::Raycast(origins[i], c.direction, one, c.maxDistance, c.mask, c.triggers);
                alone += got ? 1 : 0;
                EXPECT_EQ(hits[i].collider, got ? one.collider : nullptr) << "ray " << i;
                if (!got || !hits[i].collider) continue;
                EXPECT_EQ(hits[i].distance, one.distance);
                EXPECT_EQ(hits[i].point, one.point);
                EXPECT_EQ(hits[i].normal, one.normal);
            }
            EXPECT_EQ(count, alone);
            EXPECT_GE(count, c.hitsAtLeast);
        }
        Frame(kStep);
    }
    // The rays found more than the wall: the small boxes beside the line.
    std::vector<RaycastHit> hits;
    Physics::RaycastParallel(origins, Vector3::forward(), hits);
    int besideTheLine = 0;
    for (const RaycastHit& h : hits) besideTheLine += h.collider && h.collider->name() != "Wall" ? 1 : 0;
    EXPECT_GE(besideTheLine, 4);
}

// The zone stands in front of the wall, so the same ray gives a different answer depending on
// whether triggers count. The wall is then changed while disabled and while enabled, with no step
// run in the whole test.
TEST_F(PhysicsTest, RaycastSeesTriggersUnlessAskedNotToAndSkipsDisabledColliders) {
    auto& wall = Crate("Wall", {0, 0, 5}, false);
    Zone({0, 0, 2}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider->name(), "Zone");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, Physics::kInfinity, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->name(), "Wall");

    wall.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, Physics::kInfinity, Physics::AllLayers,
                                  QueryTriggerInteraction::Ignore));
    // Moved while it is out of the queries. Once enabled it must be found at the new place, 7 -
    // 0.5 = 6.5.
    wall.transform().SetPosition({0, 0, 7});
    wall.GetComponent<BoxCollider>()->SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, Physics::kInfinity, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f) << "moved before it was enabled again";
    // A depth of 3 brings the front face to 7 - 1.5 = 5.5.
    wall.GetComponent<BoxCollider>()->size = {1, 1, 3};
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, Physics::kInfinity, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f) << "resized";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::zero(), hit)) << "no direction, no hit";
}

TEST_F(PhysicsTest, RayBetweenChangesSeesTheColliderAsItIsNow) {
    // Each change is made between two rays, with no frame in between. The shelf hangs under a
    // rack and starts off the ray, beside it.
    auto& rack = GameObject::Create("Rack");
    // At x = 2 and 1 m wide the shelf covers 1.5 to 2.5 and misses the ray at x = 0. The rack
    // stands at the origin, so the shelf's local and world positions are equal at first.
    auto& shelf = Crate("Shelf", {2, 0, 5}, false);
    shelf.transform().SetParent(&rack.transform());
    auto& box = *shelf.GetComponent<BoxCollider>();
    Steps(3);  // settled in the physics world

    struct Change {
        const char* what;
        std::function<void()> make;
        float distance;  // negative: no hit
    };
    // The entries build on one another: each starts from the shape, place and parent that the ones
    // before it left, so changing or moving one alters the distances after it.
    const Change changes[] = {
        {"beside the ray", [] {}, -1},
        {"widened across the ray",
         [&] {
             // Centred at x = 2, a width of 5 covers -0.5 to 4.5 and so crosses x = 0.
             box.size = {5, 1, 1};
         },
         4.5f},
        {"narrowed again",
         [&] {
             box.size = {1, 1, 1};
         },
         -1},
        {"moved onto the ray",
         [&] {
             shelf.transform().SetPosition({0, 0, 8});
         },
         7.5f},
        {"its parent moved",
         [&] {
             // The shelf's local z of 8 is kept, so it lands at 8 - 2 = 6 with its face at 5.5.
             rack.transform().SetPosition({0, 0, -2});
         },
         5.5f},
        {"its parent stretched",
         [&] {
             // The parent's scale doubles both the offset and the depth: the centre goes to -2 + 2
             // * 8 = 14 and the half depth to 1, giving 13.
             rack.transform().SetLocalScale({1, 1, 2});
         },
         13.0f},
        {"its centre moved",
         [&] {
             // The collider's centre is scaled with the rest: -2 becomes -4 in the world, the box
             // moves from z = 14 to 10 and its face to 9.
             box.center = {0, 0, -2};
         },
         9.0f},
        {"disabled", [&] { box.SetEnabled(false); }, -1},
        {"enabled", [&] { box.SetEnabled(true); }, 9.0f},
        {"made a trigger", [&] { box.isTrigger = true; }, -1},
        {"solid again", [&] { box.isTrigger = false; }, 9.0f},
        {"carried off the ray with its parent",
         [&] {
             rack.transform().SetPosition({3, 0, -2});
         },
         -1},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        RaycastHit hit;
        // Triggers are ignored here, which is why turning the box into one counts as a miss.
        bool got = Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, Physics::kInfinity, Physics::AllLayers,
                                    QueryTriggerInteraction::Ignore);
        ASSERT_EQ(got, c.distance >= 0);
        if (got) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        }
        // The ray is repeated because the step brings the physics world up to date by itself; both
        // ways must come to the same answer.
        Steps(1);  // and the same after a step
        ASSERT_EQ(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, Physics::kInfinity, Physics::AllLayers,
                                   QueryTriggerInteraction::Ignore),
                  c.distance >= 0);
    }
}

TEST_F(PhysicsTest, EveryShapingFieldSetIsSeenByTheNextRay) {
    // A ball and an upright post stand on the ray (along z from the origin) in a still scene.
    // Each field is set between two rays, with no frame in between; triggers are not seen.
    auto& ball = GameObject::Create("Ball");
    ball.transform().SetPosition({0, 0, 10});
    auto& sphere = ball.AddComponent<SphereCollider>();  // radius 0.5
    auto& post = GameObject::Create("Post");
    post.transform().SetPosition({0, 0, 20});
    auto& capsule = post.AddComponent<CapsuleCollider>();  // radius 0.5, height 2, upright
    Steps(3);

    struct Change {
        const char* what;
        std::function<void()> make;
        const char* hit;  // null: nothing is hit
        float distance;
    };
    // As in the test before, every entry starts from the state the last one left. Standing the
    // post up again puts its axis at z = 19, so it is met at 19 - 0.5 = 18.5; the ball, with
    // radius 2 and the post's centre offset of -1, is met at 9 - 2 = 7.
    const Change changes[] = {
        {"as built", [] {}, "Ball", 9.5f},
        {"ball grown", [&] { sphere.radius = 2.0f; }, "Ball", 8.0f},
        {"ball lifted off the ray",
         [&] {
             // With radius 2 the ball now covers heights 3 to 7 and leaves the ray at height 0
             // free for the post.
             sphere.center = {0, 5, 0};
         },
         "Post", 19.5f},
        {"post thickened", [&] { capsule.radius = 1.0f; }, "Post", 19.0f},
        {"post thinned and laid along the ray",
         [&] {
             // Two fields change before one ray, and both have to be seen: half the height, 1, now
             // lies along the ray, so the post is met at 20 - 1 = 19.
             capsule.radius = 0.5f;
             capsule.direction = 2;
         },
         "Post", 19.0f},
        {"post lengthened", [&] { capsule.height = 6.0f; }, "Post", 17.0f},
        {"post's centre moved",
         [&] {
             // The post is 6 long and now centred at z = 19, so its near end is at 19 - 3 = 16.
             capsule.center = {0, 0, -1};
         },
         "Post", 16.0f},
        {"post stood up again", [&] { capsule.direction = 1; }, "Post", 18.5f},
        {"ball given the post's centre", [&] { sphere.center = capsule.center; }, "Ball", 7.0f},
        {"ball made a trigger", [&] { sphere.isTrigger = true; }, "Post", 18.5f},
        {"the same value set again", [&] { capsule.height = capsule.height.value(); }, "Post", 18.5f},
        {"post made a trigger", [&] { capsule.isTrigger = true; }, nullptr, -1},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        // The second pass repeats the ray after the step that ends the first one, so a change seen
        // at once but lost by the step would show.
        for (int pass = 0; pass < 2; ++pass) {  // at once, then after a step
            SCOPED_TRACE(pass == 0 ? "at once" : "after a step");
            RaycastHit hit;
            bool got = Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, Physics::kInfinity, Physics::AllLayers,
                                        QueryTriggerInteraction::Ignore);
            ASSERT_EQ(got, c.hit != nullptr);
            if (got) {
                EXPECT_EQ(hit.collider->name(), c.hit);
                EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
            }
            Steps(1);
        }
    }
    // Comparing a field compares the value it holds, and the arrow on the next line reaches a
    // member of that value, so reading a field looks the same as reading a plain member.
    EXPECT_EQ(sphere.radius, 2.0f) << "a field reads as its value";
    EXPECT_EQ(capsule.center->z, -1.0f);
}

// Changes made to a collider and its removal can meet in either order. The test checks that a
// change waiting to be taken over does not bring a disabled collider back, and that changes made
// while it was out are there when it returns.
TEST_F(PhysicsTest, ColliderReshapedWhileOutOfThePhysicsIsSeenAsItIsWhenItComesBack) {
    auto& wall = Crate("Wall", {0, 0, 5}, false);
    auto& box = *wall.GetComponent<BoxCollider>();
    Steps(1);
    auto ray = [](RaycastHit& hit) {
        return Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100.0f, Physics::AllLayers,
                                QueryTriggerInteraction::Ignore);
    };
    RaycastHit hit;
    box.size = {1, 1, 3};
    box.SetEnabled(false);  // reshaped, then gone before any query
    EXPECT_FALSE(ray(hit));
    box.size = {1, 1, 5};  // reshaped while out
    // Switched on and off again while disabled: had the trigger state stuck, the ray below, which
    // ignores triggers, would pass through the wall.
    box.isTrigger = true;
    box.isTrigger = false;
    EXPECT_FALSE(ray(hit));
    box.SetEnabled(true);
    ASSERT_TRUE(ray(hit));
    // The size set while it was out counts, 5 - 2.5 = 2.5; the earlier size of 3 would give 3.5.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);

    box.size = {1, 1, 1};  // reshaped, then destroyed: gone at the end of the frame
    // Destroy takes effect at the end of the frame, so the next ray still meets the wall, and with
    // its newest size: 5 - 0.5 = 4.5.
    Destroy(&wall);
    ASSERT_TRUE(ray(hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    Steps(1);
    EXPECT_FALSE(ray(hit));
    // The wall had the only collider in the scene, so the count must come down to nothing.
    EXPECT_EQ(physics().stats().colliders, 0);
}

TEST_F(PhysicsTest, RayAfterAnAncestorChangesInAStillSceneSeesTheColliderWhereItIsNow) {
    // store > unit > item; the item starts beside the ray (along z from the origin).
    auto& store = GameObject::Create("Store");
    auto& unit = GameObject::Create("Unit", &store.transform());
    auto& item = Crate("Item", {2, 0, 5}, false);
    item.transform().SetParent(&unit.transform());
    Steps(3);  // a still scene, looked at by a few rays already
    RaycastHit hit;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));

    struct Change {
        const char* what;
        std::function<void()> make;
        float distance;  // negative: no hit
    };
    // The changes add up. Stretching the store puts the item at z = 10 with half depth 1, hence 9.
    // Turning the unit half round sends it to x = -4, z = -10, behind the ray. Taking the unit out
    // keeps its place and size in the world, so 9 remains, and the last move gives 10 - 4 - 1 = 5.
    const Change changes[] = {
        {"the store moved",
         [&] {
             store.transform().SetPosition({-2, 0, 0});
         },
         4.5f},
        {"the store stretched",
         [&] {
             store.transform().SetLocalScale({1, 1, 2});
         },
         9.0f},
        {"the unit turned half round",
         [&] {
             unit.transform().SetLocalRotation(Quaternion::Euler({0, 180, 0}));
         },
         -1},
        {"the unit turned back", [&] { unit.transform().SetLocalRotation(Quaternion::identity()); }, 9.0f},
        {"the unit taken out of the store", [&] { unit.transform().SetParent(nullptr); }, 9.0f},
        {"the store moved without it",
         [&] {
             store.transform().SetPosition({10, 0, 0});
         },
         9.0f},
        {"the unit moved",
         [&] {
             unit.transform().Translate({0, 0, -4});
         },
         5.0f},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        // No step runs between the changes, so an ancestor's move has to reach the item through
        // two levels of parents by the query alone.
        bool got = Physics::Raycast({0, 0, 0}, Vector3::forward(), hit);
        ASSERT_EQ(got, c.distance >= 0);
        if (got) {
            EXPECT_EQ(hit.collider->name(), "Item");
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        }
    }
}

// Two kinds of late move are tried after the crowd's: an object moved directly, and one that moves
// only because its parent does.
TEST_F(PhysicsTest, RayAfterABusyFrameSeesTheCollidersMovedLast) {
    // More objects move at once than the physics is told about one by one (a whole store
    // being laid out): the walls moved after them are still seen where they are now.
    auto& wall = Crate("Wall", {0, 0, 5}, false);
    auto& hangar = GameObject::Create("Hangar");
    auto& shed = Crate("Shed", {0, 0, 0}, false);
    shed.transform().SetParent(&hangar.transform());
    Steps(1);
    // The crowd has no colliders and stands 50 m up, so it adds to the number of moved objects
    // without getting in the way of a ray.
    for (int i = 0; i < 5000; ++i) GameObject::Create("Crowd").transform().SetPosition({static_cast<float>(i), 50, 0});
    wall.transform().SetPosition({0, 0, 8});
    // The shed itself is not touched. Its collider goes to z = -8 with the hangar, so the ray
    // backwards meets it at 7.5.
    hangar.transform().SetPosition({0, 0, -8});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::back(), hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    EXPECT_EQ(hit.collider->name(), "Shed");
}

TEST_F(PhysicsTest, ObjectsMovedAfterTheStepAndDestroyedInTheSameFrameLeaveTheRestAsItWas) {
    // Each box moves in LateUpdate, after the physics step, and is gone at the end of that frame.
    class SlideLate : public Component {
    public:
        // Moves the parent, so ten colliders change place in every frame through their Transform
        // and not by a call on themselves.
        void LateUpdate() override { transform().Translate({0, 0, 1}); }
    };
    auto& wall = Crate("Wall", {0, 0, 5}, false);
    auto& rack = GameObject::Create("Rack");
    for (int i = 0; i < 10; ++i) {
        // Every second box gets a body, so both static colliders and simulated ones are moved and
        // removed. They start at x = 2 and stand clear of the ray at x = 0.
        auto& box = Crate("Box", {static_cast<float>(i) + 2.0f, 0, 0}, i % 2 == 0);
        box.transform().SetParent(&rack.transform());
    }
    rack.AddComponent<SlideLate>();
    Steps(2);
    // The first of the two following frames still moves the boxes in LateUpdate and then removes
    // them; the second steps a world where the moves noted for them have no object any more.
    Destroy(&rack);
    Steps(2);
    // Only the wall is left. A count alone would not show that it is undamaged, so a ray checks
    // its place too.
    EXPECT_EQ(physics().stats().colliders, 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider, wall.GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

// A falling body changes its own Transform in the step, and the trigger on its child has to
// follow. Rays from below measure both after every step.
TEST_F(PhysicsTest, RayBetweenStepsMeetsAFallingBoxAndTheTriggerItCarriesWhereTheyAreNow) {
    auto& crate = Crate("Crate", {0, 10, 0});
    auto& halo = GameObject::Create("Halo", &crate.transform());
    halo.transform().SetLocalPosition({3, 0, 0});
    auto& zone = halo.AddComponent<BoxCollider>();
    zone.isTrigger = true;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        Steps(1);
        float y = crate.transform().position().y;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, -5, 0}, Vector3::up(), hit));
        EXPECT_EQ(hit.collider->name(), "Crate");
        // From y = -5 up to the underside of the crate, which is half a metre below its centre: at
        // y = 9 that would be 8.5 + 5 = 13.5.
        EXPECT_NEAR(hit.distance, y - 0.5f + 5.0f, 1e-4f);
        ASSERT_TRUE(Physics::Raycast({3, -5, 0}, Vector3::up(), hit));
        EXPECT_EQ(hit.collider, &zone);
        // The halo is offset only along x, so its underside is level with the crate's and the same
        // distance holds.
        EXPECT_NEAR(hit.distance, y - 0.5f + 5.0f, 1e-4f);
    }
    // The loop measures against the crate's own position and would pass for one that hung still,
    // so the fall has to be checked separately.
    EXPECT_LT(crate.transform().position().y, 9.5f) << "it fell";
}

// A ray on one layer brings only that layer's colliders up to date; what it left behind (a walker
// on another layer, moved with its kinematic body) is where it now is for the next ray that can
// meet it, whether a full ray or one on its own layer, and a walker moved onto a masked ray's
// path on the masked layer is met at once.
TEST_F(PhysicsTest, RaysOnOneLayerSeeEveryColliderWhereItIsNowOnTheirLayersAndLeaveTheRestRight) {
    constexpr int kShelves = 8, kWalkers = 9;
    auto& shelf = Crate("Shelf", {0, 0, 10}, false);
    shelf.layer = kShelves;
    auto& walker = Crate("Walker", {5, 0, 0});
    walker.layer = kWalkers;
    // A kinematic walker stays where it is put and does not fall off the ray during the steps.
    walker.GetComponent<Rigidbody>()->isKinematic = true;
    Steps(2);
    RaycastHit hit;
    // Now it stands between the origin and the shelf at z = 10, so an unmasked ray has to meet it
    // first.
    walker.transform().SetPosition({0, 0, 4});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100, 1 << kShelves));
    EXPECT_EQ(hit.collider->name(), "Shelf") << "a ray on the shelves' layer passes the walker by";
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100));
    EXPECT_EQ(hit.collider->name(), "Walker") << "an unmasked ray meets the walker where it moved";
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    walker.transform().SetPosition({0, 0, 6});
    // This ray comes between the walker's move and the ray on its own layer on purpose: it must
    // not mark the move as dealt with for a layer it did not look at.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100, 1 << kShelves));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100, 1 << kWalkers));
    EXPECT_EQ(hit.collider->name(), "Walker");
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
    // Layer and position both change before a single ray. With the old layer the ray would go on
    // to the shelf; with the old position the distance would be 5.5 and not 1.5.
    walker.layer = kShelves;
    walker.transform().SetPosition({0, 0, 2});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100, 1 << kShelves));
    EXPECT_EQ(hit.collider->name(), "Walker") << "moved onto the shelves' layer and the ray";
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100, 1 << kShelves));
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f) << "the step keeps it where it was put";
}

TEST_F(PhysicsTest, RaysThroughAFullStoreFindTheNearestOfEveryRow) {
    // 20 x 20 boxes, one metre apart; the rays run down each column.
    GameObject* first = nullptr;
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 20; ++z) {
            auto& item = Crate("Item", {static_cast<float>(x), 0, static_cast<float>(z)}, false);
            // Keeps the box at x = 0, z = 0, the nearest one in its column, to be named and later
            // disabled.
            if (!first) first = &item;
        }
    first->name = "First";
    Crate("Twin", {3, 0, 0}, false);  // where an older box stands: the older one is reported
    Steps(3);                         // the store stands still: its colliders are in the physics world's fixed tree

    for (int x = 0; x < 20; ++x) {
        SCOPED_TRACE(x);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({static_cast<float>(x), 0, -5}, Vector3::forward(), hit));
        // The front row's faces lie at z = -0.5, which is 4.5 from the start at z = -5.
        EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
        EXPECT_NEAR(hit.collider->transform().position().x, static_cast<float>(x), 1e-4f);
        // In column 3 two boxes are met at the same distance, and the answer must be "Item", not
        // "Twin".
        EXPECT_EQ(hit.collider->name(), x == 0 ? "First" : "Item");
        // A query for everything does report both boxes that share a place, so column 3 has one
        // more than the 20 of its row.
        EXPECT_EQ(Physics::RaycastAll({static_cast<float>(x), 0, -5}, Vector3::forward()).size(), x == 3 ? 21u : 20u);
    }
    // With the first box out, the next stands at z = 1 and is met at 0.5 + 5 = 5.5, although the
    // store had been still until now.
    first->GetComponent<BoxCollider>()->SetEnabled(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f) << "the next one down the column";
}

// A body slides right through a zone, and both objects log the visit. The count of events is
// checked as well as their order, since a second enter would mean the overlap was lost and found
// again on the way.
TEST_F(PhysicsTest, KinematicBodyThroughATriggerEntersOnceStaysThenExitsOnce) {
    Floor();  // a static collider inside the static zone reports nothing: neither has a body
    auto& zone = Zone({0, 0, 0}, {2, 2, 2});
    auto& zoneLog = zone.AddComponent<EventLog>();
    auto& mover = KinematicSlider(-3.0f);
    auto& moverLog = mover.AddComponent<EventLog>();

    // The slide from -3 to 3 takes 60 steps, which leaves 20 at rest beyond the zone, where a late
    // or repeated exit would show.
    Steps(80);  // past the zone and held at x = 3
    EXPECT_TRUE(EnterStaysExit(zoneLog.lines, "Mover", true));
    EXPECT_EQ(zoneLog.Count("enter Mover"), 1);
    EXPECT_EQ(zoneLog.Count("exit Mover"), 1);
    // The boxes overlap while the centre is between -1.25 and 1.25, about 25 steps at 0.1 each, so
    // 20 leaves a little room.
    EXPECT_GE(zoneLog.Count("stay Mover"), 20);
    EXPECT_TRUE(EnterStaysExit(moverLog.lines, "Zone", true)) << "the body's side hears it too";
    ASSERT_EQ(zoneLog.enterPositions.size(), 1u);
    // Exact overlap: the boxes first meet when the mover's centre passes -1.25.
    EXPECT_GT(zoneLog.enterPositions[0].x, -1.25f);
    // Positions go in tenths, so the first one past -1.25 is -1.2; the upper bound rules out an
    // enter that comes a step late.
    EXPECT_LT(zoneLog.enterPositions[0].x, -1.15f);
    EXPECT_NEAR(mover.transform().position().x, 3.0f, 1e-5f) << "MovePosition moved the Transform";
}

TEST_F(PhysicsTest, TriggerCarriedByABodyThroughStaticZonesEntersStaysThenExitsEachOnce) {
    // Two static zones that overlap each other (neither has a body, so they never report each
    // other) crossed by a trigger that a body carries: on a child of a kinematic body, or as
    // the only collider of a dynamic one.
    enum class Carrier { KinematicParent, DynamicOwn };
    for (Carrier how : {Carrier::KinematicParent, Carrier::DynamicOwn}) {
        SCOPED_TRACE(static_cast<int>(how));
        MakeWorld();
        // This zone covers x from -1 to 1 and the aisle from -0.5 to 1.5, so the sensor is in both
        // for a while and the two overlaps must be kept apart.
        auto& zone = Zone({0, 0, 0}, {2, 2, 2});
        auto& zoneLog = zone.AddComponent<EventLog>();
        auto& aisle = Zone({0.5f, 0, 0}, {2, 2, 2});
        aisle.name = "Aisle";
        auto& aisleLog = aisle.AddComponent<EventLog>();

        auto& carrier = GameObject::Create("Carrier");
        carrier.transform().SetPosition({-3, 0, 0});
        auto& body = carrier.AddComponent<Rigidbody>();
        auto& carrierLog = carrier.AddComponent<EventLog>();  // hears its own and its child's triggers
        std::string sensorName = "Carrier";
        SphereCollider* sensor = nullptr;
        // Events name the object that holds the collider, so the expected name is the child's in
        // one case and the carrier's in the other.
        if (how == Carrier::KinematicParent) {
            body.isKinematic = true;
            carrier.AddComponent<Slider>();
            auto& child = GameObject::Create("Sensor", &carrier.transform());
            sensor = &child.AddComponent<SphereCollider>();
            sensorName = "Sensor";
        } else {
            // With gravity on, the carrier would fall out of the zones' height during the 80
            // steps.
            body.useGravity = false;
            // At 5 m/s a step of 0.02 s covers 0.1 m, the same pace as the Slider's, so the same
            // counts fit both cases.
            body.SetVelocity({5, 0, 0});
            sensor = &carrier.AddComponent<SphereCollider>();
        }
        sensor->radius = 0.25f;
        sensor->isTrigger = true;

        Steps(80);  // from x = -3 to past both zones
        // The sensor leaves the aisle when its centre passes 1.5 + 0.25 = 1.75, so x above 2 means
        // that it is out of both.
        EXPECT_GT(carrier.transform().position().x, 2.0f) << "the carrier went through";
        for (auto* log : {&zoneLog, &aisleLog}) {
            EXPECT_TRUE(EnterStaysExit(log->lines, sensorName, true));
            EXPECT_EQ(log->Count("enter " + sensorName), 1);
            EXPECT_EQ(log->Count("exit " + sensorName), 1);
            EXPECT_GE(log->Count("stay " + sensorName), 10);
        }
        // The carrier's log mixes the lines of two zones, so they are counted by name and not
        // checked as one run of enter, stay and exit.
        for (const std::string& z : {std::string("Zone"), std::string("Aisle")}) {
            EXPECT_EQ(carrierLog.Count("enter " + z), 1) << z;
            EXPECT_EQ(carrierLog.Count("exit " + z), 1) << z;
        }
        EXPECT_EQ(physics().stats().trackedTriggerPairs, 0) << "nothing overlaps any more";
    }
}

// A collider that stops existing for the physics, whether disabled, deactivated or destroyed, ends
// its overlap silently. That differs from moving out of a trigger, which reports an exit.
TEST_F(PhysicsTest, ColliderLeavingWhileInsideATriggerGetsNoExitNorFurtherEvents) {
    enum class Leave { DisableCollider, DeactivateObject, DestroyObject };
    for (Leave how : {Leave::DisableCollider, Leave::DeactivateObject, Leave::DestroyObject}) {
        SCOPED_TRACE(static_cast<int>(how));
        MakeWorld();
        auto& zone = Zone({0, 0, 0}, {2, 2, 2});
        auto& zoneLog = zone.AddComponent<EventLog>();
        auto& mover = KinematicSlider(-2.0f);
        mover.GetComponent<Slider>()->stopX = 0.0f;  // stops inside
        // The mover reaches x = 0 after 20 steps and stays there, so the overlap is long under way
        // when it is taken out.
        Steps(40);
        ASSERT_EQ(zoneLog.Count("enter Mover"), 1);
        ASSERT_GT(zoneLog.Count("stay Mover"), 5);
        size_t before = zoneLog.lines.size();

        switch (how) {
            case Leave::DisableCollider:
                mover.GetComponent<BoxCollider>()->SetEnabled(false);
                break;
            case Leave::DeactivateObject:
                mover.SetActive(false);
                break;
            case Leave::DestroyObject:
                Destroy(&mover);
                Frame(kStep);  // it is still there, and inside, until the end of this frame
                // Counted again, because in that last frame the zone may still log a "stay".
                before = zoneLog.lines.size();
                break;
        }
        Steps(20);
        EXPECT_EQ(zoneLog.lines.size(), before) << "no exit, no stay";
        // The pair must be forgotten and not just kept quiet, or it would stay on record with no
        // collider behind it.
        EXPECT_EQ(physics().stats().trackedTriggerPairs, 0);

        if (how == Leave::DisableCollider) {
            // It comes back in the place where it vanished. Since the old pair was dropped, this
            // has to be reported as an enter and not as a further stay.
            mover.GetComponent<BoxCollider>()->SetEnabled(true);
            Steps(3);
            EXPECT_EQ(zoneLog.Count("enter Mover"), 2) << "back inside: a new overlap";
        }
    }
}

TEST_F(PhysicsTest, TriggerCarriedByABodyReportsToItsObjectAndTheBodysButNotItself) {
    auto& floor = Floor();
    auto& floorLog = floor.AddComponent<EventLog>();
    auto& ball = GameObject::Create("Ball");
    ball.transform().SetPosition({0, 3, 0});
    ball.AddComponent<SphereCollider>().radius = 0.25f;
    ball.AddComponent<Rigidbody>();
    auto& ballLog = ball.AddComponent<EventLog>();
    auto& sensor = GameObject::Create("Sensor", &ball.transform());
    auto& field = sensor.AddComponent<SphereCollider>();
    // At this radius the sensor touches the floor when the ball's centre is at y = 1, while the
    // ball itself lands at 0.25.
    field.radius = 1.0f;  // reaches the floor before the ball does, and holds the ball itself
    field.isTrigger = true;
    auto& sensorLog = sensor.AddComponent<EventLog>();
    sensorLog.SetEnabled(false);  // events reach disabled components too

    Run(2.0f);
    // The ball comes to rest with its sensor still in the floor, so no exit is expected.
    EXPECT_TRUE(EnterStaysExit(sensorLog.lines, "Floor", false));
    EXPECT_EQ(sensorLog.Count("enter Floor"), 1);
    ASSERT_EQ(sensorLog.enterPositions.size(), 1u);
    EXPECT_EQ(floorLog.Count("enter Sensor"), 1) << "the floor hears the trigger";
    // The floor logs two different things about one falling object: the trigger under the child's
    // name and the solid contact under the ball's.
    EXPECT_EQ(floorLog.Count("collision Ball"), 1);
    EXPECT_EQ(ballLog.Count("enter Floor"), 1) << "the body's object hears its child's trigger";
    EXPECT_EQ(ballLog.Count("collision Floor"), 1);
    for (auto& line : sensorLog.lines) EXPECT_EQ(line.find("Ball"), std::string::npos) << "not its own body";
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f) << "the trigger holds nothing up";
}

// Ignoring a pair leaves both colliders in the world, so the overlap ends with an exit, unlike
// when one of them is disabled or destroyed.
TEST_F(PhysicsTest, IgnoringAnOverlappingTriggerPairEndsItWithAnExit) {
    auto& zone = Zone({0, 0, 0}, {2, 2, 2});
    auto& zoneLog = zone.AddComponent<EventLog>();
    auto& mover = KinematicSlider(-2.0f);
    mover.GetComponent<Slider>()->stopX = 0.0f;
    // Twenty steps bring the mover to the middle of the zone, so the pair overlaps when it is
    // ignored.
    Steps(30);
    ASSERT_EQ(zoneLog.Count("enter Mover"), 1);
    Physics::IgnoreCollision(zone.GetComponent<BoxCollider>(), mover.GetComponent<BoxCollider>());
    Steps(10);
    EXPECT_TRUE(EnterStaysExit(zoneLog.lines, "Mover", true));
    // The last argument, false, lifts the ignore again. Neither collider has moved, so the enter
    // that follows comes from the lifted rule alone.
    Physics::IgnoreCollision(zone.GetComponent<BoxCollider>(), mover.GetComponent<BoxCollider>(), false);
    Steps(2);
    EXPECT_EQ(zoneLog.Count("enter Mover"), 2) << "allowed again: a new overlap";
}

// A dynamic body moved by MovePosition must still be held by solid things, so the player walks
// against the wall for most of the test.
TEST_F(PhysicsTest, BodyWalkedByMovePositionStaysOnTheFloorAndStopsAtAWall) {
    Floor();
    auto& wall = Crate("Wall", {3, 1, 0}, false);
    wall.GetComponent<BoxCollider>()->size = {0.2f, 2, 4};
    auto& player = GameObject::Create("Player");
    player.transform().SetPosition({0, 1, 0});
    auto& capsule = player.AddComponent<CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 2.0f;
    auto& body = player.AddComponent<Rigidbody>();
    // Keeps the capsule upright while it is pushed against the wall.
    body.freezeRotation = true;
    // Walks at 3 m/s along x, as the first-person mover does.
    class Walker : public Component {
    public:
        // The target is one step ahead of where the body really is, so while the wall holds it the
        // target does not run on to the far side.
        void FixedUpdate() override {
            auto* rb = GetComponent<Rigidbody>();
            rb->MovePosition(rb->position() + Vector3{3.0f * Time::deltaTime, 0, 0});
        }
    };
    player.AddComponent<Walker>();
    Run(0.5f);
    EXPECT_GT(player.transform().position().x, 1.0f) << "it walks";
    // Unhindered it would have gone about 9 m by now, far beyond the wall at x = 3.
    Run(2.5f);
    Vector3 p = player.transform().position();
    // The wall is 0.2 thick, so its near face is at 2.9, and the capsule's radius of 0.4 puts the
    // centre at 2.5. The range around it is wider towards the near side.
    EXPECT_LT(p.x, 2.9f - 0.4f + 0.05f) << "held by the wall";
    EXPECT_GT(p.x, 2.9f - 0.4f - 0.1f);
    EXPECT_NEAR(p.y, 1.0f, 0.05f) << "on the floor";
    EXPECT_LT(Quaternion::Angle(player.transform().rotation(), Quaternion::identity()), 0.01f);
}

TEST_F(PhysicsTest, KinematicAndGravitySwitchesHoldABodyUntilReleased) {
    enum class Hold { Kinematic, NoGravity };
    for (Hold how : {Hold::Kinematic, Hold::NoGravity}) {
        SCOPED_TRACE(static_cast<int>(how));
        MakeWorld();
        auto& crate = Crate("Crate", {0, 5, 0});
        // The next statement sets whichever switch the case is about: isKinematic to true or
        // useGravity to false.
        auto& body = *crate.GetComponent<Rigidbody>();
        (how == Hold::Kinematic ? body.isKinematic : body.useGravity) = how == Hold::NoGravity ? false : true;
        Run(0.5f);
        EXPECT_NEAR(crate.transform().position().y, 5.0f, 1e-5f);
        // Both switches are set to their free state in either case; for the one that was not used
        // this changes nothing.
        body.isKinematic = false;
        body.useGravity = true;
        Run(0.5f);
        EXPECT_LT(crate.transform().position().y, 4.0f);
        EXPECT_LT(body.velocity().y, -3.0f);
    }
}

// Three ways to a fall through the floor: the pair ignored beforehand, the two layers ignored, and
// the pair ignored when the crate already lies on the floor.
TEST_F(PhysicsTest, IgnoredPairsFallThrough) {
    enum class Ignore { Pair, Layers, PairWhileResting };
    for (Ignore how : {Ignore::Pair, Ignore::Layers, Ignore::PairWhileResting}) {
        SCOPED_TRACE(static_cast<int>(how));
        MakeWorld();
        auto& floor = Floor();
        auto& crate = Crate("Crate", {0, how == Ignore::PairWhileResting ? 0.5f : 2.0f, 0});
        auto* floorCollider = floor.GetComponent<BoxCollider>();
        auto* crateCollider = crate.GetComponent<BoxCollider>();
        // The crate is first left to settle so that a contact exists. Ignoring the pair must end
        // that contact too, or the crate would stay lying there.
        if (how == Ignore::PairWhileResting) {
            Run(1.0f);
            ASSERT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
        }
        if (how == Ignore::Layers) {
            // The layers change after the colliders were made, and the rule is asked for with the
            // two numbers swapped, since it has no direction.
            crate.layer = 12;
            floor.layer = 13;
            Physics::IgnoreLayerCollision(12, 13);
            EXPECT_TRUE(Physics::GetIgnoreLayerCollision(13, 12));
        } else {
            Physics::IgnoreCollision(crateCollider, floorCollider);
            EXPECT_TRUE(Physics::GetIgnoreCollision(floorCollider, crateCollider));
        }
        Run(1.5f);
        // The floor's underside is at y = -1, so below -2 the whole crate has come out beneath it.
        EXPECT_LT(crate.transform().position().y, -2.0f);
    }
}

TEST_F(PhysicsTest, RigidbodyAddedAtRunTimeFallsAndOneRemovedStopsBeingSimulated) {
    Floor();
    auto& crate = Crate("Crate", {0, 5, 0}, false);
    Run(0.5f);
    // Compared exactly: nothing may write to the Transform of a collider without a body.
    EXPECT_EQ(crate.transform().position().y, 5.0f) << "a collider alone is static";

    auto& body = crate.AddComponent<Rigidbody>();
    Run(0.5f);
    float y = crate.transform().position().y;
    EXPECT_LT(y, 4.0f);
    EXPECT_EQ(physics().stats().simulatedBodies, 1);

    // Only the body is destroyed, not the crate. It goes at the end of the frame, so one more
    // frame runs before the height is noted; noted earlier, it could still change by one step of
    // falling.
    Destroy(&body);
    Frame(kStep);
    y = crate.transform().position().y;
    Run(1.0f);
    EXPECT_EQ(crate.transform().position().y, y) << "no longer simulated";
    EXPECT_EQ(physics().stats().simulatedBodies, 0);

    // It stays in the world as a static collider: another crate lands on it.
    auto& second = Crate("Second", {0, y + 2.0f, 0});
    // The second crate starts 2 m above the first and comes to rest one crate height above its
    // centre, at y + 1.
    Run(2.0f);
    EXPECT_NEAR(second.transform().position().y, y + 1.0f, 0.03f);
}

// One landing is reported to both objects, seen from either side: the floor's record has the crate
// as the other party and the contact normal turned round.
TEST_F(PhysicsTest, CollisionEnterReachesBothSidesOnce) {
    auto& floor = Floor();
    auto& floorLog = floor.AddComponent<EventLog>();
    auto& crate = Crate("Crate", {0, 2.5f, 0});
    auto& crateLog = crate.AddComponent<EventLog>();
    Run(2.0f);

    // The whole log is compared, so a second report while the crate lies on the floor would fail,
    // as would a stray trigger event.
    EXPECT_EQ(crateLog.lines, (std::vector<std::string>{"collision Floor"}));
    EXPECT_EQ(floorLog.lines, (std::vector<std::string>{"collision Crate"}));
    ASSERT_EQ(crateLog.collisions.size(), 1u);
    const Collision& hit = crateLog.collisions[0];
    EXPECT_EQ(hit.gameObject(), &floor);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The velocity is the other object's as seen from the one that receives the event. The crate
    // moves down, so to it the floor comes up and y is positive.
    EXPECT_GT(hit.relativeVelocity.y, 5.0f) << "the floor came up at the falling crate";
    ASSERT_GT(hit.contactCount(), 0);
    EXPECT_GT(hit.contacts[0].normal.y, 0.9f) << "pointing from the floor to the crate";
    EXPECT_NEAR(hit.point().y, 0.0f, 0.05f);
    const Collision& seen = floorLog.collisions[0];
    EXPECT_EQ(seen.gameObject(), &crate);
    EXPECT_EQ(seen.rigidbody, crate.GetComponent<Rigidbody>());
    EXPECT_LT(seen.contacts[0].normal.y, -0.9f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirOwnRules) {
    struct Case {
        ForceMode mode;
        float amount;
        float expectedSpeed;  // after one step, mass 2
    };
    // Force and Impulse are divided by the mass, Force and Acceleration multiplied by the step:
    // 100 / 2 * 0.02 = 1, 50 * 0.02 = 1, 3 / 2 = 1.5, and VelocityChange stays 3.
    const Case cases[] = {
        {ForceMode::Force, 100.0f, 100.0f / 2.0f * kStep},
        {ForceMode::Acceleration, 50.0f, 50.0f * kStep},
        {ForceMode::Impulse, 3.0f, 1.5f},
        {ForceMode::VelocityChange, 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        MakeWorld();
        auto& crate = Crate("Crate", {0, 0, 0});
        auto& body = *crate.GetComponent<Rigidbody>();
        body.mass = 2.0f;
        body.useGravity = false;
        // Asked for once, outside a step, and taken up by the next one. The second frame checks
        // that it is then used up and not applied again.
        body.AddForce({c.amount, 0, 0}, c.mode);
        Frame(kStep);
        EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-4f);
        Frame(kStep);
        EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-4f) << "nothing more the next step";
        EXPECT_NEAR(body.velocity().y, 0.0f, 1e-6f) << "gravity off";
    }
}

TEST_F(PhysicsTest, KinematicBodyPushesADynamicOneAndFrozenRotationStaysUpright) {
    Floor();
    auto& crate = Crate("Crate", {0, 0.5f, 0});
    crate.GetComponent<Rigidbody>()->freezeRotation = true;
    auto& mover = KinematicSlider(-2.0f);
    // The helper builds the mover at y = 0, so both the Transform and the Slider's y are raised;
    // otherwise the first step would pull it back down to 0.
    mover.transform().SetPosition({-2.0f, 0.5f, 0});
    // At 0.8 high and centred at 0.5 it covers 0.1 to 0.9, so it clears the floor and meets the
    // side of the crate.
    mover.GetComponent<BoxCollider>()->size = {1, 0.8f, 1};
    mover.GetComponent<Slider>()->stepX = 0.05f;
    mover.GetComponent<Slider>()->y = 0.5f;
    // A hundred steps of 0.05 bring the mover from -2 to 3, its front to 3.5, so a crate that was
    // really pushed ends well beyond 2.
    Steps(100);
    EXPECT_GT(crate.transform().position().x, 2.0f) << "pushed along";
    EXPECT_LT(Quaternion::Angle(crate.transform().rotation(), Quaternion::identity()), 0.01f);
}

TEST_F(PhysicsTest, OverlapBoxFindsTouchingCollidersOnTheMask) {
    auto& a = Crate("A", {0, 0, 0}, false);
    auto& b = Crate("B", {1.05f, 0, 0}, false);
    b.layer = 8;
    Crate("C", {5, 0, 0}, false);
    Zone({0, 0, 1.05f}, {1, 1, 1});

    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->name());
        return out;
    };
    // The query reaches 0.6 from the origin, and B and the zone begin at 0.55, so they are only
    // just touched.
    Vector3 half{0.6f, 0.6f, 0.6f};
    // The lists are compared in order, so the results have to come out in the order in which the
    // objects were made.
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 0}, half)), (std::vector<std::string>{"A", "B", "Zone"}));
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 0}, half, {}, ~(1 << 8), QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"A"}));
    // It covers x from 2.4 to 3.6, while B ends at 1.55 and C begins at 4.5. The longer box after
    // it covers 1.4 to 4.6 and reaches both.
    EXPECT_TRUE(Physics::OverlapBox({3, 0, 0}, half).empty()) << "the gap between B and C";
    EXPECT_EQ(names(Physics::OverlapBox({3, 0, 0}, {1.6f, 0.1f, 0.1f})), (std::vector<std::string>{"B", "C"}))
        << "reaches into both";
    EXPECT_TRUE(Physics::CheckBox({3, 0, 0}, {1.6f, 0.1f, 0.1f}));
    // The sphere sits on A's corner. B and the zone begin 0.05 away from its centre, beyond its
    // radius of 0.03.
    EXPECT_EQ(names(Physics::OverlapSphere({0.5f, 0.5f, 0.5f}, 0.03f)), (std::vector<std::string>{"A"}));
    Bounds ab = a.GetComponent<BoxCollider>()->bounds();
    EXPECT_EQ(ab.center, Vector3::zero());
    EXPECT_EQ(ab.size(), Vector3::one());
}

// The list holds what stands still and solid, and version numbers let a user of it notice changes
// without comparing shapes. The test checks which colliders get in, the triangles they give, and
// what does and does not raise the versions.
TEST_F(PhysicsTest, StaticGeometryListsStillCollidersAndCountsTheirChanges) {
    auto& floor = Floor();
    Zone({0, 1, 0}, {1, 1, 1});
    Crate("Falling", {0, 3, 0});
    auto& shelf = Crate("Shelf", {3, 0.5f, 0}, false);

    auto list = physics().StaticGeometryList();
    ASSERT_EQ(list.size(), 2u) << "no trigger, no dynamic body";
    EXPECT_EQ(list[0].gameObject, &floor);
    EXPECT_EQ(list[1].gameObject, &shelf);
    EXPECT_EQ(list[1].halfExtents, (Vector3{0.5f, 0.5f, 0.5f}));

    std::vector<float> verts;
    std::vector<int> tris;
    list[0].AppendTriangles(verts, tris);
    // Six faces of two triangles with three indices each: 36.
    ASSERT_EQ(tris.size(), 36u);
    int up = 0;
    for (size_t t = 0; t < tris.size(); t += 3) {
        // Gives corner i of the triangle that starts at t. The index is multiplied by 3 because
        // verts holds x, y and z one after the other.
        auto v = [&](int i) {
            size_t k = static_cast<size_t>(tris[t + static_cast<size_t>(i)]) * 3;
            return Vector3{verts[k], verts[k + 1], verts[k + 2]};
        };
        // The normal follows from the order of the corners, so a triangle wound the wrong way
        // would point inwards and fail the dot product below.
        Vector3 n = Vector3::Cross(v(1) - v(0), v(2) - v(0)).normalized();
        // From the box's centre to the middle of the triangle. In a convex shape this points
        // outwards, so it serves as the measure for the normal.
        Vector3 out = (v(0) + v(1) + v(2)) / 3.0f - list[0].center;
        EXPECT_GT(Vector3::Dot(n, out), 0.0f) << "outward facing";
        if (n.y > 0.99f) ++up;
    }
    EXPECT_EQ(up, 2) << "the top face";

    uint64_t v0 = physics().staticGeometryVersion();
    Run(1.0f);  // the falling crate moves; the static ones do not
    EXPECT_EQ(physics().staticGeometryVersion(), v0);
    uint64_t shelfVersion = physics().StaticGeometryList()[1].version;
    // No step runs after this move, yet the version and the list must both show it straight away.
    shelf.transform().SetPosition({4, 0.5f, 0});
    EXPECT_NE(physics().staticGeometryVersion(), v0);
    auto moved = physics().StaticGeometryList();
    EXPECT_NE(moved[1].version, shelfVersion);
    EXPECT_EQ(moved[1].center, (Vector3{4, 0.5f, 0}));
    // Read afresh after the move, so the next comparison can only be satisfied by the disabling.
    uint64_t v1 = physics().staticGeometryVersion();
    shelf.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_NE(physics().staticGeometryVersion(), v1);
    EXPECT_EQ(physics().StaticGeometryList().size(), 1u);
}

TEST_F(PhysicsTest, BadRequestsAreRefusedWithAMessage) {
    auto& crate = Crate("Crate", {0, 0, 0});
    // A null collider must lead to a message and not to a crash.
    Physics::IgnoreCollision(nullptr, crate.GetComponent<BoxCollider>());
    EXPECT_TRUE(Debug::LogContains("IgnoreCollision needs two colliders"));
    Physics::IgnoreLayerCollision(40, 1);
    EXPECT_TRUE(Debug::LogContains("layers run from 0 to 31"));
    // The crate was made with a body, so this second one is refused; the count of one simulated
    // body below confirms it.
    crate.AddComponent<Rigidbody>();
    EXPECT_TRUE(Debug::LogContains("already has a Rigidbody"));
    Run(0.2f);
    EXPECT_EQ(physics().stats().simulatedBodies, 1);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    LayerMask::SetLayerName(9, "Interactable");
    // A name that belongs to no layer adds nothing to the mask. "Default" is layer 0 and gives bit
    // value 1, so the sum is 512 + 1 = 513.
    EXPECT_EQ(LayerMask::GetMask({"Interactable", "Default", "Nowhere"}), (1 << 9) | 1);
}

TEST_F(PhysicsTest, EveryColliderOfABodyAtRestInATriggerStaysInsideOnceTheBodySleeps) {
    Floor();
    auto& zone = GameObject::Create("Zone");
    zone.transform().SetPosition({0, 1, 0});
    auto& area = zone.AddComponent<BoxCollider>();
    area.size = {4, 2, 4};
    area.isTrigger = true;
    auto& log = zone.AddComponent<EventLog>();
    // A body of two boxes (a cart and the crate on it) set down inside the zone.
    auto& cart = GameObject::Create("Cart");
    cart.transform().SetPosition({0, 0.25f, 0});
    cart.AddComponent<Rigidbody>();
    cart.AddComponent<BoxCollider>().size = {1, 0.5f, 1};
    auto& load = GameObject::Create("Load", &cart.transform());
    load.transform().SetLocalPosition({0, 0.5f, 0});
    load.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    Run(5.0f);  // long enough for the body to go to sleep
    EXPECT_EQ(log.Count("enter Cart"), 1);
    EXPECT_EQ(log.Count("enter Load"), 1);
    EXPECT_EQ(log.Count("exit Cart"), 0);
    EXPECT_EQ(log.Count("exit Load"), 0) << "a sleeping body is still inside";
    const int stays = log.Count("stay Load");
    Run(0.2f);
    EXPECT_EQ(log.Count("stay Load"), stays + 10) << "a stay every step while it rests there";
}

TEST_F(PhysicsTest, ATurnedZoneMeetsTheBodiesInsideItOrAcrossItsSidesButNotThoseInItsCorners) {
    // A 4 x 2 x 4 zone turned a quarter of a right angle about y and tilted a little: its
    // axis-aligned box reaches well past its corners.
    auto& zone = Zone({0, 1, 0}, {4, 2, 4});
    zone.transform().SetEulerAngles({5, 45, 0});
    auto& log = zone.AddComponent<EventLog>();
    struct Case {
        const char* name;
        Vector3 at;
        bool compound;  // a body of two boxes rather than one
        bool meets;
    };
    const Case cases[] = {
        {"Inside", {0.3f, 1, -0.2f}, false, true},
        {"Inside, two boxes", {-0.5f, 1.1f, 0.4f}, true, true},
        {"Across a side", {1.45f, 1, 1.45f}, false, true},
        {"In the box's corner", {2.0f, 1, 2.0f}, false, false},
        {"In the box's corner, two boxes", {-2.0f, 1, -2.0f}, true, false},
    };
    for (const Case& c : cases) {
        auto& go = GameObject::Create(c.name);
        go.transform().SetPosition(c.at);
        go.AddComponent<Rigidbody>().isKinematic = true;
        go.AddComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
        if (c.compound) {
            auto& part = GameObject::Create(std::string(c.name) + " part", &go.transform());
            part.transform().SetLocalPosition({0, 0.2f, 0});
            part.AddComponent<BoxCollider>().size = {0.2f, 0.2f, 0.2f};
        }
    }
    Steps(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(log.Count(std::string("enter ") + c.name), c.meets ? 1 : 0);
        EXPECT_EQ(log.Count(std::string("stay ") + c.name), c.meets ? 2 : 0);
    }
}

// Hears the trigger's first touch only.
class EnterOnly : public Component {
public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

TEST_F(PhysicsTest, StaysReachTheirListenersAmongComponentsThatDoNotListen) {
    auto& zone = Zone({0, 1, 0}, {4, 2, 4});
    auto& zoneIdle = zone.AddComponent<EnterOnly>();
    // A kinematic cart in the zone: its box is on a child that does not listen; the body's own
    // object does.
    auto& cart = GameObject::Create("Cart");
    cart.transform().SetPosition({0, 0.5f, 0});
    cart.AddComponent<Rigidbody>().isKinematic = true;
    auto& cartIdle = cart.AddComponent<EnterOnly>();
    auto& cartLog = cart.AddComponent<EventLog>();
    auto& load = GameObject::Create("Load", &cart.transform());
    load.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    auto& loadIdle = load.AddComponent<EnterOnly>();
    Steps(10);
    EXPECT_EQ(zoneIdle.enters, 1);
    EXPECT_EQ(cartIdle.enters, 1);
    EXPECT_EQ(loadIdle.enters, 1);
    EXPECT_TRUE(EnterStaysExit(cartLog.lines, "Zone", false));
    EXPECT_EQ(cartLog.Count("stay Zone"), 9) << "a stay in every step after the enter";
    // A listener joins the zone, which had none: it hears the stays from its first step on.
    auto& zoneLog = zone.AddComponent<EventLog>();
    Steps(5);
    EXPECT_EQ(zoneLog.Count("stay Load"), 5);
    EXPECT_EQ(cartLog.Count("stay Zone"), 14);
    // The pair ends: both listeners hear the exit.
    cart.transform().SetPosition({10, 0.5f, 0});
    Steps(2);
    EXPECT_EQ(zoneLog.Count("exit Load"), 1);
    EXPECT_TRUE(EnterStaysExit(cartLog.lines, "Zone", true));
}

// A walking character: a kinematic body whose one collider is a capsule beside and above its
// origin (the body turned a quarter, so the capsule's centre is off the origin in x and y).
// It collides, triggers, answers queries and reports its pose where each of them belongs,
// and stays so when a second collider joins it, leaves it, and when it turns dynamic.
TEST_F(PhysicsTest, KinematicWalkerWithAnOffsetCapsuleMeetsTheWorldWhereTheCapsuleIs) {
    Floor();
    auto& walker = GameObject::Create("Walker");
    walker.transform().SetPosition({-3, 0, 0});
    walker.transform().SetEulerAngles({0, 90, 0});  // local +z is world +x; local +x is world -z
    auto& capsule = walker.AddComponent<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    capsule.center = {0.6f, 0.9f, 0};  // in world terms: 0.6 m towards -z, 0.9 m up
    auto& body = walker.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    auto& walkerLog = walker.AddComponent<EventLog>();
    // A zone the capsule crosses and the origin does not, and a crate only the capsule meets.
    auto& zone = Zone({0, 0.9f, -0.6f}, {0.4f, 0.4f, 0.4f});
    auto& zoneLog = zone.AddComponent<EventLog>();
    auto& crate = Crate("Crate", {1.5f, 0.5f, -1.05f});
    Steps(5);

    EXPECT_EQ(body.position(), Vector3(-3, 0, 0)) << "the body's pose is its Transform's, not the capsule's";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-3, 0.9f, -3}, {0, 0, 1}, hit, 5));
    EXPECT_EQ(hit.collider, &capsule);
    EXPECT_NEAR(hit.point.z, -0.9f, 1e-4f);
    EXPECT_EQ(Physics::OverlapSphere({-3, 1.2f, -0.6f}, 0.05f).size(), 1u) << "inside the capsule";
    EXPECT_TRUE(Physics::OverlapSphere({-3, 1.2f, 0}, 0.05f).empty()) << "the origin's column is empty";

    // Walked along x by MovePosition, a step at a time.
    for (int i = 1; i <= 150; ++i) {
        body.MovePosition({-3.0f + 0.04f * static_cast<float>(i), 0, 0});
        Frame(kStep);
    }
    EXPECT_EQ(walker.transform().position(), Vector3(3, 0, 0)) << "the Transform is where it was moved, exactly";
    EXPECT_TRUE(EnterStaysExit(zoneLog.lines, "Walker", true));
    EXPECT_EQ(walkerLog.Count("enter Zone"), 1) << "the walker's side hears it too";
    EXPECT_EQ(walkerLog.Count("exit Zone"), 1);
    EXPECT_EQ(walkerLog.Count("collision Crate"), 1);
    EXPECT_LT(crate.transform().position().z, -1.1f) << "pushed aside by the capsule";

    // A second collider makes it a body of two shapes; taking it away, one again.
    auto& hand = GameObject::Create("Hand", &walker.transform());
    hand.transform().SetLocalPosition({0, 1, 2});  // world: 2 m ahead along +x
    hand.AddComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({5, 1, -3}, {0, 0, 1}, hit, 5));
    EXPECT_EQ(hit.collider->name(), "Hand");
    ASSERT_TRUE(Physics::Raycast({3, 1.3f, -3}, {0, 0, 1}, hit, 5));  // over the crate
    EXPECT_EQ(hit.collider, &capsule);
    Destroy(&hand);
    Steps(1);
    EXPECT_TRUE(Physics::OverlapSphere({5, 1, 0}, 0.05f).empty());
    EXPECT_EQ(Physics::OverlapSphere({3, 1.2f, -0.6f}, 0.05f).size(), 1u);

    // Turned dynamic it falls from 1 m up and comes to rest with the capsule on the floor.
    walker.transform().SetPosition({3, 1, 0});
    body.isKinematic = false;
    body.useGravity = true;
    body.freezeRotation = true;
    Steps(150);
    EXPECT_NEAR(walker.transform().position().y, 0.0f, 0.03f);
    EXPECT_NEAR(walker.transform().position().z, 0.0f, 0.01f);
}
