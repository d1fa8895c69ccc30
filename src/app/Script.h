#pragma once
// A scenario for the headless runner: timed steps that press HUD buttons, move, look, tap,
// aim at objects, change stored settings, save or quit, as a player would.
//
//   [ {"at": 1.0, "press": "StoreButton"},
//     {"at": 2.0, "axis": {"Horizontal": 0, "Vertical": 1}},
//     {"at": 3.0, "drag": [40, 0]},
//     {"at": 4.0, "aim": "Computer"},
//     {"at": 4.5, "tap": "Cash", "within": 60},
//     {"at": 5.0, "set": {"PREF_MONEY_COUNT": 500.0, "tuts": 1}},
//     {"at": 6.0, "save": true},
//     {"at": 9.0, "quit": true} ]

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/object.h"

namespace app {

struct ScriptStep {
    int number = 0;      // 1-based, as reported in messages
    double at = 0;       // seconds of game time from the start
    std::string action;  // press, axis, drag, tap, aim, set, save, quit
    nlohmann::json value;
    // press, tap and aim: seconds the step may wait for its object to appear. The script's clock
    // stands still while it waits, so the steps after it keep their spacing from it. 0: the
    // object must be there at `at`.
    double within = 0;
};

class Script {
public:
    // Parses a scenario; on failure returns nothing and says why in `error`.
    static std::optional<Script> Parse(const std::string& text, std::string& error);
    static std::optional<Script> Load(const std::string& path, std::string& error);

    // Runs every step due by `gameTime`. Returns false (with `error`) when a step cannot be
    // carried out; sets `quit` after a quit step.
    bool RunDue(double gameTime, std::string& error, bool& quit);
    bool finished() const { return next_ >= steps_.size(); }
    // The first step the run has not carried out, as a mistake of the scenario once the run has
    // ended at `gameTime` ("step 4 (press): not reached; the run ended first, ..."); empty when
    // every step ran.
    std::string Unreached(double gameTime) const;
    // The scenario's own clock at that game time: the game time less the seconds it stood still
    // for steps that waited (and standing at a step that is waiting now). A step with this `at`
    // added to the scenario runs at this moment of the game.
    double Clock(double gameTime) const;
    const std::vector<ScriptStep>& steps() const { return steps_; }

private:
    // `missing` says the step's object is not (yet) there.
    bool Run(const ScriptStep& step, std::string& error, bool& quit, bool& missing);
    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    double held_ = 0;      // seconds the script's clock stood still for steps that waited
    bool waited_ = false;  // the next step has waited for its object
};

// The first active object of that name; a path "Panel/CloseButton" names the object by the end of
// its path: the last part is its name, the parts before it its parent's, its grandparent's, ...
// With `tappable`, only an object a tap can land on (a product laid out on the counter, not the
// same product on a shelf, whose collider is off). Scenarios and the autopilot find by this.
engine::GameObject* FindActive(const std::string& name, bool tappable = false);

// Places and turns the player so its view ray hits the object; false when there is no player.
bool AimPlayerAt(const std::string& objectName, std::string& error);

}  // namespace app
