// Groups of customers walking a store together: they keep the arrival times they have always had
// (within a tolerance, as the crowd's steering may be tuned) and never walk through one another.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <cctype>
#include <string>
#include <vector>

#include "engine/Navigation.h"
#include "platform/navigation.h"
#include "platform/object.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct Box {
    Vector3 center;
    Vector3 half;
};

// A 16 x 12 m shop floor: two shelf runs with a 1.6 m aisle between them, a counter by the
// door with room for a queue beside it.
const std::vector<Box> kShop = {
    {{0, -0.1f, 0}, {8, 0.1f, 6}},      // floor, top at y = 0
    {{-1, 1, -1.3f}, {4, 1, 0.5f}},     // shelf run south of the aisle
    {{-1, 1, 1.3f}, {4, 1, 0.5f}},      // shelf run north of the aisle
    {{5, 0.5f, -4}, {1.5f, 0.5f, 0.5f}},  // counter
};

struct Walk {
    Vector3 from, to;
    float arrival;  // seconds, as the crowd has always walked it
};

struct Group {
    const char* name;
    std::vector<Walk> walks;
    std::vector<Vector3> standing = {};  // customers already standing in line, not walking
};

// Walks from points around a ring to the points opposite, with their arrival times.
std::vector<Walk> Ring(Vector3 centre, float radius, const std::vector<float>& arrivals) {
    std::vector<Walk> walks;
    const int n = static_cast<int>(arrivals.size());
    for (int i = 0; i < n; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n) + 0.3f;
        Vector3 offset{radius * std::cos(a), 0, radius * std::sin(a)};
        walks.push_back({centre + offset, centre - offset, arrivals[static_cast<size_t>(i)]});
    }
    return walks;
}

// Customers at 2.2 m/s with a 0.3 m radius, as the store makes them.
const std::vector<Group> kGroups = {
    {"through the aisle from both ends",
     {
         {{-6.5f, 0, 0.2f}, {4.5f, 0, 0.1f}, 6.48f},
         {{-7.5f, 0, -0.2f}, {5.5f, 0, -0.1f}, 7.83f},
         {{4.5f, 0, -0.2f}, {-6.0f, 0, -0.1f}, 5.92f},
         {{5.5f, 0, 0.2f}, {-7.0f, 0, 0.1f}, 8.62f},
     }},
    {"into the queue at the counter",
     {
         {{-6, 0, 4}, {5, 0, -3.0f}, 7.85f},
         {{-2, 0, 4.5f}, {4.2f, 0, -3.0f}, 5.93f},
         {{2, 0, 4}, {3.4f, 0, -3.0f}, 4.17f},
         {{6, 0, 3}, {2.6f, 0, -3.0f}, 3.70f},
         {{-5, 0, -4.5f}, {1.8f, 0, -3.0f}, 3.70f},
     }},
    // Late comers walk up to the back of a line that stands still.
    {"up to the back of a standing line",
     {
         {{-5, 0, -3.0f}, {1.2f, 0, -3.0f}, 3.42f},
         {{-6, 0, -2.6f}, {0.4f, 0, -3.0f}, 3.50f},
         {{-7, 0, -3.4f}, {-0.4f, 0, -3.0f}, 3.58f},
     },
     {{2.0f, 0, -3.0f}, {2.8f, 0, -3.0f}, {3.6f, 0, -3.0f}}},
    // One on its own round the shelves' ends, close by their corners.
    {"alone round the shelves",
     {
         {{-6.5f, 0, -3.0f}, {1.0f, 0, 3.5f}, 5.80f},
         {{6.5f, 0, 4.5f}, {-2.0f, 0, 0.0f}, 5.53f},
     }},
    // Everyone heads for the far side of a ring at once and meets in its middle.
    {"across the open floor in a ring", Ring({-2, 0, 3.9f}, 1.6f, {3.67f, 3.95f, 3.88f, 4.17f, 4.85f, 3.97f})},
};

void PrintTo(const Group& group, std::ostream* os) {
    *os << group.name;
}

class CrowdPathsTest : public testing_support::WorldTest, public testing::WithParamInterface<Group> {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        world->Service<NavigationService>().SetGeometrySource([](NavGeometry& geometry) {
            for (const Box& b : kShop) geometry.AddBox(b.center, b.half);
        });
    }
};

TEST_P(CrowdPathsTest, CustomersArriveOnTimeWithoutWalkingThroughEachOther) {
    const Group& group = GetParam();
    std::vector<NavMeshAgent*> standing;
    std::vector<NavMeshAgent*> agents;
    for (Vector3 at : group.standing) {
        GameObject& go = GameObject::Create("Standing customer");
        go.transform().SetPosition(at);
        auto& agent = go.AddComponent<NavMeshAgent>();
        agent.radius = 0.3f;
        ASSERT_TRUE(agent.Warp(at));
        standing.push_back(&agent);
    }
    for (const Walk& w : group.walks) {
        GameObject& go = GameObject::Create("Customer");
        go.transform().SetPosition(w.from);
        auto& agent = go.AddComponent<NavMeshAgent>();
        agent.speed = 2.2f;
        agent.radius = 0.3f;
        agents.push_back(&agent);
    }
    for (size_t i = 0; i < agents.size(); ++i) ASSERT_TRUE(agents[i]->SetDestination(group.walks[i].to));
    std::vector<NavMeshAgent*> everyone = agents;  // the walkers first
    everyone.insert(everyone.end(), standing.begin(), standing.end());

    const float dt = 1.0f / 60.0f;
    std::vector<float> arrived(agents.size(), -1);
    float closest = 100;  // the smallest distance between two centres less the sum of their radii
    float t = 0;
    auto allThere = [&] { return std::none_of(arrived.begin(), arrived.end(), [](float a) { return a < 0; }); };
    while (!allThere() && t < 40) {
        Frame(dt);
        t += dt;
        for (size_t i = 0; i < agents.size(); ++i) {
            Vector3 p = agents[i]->transform().position();
            if (arrived[i] < 0 && p.x == group.walks[i].to.x && p.z == group.walks[i].to.z) arrived[i] = t;
            for (size_t j = i + 1; j < everyone.size(); ++j) {
                Vector3 q = everyone[j]->transform().position();
                closest = std::min(closest, std::hypot(p.x - q.x, p.z - q.z) - (agents[i]->radius + everyone[j]->radius));
            }
        }
    }
    for (size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE("customer " + std::to_string(i));
        ASSERT_GE(arrived[i], 0) << "never arrived";
        float expected = group.walks[i].arrival;
        EXPECT_NEAR(arrived[i], expected, std::max(0.5f, 0.15f * expected));
    }
    // A little give: the crowd resolves touching bodies over a few frames.
    EXPECT_GT(closest, -0.1f);
}

INSTANTIATE_TEST_SUITE_P(Groups, CrowdPathsTest, testing::ValuesIn(kGroups), [](const auto& info) {
    std::string name;
    for (char c : std::string(info.param.name))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
});

}  // namespace
