// The street's scenery: cars driving their loops of waypoints, and the crowd of passers-by who
// come on inside a spawn volume at one end of the street, walk the pavement and leave at the
// other end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/ContentData.h"
#include "content/Street.h"
#include "game/Tags.h"
#include "npc/CarMoving.h"
#include "npc/PedestrianSpawner.h"
#include "npc/PedestrianWalker.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/random.h"
#include "support/TestStore.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Each axis is held to eps on its own, so a point may be off by eps on all three at once. The
// checks are non-fatal, and a failure is reported at these lines rather than at the caller's.
void ExpectNear(Vector3 a, Vector3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class StreetTest : public testing_support::WorldTest {
protected:
    // Makes fresh waypoint objects on each call, without a parent, so no two cars or walks share
    // one and a test can destroy or move a waypoint without touching another's. Names count from 1
    // while indices count from 0: "Waypoint 1" is out[0]. An empty list gives an empty loop.
    std::vector<Ref<Transform>> Points(const std::vector<Vector3>& at) {
        std::vector<Ref<Transform>> out;
        for (size_t i = 0; i < at.size(); ++i) {
            GameObject& p = GameObject::Create("Waypoint " + std::to_string(i + 1));
            p.transform().SetPosition(at[i]);
            out.emplace_back(&p.transform());
        }
        return out;
    }

    // The waypoints go in after the component is added but before the caller runs a frame, so the
    // car's first frame already has its loop. Speed, rotation speed and threshold keep their
    // defaults unless a test sets them on the returned reference.
    CarMoving& Car(Vector3 at, const std::vector<Vector3>& loop) {
        GameObject& go = GameObject::Create("Car");
        go.transform().SetPosition(at);
        auto& car = go.AddComponent<CarMoving>();
        car.waypoints = Points(loop);
        return car;
    }
};

// ---- cars ----

TEST_F(StreetTest, ACarDrivesItsLoopAtItsSpeedAndComesBackToTheFirstWaypoint) {
    const std::vector<Vector3> square = {{0, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}};
    CarMoving& car = Car({0, 0, 0}, square);
    // The car stands on waypoint 0, so it is aimed at waypoint 1 by hand; otherwise the first
    // frame would go on handing over rather than driving.
    car.currentWaypointIndex = 1;
    Frame(0.1f);
    // 10 units a second straight at the waypoint, in world space whatever the car faces.
    ExpectNear(car.transform().position(), {1, 0, 0}, 1e-4f);

    std::vector<int> visited;
    // Five hand-overs take about 100 units of driving, some 10 s or 500 frames at 0.2 units a
    // frame. The 2000 is only a cap that ends the loop if the car gets stuck.
    for (int i = 0; i < 2000 && visited.size() < 5; ++i) {
        int before = car.currentWaypointIndex;
        Frame(0.02f);
        // Only changes are noted. The car starts out bound for waypoint 1, so the first entry is
        // 2, and the 0 after 3 shows the index wrapping round.
        if (car.currentWaypointIndex != before) visited.push_back(car.currentWaypointIndex);
        // Never further from the loop's square than a corner cut by the threshold.
        Vector3 p = car.transform().position();
        EXPECT_TRUE(p.x > -1.01f && p.x < 21.01f && p.z > -1.01f && p.z < 21.01f) << p.x << ", " << p.z;
    }
    EXPECT_EQ(visited, (std::vector<int>{2, 3, 0, 1, 2}));
}

TEST_F(StreetTest, ACarTurnsTowardsItsWaypointBySlerpAtItsRotationSpeed) {
    CarMoving& car = Car({0, 0, 0}, {{10, 0, 0}, {0, 0, 0}});
    // Facing +z, the waypoint along +x: a quarter turn to make.
    const Quaternion wanted = Quaternion::LookRotation({1, 0, 0});
    Frame(0.1f);  // factor 5 x 0.1: half of the way round
    EXPECT_NEAR(Quaternion::Angle(car.transform().rotation(), wanted), 45.0f, 0.5f);
    // About 38 frames at a factor of 5 x 0.02 = 0.1 each leave 0.9 of the angle every time: 45
    // degrees x 0.9^38 is about 0.8, just under the 1 degree asked for below. By then the car has
    // driven 8.6 of its 10 units, so it is still outside the threshold of 1 and has not begun to
    // turn for the next waypoint.
    Run(0.76f, 0.02f);  // still short of the waypoint
    EXPECT_EQ(car.currentWaypointIndex, 0);
    EXPECT_LT(Quaternion::Angle(car.transform().rotation(), wanted), 1.0f);
}

// With a single waypoint the next index wraps straight back to 0, so the car keeps handing over to
// the waypoint it is already at. It must neither run off the end of the list nor creep away.
TEST_F(StreetTest, ACarOnOrNearItsOnlyWaypointHandsOverToItEveryFrameAndStays) {
    struct Case {
        const char* what;
        Vector3 start;
    };
    for (Case k : {Case{"exactly on it", {5, 0, 5}}, Case{"within the threshold", {5.5f, 0, 5}},
                   Case{"driving to it", {15, 0, 5}}}) {
        SCOPED_TRACE(k.what);
        CarMoving& car = Car(k.start, {{5, 0, 5}});
        Frame(0.05f);
        // Holds for the first two cases, 0 and 0.5 units away. The third starts 10 units off and
        // has moved by now, so only the checks after the longer run apply to it.
        if (Vector3::Distance(k.start, {5, 0, 5}) < car.waypointThreshold)
            ExpectNear(car.transform().position(), k.start, 1e-6f);  // the frame it hands over it rests
        Run(3.0f, 0.05f);
        EXPECT_EQ(car.currentWaypointIndex, 0);
        EXPECT_LT(Vector3::Distance(car.transform().position(), {5, 0, 5}), car.waypointThreshold);
        // A destroyed object lasts until its frame is over, so the frame after this clears the car
        // away before the next case makes its own.
        Destroy(&car.gameObject());
        Frame();
    }
}

TEST_F(StreetTest, ACarStandingOnAWaypointAdvancesEvenWithNoThreshold) {
    CarMoving& car = Car({0, 0, 0}, {{0, 0, 0}, {10, 0, 0}});
    // A distance of 0 is not less than a threshold of 0, so a strict comparison alone would hold
    // the car here for good. Standing exactly on the waypoint has to count as reaching it. The
    // first frame is spent on the hand-over and the second drives 1 unit.
    car.waypointThreshold = 0;
    Frame(0.1f);
    EXPECT_EQ(car.currentWaypointIndex, 1);
    ExpectNear(car.transform().position(), {0, 0, 0}, 1e-6f);
    Frame(0.1f);
    ExpectNear(car.transform().position(), {1, 0, 0}, 1e-5f);
}

TEST_F(StreetTest, LongFramesDoNotCarryACarBackAndForthOverItsWaypoint) {
    // 6 units a frame against a threshold of 1: a car that may overshoot swings round the
    // waypoint for ever.
    CarMoving& car = Car({0, 0, 0}, {{10, 0, 0}, {10, 0, 30}, {0, 0, 30}});
    // Full steps from x 0 would land on 6, 12, 6, 12 and so on, always 2 or 4 units from the
    // waypoint at 10 and never within 1 of it. The step has to stop at the waypoint when less than
    // a full one is left.
    car.speed = 30;
    std::set<int> reached;
    for (int i = 0; i < 100; ++i) {
        Frame(0.2f);
        // Index 1 turns up only once waypoint 0 has been reached, and index 2 only once waypoint 1
        // has, so the full set shows that the car does not hang at either.
        reached.insert(car.currentWaypointIndex);
    }
    EXPECT_EQ(reached, (std::set<int>{0, 1, 2}));
}

TEST_F(StreetTest, ACarWithoutWaypointsStaysAndOneWhoseWaypointIsGoneDrivesOnToTheNext) {
    CarMoving& idle = Car({3, 0, 3}, {});
    CarMoving& car = Car({0, 0, 0}, {{10, 0, 0}, {0, 0, 10}});
    Destroy(&car.waypoints[0]->gameObject());
    float furthest = 0;
    EXPECT_TRUE(RunUntil(
        [&] {
            // The condition also serves as a sampler: it keeps the largest x seen at any check, so
            // a detour towards the destroyed waypoint shows even if the car comes back from it.
            furthest = std::max(furthest, car.transform().position().x);
            return Vector3::Distance(car.transform().position(), {0, 0, 10}) < car.waypointThreshold;
        },
        3.0f, 0.05f));
    EXPECT_LT(furthest, 0.51f);  // one frame towards the waypoint before it went
    ExpectNear(idle.transform().position(), {3, 0, 3}, 1e-6f);
}

// ---- passers-by ----

TEST_F(StreetTest, AWalkerWalksItsChainBesideTheLineFacingItsWayAndArrivesAtTheEnd) {
    GameObject& go = GameObject::Create("Walker");
    auto& walker = go.AddComponent<PedestrianWalker>();
    // Begin takes the chain, the speed and the offset to the right of the way, and puts the walker
    // in its place at once: the next check passes before any frame has run.
    walker.Begin(Points({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}), 2.0f, 0.5f);
    // Half a metre to the right of a way along +x is -z.
    ExpectNear(go.transform().position(), {0, 0, -0.5f}, 1e-4f);
    Run(1.0f, 0.05f);
    ExpectNear(go.transform().position(), {2, 0, -0.5f}, 1e-3f);
    ExpectNear(go.transform().forward(), {1, 0, 0}, 1e-3f);
    EXPECT_FALSE(walker.arrived());
    Run(6.0f, 0.05f);  // round the corner, now along +z with its right at +x
    EXPECT_NEAR(go.transform().position().x, 10.5f, 1e-3f);
    ExpectNear(go.transform().forward(), {0, 0, 1}, 1e-3f);
    // 11 s at 2 m a second is 22 m, more than the 20 m of the chain, so the walker must stop at
    // the end instead of walking on past it. The sideways offset is kept there: x is 10 + 0.5.
    Run(4.0f, 0.05f);
    EXPECT_TRUE(walker.arrived());
    ExpectNear(go.transform().position(), {10.5f, 0, 10}, 1e-3f);
}

// The expected points are the same as for a walker without a parent. One that wrote waypoint
// positions into its local position would be thrown off by the parent's shift and quarter turn.
TEST_F(StreetTest, AWalkerUnderAMovedAndTurnedCrowdStillWalksTheWaypointsWhereTheyStand) {
    GameObject& crowd = GameObject::Create("Crowd");
    crowd.transform().SetPosition({5, 0, -3});
    crowd.transform().SetEulerAngles({0, 90, 0});
    GameObject& go = GameObject::Create("Walker", &crowd.transform());
    auto& walker = go.AddComponent<PedestrianWalker>();
    walker.Begin(Points({{0, 0, 0}, {10, 0, 0}}), 2.0f, 0.5f);
    Run(1.0f, 0.05f);
    ExpectNear(go.transform().position(), {2, 0, -0.5f}, 1e-3f);
    ExpectNear(go.transform().forward(), {1, 0, 0}, 1e-3f);
    EXPECT_TRUE(RunUntil([&] { return walker.arrived(); }, 6.0f, 0.05f));
    ExpectNear(go.transform().position(), {10, 0, -0.5f}, 1e-3f);
}

TEST_F(StreetTest, AWalkerSetOffPartWayAlongStartsThereAndSkipsWaypointsThatAreGone) {
    GameObject& go = GameObject::Create("Walker");
    auto& walker = go.AddComponent<PedestrianWalker>();
    std::vector<Ref<Transform>> chain = Points({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {8, 0, 8}});
    // The last argument is how far along the chain to start. 6 m is the 4 m of the first leg plus
    // 2 m of the second, so the walker stands at x 6 with waypoint 2 ahead of it.
    walker.Begin(chain, 1.0f, 0.0f, 6.0f);
    ExpectNear(go.transform().position(), {6, 0, 0}, 1e-4f);
    EXPECT_EQ(walker.nextWaypoint(), 2);
    Destroy(&chain[2]->gameObject());
    Frame(0.05f);
    // A straight line from about (6.05, 0, 0) to (8, 0, 8) passes near (6.8, 0, 2.9) after 3 m. A
    // walker that still went by the corner would be on x 8 by now, which the check on x rules out.
    Run(3.0f, 0.05f);
    // Straight on to the last waypoint, cutting the corner that is gone.
    Vector3 p = go.transform().position();
    EXPECT_GT(p.z, 1.0f);
    EXPECT_LT(p.x, 8.0f);
}

class CrowdTest : public StreetTest {
protected:
    // The base class sets its world up first, then the templates are registered in it. Crowd looks
    // the walker template up by name, so a test that makes another world has to register them
    // again.
    void SetUp() override {
        StreetTest::SetUp();
        content::RegisterStreetTemplates();
    }

    // A street along x from -20 to 20: one walk each way, spawn volumes at both ends.
    PedestrianSpawner& Crowd(int max, int start, float interval = 0.5f) {
        GameObject& go = GameObject::Create("Pedestrians");
        auto& crowd = go.AddComponent<PedestrianSpawner>();
        crowd.walkerTemplate = Templates::Find(content::kPedestrianTemplate);
        crowd.maxWalkers = max;
        crowd.startWalkers = start;
        crowd.spawnInterval = interval;
        crowd.minSpeed = 1.5f;
        crowd.maxSpeed = 2.5f;
        crowd.laneWidth = 1.0f;
        // Each volume is a centre and a full size: the first spans x -21 to -19 and z -3 to 3.
        // Both walks below start inside one of them, at x -20 and x 20, which a walk needs if
        // anyone is to come on along it.
        crowd.spawnVolumes = {{{-20, 1, 0}, {2, 3, 6}}, {{20, 1, 0}, {2, 3, 6}}};
        // The walks run opposite ways on z -1 and z 1. Tests tell them apart by the sign of z, so
        // a wider lane or a shifted line must not let them cross z 0.
        crowd.chains = {Points({{-20, 0, -1}, {20, 0, -1}}), Points({{20, 0, 1}, {-20, 0, 1}})};
        crowd.clothes = {Color{1, 0, 0, 1}, Color{0, 0, 1, 1}};
        return crowd;
    }
};

TEST_F(CrowdTest, WalkersComeOnAtTheEndsWalkThePavementAndNeverOutnumberTheMaximum) {
    PedestrianSpawner& crowd = Crowd(8, 0);
    std::set<const GameObject*> seen;
    int most = 0;
    bool cameOnAtAnEnd = true, onTheirLane = true;
    for (int i = 0; i < 1200; ++i) {  // 60 s: walks of 40 m at up to 2.5 m/s, done many times over
        // A copy of the list from before the frame, so that whoever is in the new list but not in
        // this one has just come on. Nobody starts part way along here, as startWalkers is 0.
        std::vector<GameObject*> before = crowd.walking();
        Frame(0.05f);
        for (GameObject* w : crowd.walking()) {
            Vector3 p = w->transform().position();
            // Newly on the street: within a walk's first metres, inside an end's volume.
            if (std::find(before.begin(), before.end(), w) == before.end() && std::fabs(p.x) < 19.0f)
                cameOnAtAnEnd = false;
            // Each walk's half-metre each side of its line: z -1.5..-0.5 or 0.5..1.5.
            float off = std::fabs(std::fabs(p.z) - 1.0f);
            if (off > 0.5001f || std::fabs(p.x) > 20.01f) onTheirLane = false;
            seen.insert(w);
        }
        // The peak is compared for equality below, which shows both that the crowd fills up to its
        // maximum and that it never goes over it.
        most = std::max(most, crowd.count());
    }
    EXPECT_TRUE(cameOnAtAnEnd);
    EXPECT_TRUE(onTheirLane);
    EXPECT_EQ(most, 8);
    // Those who left were sent out again, not made anew.
    EXPECT_EQ(seen.size(), 8u);
    // Walkers who have left stay on as children of the spawner, so this count includes the ones
    // waiting to be sent out again.
    EXPECT_EQ(crowd.transform().childCount(), 8);
}

TEST_F(CrowdTest, NobodyWalksThroughAnybodyInTheirLine) {
    PedestrianSpawner& crowd = Crowd(12, 6, 0.3f);
    crowd.minSpeed = 0.5f;  // the fast soon come up behind the slow
    crowd.maxSpeed = 3.0f;
    crowd.laneWidth = 0.3f;  // everyone of a walk in one line
    // Starts above any gap that fits on a 40 m street, so the first pair compared replaces it.
    float closest = 100;
    bool heldBack = false;
    for (int i = 0; i < 1200; ++i) {
        Frame(0.05f);
        std::vector<GameObject*> walking = crowd.walking();
        for (size_t a = 0; a < walking.size(); ++a) {
            auto* walk = walking[a]->GetComponent<PedestrianWalker>();
            // pace is the speed walked at the moment and speed the walker's own. At least one
            // walker has to be slowed during the run, or the gap check would prove nothing about
            // catching up.
            heldBack = heldBack || walk->pace() < walk->speed() - 0.01f;
            for (size_t b = a + 1; b < walking.size(); ++b) {
                Vector3 p = walking[a]->transform().position(), q = walking[b]->transform().position();
                // Lanes 0.3 wide round z -1 and z 1 never reach z 0, so differing signs mean
                // different walks. People on those may pass each other freely.
                if ((p.z < 0) != (q.z < 0)) continue;  // the other walk
                closest = std::min(closest, std::fabs(p.x - q.x));
            }
        }
    }
    EXPECT_TRUE(heldBack);
    EXPECT_GT(closest, 0.6f);
}

TEST_F(CrowdTest, PassersByStepRoundABodyOnThePavementAndNeverStandInIt) {
    struct Case {
        const char* what;
        Vector3 from;
        Vector3 velocity;  // back and forth: 4 s one way, 4 s back
    };
    for (Case k : {Case{"standing on a walk's line", {0, 0, -1}, {}},
                   Case{"standing at the edge of a walk", {0, 0, -1.6f}, {}},
                   Case{"walking across the pavement", {0, 0, -3}, {0, 0, 1.5f}},
                   Case{"walking along a walk against its walkers", {15, 0, -1}, {-1.5f, 0, 0}}}) {
        SCOPED_TRACE(k.what);
        MakeWorld();
        content::RegisterStreetTemplates();
        GameObject& body = GameObject::Create("Player");
        body.transform().SetPosition(k.from);
        PedestrianSpawner& crowd = Crowd(14, 10, 0.4f);
        crowd.keepClearOf = &body.transform();
        const float clearance = crowd.keepClearRadius + crowd.bodyRadius;
        float closest = 100;
        int passed = 0;
        std::map<const GameObject*, bool> wasBefore;  // on the walk towards the body, short of it
        std::map<const GameObject*, std::pair<Vector3, float>> last;  // where, and how far it had walked
        float longestStep = 0;
        for (int i = 0; i < 1200; ++i) {
            const float t = static_cast<float>(i) * 0.05f, leg = std::fmod(t, 8.0f);
            body.transform().SetPosition(k.from + k.velocity * (leg < 4.0f ? leg : 8.0f - leg));
            Frame(0.05f);
            const Vector3 b = body.transform().position();
            for (GameObject* w : crowd.walking()) {
                const Vector3 p = w->transform().position();
                closest = std::min(closest, std::hypot(p.x - b.x, p.z - b.z));
                // Walk 1 goes along +x at z -1, walk 2 along -x at z 1.
                const bool before = p.z < 0 ? p.x < b.x : p.x > b.x;
                auto seen = wasBefore.find(w);
                if (seen != wasBefore.end() && seen->second && !before && std::fabs(p.z - b.z) < 1.5f) ++passed;
                wasBefore[w] = before;
                const float walked = w->GetComponent<PedestrianWalker>()->travelled();
                auto was = last.find(w);
                if (was != last.end() && walked >= was->second.second)  // not sent out again
                    longestStep = std::max(longestStep, Vector3::Distance(p, was->second.first));
                last[w] = {p, walked};
            }
        }
        EXPECT_GE(closest, clearance - 1e-3f);
        // Round a body that stands still they step aside in good time, never pushed off it: a
        // frame's step is at most the fastest pace and the side step together.
        if (k.velocity.sqrMagnitude() == 0.0f) {
            EXPECT_LE(longestStep, (crowd.maxSpeed + 1.0f) * 0.05f + 1e-3f);
        }
        EXPECT_GT(passed, 3) << "they get past it";
        // Once it has gone, everybody is back on their way.
        body.transform().SetPosition({0, 0, 50});
        Run(3.0f, 0.05f);
        for (GameObject* w : crowd.walking()) EXPECT_EQ(w->GetComponent<PedestrianWalker>()->dodge(), 0.0f);
    }
}

TEST_F(CrowdTest, AWalkerThatReachesTheFarEndLeavesTheStreet) {
    // A spawn interval of 1000 s is far longer than the test, so the one starting walker is the
    // only one and the count can fall to 0 without somebody new coming on.
    PedestrianSpawner& crowd = Crowd(1, 1, 1000.0f);
    Frame(0.05f);
    ASSERT_EQ(crowd.count(), 1);
    GameObject* walker = crowd.walking().front();
    auto* walk = walker->GetComponent<PedestrianWalker>();
    // The slowest walker needs 40 m / 1.5, about 27 s, so 40 s is ample. Either walk may have been
    // picked, which is why the next check takes the absolute x.
    ASSERT_TRUE(RunUntil([&] { return walk->arrived(); }, 40.0f, 0.05f));
    EXPECT_GT(std::fabs(walker->transform().position().x), 19.99f);
    // Arriving does not itself take the walker off the street; the spawner has done so by the end
    // of this further frame. The object is switched off rather than destroyed, so the pointer can
    // still be read.
    Frame(0.05f);
    EXPECT_EQ(crowd.count(), 0);
    EXPECT_FALSE(walker->activeSelf());
}

TEST_F(CrowdTest, TheStreetStartsBusyWithWalkersSpreadAlongTheWalks) {
    PedestrianSpawner& crowd = Crowd(10, 6, 1000.0f);
    Frame(0.05f);
    ASSERT_EQ(crowd.count(), 6);
    // Both bounds start outside the street's -20 to 20, on the wrong sides, so the first walker
    // sets them both.
    float lo = 100, hi = -100;
    for (GameObject* w : crowd.walking()) {
        lo = std::min(lo, w->transform().position().x);
        hi = std::max(hi, w->transform().position().x);
    }
    EXPECT_GT(hi - lo, 10.0f);
}

TEST_F(CrowdTest, OnlyWalksThatStartInASpawnVolumeAreWalked) {
    PedestrianSpawner& crowd = Crowd(6, 6);
    // The second walk now starts in the middle of the street, outside both volumes.
    crowd.chains[1].front()->SetPosition({0, 0, 1});
    Run(5.0f, 0.05f);
    // Without somebody on the street the loop below would pass having checked nothing.
    ASSERT_GT(crowd.count(), 0);
    for (GameObject* w : crowd.walking()) EXPECT_LT(w->transform().position().z, 0.0f);
}

TEST_F(CrowdTest, WithoutATemplateOrAWalkNobodyWalksAndNothingBreaks) {
    PedestrianSpawner& noTemplate = Crowd(5, 5);
    // One crowd has walks but no template and the other a template but no walks. Both go through
    // their starting walkers and several spawn intervals in the same world.
    noTemplate.walkerTemplate = {};
    PedestrianSpawner& noWalks = Crowd(5, 5);
    noWalks.chains.clear();
    Run(3.0f, 0.05f);
    EXPECT_EQ(noTemplate.count(), 0);
    EXPECT_EQ(noWalks.count(), 0);
}

TEST_F(CrowdTest, TheCrowdLeavesTheGamesRandomSequenceAlone) {
    // Both runs build their world with the same 99, so only the crowd can make them differ. The
    // numbers are drawn after 10 s of play: a single draw by the spawner from the shared Random
    // would shift all that follow.
    auto draws = [&](bool withCrowd) {
        MakeWorld(99);
        content::RegisterStreetTemplates();
        if (withCrowd) Crowd(8, 8, 0.2f);
        Run(10.0f, 0.05f);
        std::vector<int> out;
        for (int i = 0; i < 5; ++i) out.push_back(Random::Range(0, 1000000));
        return out;
    };
    EXPECT_EQ(draws(true), draws(false));
}

// In the store's own street: the player out on the pavement, on the line of a walk, is never
// walked into by any part of a passer-by.
class StoreStreetTest : public testing_support::StoreTest {};

TEST_F(StoreStreetTest, NoPartOfAPasserByEverComesIntoThePlayerStandingOnThePavement) {
    LoadStore();
    GameObject* player = FindWithTag(tags::kPlayer);
    ASSERT_NE(player, nullptr);
    auto* capsule = player->GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    auto* crowd = FindObjectOfType<PedestrianSpawner>();
    ASSERT_NE(crowd, nullptr);
    player->transform().SetPosition({0, 0, -9.5f});  // on the walk towards +x, walkers coming both ways
    Frame();
    float closest = 100;
    int near = 0;
    for (int i = 0; i < 40 * 30; ++i) {  // 40 s
        Frame(1.0f / 30);
        const Vector3 at = player->transform().position();
        ASSERT_NEAR(at.x, 0, 0.05f);
        ASSERT_NEAR(at.z, -9.5f, 0.05f);
        for (GameObject* walker : crowd->walking())
            for (MeshRenderer* part : walker->GetComponentsInChildren<MeshRenderer>()) {
                // The part's outline on the ground against the capsule's axis.
                const Vector3 c = part->transform().position();
                const float reach = std::max(part->size.x, part->size.z) * 0.5f;
                const float apart = std::hypot(c.x - at.x, c.z - at.z) - reach;
                closest = std::min(closest, apart);
                if (apart < 1.0f) ++near;
            }
    }
    EXPECT_GE(closest, capsule->radius - 1e-3f);
    EXPECT_GT(near, 0) << "nobody came by";
}

// ---- the street's data ----

TEST_F(CrowdTest, TheSceneFileSetsTheCrowdUpAndNamesWhatItCannotUse) {
    const Json::Value good = Json::Value::parse(R"({"pedestrians": {
        "maxWalkers": 4, "startWalkers": 2, "spawnInterval": 0.5, "speed": [1.1, 1.4], "laneWidth": 0.6, "seed": 3,
        "spawnVolumes": [{"position": [-20, 1, 0], "size": [2, 3, 6]}, {"position": [20, 1, 0], "size": [2, 3, 6]}],
        "walks": [[[-20, 0, -1], [20, 0, -1]], [[20, 0, 1], [0, 0, 2], [-20, 0, 1]]],
        "clothes": ["#ff0000", "#00ff00"]}})");
    GameObject& street = GameObject::Create("Street");
    {
        content::Fields scene(good, "store.json");
        // Empties the log, so the check for errors further down sees only what building and
        // running this crowd wrote.
        Debug::ClearRecorded();
        content::BuildPedestrians(scene, street);
        EXPECT_TRUE(scene.ok());
    }
    auto* crowd = street.GetComponentInChildren<PedestrianSpawner>();
    ASSERT_NE(crowd, nullptr);
    EXPECT_EQ(crowd->maxWalkers, 4);
    EXPECT_EQ(crowd->chains.size(), 2u);
    EXPECT_EQ(crowd->chains[1].size(), 3u);
    EXPECT_EQ(crowd->spawnVolumes.size(), 2u);
    EXPECT_EQ(crowd->clothes.size(), 2u);
    EXPECT_FLOAT_EQ(crowd->minSpeed, 1.1f);
    EXPECT_FLOAT_EQ(crowd->maxSpeed, 1.4f);
    Run(0.8f, 0.05f);
    // 0.8 s falls between the spawns due at 0.5 s and 1.0 s, and the maximum of 4 is not reached,
    // so the interval alone decides the count.
    EXPECT_EQ(crowd->count(), 3);  // two on their way at the start, one come on after half a second
    for (const LogLine& line : Debug::Recorded()) EXPECT_NE(line.level, LogLevel::Error) << line.text;

    struct Case {
        const char* entry;
        const char* message;
    };
    // Each entry has one wrong value, and the message has to say which. Places in walks count from
    // 0: walks[0][1] is the second waypoint of the first walk.
    for (Case k : {Case{R"({"walks": [[[0, 0, 0]]]})", "walks[0] needs two waypoints or more"},
                   Case{R"({"walks": [[[0, 0, 0], "north"]]})", "walks[0][1] should be a waypoint"},
                   Case{R"({"clothes": ["red"]})", "\"#rrggbb\" colours only"},
                   Case{R"({"speed": [2, 1]})", "speeds [slowest, fastest]"},
                   Case{R"({"spawnInterval": 0})", "a spawn interval above 0"},
                   Case{R"({"maxWalkers": -3})", "walker counts of 0 or more"}}) {
        SCOPED_TRACE(k.entry);
        Json::Value file = Json::Value::object();
        file["pedestrians"] = Json::Value::parse(k.entry);
        // Cleared for each case, so a message left by an earlier one cannot satisfy the checks.
        Debug::ClearRecorded();
        content::Fields scene(file, "store.json");
        content::BuildPedestrians(scene, street);
        EXPECT_TRUE(Debug::LogContains("store.json pedestrians")) << "names the entry";
        EXPECT_TRUE(Debug::LogContains(k.message));
        Run(0.5f, 0.05f);  // and the street plays on
    }
}

TEST_F(StreetTest, CarModelsFromTheSceneFileAreCarsThatDriveAndNameWhatTheyCannotUse) {
    const Json::Value file = Json::Value::parse(R"({"carModels": [
        {"name": "Van", "parts": [
            {"name": "Body", "position": [0, 1, 0], "size": [2, 1.6, 5], "colour": "#ffffff"},
            {"name": "Wheel", "shape": "Cylinder", "position": [0.9, 0.4, 1.6], "size": [0.8, 0.25, 0.8], "euler": [0, 0, 90]}]},
        {"name": "Ghost", "parts": [{"name": "Cabin"}]},
        {"parts": [{"name": "Body"}]},
        {"name": "Blob", "parts": [{"name": "Body", "shape": "Teapot"}]}]})");
    Debug::ClearRecorded();
    content::Fields scene(file, "store.json");
    // Ghost has no Body part and the third entry no name, which leaves Van and Blob. An unknown
    // shape is reported but does not cost the model its place.
    EXPECT_EQ(content::RegisterCarModels(scene), 2);
    EXPECT_TRUE(Debug::LogContains("store.json carModels[1] needs a part named \"Body\""));
    EXPECT_TRUE(Debug::LogContains("store.json carModels[2] needs a \"name\""));
    EXPECT_TRUE(Debug::LogContains("store.json carModels[3] parts[0] shape \"Teapot\" is not Cube"));
    EXPECT_FALSE(content::CarModel("Ghost"));

    Prefab van = content::CarModel("Van");
    // Fatal, unlike most checks here, because the lines below build from this prefab.
    ASSERT_TRUE(van);
    GameObject& go = Instantiate(van, {0, 0, 0});
    Transform* wheel = go.transform().Find("Wheel");
    ASSERT_NE(wheel, nullptr);
    ExpectNear(wheel->localPosition(), {0.9f, 0.4f, 1.6f}, 1e-5f);
    EXPECT_NEAR(wheel->localEulerAngles().z, 90.0f, 0.01f);
    ASSERT_NE(go.transform().Find("Body"), nullptr);
    auto* car = go.GetComponent<CarMoving>();
    ASSERT_NE(car, nullptr);
    car->waypoints = Points({{0, 0, 10}});
    // At the default 10 units a second this covers about 5 of the 10 units to the waypoint, so the
    // car is still on its way there and the bound of 4 leaves some slack.
    Run(0.5f, 0.05f);
    EXPECT_GT(go.transform().position().z, 4.0f);
}

}  // namespace
