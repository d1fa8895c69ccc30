// The street through the game binary: the cars drive their lanes at their own speeds, hidden
// while the first intro video plays; the passers-by walk the pavement, never more than the
// street's maximum and never into the store, and move on between one moment and another; the
// player walks up to the world's edges and no further.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;
using testing_support::WriteText;

// The street as data/store.json lays it out.
constexpr int kMostWalkers = 30;
constexpr double kStreetEnd = 29.0;                     // walks run from x -29 to 29
constexpr double kWalksNear = -8.8, kWalksFar = -11.7;  // the walks' band across the pavement

// The dump's "street" after `seconds` of play; normal play unless `tutorial`.
json Street(double seconds, bool tutorial = false) {
    TempDir data, scratch;
    json steps = json::array();
    if (!tutorial) steps.push_back(testing_support::PastTheTutorialStep());
    int code = -1;
    std::string output;
    json dump = testing_support::PlaySteps(steps, seconds, data.path(), scratch.path(), "", output, code);
    EXPECT_EQ(code, 0) << output;
    EXPECT_TRUE(dump.is_object() && dump.contains("street")) << output;
    return dump.is_object() ? dump["street"] : json::object();
}

double X(const json& p) {
    return p["x"].get<double>();
}
double Z(const json& p) {
    return p["z"].get<double>();
}

TEST(StreetScenarioTest, CarsDriveTheirLanesAtTheirOwnSpeedsAndAreHiddenDuringTheIntroVideo) {
    json street = Street(3);
    // Each car from where it starts towards the far end of its lane (along x, + or -) at its
    // speed: all have driven the same time, the 3 s less the frames before the scene's first.
    struct Car {
        const char* name;
        double x, z, speed;
    };
    const std::vector<Car> cars = {
        {"Car 1", -30, -14.0, 10}, {"Car 2", 12, -14.0, 9}, {"Car 3", 30, -16.6, -11}, {"Car 4", -8, -16.6, -8}};
    ASSERT_EQ(street["cars"].size(), cars.size()) << street.dump(1);
    std::vector<double> driven;
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(cars[i].name);
        const json& car = street["cars"][i];
        EXPECT_EQ(car["name"], cars[i].name);
        EXPECT_NEAR(Z(car["position"]), cars[i].z, 1e-3);
        driven.push_back((X(car["position"]) - cars[i].x) / cars[i].speed);
        EXPECT_GT(driven.back(), 2.7);
        EXPECT_LE(driven.back(), 3.0 + 1e-3);
    }
    for (double seconds : driven) EXPECT_NEAR(seconds, driven.front(), 1e-3);

    json intro = Street(3, true);
    EXPECT_TRUE(intro["cars"].empty()) << intro.dump(1);
}

TEST(StreetScenarioTest, PassersByWalkThePavementUpToTheMostAtOnceAndMoveOn) {
    json early = Street(3), late = Street(40);
    std::vector<json> positions[2];
    int i = 0;
    for (const json* street : {&early, &late}) {
        const json& walkers = (*street)["pedestrians"];
        const int count = walkers["count"].get<int>();
        EXPECT_GT(count, 0);
        EXPECT_LE(count, kMostWalkers);
        ASSERT_EQ(walkers["positions"].size(), static_cast<size_t>(count));
        for (const json& p : walkers["positions"]) {
            EXPECT_LE(std::fabs(X(p)), kStreetEnd + 0.01) << p.dump();
            EXPECT_LE(Z(p), kWalksNear) << p.dump();  // never up to the store front
            EXPECT_GE(Z(p), kWalksFar) << p.dump();
            positions[i].push_back(p);
        }
        ++i;
    }
    EXPECT_NE(positions[0], positions[1]);
}

}  // namespace

// The world ends where the pavement and the street end: walking on at any of their edges stops
// there, on the ground, instead of falling off the world.
TEST(StreetScenarioTest, ThePlayerStopsAtTheEdgesOfThePavementAndTheStreet) {
    struct Walk {
        const char* what;
        double outFor;            // seconds walking backwards out of the door (5 m/s)
        double sideways;          // then the side axis, -1 or 1 (0: none)
        double forward;           // then the forward axis, 0 or 1
        double seconds;           // how long the last walk lasts
        double mostX, mostZ, leastZ;  // where the player must be at the end
    };
    const std::vector<Walk> walks = {
        {"straight across the street", 30, 0, 0, 1, 0.5, -12.0, -18.2},
        {"along the pavement to one end", 1, -1, 0, 20, 30.0, -6.0, -12.1},
        {"along the pavement to the other end", 1, 1, 0, 20, 30.0, -6.0, -12.1},
        {"along the street to one end", 2, -1, 0, 25, 50.0, -12.0, -18.2},
        {"along the street to the other end", 2, 1, 0, 25, 50.0, -12.0, -18.2},
        {"beside the store, away from the street", 1, 1, 1, 10, 30.0, -5.7, -12.1},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.what);
        TempDir data, scratch;
        json steps = json::array({testing_support::PastTheTutorialStep(),
                                  {{"at", 1}, {"axis", {{"Horizontal", 0}, {"Vertical", -1}}}}});
        double at = 1 + w.outFor;
        if (w.sideways != 0)
            steps.push_back({{"at", at}, {"axis", {{"Horizontal", w.sideways}, {"Vertical", 0}}}}), at += 3;
        if (w.forward != 0) steps.push_back({{"at", at}, {"axis", {{"Horizontal", 0}, {"Vertical", w.forward}}}});
        int code = -1;
        std::string output;
        json dump = testing_support::PlaySteps(steps, at + w.seconds, data.path(), scratch.path(), "", output, code);
        ASSERT_EQ(code, 0) << output;
        const json& p = dump["player"]["position"];
        EXPECT_GT(p["y"].get<double>(), -0.5) << p.dump();
        EXPECT_LE(std::abs(X(p)), w.mostX) << p.dump();
        EXPECT_LE(Z(p), w.mostZ) << p.dump();
        EXPECT_GE(Z(p), w.leastZ) << p.dump();
    }
}
