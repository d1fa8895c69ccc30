// Moving furniture through the game binary: the first rack, stocked, is picked up with the
// furniture button, turned, put down in the middle of the store with the release pressed twice,
// and customers walk to it and shop there once the store opens; a restart finds the rack where
// it was put down with the products it had left.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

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
    json Play(double seconds, const json& steps) {
        json script = json::array({{{"at", 0}, {"set", {{"tutsDone", 1}}}}});
        for (auto& s : steps) script.push_back(s);
        WriteText(scratch.file("scenario.json"), script.dump());
        int code = -1;
        output = RunGame("--seconds " + std::to_string(seconds) + " --step 0.05 --data-dir " + data.path() +
                             " --dump " + scratch.file("dump.json") + " --script " + scratch.file("scenario.json"),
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

}  // namespace
