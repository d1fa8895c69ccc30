// The price panel through the game binary: a rack stocked by hand, its price raised with the
// panel's plus button and confirmed, shows the new price on its label and in its stored key.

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

// Scans the scene array from the front and gives the first object whose name and type both match,
// or null. The pointer leads into `dump` itself, so it holds only while the dump lives and its
// scene is left unchanged.
const json* Find(const json& dump, const std::string& name, const char* type) {
    for (auto& o : dump["scene"])
        if (o.value("name", "") == name && o.value("type", "") == type) return &o;
    return nullptr;
}

TEST(PricePanelScenarioTest, APriceRaisedWithPlusShowsOnTheStockedRackAndInItsStoredKey) {
    TempDir data, scratch;
    // A returning player with a box of the product at the drop point.
    WriteText(data.file("gamedata.json"),
              R"({"instantiatedObjects": [{"prefabName": "BBQ Pringles1", "position": {"x": 0, "y": 0, "z": 0},)"
              R"( "rotation": {"x": 0, "y": 0, "z": 0, "w": 1}, "quantity": 9}]})");
    json steps = json::array({testing_support::PastTheTutorialStep(),
                              {{"at", 3.0}, {"aim", "Box(Clone)"}},
                              {{"at", 3.5}, {"press", "InteractButton"}},
                              {{"at", 4.0}, {"press", "OpenBoxButton"}},
                              {{"at", 4.5}, {"aim", "Shelf 1"}}});
    for (int i = 0; i < 3; ++i) steps.push_back({{"at", 5.0 + 0.2 * i}, {"press", "InteractButton"}});
    steps.push_back({{"at", 6.0}, {"press", "PriceButton"}});
    for (int i = 0; i < 3; ++i) steps.push_back({{"at", 6.5 + 0.2 * i}, {"press", "PlusButton"}});
    steps.push_back({{"at", 7.5}, {"press", "OKButton"}});
    WriteText(scratch.file("scenario.json"), steps.dump());

    int code = -1;
    std::string output = RunGame("--seconds 9 --step 0.05 --data-dir " + data.path() + " --dump " +
                                     scratch.file("dump.json") + " --script " + scratch.file("scenario.json"),
                                 code);
    ASSERT_EQ(code, 0) << output;
    json dump = ReadJson(scratch.file("dump.json"));
    ASSERT_TRUE(dump.is_object()) << output;

    const json* rack = Find(dump, "Shelf 1", "Shelf");
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ((*rack)["products"].size(), 3u);
    EXPECT_EQ((*rack)["label"], "2.06$") << "three steps of 0.02 above the catalogue's 2.00";
    ASSERT_TRUE(dump["settings"].contains("BBQ Pringles1PREF_PICKED_PRICE")) << dump["settings"].dump();
    EXPECT_NEAR(dump["settings"]["BBQ Pringles1PREF_PICKED_PRICE"].get<double>(), 2.06, 1e-4);
}

}  // namespace
