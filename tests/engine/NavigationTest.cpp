// Navigation agents on a store-like floor: exact arrival, routing around obstacles, avoidance,
// stopping, rebuilding, disabling.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Navigation.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Walks agents over a navigation mesh and checks where they end up, mostly with exact comparison
// of x and z. NavigationTest feeds the mesh from a list of Box values through a geometry source,
// so a test shapes the floor by editing that list before the mesh is built, or calls
// NavMesh::Rebuild afterwards. NavigationFromCollidersTest sets no source and lets the scene's
// colliders supply the shape. Agents get a destination, the world runs in steps until a condition
// holds or time runs out, and obstacle checks are made inside that condition so they cover the
// whole walk.
struct Box {
    Vector3 center;
    // Half extents: the box reaches from center - half to center + half. For the floor that puts
    // the top at -0.1 + 0.1 = 0.
    Vector3 half;
};

// The floor: 30 x 30 m, top at y = 0.
const Box kFloor{{0, -0.1f, 0}, {15, 0.1f, 15}};

// Calls SetDestination every frame, as customers do.
class Follower : public Component {
public:
    Vector3 target;
    bool steering = true;
    void Update() override {
        // Needs a NavMeshAgent on the same object, as the pointer is used straight away.
        if (steering) GetComponent<NavMeshAgent>()->SetDestination(target);
    }
};

class NavigationTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        boxes = {kFloor};
        // The callback reads boxes when the mesh is built, not now. A test can therefore still
        // push or clear boxes after SetUp and have the first build see the change.
        nav().SetGeometrySource([this](NavGeometry& geometry) {
            for (const Box& b : boxes) geometry.AddBox(b.center, b.half);
        });
    }

    NavigationService& nav() { return world->Service<NavigationService>(); }

    NavMeshAgent& MakeAgent(Vector3 at, const char* name = "Agent") {
        GameObject& go = GameObject::Create(name);
        // Placed before the agent component is added, because adding it to an active object
        // enables it at once, and it should join the mesh at this spot and not at the origin.
        go.transform().SetPosition(at);
        return go.AddComponent<NavMeshAgent>();
    }

    // Runs until the agent stands exactly on (x, z); false after maxSeconds.
    bool RunUntilOn(NavMeshAgent& agent, Vector3 target, float maxSeconds = 20) {
        return RunUntil(
            [&] {
                Vector3 p = agent.transform().position();
                // Exact equality is intended, since arrival has to land on the requested floats.
                // Height is left out because a destination may lie above the floor, such as the
                // one at y = 0.4.
                return p.x == target.x && p.z == target.z;
            },
            maxSeconds);
    }

    // Edits made after the mesh exists have no effect until NavMesh::Rebuild reads the list again.
    std::vector<Box> boxes;
};

TEST_F(NavigationTest, AgentEndsExactlyOnItsDestination) {
    // Awkward floats, a destination beside the floor's edge and one a little off the mesh.
    const Vector3 targets[] = {
        {5.0f, 0.0f, 5.0f},
        {-7.3333333f, 0.0f, 2.7182817f},
        {3.14159274f, 0.4f, -11.1111f},  // above the floor: projected down
        {14.9f, 0.0f, 0.123456f},        // inside the wall clearance: snapped, still exact
    };
    for (Vector3 target : targets) {
        SCOPED_TRACE(testing::Message() << target.x << ", " << target.z);
        NavMeshAgent& agent = MakeAgent({0, 0, 0});
        auto& follower = agent.gameObject().AddComponent<Follower>();
        follower.target = target;
        ASSERT_TRUE(RunUntilOn(agent, target));
        // It stays there, standing, while the destination is set again every frame.
        Run(1.0f);
        Vector3 p = agent.transform().position();
        EXPECT_EQ(p.x, target.x);
        EXPECT_EQ(p.z, target.z);
        // Holds for the target at y = 0.4 too: x and z are kept as given, while the height comes
        // from the floor.
        EXPECT_NEAR(p.y, 0.0f, 1e-4f);
        EXPECT_EQ(agent.velocity(), Vector3::zero());
        EXPECT_FALSE(agent.hasPath());
        EXPECT_EQ(agent.remainingDistance(), 0.0f);
        // Removed, with a frame to carry it out, so that the next agent starts at the origin
        // without an old one still in the crowd.
        Destroy(&agent.gameObject());
        Frame();
    }
}

TEST_F(NavigationTest, WalkingAgentFollowsTheFloorAndFacesItsWay) {
    NavMeshAgent& agent = MakeAgent({-10, 0, 0});
    ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
    EXPECT_TRUE(agent.hasPath());
    EXPECT_FALSE(agent.pathPending());
    // The way is clear, so the path is the straight line from -10 to 10. The same reasoning gives
    // 10 - p.x for the rest of the walk further down.
    EXPECT_NEAR(agent.remainingDistance(), 20.0f, 0.1f);
    Run(2.0f);
    Vector3 p = agent.transform().position();
    EXPECT_GT(p.x, -10.0f + 3.0f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);  // on the floor's true height, not the voxel height
    EXPECT_GT(agent.velocity().x, 2.0f);
    EXPECT_LE(agent.velocity().magnitude(), agent.speed + 1e-3f);
    // A dot product above 0.95 means facing within about 18 degrees of the walking direction.
    EXPECT_GT(Vector3::Dot(agent.transform().forward(), Vector3::right()), 0.95f);
    EXPECT_NEAR(agent.remainingDistance(), 10.0f - p.x, 0.1f);
}

TEST_F(NavigationTest, WalkingAgentTurnedByGameCodeTurnsBackToItsWay) {
    NavMeshAgent& agent = MakeAgent({-10, 0, 0});
    ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
    Run(1.0f);
    ASSERT_GT(Vector3::Dot(agent.transform().forward(), Vector3::right()), 0.999f);
    // Something else spins the walker round; it turns back at its angular speed (120 degrees/s).
    agent.transform().SetRotation(Quaternion::LookRotation(Vector3::left()));
    Frame();
    EXPECT_LT(Vector3::Dot(agent.transform().forward(), Vector3::right()), -0.9f);
    Run(2.0f);
    EXPECT_GT(Vector3::Dot(agent.transform().forward(), Vector3::right()), 0.999f);
}

TEST_F(NavigationTest, AgentRoutesAroundABoxAndNeverEntersIt) {
    // A shelf-sized wall straight across the way.
    const Box shelf{{0, 1, 0}, {0.5f, 1, 4}};
    // Has to come before the first agent and destination, since no rebuild is asked for here.
    boxes.push_back(shelf);
    NavMeshAgent& agent = MakeAgent({-5, 0, 0});
    const Vector3 target{5, 0, 0};
    ASSERT_TRUE(agent.SetDestination(target));
    float widest = 0;
    bool arrived = RunUntil(
        [&] {
            Vector3 p = agent.transform().position();
            widest = std::max(widest, std::fabs(p.z));
            // The shelf covers x from -0.5 to 0.5 and z from -4 to 4; with the 0.1 margin the
            // agent's centre may not come within 0.6 and 4.1. A breach is reported with its
            // position and the walk goes on.
            bool inside = std::fabs(p.x - shelf.center.x) < shelf.half.x + 0.1f &&
                          std::fabs(p.z - shelf.center.z) < shelf.half.z + 0.1f;
            EXPECT_FALSE(inside) << "at " << p.x << ", " << p.z;
            return p.x == target.x && p.z == target.z;
        },
        20);
    EXPECT_TRUE(arrived);
    EXPECT_GT(widest, shelf.half.z);  // it went round an end
}

TEST_F(NavigationTest, CrossingAgentsKeepApart) {
    NavMeshAgent& a = MakeAgent({-5, 0, 0}, "A");
    NavMeshAgent& b = MakeAgent({5, 0, 0.05f}, "B");
    ASSERT_TRUE(a.SetDestination({5, 0, 0}));
    ASSERT_TRUE(b.SetDestination({-5, 0, 0.05f}));
    float closest = 100;
    bool both = RunUntil(
        [&] {
            Vector3 pa = a.transform().position(), pb = b.transform().position();
            // The lanes are just 0.05 apart, so two agents walking straight on would nearly
            // coincide halfway. Keeping the smallest distance of the whole run catches that even
            // if both arrive.
            closest = std::min(closest, std::hypot(pa.x - pb.x, pa.z - pb.z));
            return pa.x == 5.0f && pa.z == 0.0f && pb.x == -5.0f && pb.z == 0.05f;
        },
        30);
    EXPECT_TRUE(both);
    // Radii of 0.3 each: touching is 0.6 apart.
    EXPECT_GT(closest, 0.45f);
}

TEST_F(NavigationTest, WalkerPassesAStandingAgentWithoutMovingIt) {
    NavMeshAgent& standing = MakeAgent({0, 0, 0}, "Standing");
    ASSERT_TRUE(standing.SetDestination({0.5f, 0, 0.25f}));
    // The standing agent must have finished its own walk before the walker appears, so it blocks
    // the line z = 0.25 as an agent at rest, not one in passing.
    ASSERT_TRUE(RunUntilOn(standing, {0.5f, 0, 0.25f}));
    NavMeshAgent& walker = MakeAgent({-5, 0, 0.25f}, "Walker");
    ASSERT_TRUE(walker.SetDestination({5, 0, 0.25f}));
    EXPECT_TRUE(RunUntilOn(walker, {5, 0, 0.25f}));
    Vector3 p = standing.transform().position();
    // Exact again: being nudged aside and drifting back to roughly the same place would not pass.
    EXPECT_EQ(p.x, 0.5f);
    EXPECT_EQ(p.z, 0.25f);
}

TEST_F(NavigationTest, AgentsMoveInScaledTime) {
    // The same game time at different speeds lands in the same place; a paused game holds still.
    struct Case {
        float timeScale;
        float realSeconds;
    };
    // Each pair multiplies to one second of game time: 1 * 1, 2 * 0.5 and 0.5 * 2.
    const Case cases[] = {{1.0f, 1.0f}, {2.0f, 0.5f}, {0.5f, 2.0f}};
    std::vector<float> reached;
    for (const Case& c : cases) {
        NavMeshAgent& agent = MakeAgent({-10, 0, 0});
        ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
        // The destination is already set, so the pause holds back an agent that has somewhere to
        // go. Run still finishes with game time standing still, as it counts real seconds.
        Time::timeScale = 0.0f;
        Run(1.0f);
        EXPECT_EQ(agent.transform().position(), Vector3(-10, 0, 0));
        Time::timeScale = c.timeScale;
        Run(c.realSeconds);
        reached.push_back(agent.transform().position().x);
        Time::timeScale = 1.0f;
        Destroy(&agent.gameObject());
        Frame();
    }
    EXPECT_GT(reached[0], -10.0f + 1.5f);
    EXPECT_NEAR(reached[1], reached[0], 0.1f);
    EXPECT_NEAR(reached[2], reached[0], 0.1f);
}

TEST_F(NavigationTest, StoppedAgentHoldsItsPlaceAndResumes) {
    NavMeshAgent& agent = MakeAgent({-8, 0, 0});
    const Vector3 target{8, 0, 0};
    ASSERT_TRUE(agent.SetDestination(target));
    Run(1.0f);
    agent.isStopped = true;
    // One frame lets the stop take effect before the position is sampled; after it not even a
    // small drift is allowed.
    Frame();
    Vector3 held = agent.transform().position();
    Run(2.0f);
    EXPECT_EQ(agent.transform().position(), held);
    EXPECT_EQ(agent.velocity(), Vector3::zero());
    // Stopping keeps the path, unlike disabling or warping, so clearing the flag is enough to
    // resume without a new SetDestination.
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.remainingDistance(), target.x - held.x, 0.1f);
    agent.isStopped = false;
    EXPECT_TRUE(RunUntilOn(agent, target));
}

TEST_F(NavigationTest, RebuildKeepsAgentsWhereTheyAreAndWalking) {
    NavMeshAgent& idle = MakeAgent({-3, 0, 6}, "Idle");
    NavMeshAgent& walker = MakeAgent({-8, 0, 0}, "Walker");
    const Vector3 target{8, 0, 0};
    ASSERT_TRUE(walker.SetDestination(target));
    Run(0.5f);
    Vector3 idleAt = idle.transform().position();
    Vector3 walkerAt = walker.transform().position();
    // Precondition for the rest: the walker must still be short of the shelf, whose near face will
    // be at x = -0.5. Otherwise the new obstacle would not lie in its way.
    ASSERT_LT(walkerAt.x, -2.0f);

    // Furniture placed across the walker's way.
    const Box shelf{{0, 1, 0}, {0.5f, 1, 3}};
    boxes.push_back(shelf);
    NavMesh::Rebuild();
    Frame();
    EXPECT_EQ(idle.transform().position(), idleAt);
    // The walker may take one frame's step, hence a tolerance, whereas the idle agent has to match
    // exactly. Both would fail if a rebuild put agents back at their starting points.
    EXPECT_LT(Vector3::Distance(walker.transform().position(), walkerAt), 0.2f);
    EXPECT_TRUE(walker.hasPath());

    bool arrived = RunUntil(
        [&] {
            Vector3 p = walker.transform().position();
            // No new destination is given after the rebuild, so staying out of the shelf shows
            // that the walker took a fresh route over the new mesh by itself.
            EXPECT_FALSE(std::fabs(p.x) < shelf.half.x + 0.1f && std::fabs(p.z) < shelf.half.z + 0.1f)
                << "at " << p.x << ", " << p.z;
            return p.x == target.x && p.z == target.z;
        },
        20);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(idle.transform().position(), idleAt);
    // The idle one still answers.
    ASSERT_TRUE(idle.SetDestination({-3, 0, -6}));
    EXPECT_TRUE(RunUntilOn(idle, {-3, 0, -6}));
}

TEST_F(NavigationTest, DisabledAgentDoesNotMove) {
    struct Case {
        const char* how;
        // Called with true to switch the agent off and with false to bring it back, so both ways
        // of disabling run through the same checks.
        void (*disable)(NavMeshAgent&, bool off);
    };
    const Case cases[] = {
        {"component disabled", [](NavMeshAgent& a, bool off) { a.SetEnabled(!off); }},
        {"object deactivated", [](NavMeshAgent& a, bool off) { a.gameObject().SetActive(!off); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        NavMeshAgent& agent = MakeAgent({-8, 0, 0});
        ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
        Run(0.5f);
        c.disable(agent, true);
        Vector3 at = agent.transform().position();
        Run(2.0f);
        EXPECT_EQ(agent.transform().position(), at);
        EXPECT_FALSE(agent.isOnNavMesh());
        EXPECT_FALSE(agent.hasPath());
        EXPECT_EQ(agent.velocity(), Vector3::zero());
        // A disabled agent leaves the crowd entirely. The count can be zero in the second round
        // because the first round's agent was destroyed at the end of the loop.
        EXPECT_EQ(nav().crowdAgentCount(), 0);

        // Back from the pool somewhere else: it walks from there.
        agent.transform().SetPosition({0, 0, -8});
        c.disable(agent, false);
        EXPECT_TRUE(agent.isOnNavMesh());
        // Enabling again puts the agent on the mesh where its transform now is, but the path from
        // before is not restored.
        EXPECT_FALSE(agent.hasPath());
        ASSERT_TRUE(agent.SetDestination({0, 0, 8}));
        Frame();
        // After one frame the agent is still on the line x = 0, so it was not pulled back towards
        // the place where it was disabled, near x = -8.
        EXPECT_NEAR(agent.transform().position().x, 0.0f, 0.05f);
        EXPECT_TRUE(RunUntilOn(agent, {0, 0, 8}));
        Destroy(&agent.gameObject());
        Frame();
    }
}

TEST_F(NavigationTest, DestinationFarFromTheMeshIsRefusedAndLoggedOnce) {
    NavMeshAgent& agent = MakeAgent({0, 0, 0});
    ASSERT_TRUE(agent.SetDestination({2, 0, 2}));
    // Cleared after the accepted destination, so the count below covers the five refusals alone.
    // They ask for the same point and must share a single log line.
    Debug::ClearRecorded();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(agent.SetDestination({100, 0, 100}));
    int lines = 0;
    for (const LogLine& line : Debug::Recorded())
        if (line.text.find("not near the navigation mesh") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    // The earlier walk goes on.
    EXPECT_TRUE(RunUntilOn(agent, {2, 0, 2}));
}

TEST_F(NavigationTest, ObjectMovedByGameCodeWalksFromItsNewPlace) {
    NavMeshAgent& agent = MakeAgent({-8, 0, 0});
    const Vector3 target{8, 0, 0};
    ASSERT_TRUE(agent.SetDestination(target));
    Run(0.5f);
    agent.transform().SetPosition({0, 0, 8});
    // The frame lets the agent notice that its transform was moved from outside. It may already
    // take a step from there, hence the 0.2 tolerance, and the destination set earlier stays in
    // force.
    Frame();
    Vector3 p = agent.transform().position();
    EXPECT_LT(Vector3::Distance(p, {0, 0, 8}), 0.2f);
    EXPECT_TRUE(RunUntilOn(agent, target));
}

TEST_F(NavigationTest, WarpPlacesTheAgentAndDropsItsPath) {
    NavMeshAgent& agent = MakeAgent({-8, 0, 0});
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    Run(0.5f);
    ASSERT_TRUE(agent.Warp({2.5f, 0, -3.25f}));
    EXPECT_EQ(agent.transform().position(), Vector3(2.5f, 0, -3.25f));
    EXPECT_FALSE(agent.hasPath());
    // Standing still for a second confirms that the old destination at x = 8 no longer pulls on
    // the agent.
    Run(1.0f);
    EXPECT_EQ(agent.transform().position(), Vector3(2.5f, 0, -3.25f));
    // The floor ends at x = 15, so there is no mesh near 200 and the warp is refused.
    EXPECT_FALSE(agent.Warp({200, 0, 0}));
}

TEST_F(NavigationTest, SamplePositionFindsTheFloor) {
    struct Case {
        Vector3 source;
        float maxDistance;
        bool found;
        Vector3 expected;
    };
    boxes.push_back({{0, 1, 0}, {1, 1, 1}});  // a box: its clearance is not walkable
    // The first two cases share a source 1 m above the floor: a limit of 2 reaches it and 0.5 does
    // not. In the last one the source is 35 m past the floor's edge.
    const Case cases[] = {
        {{4, 1, 4}, 2.0f, true, {4, 0, 4}},
        {{4, 1, 4}, 0.5f, false, {}},
        {{0, 0, 0}, 3.0f, true, {}},  // inside the box: somewhere around it
        {{50, 0, 0}, 2.0f, false, {}},
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.source, hit, c.maxDistance), c.found);
        EXPECT_EQ(hit.hit, c.found);
        // On a miss just the flags are compared, because there is no position to check.
        if (!c.found) continue;
        EXPECT_LE(hit.distance, c.maxDistance);
        EXPECT_NEAR(hit.position.y, 0.0f, 1e-4f);
        // A zero expected value marks the case with no single right answer. The point must then
        // lie outside the box and its clearance: the box reaches 1.0 from the centre, and at least
        // 1.2 is asked for on x or z.
        if (c.expected == Vector3{}) {
            EXPECT_GE(std::max(std::fabs(hit.position.x), std::fabs(hit.position.z)), 1.2f);
        } else {
            EXPECT_NEAR(hit.position.x, c.expected.x, 1e-4f);
            EXPECT_NEAR(hit.position.z, c.expected.z, 1e-4f);
        }
    }
}

TEST_F(NavigationTest, NoGeometryMeansNoMovementAndOneWarning) {
    boxes.clear();
    NavMeshAgent& agent = MakeAgent({0, 0, 0});
    // Cleared once the agent exists, so the single warning has to come from SetDestination or the
    // frames that follow, and those together may log it once.
    Debug::ClearRecorded();
    EXPECT_FALSE(agent.SetDestination({3, 0, 0}));
    Run(0.5f);
    EXPECT_FALSE(nav().hasMesh());
    EXPECT_EQ(agent.transform().position(), Vector3::zero());
    int lines = 0;
    for (const LogLine& line : Debug::Recorded())
        if (line.text.find("is not on a navigation mesh") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(NavigationTest, ManyAgentsAllArrive) {
    // More agents than the crowd starts with room for.
    std::vector<NavMeshAgent*> agents;
    std::vector<Vector3> targets;
    for (int i = 0; i < 80; ++i) {
        // Ten columns 2.5 apart and eight rows 1.5 apart. For i = 23 the start is x = -12 + 3 *
        // 2.5 = -4.5, z = -12 + 2 * 1.5 = -9, and the target is (-3.75, -8.5).
        float x = -12.0f + static_cast<float>(i % 10) * 2.5f;
        float z = -12.0f + static_cast<float>(i / 10) * 1.5f;
        agents.push_back(&MakeAgent({x, 0, z}));
        targets.push_back({x + 0.75f, 0, z + 0.5f});
        ASSERT_TRUE(agents.back()->SetDestination(targets.back()));
    }
    EXPECT_EQ(nav().crowdAgentCount(), 80);
    bool all = RunUntil(
        [&] {
            // True when all agents stand on their targets in the same frame, so one that arrives
            // and is then pushed off would hold the result back.
            for (size_t i = 0; i < agents.size(); ++i) {
                Vector3 p = agents[i]->transform().position();
                if (p.x != targets[i].x || p.z != targets[i].z) return false;
            }
            return true;
        },
        20);
    EXPECT_TRUE(all);
}

// Without a geometry source the mesh comes from the scene's static box colliders.
class NavigationFromCollidersTest : public testing_support::WorldTest {
protected:
    // Takes the full size where Box takes half extents: the shelf {1, 2, 8} below has the same
    // shape as a Box with half {0.5, 1, 4}.
    GameObject& MakeBox(const char* name, Vector3 center, Vector3 size) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(center);
        go.AddComponent<BoxCollider>().size = size;
        return go;
    }
};

TEST_F(NavigationFromCollidersTest, StaticBoxCollidersMakeTheFloorAndTheObstacles) {
    MakeBox("Floor", {0, -0.1f, 0}, {30, 0.2f, 30});
    MakeBox("Shelf", {0, 1, 0}, {1, 2, 8});
    // Neither a trigger, nor a box a dynamic body moves, nor a disabled one is an obstacle.
    MakeBox("Zone", {0, 1, 6}, {6, 2, 3}).GetComponent<BoxCollider>()->isTrigger = true;
    GameObject& crate = MakeBox("Crate", {-3, 0.5f, -6}, {3, 1, 3});
    // The body is what keeps the crate out of the mesh; without it this box would be an obstacle
    // just like the shelf.
    crate.AddComponent<Rigidbody>();
    MakeBox("Stored", {3, 1, -6}, {3, 2, 3}).GetComponent<BoxCollider>()->SetEnabled(false);

    GameObject& go = GameObject::Create("Walker");
    go.transform().SetPosition({-5, 0, 0});
    go.AddComponent<BoxCollider>().size = {0.6f, 1.8f, 0.6f};  // its own body is no obstacle
    auto& agent = go.AddComponent<NavMeshAgent>();
    const Vector3 target{5, 0, 0};
    ASSERT_TRUE(agent.SetDestination(target));
    bool arrived = RunUntil(
        [&] {
            Vector3 p = go.transform().position();
            EXPECT_FALSE(std::fabs(p.x) < 0.6f && std::fabs(p.z) < 4.1f) << "at " << p.x << ", " << p.z;
            return p.x == target.x && p.z == target.z;
        },
        20);
    EXPECT_TRUE(arrived);

    NavMeshHit hit;
    // These are the ground points of the trigger, the crate and the disabled box, and the place
    // where the walker stood when the mesh was built. A search radius of 0.1 is too small to slip
    // to nearby floor, so a hit means that very spot is walkable.
    for (Vector3 free : {Vector3{0, 0, 6}, Vector3{-3, 0, -6}, Vector3{3, 0, -6}, Vector3{-5, 0, 0}}) {
        ASSERT_TRUE(NavMesh::SamplePosition(free, hit, 0.1f)) << free.x << ", " << free.z;
        EXPECT_NEAR(hit.position.y, 0.0f, 1e-4f);
    }
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 2}, hit, 0.1f));  // under the shelf
}

TEST_F(NavigationFromCollidersTest, LoadingASceneBuildsItsMesh) {
    SceneManager::Register("Shop", [this] { MakeBox("Floor", {0, -0.1f, 0}, {10, 0.2f, 10}); });
    SceneManager::LoadScene("Shop");
    // Checked straight after loading, with no frame, agent or query in between that could have
    // caused the build.
    EXPECT_TRUE(world->Service<NavigationService>().hasMesh());
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({1, 0, 1}, hit, 0.1f));
}

TEST_F(NavigationFromCollidersTest, PlacedFurnitureBlocksAfterARebuild) {
    MakeBox("Floor", {0, -0.1f, 0}, {30, 0.2f, 30});
    GameObject& go = GameObject::Create("Walker");
    go.transform().SetPosition({-5, 0, 0});
    auto& agent = go.AddComponent<NavMeshAgent>();
    // Makes sure a mesh exists before the counter is added; otherwise the first build would
    // already include it and the check after the frame would fail.
    ASSERT_TRUE(agent.SetDestination({-4, 0, 0}));
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.1f));

    MakeBox("Counter", {0, 0.5f, 0}, {2, 1, 2});
    Frame();
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.1f));  // not until asked
    NavMesh::Rebuild();
    // The counter covers x and z from -1 to 1, so nothing walkable is left within 0.1 of its
    // centre. The rebuilt mesh answers at once, without another frame.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.1f));
}

}  // namespace
