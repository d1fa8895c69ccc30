#include "app/Record.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/GivenFile.h"
#include "app/Launch.h"
#include "app/Script.h"
#include "engine/InputService.h"
#include "engine/World.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/time.h"

namespace app {

using namespace engine;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {
constexpr int kRecordVersion = 1;
// The largest record read: hours of play at 60 frames a second stay far below it.
constexpr uint64_t kLargestRecord = 512ull * 1024 * 1024;

// Returned by reference so that the constructor and destructor can assign to it. The pointer does
// not own the recorder; the unique_ptr from StartRecording() does.
Recorder*& CurrentRecorder() {
    static Recorder* current = nullptr;
    return current;
}

// These texts are stored in records and PointerKind() reads them back, so renaming one makes older
// records unreadable at that entry.
const char* PointerName(PointerEventKind k) {
    switch (k) {
        case PointerEventKind::Click:
            return "click";
        case PointerEventKind::Down:
            return "down";
        case PointerEventKind::Up:
            return "up";
        case PointerEventKind::Drag:
            return "drag";
        case PointerEventKind::EndDrag:
            return "endDrag";
        case PointerEventKind::Scroll:
            return "scroll";
    }
    return "click";
}

// Goes through PointerName() so that each text is spelled in one place. A kind added to the enum
// must be added to this list too, or its entries are recorded but refused on replay.
std::optional<PointerEventKind> PointerKind(const std::string& s) {
    for (PointerEventKind k : {PointerEventKind::Click, PointerEventKind::Down, PointerEventKind::Up,
                               PointerEventKind::Drag, PointerEventKind::EndDrag, PointerEventKind::Scroll})
        if (s == PointerName(k)) return k;
    return std::nullopt;
}

// Replay::BeforeFrame() compares against these same texts. A kind without a case here gets the
// empty name, which the replay refuses as an unknown call. The call "step" is not here because
// ScenarioStep() writes it without an InputCall.
const char* CallName(InputCall::Kind k) {
    switch (k) {
        case InputCall::Kind::Axis:
            return "axis";
        case InputCall::Kind::Button:
            return "button";
        case InputCall::Kind::MouseButton:
            return "mouseButton";
        case InputCall::Kind::MousePosition:
            return "mousePosition";
        case InputCall::Kind::ScrollDelta:
            return "scrollDelta";
        case InputCall::Kind::Pointer:
            return "pointer";
        case InputCall::Kind::ScreenClick:
            return "screenClick";
        case InputCall::Kind::ScreenDown:
            return "screenDown";
        case InputCall::Kind::ScreenMove:
            return "screenMove";
        case InputCall::Kind::ScreenUp:
            return "screenUp";
        case InputCall::Kind::ScreenScroll:
            return "screenScroll";
        case InputCall::Kind::WorldTap:
            return "worldTap";
    }
    return "";
}

// An object's names from its root down, "Canvas/HUD/InteractButton".
std::string PathOf(const GameObject& go) {
    std::string path = go.name;
    for (const Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    return path;
}

// The object as a record names it: its path and, among the objects of that path in creation
// order, which one it is (a replay creates them in the same order).
ordered_json NameOf(const GameObject& target) {
    // The path alone is not enough, as siblings may share a name. With three objects at
    // "Shelf/Box", the second one gets index 1, since one match is passed before the target is
    // reached.
    const std::string path = PathOf(target);
    int index = 0;
    for (GameObject* go : AllGameObjects()) {
        if (go == &target) break;
        if (go->name == target.name && PathOf(*go) == path) ++index;
    }
    return {{"path", path}, {"index", index}};
}

// The reverse of NameOf(); null when fewer objects of that path exist now than the index needs. It
// must walk the objects in the same order as NameOf() and count by the same test, or a replay hits
// a different object.
GameObject* Find(const json& name) {
    const std::string path = name.value("path", "");
    int index = name.value("index", 0);
    // The last part of the path is the object's own name: "InteractButton" for
    // "Canvas/HUD/InteractButton", or the whole path for a root object. Comparing it first avoids
    // building the full path of every object in the scene.
    const std::string last = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    for (GameObject* go : AllGameObjects()) {
        if (go->name != last || PathOf(*go) != path) continue;
        // Counts down over the matches: with index 1 the first match sees 1 and leaves 0, and the
        // second sees 0 and is returned.
        if (index-- == 0) return go;
    }
    return nullptr;
}

json Pair(Vector2 v) {
    return json::array({v.x, v.y});
}

// The finite test comes after the conversion because a number that fits a double, such as 1e300,
// can be too large for a float.
bool ReadPair(const json& v, Vector2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

// Stamps the call with the frame count at the moment it is made, which is the number of the frame
// it comes before. The members written for each kind are the ones BeforeFrame() reads back, by the
// same names.
ordered_json Describe(const InputCall& c) {
    ordered_json e;
    e["frame"] = World::Current() ? World::Current()->frame() : 0;
    e["call"] = CallName(c.kind);
    switch (c.kind) {
        case InputCall::Kind::Axis:
            e["name"] = std::string(c.name);
            e["value"] = c.value;
            break;
        case InputCall::Kind::Button:
            e["name"] = std::string(c.name);
            e["pressed"] = c.pressed;
            break;
        case InputCall::Kind::MouseButton:
            e["button"] = c.button;
            e["pressed"] = c.pressed;
            break;
        case InputCall::Kind::MousePosition:
            e["point"] = Pair(c.point);
            break;
        case InputCall::Kind::ScrollDelta:
            e["delta"] = Pair(c.delta);
            break;
        case InputCall::Kind::Pointer:
            e["kind"] = PointerName(c.pointer);
            e["target"] = c.target ? NameOf(*c.target) : ordered_json();
            e["position"] = Pair(c.data.position);
            e["delta"] = Pair(c.data.delta);
            e["button"] = c.data.button;
            e["pointerId"] = c.data.pointerId;
            break;
        case InputCall::Kind::ScreenClick:
        case InputCall::Kind::ScreenDown:
        case InputCall::Kind::ScreenUp:
            e["point"] = Pair(c.point);
            e["button"] = c.button;
            break;
        case InputCall::Kind::ScreenMove:
            e["point"] = Pair(c.point);
            break;
        case InputCall::Kind::ScreenScroll:
            e["point"] = Pair(c.point);
            e["delta"] = Pair(c.delta);
            break;
        case InputCall::Kind::WorldTap:
            e["target"] = c.target ? NameOf(*c.target) : ordered_json();
            break;
    }
    return e;
}

std::string Damaged(const std::string& path, const std::string& why) {
    return "the record " + path + " is damaged: " + why;
}
}  // namespace

// ---- recording ----

Recorder::Recorder(std::string path, const RunOptions& options, const std::string& launch) : path_(std::move(path)) {
    header_["cornershopRecord"] = kRecordVersion;
    header_["seed"] = options.seed;
    header_["scene"] = options.scene;
    header_["launch"] = launch;
    header_["rewardedAds"] = options.rewardedAds;
    header_["forcedAds"] = options.forcedAds;
    header_["inputDevice"] = Input::lastDevice() == InputDevice::Pad            ? "pad"
                             : Input::lastDevice() == InputDevice::KeysAndMouse ? "keys"
                                                                                : "touch";
    header_["sdk"] = options.sdkFile;
    header_["device"] = options.device;
    header_["screen"] = {Screen::width, Screen::height};
    CurrentRecorder() = this;
    SetInputObserver([this](const InputCall& call) { Observe(call); });
}

void Recorder::Observe(const InputCall& call) {
    // A front end sets the axes, buttons and mouse every frame whether they moved or not; only
    // a change does anything (game code never sets the input), so only changes are kept.
    switch (call.kind) {
        case InputCall::Kind::Axis: {
            // try_emplace reports whether the name is new, so the first value is kept even when it
            // is 0. An axis given 0, 0, 1, 1, 0 over frames 0 to 4 leaves three entries: 0 at
            // frame 0, 1 at frame 2 and 0 at frame 4.
            auto [it, made] = axes_.try_emplace(std::string(call.name), call.value);
            if (!made && it->second == call.value) return;
            it->second = call.value;
            break;
        }
        case InputCall::Kind::Button: {
            auto [it, made] = buttons_.try_emplace(std::string(call.name), call.pressed);
            if (!made && it->second == call.pressed) return;
            it->second = call.pressed;
            break;
        }
        case InputCall::Kind::MouseButton: {
            auto [it, made] = mouseButtons_.try_emplace(call.button, call.pressed);
            if (!made && it->second == call.pressed) return;
            it->second = call.pressed;
            break;
        }
        case InputCall::Kind::MousePosition:
            // Without the flag, a first position equal to the initial value of mouse_ would be
            // taken for no change and lost.
            if (mouseKnown_ && mouse_.x == call.point.x && mouse_.y == call.point.y) return;
            mouseKnown_ = true;
            mouse_ = call.point;
            break;
        // Scroll deltas, pointer events, screen presses and world taps are events, not states: two
        // equal ones in a row are two happenings, so they are kept without comparing.
        default:
            break;
    }
    input_.push_back(Describe(call));
}

// Nothing is written here; input not saved by Write() before this point is gone. The test keeps an
// older recorder, destroyed late, from cutting off the one that replaced it.
Recorder::~Recorder() {
    if (CurrentRecorder() == this) {
        CurrentRecorder() = nullptr;
        SetInputObserver({});
    }
}

Recorder* Recorder::Current() {
    return CurrentRecorder();
}

// The position in the list is the frame number: a replay takes steps_[n] for the world's frame n.
// It therefore has to be called exactly once for each frame, starting with frame 0.
void Recorder::BeforeFrame(float step) {
    steps_.push_back(step);
}

// Goes into the same list as the input calls, so a step and a call before the same frame are
// replayed in the order they happened. The entry holds the action as a one-member object, such as
// {"aim": ...}, which the replay hands to the script parser.
void Recorder::ScenarioStep(const std::string& action, const json& value) {
    ordered_json e;
    e["frame"] = World::Current() ? World::Current()->frame() : 0;
    e["call"] = "step";
    e["step"] = {{action, value}};
    input_.push_back(std::move(e));
}

// Changes nothing in the recorder, so it can be called again after a failure. The steps are floats
// widened to doubles in the JSON, and reading them back gives the very same floats, which a replay
// needs to arrive at the same state.
bool Recorder::Write(std::string& error) const {
    ordered_json doc = header_;
    doc["steps"] = steps_;
    doc["input"] = input_;
    // Written whole beside the target and renamed over it, so a stop halfway leaves no half record.
    const std::string temporary = path_ + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << doc.dump() << '\n';
        // Closed before the test because buffered data may reach the disk only now; a full disk
        // would otherwise go unnoticed and the cut file would be renamed into place.
        out.close();
        if (!out) {
            error = "could not write the record to " + path_;
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path_.c_str()) != 0) {
        error = "could not write the record to " + path_;
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// ---- replaying ----

std::optional<Replay> Replay::Load(const std::string& path, std::string& error) {
    std::optional<std::string> text = ReadGivenFile(path, "the record", kLargestRecord, error);
    if (!text) return std::nullopt;
    json doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        error = Damaged(path, "it is not valid JSON (cut short?)");
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("cornershopRecord")) {
        error = "the file " + path + " is not a record of the game (made by --record)";
        return std::nullopt;
    }
    if (doc["cornershopRecord"] != kRecordVersion) {
        error = "the record " + path + " is of another version (" + doc["cornershopRecord"].dump() + ")";
        return std::nullopt;
    }
    Replay r;
    for (const char* member : {"scene", "launch", "rewardedAds", "sdk", "device"})
        if (!doc.contains(member) || !doc[member].is_string()) {
            error = Damaged(path, std::string("\"") + member + "\" is not a text");
            return std::nullopt;
        }
    if (!doc.contains("seed") || !doc["seed"].is_number_unsigned()) {
        error = Damaged(path, "\"seed\" is not a whole number");
        return std::nullopt;
    }
    Vector2 screen;
    if (!doc.contains("screen") || !ReadPair(doc["screen"], screen) || screen.x < 1 || screen.y < 1) {
        error = Damaged(path, "\"screen\" is not [width, height]");
        return std::nullopt;
    }
    r.width_ = static_cast<int>(screen.x);
    r.height_ = static_cast<int>(screen.y);
    if (!doc.contains("steps") || !doc["steps"].is_array()) {
        error = Damaged(path, "\"steps\" is not a list of frame steps");
        return std::nullopt;
    }
    for (const json& s : doc["steps"]) {
        // The steps a front end runs: above 0, at most the engine's longest frame.
        if (!s.is_number() || !(s.get<double>() > 0) || s.get<double>() > 1.0) {
            error = Damaged(path, "frame " + std::to_string(r.steps_.size()) + " has no step of 0 to 1 s");
            return std::nullopt;
        }
        r.steps_.push_back(s.get<float>());
    }
    if (!doc.contains("input") || !doc["input"].is_array()) {
        error = Damaged(path, "\"input\" is not a list");
        return std::nullopt;
    }
    uint64_t previous = 0;
    for (size_t i = 0; i < doc["input"].size(); ++i) {
        const json& e = doc["input"][i];
        const std::string where = "input " + std::to_string(i + 1);
        if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_unsigned() || !e.contains("call") ||
            !e["call"].is_string()) {
            error = Damaged(path, where + " has no frame and call");
            return std::nullopt;
        }
        const uint64_t frame = e["frame"].get<uint64_t>();
        // Input after the last frame is the run's end (its quit step).
        if (frame < previous || frame > r.steps_.size()) {
            error = Damaged(path, where + " is out of order or after the last frame");
            return std::nullopt;
        }
        previous = frame;
    }
    r.header_ = doc;
    r.header_.erase("steps");
    r.header_.erase("input");
    r.input_ = std::move(doc["input"]);
    return r;
}

RunOptions Replay::Options(const RunOptions& given) const {
    RunOptions o = given;
    o.seed = header_["seed"].get<uint64_t>();
    o.scene = header_["scene"].get<std::string>();
    o.launch = header_["launch"].get<std::string>();
    o.rewardedAds = header_["rewardedAds"].get<std::string>();
    // Records made before the run's choice of forced ads was kept leave it to the stored one.
    if (header_.contains("forcedAds") && header_["forcedAds"].is_string())
        o.forcedAds = header_["forcedAds"].get<std::string>();
    if (header_.contains("inputDevice") && header_["inputDevice"].is_string())
        o.inputDevice = header_["inputDevice"].get<std::string>();
    o.sdkFile = header_["sdk"].get<std::string>();
    o.device = header_["device"].get<std::string>();
    o.script.clear();
    o.seconds = -1;
    return o;
}

// Expects an empty `error` on entry, since any text in it ends the call after the first entry. On
// failure the index stays at the entry that failed, and the entries before it have already been
// given.
bool Replay::BeforeFrame(uint64_t frame, float& step, bool& quit, std::string& error) {
    // Past the last recorded frame there is no step, so 0 is given; ReplayFrame() runs no frame
    // with it.
    step = frame < steps_.size() ? steps_[frame] : 0.0f;
    for (; next_ < input_.size() && input_[next_]["frame"].get<uint64_t>() <= frame; ++next_) {
        const json& e = input_[next_];
        const std::string call = e["call"].get<std::string>();
        const std::string where = "replay, frame " + std::to_string(frame) + " (" + call + ")";
        // Reports a bad pair through `error` and still returns a value, so callers must look at
        // `error` before using the point.
        auto point = [&](const char* member) {
            Vector2 v;
            if (!e.contains(member) || !ReadPair(e[member], v)) error = where + ": \"" + member + "\" is not [x, y]";
            return v;
        };
        // A missing object means the replay has left the recorded course. Going on without the
        // press would only move it further away, so the replay stops here.
        auto target = [&]() -> GameObject* {
            GameObject* go = e.contains("target") && e["target"].is_object() ? Find(e["target"]) : nullptr;
            if (!go)
                error = where + ": no object " +
                        (e.contains("target") ? e["target"].value("path", std::string("?")) : std::string("?")) +
                        " to take it: the game went another way than when it was recorded";
            return go;
        };
        if (call == "axis") {
            Input::SetAxis(e.value("name", ""), e.value("value", 0.0f));
        } else if (call == "button") {
            Input::SetButton(e.value("name", ""), e.value("pressed", false));
        } else if (call == "mouseButton") {
            Input::SetMouseButton(e.value("button", 0), e.value("pressed", false));
        } else if (call == "mousePosition") {
            Vector2 p = point("point");
            if (error.empty()) Input::SetMousePosition(p);
        } else if (call == "scrollDelta") {
            Vector2 d = point("delta");
            if (error.empty()) Input::SetMouseScrollDelta(d);
        } else if (call == "pointer") {
            auto kind = PointerKind(e.value("kind", ""));
            if (!kind) {
                error = where + ": unknown pointer event \"" + e.value("kind", "") + "\"";
                return false;
            }
            PointerEventData data;
            data.position = point("position");
            data.delta = point("delta");
            data.button = e.value("button", 0);
            data.pointerId = e.value("pointerId", -1);
            // The target is looked up only when both pairs were good, so that the first error is
            // the one reported.
            GameObject* go = error.empty() ? target() : nullptr;
            if (go) Input::QueuePointer(*kind, *go, data);
        } else if (call == "screenClick" || call == "screenDown" || call == "screenUp" || call == "screenMove") {
            Vector2 p = point("point");
            // Leaves before queueing, so a damaged point never reaches the game as a press.
            if (!error.empty()) return false;
            const int button = e.value("button", 0);
            if (call == "screenClick") Input::QueueScreenClick(p, button);
            if (call == "screenDown") Input::QueueScreenPointerDown(p, button);
            if (call == "screenUp") Input::QueueScreenPointerUp(p, button);
            if (call == "screenMove") Input::QueueScreenPointerMove(p);
        } else if (call == "screenScroll") {
            Vector2 p = point("point"), d = point("delta");
            if (error.empty()) Input::QueueScreenScroll(p, d);
        } else if (call == "worldTap") {
            if (GameObject* go = target()) Input::QueueWorldTap(*go);
        } else if (call == "step") {
            // A scenario's placement or stored-settings step, run as the scenario ran it.
            json one = json::array({e.value("step", json::object())});
            // Due at time 0 and run with time 0, the step takes effect at once. A recorded {"aim":
            // ...} becomes a script of one step, [{"aim": ..., "at": 0}], whatever time the
            // scenario first ran it. A quit step sets `quit` through RunDue(), and the remaining
            // entries of this frame are still given.
            one[0]["at"] = 0;
            std::string why;
            std::optional<Script> step1 = Script::Parse(one.dump(), why);
            if (!step1 || !step1->RunDue(0, why, quit)) {
                error = where + ": " + why;
                return false;
            }
        } else {
            error = where + ": unknown call";
            return false;
        }
        if (!error.empty()) return false;
    }
    return true;
}

// ---- the runners' calls ----

bool OpenReplay(const RunOptions& given, std::optional<Replay>& replay, RunOptions& options) {
    // Without --replay the result is true with `replay` left as it was, so callers must test
    // `replay` itself to know whether one is running.
    options = given;
    if (given.replay.empty()) return true;
    std::string error;
    replay = Replay::Load(given.replay, error);
    if (!replay) {
        std::fprintf(stderr, "cornershop: %s\n", error.c_str());
        return false;
    }
    options = replay->Options(given);
    // Recorded screen points are in pixels of the recorded size. Call this before StartRecording()
    // when a replay is itself recorded, as the recorder copies the screen size into its header.
    Screen::width = replay->screenWidth();
    Screen::height = replay->screenHeight();
    return true;
}

std::unique_ptr<Recorder> StartRecording(const RunOptions& options, bool fullLaunch) {
    if (options.record.empty()) return nullptr;
    // Found out now, not after a whole session: the file can be written where it is asked for.
    const std::string probe = options.record + ".partial";
    {
        // Tries the same temporary name that Write() uses, so a record already standing at the
        // target is not touched by the test.
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::fprintf(stderr, "cornershop: cannot write the record to %s\n", options.record.c_str());
            return nullptr;
        }
    }
    std::remove(probe.c_str());
    // The header gets the launch that really takes place, from `fullLaunch`, and not the text in
    // the options.
    return std::make_unique<Recorder>(options.record, options, fullLaunch ? kFullLaunch : kQuickLaunch);
}

bool ReplayFrame(Replay& replay, float& step, bool& quit, int& exitCode) {
    World* world = World::Current();
    // With 3 recorded steps, frames 0, 1 and 2 return true. At frame 3 the trailing input is still
    // given before the result turns false, which is why this test lets the frame equal to the
    // count through. Reaching the end leaves `exitCode` alone.
    if (!world || world->frame() > replay.frames()) return false;
    std::string error;
    if (!replay.BeforeFrame(world->frame(), step, quit, error)) {
        std::fprintf(stderr, "cornershop: %s\n", error.c_str());
        exitCode = 3;
        return false;
    }
    // The input recorded after the last frame (a quit) has been given; no frame follows it.
    return world->frame() < replay.frames();
}

void FinishRecording(const Recorder& recorder, int& exitCode) {
    std::string error;
    if (recorder.Write(error)) return;
    std::fprintf(stderr, "cornershop: %s\n", error.c_str());
    // An earlier failure keeps its code: a run stopped by a broken invariant still exits with 7,
    // and only a 0 becomes 4.
    if (exitCode == 0) exitCode = 4;
}

}  // namespace app
