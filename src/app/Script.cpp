#include "app/Script.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/GivenFile.h"
#include "app/Invariants.h"
#include "app/Record.h"
#include "game/Format.h"
#include "game/StoredKeys.h"
#include "game/Tags.h"
#include "platform/application.h"
#include "platform/input.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "player/FirstPersonLook.h"
#include "player/UI_Drag_New.h"
#include "world/InteractableObjects.h"

namespace app {

using namespace engine;
using nlohmann::json;

namespace {
// The keys Parse accepts as actions. A new action needs its name here, a check of its value in
// Parse and a branch in Run; with no branch, Run would do nothing and report success.
const char* const kActions[] = {"press", "axis", "drag", "tap", "aim", "set", "save", "quit"};
// The HUD object that takes look drags.
constexpr const char* kLookSurface = UI_Drag_New::kObjectName;
// How far in front of an aimed-at object the player stands.
constexpr float kAimDistance = 1.4f;
// The largest scenario read: far above any real one (a step is a few dozen bytes).
constexpr uint64_t kLargestScenario = 64ull * 1024 * 1024;

// A whole number that fits an int.
bool IsWhole(const json& v) {
    // Tested first because get<double>() throws on a value that is not a number. The comparison
    // below is by value, so 500.0 counts as whole and 2.5 does not.
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // The bound keeps the cast to int in StoreSetting within range; 3000000000 is whole but is
    // refused here.
    return std::floor(d) == d && std::fabs(d) <= 2147483647.0;
}

// Why a value cannot be stored under a key in the kind the game keeps it, within the kind's
// range (keys::InRange), or "" when it can. Keys the game does not keep take a string as a
// string, a whole number as an int and any other number as a float.
std::string SetProblem(const std::string& key, const json& v) {
    std::optional<keys::Description> d = keys::Describe(key);
    if (!d && !v.is_number() && !v.is_string()) return "the value of \"" + key + "\" must be a number or a string";
    const keys::Kind kind = d ? d->kind : v.is_string() ? keys::Kind::String : IsWhole(v) ? keys::Kind::Int : keys::Kind::Float;
    switch (kind) {
        case keys::Kind::Int:
            if (!IsWhole(v)) return "\"" + key + "\" is a whole number";
            break;
        case keys::Kind::Float:
            if (!v.is_number()) return "\"" + key + "\" is a number";
            break;
        case keys::Kind::String:
            return v.is_string() ? "" : "\"" + key + "\" is a text";
    }
    if (!keys::InRange(kind, v.get<double>()))
        return "\"" + key + "\" = " + v.dump() + " is outside what the game keeps there (" + keys::RangeText(kind) + ")";
    return "";
}

// Stores the value and says whether it is on disk now (a failed write leaves it in play only).
bool StoreSetting(const std::string& key, const json& v) {
    std::optional<keys::Description> d = keys::Describe(key);
    keys::Kind kind = d               ? d->kind
                      : v.is_string() ? keys::Kind::String
                      : IsWhole(v)    ? keys::Kind::Int
                                      : keys::Kind::Float;
    switch (kind) {
        case keys::Kind::Int: {
            int value = static_cast<int>(v.get<double>());
            Settings::SetInt(key, value);
            return Settings::IsSaved(key) && Settings::KindOf(key) == Settings::SettingEntry::Kind::Int &&
                   Settings::GetInt(key) == value;
        }
        case keys::Kind::Float: {
            float value = v.get<float>();
            Settings::SetFloat(key, value);
            return Settings::IsSaved(key) && Settings::KindOf(key) == Settings::SettingEntry::Kind::Float &&
                   Settings::GetFloat(key) == value;
        }
        case keys::Kind::String: {
            std::string value = v.get<std::string>();
            Settings::SetString(key, value);
            return Settings::IsSaved(key) && Settings::KindOf(key) == Settings::SettingEntry::Kind::String &&
                   Settings::GetString(key) == value;
        }
    }
    return false;
}

// Gives for example "step 3 (tap)". The number is the step's place in the scenario text, not its
// place in the sorted queue.
std::string StepLabel(const ScriptStep& s) {
    return "step " + std::to_string(s.number) + " (" + s.action + ")";
}

// An object a tap can land on: one with a collider switched on, or with no collider at all.
bool Tappable(GameObject& go) {
    auto colliders = go.GetComponents<Collider>();
    return colliders.empty() ||
           std::any_of(colliders.begin(), colliders.end(), [](Collider* c) { return c->isActiveAndEnabled(); });
}

// The middle of the near side of the object's collider as seen from `eye` (a little inside it),
// at the height of `centre`; the centre itself when it has no collider or the eye is inside.
Vector3 NearSideOf(GameObject& go, Vector3 eye, Vector3 centre) {
    auto* c = go.GetComponentInChildren<Collider>();
    if (!c) return centre;
    const Bounds b = c->bounds();
    const Vector3 lo = b.min(), hi = b.max();
    constexpr float kInside = 0.05f;
    auto side = [&](float from, float l, float h, float mid) {
        if (h - l <= 2 * kInside) return mid;
        if (from < l) return l + kInside;
        if (from > h) return h - kInside;
        return mid;
    };
    // Only the side facing the eye most squarely; along the other axis the middle.
    const float outX = std::max(lo.x - eye.x, eye.x - hi.x), outZ = std::max(lo.z - eye.z, eye.z - hi.z);
    if (outX <= 0 && outZ <= 0) return centre;
    if (outZ >= outX) return {centre.x, centre.y, side(eye.z, lo.z, hi.z, centre.z)};
    return {side(eye.x, lo.x, hi.x, centre.x), centre.y, centre.z};
}

// Falls back from the first collider's centre to the first mesh renderer's position, then to the
// object's own position, so there is a point for whatever object is given. The last two are
// transform origins, which need not be the visible middle.
Vector3 CentreOf(GameObject& go) {
    if (auto* c = go.GetComponentInChildren<Collider>()) return c->bounds().center;
    if (auto* r = go.GetComponentInChildren<MeshRenderer>()) return r->transform().position();
    return go.transform().position();
}
}  // namespace

GameObject* FindActive(const std::string& name, bool tappable) {
    std::vector<std::string> parts;
    // Splits at each slash: "Panel/CloseButton" gives "Panel" and "CloseButton". At least one part
    // is pushed even for an empty name, which keeps parts.back() below valid.
    for (size_t from = 0;;) {
        size_t slash = name.find('/', from);
        parts.push_back(name.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    for (GameObject* go : AllGameObjects()) {
        if (!go->activeInHierarchy() || go->name != parts.back()) continue;
        const Transform* t = &go->transform();
        bool matches = true;
        // Climbs from the parent upwards. For "A/B/C" the first pass compares the parent with B
        // and the second the grandparent with A; a single part makes no pass. The path may start
        // anywhere in the hierarchy, not just at a root.
        for (size_t i = parts.size() - 1; i-- > 0 && matches;) {
            t = t->parent();
            // A null parent means the hierarchy ended before the path did, which is a mismatch.
            matches = t && t->gameObject().name == parts[i];
        }
        if (!matches) continue;
        // A match that cannot be tapped does not end the search; a later object of the same name
        // may qualify.
        if (!tappable || Tappable(*go)) return go;
    }
    return nullptr;
}

std::optional<Script> Script::Parse(const std::string& text, std::string& error) {
    // Refused before parsing, as every text the game reads: nothing walks a deeper one.
    if (Json::NestingDepth(text) > Json::kDeepestNesting) {
        error = "the scenario is nested deeper than " + std::to_string(Json::kDeepestNesting);
        return std::nullopt;
    }
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "the scenario is not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_array()) {
        error = "the scenario must be a JSON array of steps";
        return std::nullopt;
    }
    Script script;
    int number = 0;
    for (auto& item : doc) {
        ++number;
        std::string where = "step " + std::to_string(number);
        if (!item.is_object()) {
            error = where + ": a step must be an object";
            return std::nullopt;
        }
        if (!item.contains("at") || !item["at"].is_number() || item["at"].get<double>() < 0) {
            error = where + ": \"at\" must be a number of seconds, 0 or more";
            return std::nullopt;
        }
        ScriptStep step;
        step.number = number;
        step.at = item["at"].get<double>();
        for (auto& [key, value] : item.items()) {
            if (key == "at") continue;
            if (key == "within") {
                if (!value.is_number() || value.get<double>() < 0) {
                    error = where + ": \"within\" must be a number of seconds, 0 or more";
                    return std::nullopt;
                }
                step.within = value.get<double>();
                continue;
            }
            if (!step.action.empty()) {
                error = where + ": one action per step (found \"" + step.action + "\" and \"" + key + "\")";
                return std::nullopt;
            }
            if (std::find(std::begin(kActions), std::end(kActions), key) == std::end(kActions)) {
                error = where + ": unknown action \"" + key + "\"";
                return std::nullopt;
            }
            step.action = key;
            step.value = value;
        }
        if (step.action.empty()) {
            error = where + ": no action";
            return std::nullopt;
        }
        auto bad = [&](const std::string& why) {
            error = StepLabel(step) + ": " + why;
            return std::nullopt;
        };
        if ((step.action == "press" || step.action == "tap" || step.action == "aim") && !step.value.is_string())
            return bad("expects an object name");
        if (step.within > 0 && step.action != "press" && step.action != "tap" && step.action != "aim")
            return bad("\"within\" waits for an object: only press, tap and aim take it");
        if (step.action == "axis") {
            if (!step.value.is_object()) return bad("expects {\"Horizontal\": h, \"Vertical\": v}");
            for (auto& [axis, v] : step.value.items())
                if ((axis != "Horizontal" && axis != "Vertical") || !v.is_number())
                    return bad("axis \"" + axis + "\" is not Horizontal or Vertical with a number");
        }
        if (step.action == "drag" && !(step.value.is_array() && step.value.size() == 2 && step.value[0].is_number() &&
                                       step.value[1].is_number()))
            return bad("expects [dx, dy]");
        if (step.action == "set") {
            if (!step.value.is_object()) return bad("expects {\"key\": value}");
            for (auto& [key, v] : step.value.items())
                if (std::string why = SetProblem(key, v); !why.empty()) return bad(why);
        }
        if ((step.action == "quit" || step.action == "save") && !step.value.is_boolean()) return bad("expects true");
        script.steps_.push_back(std::move(step));
    }
    std::stable_sort(script.steps_.begin(), script.steps_.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
    return script;
}

std::optional<Script> Script::Load(const std::string& path, std::string& error) {
    // Only a regular file of a sane size is read, so /dev/zero or a FIFO behind the name never
    // hangs or grows the run.
    std::optional<std::string> text = ReadGivenFile(path, "the scenario", kLargestScenario, error);
    if (!text) return std::nullopt;
    return Parse(*text, error);
}

bool Script::RunDue(double gameTime, std::string& error, bool& quit) {
    // The game clock is a float summed frame by frame: sixty frames of 1/60 s may come to a hair
    // under a second. A step is due once the clock is within a tenth of a millisecond of it.
    constexpr double kDueSlack = 1e-4;
    while (next_ < steps_.size() && steps_[next_].at + held_ <= gameTime + kDueSlack) {
        const ScriptStep& step = steps_[next_];
        bool missing = false;
        if (!Run(step, error, quit, missing)) {
            // A step that waits for its object tries again next frame; the script's clock stands
            // still meanwhile, so the steps after it keep their spacing from it.
            if (missing && gameTime < step.at + held_ + step.within - 1e-9) {
                error.clear();
                waited_ = true;
                return true;
            }
            if (missing && step.within > 0) error += " within " + FormatGeneral(static_cast<float>(step.within)) + " s";
            return false;
        }
        if (waited_) held_ = std::max(held_, gameTime - step.at);
        waited_ = false;
        ++next_;
        if (quit) return true;
    }
    return true;
}

std::string Script::Unreached(double gameTime) const {
    if (finished()) return {};
    const ScriptStep& step = steps_[next_];
    auto seconds = [](double s) { return FormatGeneral(static_cast<float>(std::round(s * 100.0) / 100.0)) + " s"; };
    std::string text = StepLabel(step) + (waited_ ? ": still waiting for its object when the run ended"
                                                  : ": not reached; the run ended first");
    text += ", at " + seconds(gameTime) + " of game time (" + seconds(Clock(gameTime)) +
            " on the scenario's clock, the step is at " + seconds(step.at) + ")";
    if (const size_t after = steps_.size() - next_ - 1; after > 0)
        text += ", and " + std::to_string(after) + (after == 1 ? " step after it" : " steps after it");
    return text;
}

double Script::Clock(double gameTime) const {
    // Pinned to the waiting step's time. Once that step runs, held_ is set so that the subtraction
    // below continues from the same value.
    if (waited_ && next_ < steps_.size()) return steps_[next_].at;
    return gameTime - held_;
}

bool Script::Run(const ScriptStep& step, std::string& error, bool& quit, bool& missing) {
    const std::string& a = step.action;
    if (a == "press") {
        auto name = step.value.get<std::string>();
        GameObject* go = FindActive(name);
        // An active object without a Button counts as missing too, so a step with "within" keeps
        // trying until the found object has one.
        if (!go || !go->GetComponent<Button>()) {
            error = StepLabel(step) + ": no active HUD button named \"" + name + "\"";
            missing = true;
            return false;
        }
        Input::QueuePointer(PointerEventKind::Click, *go);
    } else if (a == "axis") {
        for (auto& [axis, v] : step.value.items()) Input::SetAxis(axis, v.get<float>());
    } else if (a == "drag") {
        GameObject* surface = FindActive(kLookSurface);
        // Not marked as missing, so the step fails at once; Parse allows no wait on a drag.
        if (!surface) {
            error = StepLabel(step) + ": the scene has no active look surface \"" + std::string(kLookSurface) + "\"";
            return false;
        }
        PointerEventData data;
        data.delta = {step.value[0].get<float>(), step.value[1].get<float>()};
        data.position = {Screen::width / 2.0f, Screen::height / 2.0f};
        // Each step is one short drag: the step, then the finger lifts.
        Input::QueuePointer(PointerEventKind::Drag, *surface, data);
        Input::QueuePointer(PointerEventKind::EndDrag, *surface, data);
    } else if (a == "tap") {
        auto name = step.value.get<std::string>();
        GameObject* go = FindActive(name, /*tappable=*/true);
        if (!go) {
            // The second search, without the tap filter, only picks the message: the object is
            // there but cannot be tapped, or it is not there at all. Both cases may wait.
            error = StepLabel(step) + (FindActive(name) ? ": no object named \"" + name + "\" that a tap can land on"
                                                        : ": no active object named \"" + name + "\"");
            missing = true;
            return false;
        }
        Input::QueueWorldTap(*go);
    } else if (a == "aim") {
        std::string why;
        if (!AimPlayerAt(step.value.get<std::string>(), why)) {
            error = StepLabel(step) + ": " + why;
            // Whether the step may wait is read from the start of AimPlayerAt's message, so the
            // wording there and here must change together. A scene without a player does not match
            // and fails at once.
            missing = why.rfind("no active object", 0) == 0;
            return false;
        }
    } else if (a == "set") {
        // A key that could not be stored neither stops the others nor fails the step; it ends up
        // in the warning.
        std::string stored, failed;
        for (auto& [key, v] : step.value.items()) {
            std::string& list = StoreSetting(key, v) ? stored : failed;
            // The leading space joins the list to the word before it, as in "stored
            // PREF_MONEY_COUNT = 500.0, tuts = 1".
            list += (list.empty() ? " " : ", ") + key + " = " + v.dump();
        }
        // A stored value is on disk: the line says what a sudden stop keeps.
        if (!stored.empty()) Debug::Log(StepLabel(step) + ": stored" + stored);
        NoteSettingsWritten();
        if (!failed.empty()) Debug::LogWarning(StepLabel(step) + ": could not store" + failed);
    } else if (a == "save") {
        if (step.value.get<bool>()) {
            // The quit handler without the quit: the game writes its save files and plays on.
            Application::SendQuit();
            Debug::Log(StepLabel(step) + ": saved");
        }
    } else if (a == "quit") {
        if (step.value.get<bool>()) {
            Application::SendQuit();
            // Passed up through RunDue to its caller.
            quit = true;
        }
    }
    // What a scenario does beyond the input goes into a recording of the run as it is.
    if (a == "aim" || a == "set" || a == "save" || a == "quit")
        if (Recorder* recorder = Recorder::Current()) recorder->ScenarioStep(a, step.value);
    // Failed steps returned earlier, so the recorder gets only those carried out, including a save
    // or quit whose value is false.
    return true;
}

bool AimPlayerAt(const std::string& objectName, std::string& error) {
    GameObject* target = FindActive(objectName);
    if (!target) {
        error = "no active object named \"" + objectName + "\"";
        return false;
    }
    GameObject* player = FindWithTag(tags::kPlayer);
    if (!player) {
        error = "the scene has no player";
        return false;
    }
    Camera* camera = player->GetComponentInChildren<Camera>();
    Vector3 aimAt = CentreOf(*target);
    Vector3 body = player->transform().position();
    Vector3 flat{aimAt.x - body.x, 0, aimAt.z - body.z};
    Vector3 dir = flat.sqrMagnitude() > 1e-6f ? flat.normalized() : player->transform().forward();
    Vector3 stand{aimAt.x - dir.x * kAimDistance, body.y, aimAt.z - dir.z * kAimDistance};

    player->transform().SetPosition(stand);
    if (auto* rb = player->GetComponent<Rigidbody>()) rb->MovePosition(stand);
    player->transform().SetEulerAngles({0, std::atan2(dir.x, dir.z) * Mathf::Rad2Deg, 0});
    if (!camera) return true;
    // A shelf level is looked at in the middle of its near side, at the height of its middle: a
    // ray to its centre would enter a deep level through the front of the level above it.
    Vector3 eye = camera->transform().position();
    auto* level = target->GetComponent<InteractableObjects>();
    Vector3 point = level && level->type == enums::Type::Shelf ? NearSideOf(*target, eye, aimAt) : aimAt;
    if (std::hypot(point.x - eye.x, point.z - eye.z) > 1e-4f)
        player->transform().SetEulerAngles({0, std::atan2(point.x - eye.x, point.z - eye.z) * Mathf::Rad2Deg, 0});
    eye = camera->transform().position();
    const float across = std::hypot(point.x - eye.x, point.z - eye.z);
    // Positive pitch looks down; the look itself holds the pitch too, so the next drag goes on
    // from here rather than from where the look last left the camera.
    float pitch = std::atan2(eye.y - point.y, std::max(across, 1e-4f)) * Mathf::Rad2Deg;
    pitch = std::clamp(pitch, -FirstPersonLook::kPitchLimit, FirstPersonLook::kPitchLimit);
    if (auto* look = camera->GetComponent<FirstPersonLook>()) look->verticalRotation = pitch;
    camera->transform().SetLocalEulerAngles({pitch, 0, 0});
    return true;
}

}  // namespace app
