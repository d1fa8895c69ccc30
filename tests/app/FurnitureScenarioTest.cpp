// Moving furniture through the game binary: the first rack, stocked, is picked up with the
// furniture button, turned, put down in the middle of the store with the release pressed twice,
// and customers walk to it and shop there once the store opens; a restart finds the rack where
// it was put down with the products it had left. The store's other fittings move as well, each
// keeping its own place; the free piece taken after its ad stands free to be moved like any
// other; and the storeroom door is used with the interact button.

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

constexpr const char* kRackStem = "Shelf 1(-5.50, 0.30, 1.50)";
constexpr const char* kProduct = "BBQ Pringles1";  // market price 2.00

class FurnitureScenarioTest : public ::testing::Test {
protected:
    json Play(double seconds, const json& steps, const std::string& extraArgs = "") {
        json script = json::array({testing_support::PastTheTutorialStep()});
        for (auto& s : steps) script.push_back(s);
        WriteText(scratch.file("scenario.json"), script.dump());
        int code = -1;
        output = RunGame("--seconds " + std::to_string(seconds) + " --step 0.05 --data-dir " + data.path() +
                             " --dump " + scratch.file("dump.json") + " --script " + scratch.file("scenario.json") +
                             (extraArgs.empty() ? "" : " " + extraArgs),
                         code);
        EXPECT_EQ(code, 0) << output;
        json dump = ReadJson(scratch.file("dump.json"));
        EXPECT_TRUE(dump.is_object()) << output;
        return dump;
    }
    // The lowest level of the unit standing at (x, z).
    static const json* LevelAt(const json& dump, double x, double z) {
        for (auto& o : dump["scene"])
            if (o.value("type", "") == "Shelf" && o.value("name", "") == "Shelf 1" &&
                std::abs(o["position"]["x"].get<double>() - x) < 0.01 &&
                std::abs(o["position"]["z"].get<double>() - z) < 0.01)
                return &o;
        return nullptr;
    }

    // The unit of that name in the dump's furniture list.
    static json UnitNamed(const json& dump, const std::string& name) {
        for (auto& u : dump["furniture"])
            if (u["name"] == name) return u;
        return nullptr;
    }
    // Every object of that kind in the dump's scene.
    static std::vector<json> OfType(const json& dump, const std::string& type) {
        std::vector<json> out;
        for (auto& o : dump["scene"])
            if (o.value("type", "") == type) out.push_back(o);
        return out;
    }

    TempDir data, scratch;
    std::string output;
};

TEST_F(FurnitureScenarioTest, ARackMovedAndTurnedIsShoppedAtThereAndARestartFindsItThereWithItsProducts) {
    json steps = json::array({
        {{"at", 0}, {"set", {{std::string(kRackStem) + "product", kProduct}, {std::string(kRackStem) + "Count", 9}}}},
        {{"at", 2.0}, {"aim", "Shelf 1"}},
        {{"at", 2.5}, {"press", "FurnitureButton"}},
        {{"at", 3.0}, {"aim", "Tutorial Box Spot"}},
        {{"at", 3.5}, {"press", "RotateRight"}},
        {{"at", 4.0}, {"press", "Release"}},
        {{"at", 4.05}, {"press", "Release"}},
        {{"at", 7.0}, {"aim", "Sign"}},
        {{"at", 7.5}, {"press", "InteractButton"}},
    });
    json dump = Play(32, steps);
    ASSERT_TRUE(dump.is_object());

    ASSERT_TRUE(dump["furniture"].is_array() && !dump["furniture"].empty()) << dump["furniture"];
    const json rack = dump["furniture"][0];
    EXPECT_EQ(rack["name"], "Rack Small");
    EXPECT_NEAR(rack["rotationY"].get<double>(), 90.0, 0.01);
    EXPECT_EQ(rack["moving"], false);
    const double x = rack["position"]["x"], z = rack["position"]["z"];
    EXPECT_GT(std::hypot(x + 5.5, z - 1.5), 3.0) << "it stands far from where it stood";

    // Saved once at its pose; nothing left under the old place.
    const json& self = dump["files"]["selfdata.json"]["instantiatedObject"]["position"];
    EXPECT_FLOAT_EQ(self["x"].get<float>(), static_cast<float>(x));
    EXPECT_FLOAT_EQ(self["z"].get<float>(), static_cast<float>(z));
    EXPECT_FALSE(dump["settings"].contains(std::string(kRackStem) + "Count"));

    // Customers found it at its new place and took from it.
    const json* level = LevelAt(dump, x, z);
    ASSERT_NE(level, nullptr);
    const size_t left = (*level)["products"].size();
    EXPECT_LT(left, 9u) << "customers shop at the moved rack";
    EXPECT_GT(left, 0u);

    json again = Play(4, json::array());
    ASSERT_TRUE(again.is_object());
    EXPECT_NEAR(again["furniture"][0]["position"]["x"].get<double>(), x, 1e-4);
    EXPECT_NEAR(again["furniture"][0]["position"]["z"].get<double>(), z, 1e-4);
    EXPECT_NEAR(again["furniture"][0]["rotationY"].get<double>(), 90.0, 0.01);
    const json* restored = LevelAt(again, x, z);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ((*restored)["products"].size(), left);
}

// A rack ordered on the computer is listed with the store's units from its delivery on, while it
// still stands at its drop point, and again after a restart.
TEST_F(FurnitureScenarioTest, AnOrderedRackIsListedWithTheUnitsOnceDelivered) {
    json steps = json::array({
        {{"at", 0}, {"set", {{"PREF_MONEY_COUNT", 500}}}},
        {{"at", 2.0}, {"aim", "Computer"}},
        {{"at", 2.5}, {"press", "InteractButton"}},
        {{"at", 3.0}, {"press", "Tab 1"}},
        {{"at", 3.2}, {"press", "Rack Small/Add"}},
        {{"at", 3.4}, {"press", "OrderButton"}},
        {{"at", 3.6}, {"press", "ComputerPanel/CloseButton"}},
    });
    auto delivered = [](const json& dump) {
        int n = 0;
        for (auto& unit : dump["furniture"])
            if (unit["name"].get<std::string>().find("(Clone)") != std::string::npos) {
                ++n;
                EXPECT_LT(unit["position"]["z"].get<double>(), -6.0) << "at a drop point outside: " << unit;
            }
        return n;
    };
    const size_t units = ReadJson(std::string(STORE_DATA_DIR) + "/store.json")["units"].size() + 1;
    json dump = Play(40, steps);
    ASSERT_TRUE(dump.is_object());
    for (auto& o : dump["scene"])
        if (o.contains("deliveries")) {
            EXPECT_TRUE(o["deliveries"]["furniture"].empty()) << "delivered: " << o["deliveries"];
        }
    EXPECT_EQ(dump["furniture"].size(), units) << dump["furniture"];
    EXPECT_EQ(delivered(dump), 1) << dump["furniture"];

    json again = Play(3, json::array());
    EXPECT_EQ(again["furniture"].size(), units) << "a restart finds it there\n" << again["furniture"];
}

// Lifts the unit whose level is named, walks back with it a second and puts it down, turned a
// quarter to the left when asked.
json MoveSteps(double at, const std::string& level, bool turn) {
    json steps = json::array({
        {{"at", at}, {"aim", level}},
        {{"at", at + 0.5}, {"press", "FurnitureButton"}},
        {{"at", at + 1.0}, {"axis", {{"Horizontal", 0}, {"Vertical", -1}}}},
        {{"at", at + 2.0}, {"axis", {{"Horizontal", 0}, {"Vertical", 0}}}},
    });
    if (turn) steps.push_back({{"at", at + 2.5}, {"press", "RotateLeft"}});
    steps.push_back({{"at", at + 3.0}, {"press", "Release"}});
    return steps;
}

TEST_F(FurnitureScenarioTest, EveryFittingMovesAndARestartFindsEachWhereItWasPutWithItsProducts) {
    // The second rack is stocked where the store has it.
    const std::string secondRack = "Shelf 1(-2.00, 0.30, 1.50)";
    json steps = json::array({
        {{"at", 0}, {"set", {{secondRack + "product", kProduct}, {secondRack + "Count", 9}}}},
    });
    for (auto& s : MoveSteps(2.0, "Rack Small 2/Levels/Shelf 1", false)) steps.push_back(s);
    for (auto& s : MoveSteps(7.0, "Fridge Upright/Levels/Shelf 1", true)) steps.push_back(s);
    json dump = Play(13, steps);
    ASSERT_TRUE(dump.is_object());

    const json first = UnitNamed(dump, "Rack Small"), rack = UnitNamed(dump, "Rack Small 2"),
               fridge = UnitNamed(dump, "Fridge Upright");
    ASSERT_FALSE(first.is_null() || rack.is_null() || fridge.is_null()) << dump["furniture"];
    EXPECT_NEAR(first["position"]["x"].get<double>(), -5.5, 1e-4) << "the first rack was not moved";
    auto moved = [](const json& unit, double x, double z) {
        return std::hypot(unit["position"]["x"].get<double>() - x, unit["position"]["z"].get<double>() - z);
    };
    EXPECT_GT(moved(rack, -2.0, 1.5), 1.0) << rack;
    EXPECT_GT(moved(fridge, -5.0, 5.55), 1.0) << fridge;
    EXPECT_NEAR(fridge["rotationY"].get<double>(), 270.0, 0.01);

    // Each has a record of its own under its name; the first rack, never moved, has none.
    const json& self = dump["files"]["selfdata.json"];
    ASSERT_TRUE(self["pieces"].is_array()) << self;
    ASSERT_EQ(self["pieces"].size(), 2u) << self;
    EXPECT_EQ(self["pieces"][0]["name"], "Rack Small 2");
    EXPECT_EQ(self["pieces"][1]["name"], "Fridge Upright");
    EXPECT_FALSE(self.contains("instantiatedObject"));

    // The stocked rack took its products along; nothing is left under its old place.
    const double rx = rack["position"]["x"], rz = rack["position"]["z"];
    const json* level = LevelAt(dump, rx, rz);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ((*level)["products"].size(), 9u);
    EXPECT_FALSE(dump["settings"].contains(secondRack + "Count"));

    json again = Play(4, json::array());
    ASSERT_TRUE(again.is_object());
    for (const json& before : {first, rack, fridge}) {
        const json after = UnitNamed(again, before["name"]);
        ASSERT_FALSE(after.is_null()) << before["name"];
        EXPECT_NEAR(after["position"]["x"].get<double>(), before["position"]["x"].get<double>(), 1e-4) << after;
        EXPECT_NEAR(after["position"]["z"].get<double>(), before["position"]["z"].get<double>(), 1e-4) << after;
        EXPECT_NEAR(after["rotationY"].get<double>(), before["rotationY"].get<double>(), 0.01) << after;
    }
    const json* restored = LevelAt(again, rx, rz);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ((*restored)["products"].size(), 9u);
}

TEST_F(FurnitureScenarioTest, APoseFileOfOneRecordStillPlacesTheFirstRackAndKeepsItWhenAnotherFittingMoves) {
    ASSERT_TRUE(Play(1, json::array()).is_object());
    // A file from before every fitting had its own record: one pose, the first rack's.
    WriteText(
        data.file("selfdata.json"),
        R"({"instantiatedObject":{"position":{"x":-5.5,"y":0.0,"z":-1.5},"rotation":{"x":0,"y":0,"z":0,"w":1}}})");
    json dump = Play(7, MoveSteps(2.0, "Rack Small 2/Levels/Shelf 1", false));
    ASSERT_TRUE(dump.is_object());
    const json first = UnitNamed(dump, "Rack Small"), fridge = UnitNamed(dump, "Fridge Upright");
    EXPECT_NEAR(first["position"]["x"].get<double>(), -5.5, 1e-4) << first;
    EXPECT_NEAR(first["position"]["z"].get<double>(), -1.5, 1e-4) << first;
    EXPECT_NEAR(fridge["position"]["z"].get<double>(), 5.55, 1e-4) << "the old record is the first rack's only";
    const json second = UnitNamed(dump, "Rack Small 2");
    EXPECT_GT(std::hypot(second["position"]["x"].get<double>() + 2.0, second["position"]["z"].get<double>() - 1.5), 1.0)
        << second;

    json again = Play(4, json::array());
    ASSERT_TRUE(again.is_object());
    EXPECT_NEAR(UnitNamed(again, "Rack Small")["position"]["z"].get<double>(), -1.5, 1e-4);
    EXPECT_NEAR(UnitNamed(again, "Rack Small 2")["position"]["x"].get<double>(), second["position"]["x"].get<double>(),
                1e-4);
    EXPECT_NEAR(UnitNamed(again, "Rack Small 2")["position"]["z"].get<double>(), second["position"]["z"].get<double>(),
                1e-4);
    const json& self = again["files"]["selfdata.json"];
    EXPECT_FLOAT_EQ(self["instantiatedObject"]["position"]["z"].get<float>(), -1.5f) << self;
}

TEST_F(FurnitureScenarioTest, TheFreePieceTakenAfterItsAdStandsFreeIsMovedLikeAnyOtherAndIsThereAfterARestart) {
    // The offer stands outside from the start; its ad plays 5 s, while the game's time stands.
    json steps = json::array({
        {{"at", 2.5}, {"aim", "Rack Small Ad(Clone)"}, {"within", 5}},
        {{"at", 3.0}, {"press", "InteractButton"}},
    });
    for (auto& s : MoveSteps(8.0, "Rack Small(Clone)/Levels/Shelf 1", false)) steps.push_back(s);
    json dump = Play(20, steps, "--rewarded-ads watched");
    ASSERT_TRUE(dump.is_object());

    EXPECT_TRUE(OfType(dump, "Ads").empty()) << "the taken offer is gone with its button";
    const json* controller = nullptr;
    for (auto& o : dump["scene"])
        if (o.contains("freeOffers")) controller = &o;
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ((*controller)["freeOffers"]["furniture"]["offered"], false);
    const json& saved = dump["files"]["gamedata.json"]["instantiatedObjects"];
    ASSERT_EQ(saved.size(), 1u) << saved;
    EXPECT_EQ(saved[0]["prefabName"], "Rack Small");
    EXPECT_EQ(saved[0]["quantity"], 0);
    // Lifted and put down away from the offer's spot, and saved there.
    ASSERT_EQ(dump["furniture"].size(), 4u) << dump["furniture"];
    const json piece = dump["furniture"][3];
    EXPECT_EQ(piece["name"], "Rack Small");
    EXPECT_GT(std::hypot(piece["position"]["x"].get<double>() - 9.8, piece["position"]["z"].get<double>() + 8.6), 1.0)
        << piece;
    EXPECT_NEAR(saved[0]["position"]["x"].get<double>(), piece["position"]["x"].get<double>(), 1e-4);

    json again = Play(4, json::array());
    ASSERT_TRUE(again.is_object());
    ASSERT_EQ(again["furniture"].size(), 4u) << again["furniture"];
    EXPECT_NEAR(again["furniture"][3]["position"]["x"].get<double>(), piece["position"]["x"].get<double>(), 1e-4);
    EXPECT_NEAR(again["furniture"][3]["position"]["z"].get<double>(), piece["position"]["z"].get<double>(), 1e-4);
}

TEST_F(FurnitureScenarioTest, TheStoreroomDoorOffersTheInteractButtonAndEachUseTurnsItOpenOrShut) {
    struct Case {
        int uses;
        bool open;
    };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.uses);
        // The player looks at the door anew before each use: the leaf has swung.
        json steps = json::array();
        for (int i = 0; i < c.uses; ++i) {
            steps.push_back({{"at", 1.0 + i}, {"aim", "Storeroom Door"}});
            steps.push_back({{"at", 1.5 + i}, {"press", "InteractButton"}});
        }
        json dump = Play(4.5, steps);
        ASSERT_TRUE(dump.is_object());
        const std::vector<json> doors = OfType(dump, "door");
        ASSERT_EQ(doors.size(), 1u);
        EXPECT_EQ(doors[0]["name"], "Storeroom Door");
        EXPECT_EQ(doors[0]["open"], c.open);
    }
}

}  // namespace

namespace {
int Shown(const json& dump, const std::string& name) {
    int n = 0;
    for (auto& e : dump["hud"])
        if (e.value("name", "") == name) ++n;
    return n;
}
}  // namespace

// The "Use" button plays a rewarded ad at the free piece: it wears the ad mark there, and not at
// the sign, where it opens the store.
TEST_F(FurnitureScenarioTest, TheUseButtonWearsTheAdMarkOnlyWhereItPlaysARewardedAd) {
    json atSign = Play(3, json::array({{{"at", 1.0}, {"aim", "Sign"}, {"within", 2}}}));
    json atOffer = Play(3, json::array({{{"at", 1.0}, {"aim", "Rack Small Ad(Clone)"}, {"within", 2}}}));
    ASSERT_TRUE(atSign.is_object() && atOffer.is_object());
    EXPECT_EQ(Shown(atSign, "InteractButton"), 1);
    EXPECT_EQ(Shown(atOffer, "InteractButton"), 1);
    EXPECT_GE(Shown(atSign, "AdMark"), 1) << "the x2 Speed offer wears one";
    EXPECT_EQ(Shown(atOffer, "AdMark"), Shown(atSign, "AdMark") + 1) << "and the Use button at the free piece";
}
