// The hands through the game binary: a saved box rebuilt at start-up, picked up, opened,
// emptied onto a rack one product per press, taken back from and thrown; a restart finds the
// rack stocked. The temperature rule holds through the same buttons.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::ReadJson;
using testing_support::RunGame;
using testing_support::TempDir;
using testing_support::WriteText;

// Stem of the settings keys under which the first rack keeps its stock. The tests append a suffix,
// so "product" gives "Shelf 1(-5.50, 0.30, 1.50)product" and "Count" the number of products. The
// position is part of the key, so the text must match the stored key character for character.
constexpr const char* kRackStem = "Shelf 1(-5.50, 0.30, 1.50)";

// The first object of the dump's scene with that name (and kind, when given).
const json* Find(const json& dump, const std::string& name, const char* type = nullptr) {
    // The lookup of "scene" does not create the key, so the dump must be an object that has it.
    // Inside the loop value() supplies "" for a missing name or type, so such an object is passed
    // over instead of throwing. The pointer returned points into the dump, which must outlive it.
    for (auto& o : dump["scene"])
        if (o.value("name", "") == name && (!type || o.value("type", "") == type)) return &o;
    return nullptr;
}

class HandsScenarioTest : public ::testing::Test {
protected:
    // A returning player with one saved box of `product` waiting at the drop point.
    void SavedBox(const std::string& product, int quantity = 9) {
        WriteText(data.file("gamedata.json"),
                  R"({"instantiatedObjects": [{"prefabName": ")" + product +
                      R"(", "position": {"x": 0, "y": 0, "z": 0}, "rotation": {"x": 0, "y": 0, "z": 0, "w": 1},)"
                      R"( "quantity": )" +
                      std::to_string(quantity) + "}]}");
    }
    json Play(double seconds, const json& steps = json::array()) {
        json script = json::array({testing_support::PastTheTutorialStep()});
        for (auto& s : steps) script.push_back(s);
        WriteText(scratch.file("scenario.json"), script.dump());
        int code = -1;
        output = RunGame("--seconds " + std::to_string(seconds) + " --step 0.05 --data-dir " + data.path() +
                             " --dump " + scratch.file("dump.json") + " --script " + scratch.file("scenario.json"),
                         code);
        EXPECT_EQ(code, 0) << output;
        return ReadJson(scratch.file("dump.json"));
    }
    // Picks the saved box up at 3 s, opens it and aims at the first rack's lowest level.
    static json PickOpenAndAim(const char* level = "Shelf 1") {
        return json::array({{{"at", 3.0}, {"aim", "Box(Clone)"}},
                            {{"at", 3.5}, {"press", "InteractButton"}},
                            {{"at", 4.0}, {"press", "OpenBoxButton"}},
                            {{"at", 4.5}, {"aim", level}}});
    }
    static void Presses(json& steps, const char* button, int count, double from) {
        for (int i = 0; i < count; ++i) steps.push_back({{"at", from + 0.2 * i}, {"press", button}});
    }

    TempDir data, scratch;
    std::string output;
};

// Nine presses match the nine products of the saved box, so the rack ends full and the box empty.
// The dump is checked from both ends, the scene objects and the stored settings.
TEST_F(HandsScenarioTest, ASavedBoxIsCarriedOpenedAndEmptiedOntoARackThatARestartFindsStocked) {
    SavedBox("BBQ Pringles1");
    json steps = PickOpenAndAim();
    Presses(steps, "InteractButton", 9, 5.0);
    json dump = Play(9, steps);
    ASSERT_TRUE(dump.is_object()) << output;

    const json* rack = Find(dump, "Shelf 1", "Shelf");
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ((*rack)["products"], json(std::vector<std::string>(9, "BBQ Pringles1")));
    EXPECT_EQ((*rack)["slots"], 9);
    EXPECT_EQ((*rack)["label"], "2.00$") << "the catalogue's selling price of the product";
    EXPECT_EQ(dump["settings"][std::string(kRackStem) + "product"], "BBQ Pringles1");
    EXPECT_EQ(dump["settings"][std::string(kRackStem) + "Count"], 9);

    const json* box = Find(dump, "Box(Clone)", "box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ((*box)["products"], json::array());
    EXPECT_EQ((*box)["open"], true);
    EXPECT_EQ((*box)["carried"], true);
    EXPECT_EQ((*box)["label"], "9") << "the label kept the count it showed on the floor";
    const json* player = Find(dump, "Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ((*player)["carrying"], "Box(Clone)");
    EXPECT_EQ(dump["files"]["gamedata.json"]["instantiatedObjects"], json::array())
        << "a box in hand is no longer a loose box";
    EXPECT_TRUE(dump["settingsProblems"].empty()) << dump["settingsProblems"].dump();

    // This run has no steps of its own and the saved boxes are gone, so the nine products can come
    // only from what the first run stored.
    json again = Play(4);
    const json* restored = Find(again, "Shelf 1", "Shelf");
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ((*restored)["products"], json(std::vector<std::string>(9, "BBQ Pringles1")));
    EXPECT_EQ((*restored)["label"], "2.00$");
}

// Of nine products four are placed, which leaves five, and three are taken back: eight in the box
// and one on the rack. The presses end at 5.6 s and 6.4 s, before the box is closed at 6.8 s.
TEST_F(HandsScenarioTest, ProductsTakenBackLeaveTheShelfAndItsCountAndAThrownBoxLeavesTheHands) {
    SavedBox("BBQ Pringles1");
    json steps = PickOpenAndAim();
    Presses(steps, "InteractButton", 4, 5.0);
    Presses(steps, "TakeBackButton", 3, 6.0);
    // At a shelf an open box with products offers placing, a closed one the throw.
    steps.push_back({{"at", 6.8}, {"press", "CloseBoxButton"}});
    steps.push_back({{"at", 7.0}, {"press", "ThrowButton"}});
    json dump = Play(9, steps);

    const json* rack = Find(dump, "Shelf 1", "Shelf");
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ((*rack)["products"], json(std::vector<std::string>(1, "BBQ Pringles1")));
    EXPECT_EQ(dump["settings"][std::string(kRackStem) + "Count"], 1);
    const json* box = Find(dump, "Box(Clone)", "box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ((*box)["products"].size(), 8u);
    EXPECT_EQ((*box)["carried"], false);
    EXPECT_EQ((*box)["open"], false);
    EXPECT_EQ((*Find(dump, "Player"))["carrying"], nullptr);
    EXPECT_LT((*box)["position"]["y"].get<double>(), 0.5) << "the thrown box fell to the floor";
    auto& saved = dump["files"]["gamedata.json"]["instantiatedObjects"];
    // The size is asserted first because the next lines index the array.
    ASSERT_EQ(saved.size(), 1u) << "the thrown box with products is a loose box again";
    EXPECT_EQ(saved[0]["prefabName"], "BBQ Pringles1");
    EXPECT_EQ(saved[0]["quantity"], 8);
}

// The counterpart of the throw above: there eight products left a record, here the last product
// leaves at 6.6 s and the box is thrown empty at 7.5 s.
TEST_F(HandsScenarioTest, AnEmptyBoxThrownLeavesNoRecord) {
    SavedBox("BBQ Pringles1");
    json steps = PickOpenAndAim();
    Presses(steps, "InteractButton", 9, 5.0);
    steps.push_back({{"at", 7.5}, {"press", "ThrowButton"}});
    json dump = Play(9, steps);
    EXPECT_EQ((*Find(dump, "Player"))["carrying"], nullptr);
    EXPECT_EQ(dump["files"]["gamedata.json"]["instantiatedObjects"], json::array());
}

// The three presses must change nothing: the box keeps all nine products, the label shows no
// price, and the count key is not even written as 0.
TEST_F(HandsScenarioTest, AFridgeProductStaysInItsBoxAtARack) {
    SavedBox("Morning Milk");
    json steps = PickOpenAndAim();
    Presses(steps, "InteractButton", 3, 5.0);
    json dump = Play(7, steps);
    const json* rack = Find(dump, "Shelf 1", "Shelf");
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ((*rack)["products"], json::array());
    EXPECT_EQ((*rack)["label"], " 0 $");
    EXPECT_FALSE(dump["settings"].contains(std::string(kRackStem) + "Count"));
    const json* box = Find(dump, "Box(Clone)", "box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ((*box)["products"].size(), 9u);
}

TEST_F(HandsScenarioTest, AnEmptyBoxThrownAtTheBinVanishesAndTheSignOpensTheStore) {
    SavedBox("BBQ Pringles1");
    json steps = PickOpenAndAim();
    Presses(steps, "InteractButton", 9, 5.0);
    // Walk up to the bin (until it stops the player) and let the box drop in.
    steps.push_back({{"at", 7.2}, {"aim", "Trash Bin/Body"}});
    // The two axis steps bracket a walk of half a second, from 7.3 s to 7.8 s. The throw comes
    // only after the player has come to rest.
    steps.push_back({{"at", 7.3}, {"axis", {{"Horizontal", 0}, {"Vertical", 1}}}});
    steps.push_back({{"at", 7.8}, {"axis", {{"Horizontal", 0}, {"Vertical", 0}}}});
    steps.push_back({{"at", 8.3}, {"press", "ThrowButton"}});
    steps.push_back({{"at", 10.0}, {"aim", "Sign"}});
    steps.push_back({{"at", 10.5}, {"press", "InteractButton"}});
    json dump = Play(12, steps);
    // No type is given, so an object of that name and any kind would fail the check.
    EXPECT_EQ(Find(dump, "Box(Clone)"), nullptr) << "the box went into the bin\n" << output;
    EXPECT_EQ(dump["files"]["gamedata.json"]["instantiatedObjects"], json::array());
    const json* sign = Find(dump, "Sign", "board");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ((*sign)["open"], true);
    EXPECT_EQ(dump["settings"]["tutsDone"], 1) << "outside the tutorial the sign leaves it as it is";
    // The HUD as the player sees it: the buttons that show and whether they can be pressed.
    bool sawMoney = false;
    // The flag starts false, so a HUD without a money text fails as well as one with another
    // amount.
    for (auto& e : dump["hud"])
        if (e["name"] == "MoneyText") sawMoney = e.value("text", "") == "100.00$";
    EXPECT_TRUE(sawMoney) << dump["hud"].dump();
}

}  // namespace
