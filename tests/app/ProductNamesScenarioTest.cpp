// The names a player reads: the computer's items, the cart's lines, the price panel and the day's
// summary show each product under its display name, never under the catalogue's key, while the
// scenarios and the stored keys go on using the key.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::PlaySteps;
using testing_support::ReadJson;
using testing_support::TempDir;
using testing_support::WriteText;

// The catalogue's keys whose display name differs, with that name.
std::map<std::string, std::string> RenamedProducts() {
    std::map<std::string, std::string> out;
    const json catalogue = ReadJson(std::string(STORE_DATA_DIR) + "/catalogue.json");
    for (const json& row : catalogue["products"]) {
        const std::string key = row.value("name", ""), shown = row.value("displayName", "");
        if (!shown.empty() && shown != key) out[key] = shown;
    }
    return out;
}

std::vector<std::string> HudTexts(const json& dump) {
    std::vector<std::string> out;
    for (const json& e : dump["hud"])
        if (e.contains("text") && e["text"].is_string()) out.push_back(e["text"].get<std::string>());
    return out;
}

json DayRecord(int day, double sales, const json& products) {
    return {{"day", day},  {"spent", 10},           {"sales", sales},          {"profit", sales - 10},
            {"served", 3}, {"leftTooExpensive", 1}, {"leftNothingOnShelf", 0}, {"leftWaitedTooLong", 0},
            {"level", 1},  {"cash", 100},           {"products", products}};
}

TEST(ProductNamesScenarioTest, NoPanelShowsACatalogueKeyWhereTheProductHasADisplayName) {
    const std::map<std::string, std::string> renamed = RenamedProducts();
    ASSERT_TRUE(renamed.count("BBQ Pringles1")) << "the tutorial product is shown as its display name";
    const std::string chips = renamed.at("BBQ Pringles1");

    struct Case {
        const char* what;
        std::function<void(const TempDir&)> prepare;
        json steps;
        double seconds;
        std::vector<std::string> shows;         // HUD element names that must show the display name
        std::function<void(const json&)> keys;  // where the key goes on
    };
    const json returning = {{"at", 0}, {"set", {{"tutsDone", 1}, {"PREF_MONEY_COUNT", 500}, {"license2", 1}}}};
    const std::vector<Case> cases = {
        {"the computer and its cart",
         [](const TempDir&) {},
         json::array({returning,
                      {{"at", 2.0}, {"aim", "Computer"}},
                      {{"at", 2.5}, {"press", "InteractButton"}},
                      {{"at", 3.0}, {"press", "BBQ Pringles1/Add"}},
                      {{"at", 3.2}, {"press", "Cool Cola Can/Add"}}}),
         4,
         {"Name"},
         [](const json& dump) {
             std::vector<std::string> lines;
             for (const json& o : dump["scene"])
                 if (o.contains("cart"))
                     for (const json& line : o["cart"]["lines"]) lines.push_back(line.value("product", ""));
             EXPECT_EQ(lines, (std::vector<std::string>{"BBQ Pringles1", "Cool Cola Can"})) << "the dump keeps keys";
         }},
        {"the price panel of a stocked rack",
         [](const TempDir& data) {
             WriteText(data.file("gamedata.json"),
                       R"({"instantiatedObjects": [{"prefabName": "BBQ Pringles1", "position": {"x": 0, "y": 0, )"
                       R"("z": 0}, "rotation": {"x": 0, "y": 0, "z": 0, "w": 1}, "quantity": 9}]})");
         },
         json::array({returning,
                      {{"at", 3.0}, {"aim", "Box(Clone)"}},
                      {{"at", 3.5}, {"press", "InteractButton"}},
                      {{"at", 4.0}, {"press", "OpenBoxButton"}},
                      {{"at", 4.5}, {"aim", "Shelf 1"}},
                      {{"at", 5.0}, {"press", "InteractButton"}},
                      {{"at", 6.0}, {"press", "PriceButton"}}}),
         6.5,
         {"ProductNameText"},
         [](const json& dump) {
             EXPECT_TRUE(dump["settings"].contains("BBQ Pringles1PREF_PICKED_PRICE")) << "the price keeps its key";
         }},
        {"the day's summary",
         [](const TempDir& data) {
             const json sold = json::array({{{"name", "BBQ Pringles1"}, {"units", 3}, {"profit", 2.4}},
                                            {{"name", "Cool Cola Can"}, {"units", 2}, {"profit", 0.6}}});
             WriteText(data.file("history.json"),
                       json({{"version", 1}, {"days", json::array({DayRecord(1, 40, sold), DayRecord(2, 60, sold)})}})
                           .dump());
             WriteText(data.file("playerFile.json"),
                       R"({"position": {"x": 0, "y": 0, "z": 0}, "hours": 20, "minutes": 59, "days": 1})");
         },
         json::array({returning, {{"at", 2.5}, {"press", "DayEndButton"}, {"within", 5}}}),
         4,
         {"BestProducts"},
         [](const json& dump) {
             ASSERT_FALSE(dump["history"]["days"].empty());
             EXPECT_EQ(dump["history"]["days"][0]["products"][0]["name"], "BBQ Pringles1") << "history keeps keys";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir data, scratch;
        c.prepare(data);
        std::string output;
        int code = -1;
        const json dump = PlaySteps(c.steps, c.seconds, data.path(), scratch.path(), "", output, code);
        ASSERT_EQ(code, 0) << output;
        for (const std::string& text : HudTexts(dump))
            for (const auto& [key, shown] : renamed)
                EXPECT_EQ(text.find(key), std::string::npos) << "\"" << text << "\" shows the key of " << shown;
        for (const std::string& name : c.shows) {
            bool found = false;
            for (const json& e : dump["hud"])
                if (e.value("name", "") == name && e.value("text", "").find(chips) != std::string::npos) found = true;
            EXPECT_TRUE(found) << name << " shows \"" << chips << "\"";
        }
        c.keys(dump);
    }
}

}  // namespace
