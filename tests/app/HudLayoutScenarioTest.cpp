// The HUD's layout through the game binary, headless, on four screens (the desktop's two, a
// phone's and a tablet's): every panel and state is opened as a player opens it, and the dump's
// rectangles must show no button over another button or over another element's text, nothing
// off the screen, the world's controls hidden while a panel is open, and the notices off the
// panels and the waiting strip.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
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

const std::string kTutorialScript = std::string(STORE_SOURCE_DIR) + "/tests/app/tutorial.json";

struct Screen {
    int width, height;
};
constexpr std::array<Screen, 4> kScreens{{{1280, 720}, {1920, 1080}, {2340, 1080}, {2048, 1536}}};

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
};

Box BoxOf(const json& r) {
    return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

std::optional<Box> Overlap(const Box& a, const Box& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Edges that touch are not an overlap.
    if (x1 - x0 <= 0.5f || y1 - y0 <= 0.5f) return std::nullopt;
    return Box{x0, y0, x1 - x0, y1 - y0};
}

bool Inside(const Box& a, const Box& b) {
    return a.x >= b.x - 0.5f && a.y >= b.y - 0.5f && a.x + a.w <= b.x + b.w + 0.5f && a.y + a.h <= b.y + b.h + 0.5f;
}

struct Element {
    std::string path, name;
    Box box;  // what shows: a scroll view's item only inside its viewport
    bool button = false, text = false, modal = false;
    std::optional<bool> reachable;
};

std::string Describe(const Element& e) {
    return e.path + " [" + std::to_string(int(e.box.x)) + ", " + std::to_string(int(e.box.y)) + ", " +
           std::to_string(int(e.box.w)) + ", " + std::to_string(int(e.box.h)) + "]";
}

bool Within(const Element& outer, const Element& inner) {
    return inner.path.rfind(outer.path + "/", 0) == 0;
}

// The world's controls: never shown while a panel is open.
const char* const kWorldControls[] = {"InteractButton", "ThrowButton",    "LeaveButton",     "OpenBoxButton",
                                      "CloseBoxButton", "TakeBackButton", "FurnitureButton", "PriceButton",
                                      "RotateLeft",     "Release",        "RotateRight",     "Joystick"};
// The notices: kept off the panels, the waiting strip and each other.
const char* const kNotices[] = {"Information",           "BoxNotification",           "FurnitureNotification",
                                "AdsCounter",            "TutorialBox",               "Rewarded Ad Not Available(Clone)",
                                "Saving Failed Notice(Clone)", "Internet Not Available(Clone)"};

bool Named(const Element& e, const char* const* begin, const char* const* end) {
    return std::find(begin, end, e.name) != end;
}

// What is wrong with the layout in this dump, one line per fault.
std::vector<std::string> LayoutFaults(const json& dump, Screen screen) {
    std::vector<Element> shown;
    for (const json& e : dump["hud"]) {
        Element el;
        el.path = e["path"];
        el.name = e["name"];
        el.box = BoxOf(e.contains("clip") ? e["clip"] : e["rect"]);
        if (el.box.w <= 0.5f || el.box.h <= 0.5f) continue;  // nothing to see
        el.button = e.contains("interactable");
        el.text = !el.button && e.contains("text") &&
                  e["text"].get<std::string>().find_first_not_of(' ') != std::string::npos;
        el.modal = e.value("modal", false);
        if (e.contains("reachable")) el.reachable = e["reachable"].get<bool>();
        shown.push_back(std::move(el));
    }
    std::vector<std::string> faults;
    const Box whole{0, 0, float(screen.width), float(screen.height)};
    std::vector<const Element*> panels;
    for (const Element& e : shown) {
        if (!Inside(e.box, whole)) faults.push_back("off the screen: " + Describe(e));
        if (e.modal) panels.push_back(&e);
    }
    // A panel covers what it is drawn over: a pair of which one is under an open panel and the
    // other in or above it does not count, nor two under it where the panel hides them.
    auto covered = [&](const Element& a, const Element& b, const Box& o) {
        if (a.reachable != b.reachable) return true;
        if (a.reachable == false)
            return std::any_of(panels.begin(), panels.end(), [&](const Element* p) { return Inside(o, p->box); });
        return false;
    };
    for (size_t i = 0; i < shown.size(); ++i) {
        const Element& a = shown[i];
        if (!a.button) continue;
        for (size_t j = 0; j < shown.size(); ++j) {
            const Element& b = shown[j];
            if (j == i || !(b.text || (b.button && j > i)) || Within(a, b) || Within(b, a)) continue;
            if (auto o = Overlap(a.box, b.box); o && !covered(a, b, *o))
                faults.push_back("button " + Describe(a) + " over " + (b.button ? "button " : "text ") + Describe(b));
        }
    }
    if (!panels.empty())
        for (const Element& e : shown)
            if (Named(e, std::begin(kWorldControls), std::end(kWorldControls)))
                faults.push_back("shown while a panel is open: " + Describe(e));
    // A notice with a canvas of its own (the ad layer's, the one of a failed save) shows its panel.
    auto seen = [&](const Element& n) {
        for (const Element& part : shown)
            if (part.path == n.path + "/Panel") return part.box;
        return n.box;
    };
    for (const Element& n : shown) {
        if (!Named(n, std::begin(kNotices), std::end(kNotices))) continue;
        const Box box = seen(n);
        for (const Element& o : shown) {
            const bool strip = o.path.find("WaitingOrders/") != std::string::npos;
            const bool notice = Named(o, std::begin(kNotices), std::end(kNotices));
            if (&o == &n || !(o.modal || strip || notice) || Within(n, o) || Within(o, n)) continue;
            if (n.reachable == false && o.reachable == true) continue;  // under the panel
            if (o.path.rfind(n.path + "/", 0) == 0) continue;  // its own panel and text
            if (Overlap(box, notice ? seen(o) : o.box)) faults.push_back("notice " + Describe(n) + " on " + Describe(o));
        }
    }
    return faults;
}

json Normal() {
    return json::array({{{"at", 0}, {"set", {{"tutsDone", 1}}}}});
}

json Then(json steps, const json& more) {
    for (const json& s : more) steps.push_back(s);
    return steps;
}

// The tutorial's scenario up to (not including) the first step that presses or aims at `name`.
json TutorialUntil(const std::string& name) {
    std::ifstream in(kTutorialScript);
    json all = json::parse(in);
    json steps = json::array();
    for (const json& s : all) {
        if (s.value("press", "") == name || s.value("aim", "") == name || s.contains("quit")) break;
        steps.push_back(s);
    }
    return steps;
}

// A customer at the counter with one product to scan (the seed picks one who pays as asked).
json AtTheCounter() {
    json set = {{"tutsDone", 1}};
    for (const char* shelf : {"Shelf 1(-5.50, 0.30, 1.50)", "Shelf 2(-5.50, 0.80, 1.50)", "Shelf 3(-5.50, 1.30, 1.50)"}) {
        set[std::string(shelf) + "product"] = "BBQ Pringles1";
        set[std::string(shelf) + "Count"] = 9;
    }
    return json::array({{{"at", 0}, {"set", set}},
                        {{"at", 3}, {"aim", "Sign"}},
                        {{"at", 3.3}, {"press", "InteractButton"}},
                        {{"at", 4}, {"aim", "Counter"}},
                        {{"at", 4.3}, {"press", "InteractButton"}},
                        {{"at", 5}, {"tap", "BBQ Pringles1"}, {"within", 400}}});
}

struct State {
    const char* name;
    json steps;
    int seed = 11;
    bool paused = false;  // the game's time stands still: the run ends by its length, not a quit step
    std::vector<const char*> expected;  // shown in this state, or the state was not reached
    const char* arguments = "";         // more for the run (how its rewarded ads end)
};

std::vector<State> States() {
    std::vector<State> out;
    out.push_back({"plain", Normal(), 11, false, {"PauseButton", "MoneyPanel"}});
    for (int tab = 0; tab < 4; ++tab)
        out.push_back({"computer", Then(Normal(), json::array({{{"at", 3}, {"aim", "Computer"}},
                                                               {{"at", 3.3}, {"press", "InteractButton"}},
                                                               {{"at", 3.6}, {"press", "Tab " + std::to_string(tab)}}})),
                       11, false, {"ComputerPanel"}});
    out.push_back({"computer cart", Then(Normal(), json::array({{{"at", 3}, {"aim", "Computer"}},
                                                                {{"at", 3.3}, {"press", "InteractButton"}},
                                                                {{"at", 3.6}, {"press", "Add"}},
                                                                {{"at", 4.4}, {"press", "OrderButton"}}})),
                   11, false, {"ComputerPanel", "CartList"}});
    out.push_back({"pause", Then(Normal(), json::array({{{"at", 2}, {"press", "PauseButton"}, {"within", 5}}})), 11, true,
                   {"ResumeButton"}});
    out.push_back({"pause settings",
                   Then(Normal(), json::array({{{"at", 2}, {"press", "PauseButton"}, {"within", 5}},
                                               {{"at", 2}, {"press", "SettingsButton"}, {"within", 5}}})),
                   11, true, {"MusicVolumeSlider"}});
    out.push_back({"pause saves",
                   Then(Normal(), json::array({{{"at", 2}, {"press", "PauseButton"}, {"within", 5}},
                                               {{"at", 2}, {"press", "SavesButton"}, {"within", 5}}})),
                   11, true, {"SaveNowButton"}});
    out.push_back({"day end", Then(Normal(), json::array({{{"at", 1}, {"press", "DayEndButton"}, {"within", 900}}})), 11,
                   false, {"DayEndPanel"}});
    out.push_back({"hiring",
                   json::array({{{"at", 0}, {"set", {{"tutsDone", 1}, {"_service1", 1}, {"_level", 6}}}},
                                {{"at", 1}, {"aim", "Cashier Waiting"}},
                                // Waits for the panel, then looks back at the candidate.
                                {{"at", 2}, {"aim", "HireButton"}, {"within", 60}},
                                {{"at", 2}, {"aim", "Cashier Waiting"}}}),
                   11, false, {"HiringPanel"}});
    out.push_back({"tutorial price", TutorialUntil("PlusButton"), 11, false, {"PricePanel", "TutorialBox"}});
    out.push_back({"tutorial change", TutorialUntil("Denomination 50c"), 11, false, {"CashChangePanel"}});
    out.push_back({"tutorial computer", TutorialUntil("BuyButton"), 11, false, {"ComputerPanel"}});
    out.push_back({"tutorial after the order", TutorialUntil("EnergyButton"), 11, false, {"TutorialBox"}});
    out.push_back({"waiting widget", Then(Normal(), json::array({{{"at", 3}, {"aim", "Computer"}},
                                                                 {{"at", 3.3}, {"press", "InteractButton"}},
                                                                 {{"at", 3.6}, {"press", "Add"}},
                                                                 {{"at", 4.4}, {"press", "OrderButton"}},
                                                                 {{"at", 4.8}, {"press", "ComputerPanel/CloseButton"}}})),
                   11, false, {"EnergyButton", "AdButton", "TimeText"}});
    out.push_back({"cash", Then(AtTheCounter(), json::array({{{"at", 7}, {"tap", "Cash"}, {"within", 3}}})), 15, false,
                   {"CashChangePanel"}});
    out.push_back({"card", Then(AtTheCounter(), json::array({{{"at", 7}, {"tap", "Card"}, {"within", 3}}})), 1, false,
                   {"CardPanel"}});
    // A rewarded offer pressed on the computer with no ad to show: the notice stands in the
    // objective's place, clear of the panel.
    out.push_back({"no ad to watch", Then(Normal(), json::array({{{"at", 3}, {"aim", "Computer"}},
                                                                  {{"at", 3.3}, {"press", "InteractButton"}},
                                                                  {{"at", 3.6}, {"press", "Tab 3"}},
                                                                  {{"at", 4.0}, {"press", "CashRewardButton"}}})),
                   11, false, {"ComputerPanel", "Rewarded Ad Not Available(Clone)"}, " --rewarded-ads none"});
    out.push_back({"ad countdown", Then(Normal(), json::array({{{"at", 118}, {"aim", "Sign"}}})), 11, false,
                   {"AdsCounter", "Information"}});
    return out;
}

class HudLayoutScenarioTest : public ::testing::TestWithParam<size_t> {};

TEST_P(HudLayoutScenarioTest, NoButtonCoversAnotherOrATextAndNothingLeavesTheScreen) {
    const State state = States()[GetParam()];
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(std::string(state.name) + " at " + std::to_string(screen.width) + " x " +
                     std::to_string(screen.height));
        TempDir data, scratch;
        json steps = state.steps;
        double last = 0;
        for (const json& s : steps) last = std::max(last, s["at"].get<double>());
        if (!state.paused) steps.push_back({{"at", last + 0.6}, {"quit", true}});
        WriteText(scratch.file("scenario.json"), steps.dump());
        int code = -1;
        const std::string output = RunGame(
            "--width " + std::to_string(screen.width) + " --height " + std::to_string(screen.height) + " --seconds " +
                (state.paused ? "4" : "3000") + " --step 0.05 --seed " + std::to_string(state.seed) + " --data-dir " +
                data.path() + " --script " + scratch.file("scenario.json") + " --dump " + scratch.file("dump.json") +
                state.arguments,
            code);
        ASSERT_EQ(code, 0) << output;
        const json dump = ReadJson(scratch.file("dump.json"));
        ASSERT_TRUE(dump.is_object()) << output;
        for (const char* name : state.expected) {
            bool found = false;
            for (const json& e : dump["hud"]) found = found || e["name"] == name;
            EXPECT_TRUE(found) << name << " is shown";
        }
        const std::vector<std::string> faults = LayoutFaults(dump, screen);
        std::string all;
        for (const std::string& f : faults) all += "  " + f + "\n";
        EXPECT_TRUE(faults.empty()) << all;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPanelAndState, HudLayoutScenarioTest, ::testing::Range<size_t>(0, States().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = States()[info.param].name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name + "_" + std::to_string(info.param);
                         });

// The rules themselves: a small dump with a button over another's text, an element off the
// screen and a hand button under an open panel gives one fault each.
TEST(HudLayoutRulesTest, FaultsAreFoundInAHandMadeDump) {
    const json dump = {{"hud", json::array({
                                   {{"name", "A"}, {"path", "HUD/A"}, {"rect", {10, 10, 100, 50}}, {"interactable", true}, {"reachable", true}},
                                   {{"name", "Label"}, {"path", "HUD/A/Label"}, {"rect", {10, 10, 100, 50}}, {"text", "a"}, {"reachable", true}},
                                   {{"name", "T"}, {"path", "HUD/T"}, {"rect", {80, 20, 100, 30}}, {"text", "t"}, {"reachable", true}},
                                   {{"name", "Off"}, {"path", "HUD/Off"}, {"rect", {1250, 10, 100, 30}}, {"reachable", true}},
                               })}};
    EXPECT_EQ(LayoutFaults(dump, {1280, 720}).size(), 2u);
    json panel = dump;
    panel["hud"].push_back({{"name", "P"}, {"path", "HUD/P"}, {"rect", {400, 100, 400, 400}}, {"modal", true}, {"reachable", true}});
    panel["hud"].push_back({{"name", "InteractButton"}, {"path", "HUD/WorldButtons/InteractButton"}, {"rect", {1000, 500, 100, 100}},
                            {"interactable", true}, {"reachable", false}});
    EXPECT_EQ(LayoutFaults(panel, {1280, 720}).size(), 3u);
}

}  // namespace
