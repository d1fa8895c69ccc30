#include "app/Dump.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "game/StoredKeys.h"
#include "game/Tags.h"
#include "platform/fields.h"
#include "platform/files.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/settings.h"

namespace app {

using namespace engine;
using nlohmann::ordered_json;

namespace {

ordered_json Vec(Vector3 v) {
    return ordered_json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

// Stored keys the game does not keep, or keeps in another kind than they hold.
ordered_json SettingsProblems() {
    ordered_json out = ordered_json::array();
    for (auto& e : Settings::All()) {
        std::optional<keys::Description> d = keys::Describe(e.key);
        const auto stored = static_cast<keys::Kind>(e.kind);
        if (!d)
            out.push_back(e.key + ": not a key of the game");
        else if (d->kind != stored)
            out.push_back(e.key + ": holds " + keys::KindName(stored) + " where the game keeps " +
                          keys::KindName(d->kind));
    }
    return out;
}

ordered_json Settings() {
    ordered_json out = ordered_json::object();
    for (auto& e : Settings::All()) {
        switch (e.kind) {
            case Settings::SettingEntry::Kind::Int:
                out[e.key] = e.i;
                break;
            case Settings::SettingEntry::Kind::Float:
                out[e.key] = e.f;
                break;
            case Settings::SettingEntry::Kind::String:
                out[e.key] = e.s;
                break;
        }
    }
    return out;
}

ordered_json SaveFiles() {
    ordered_json out = ordered_json::object();
    std::string dir = Files::PersistentDataPath();
    if (dir.empty()) return out;
    std::error_code ec;
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    for (auto& name : names) {
        auto text = Files::ReadAllText(dir + "/" + name);
        if (!text) continue;
        ordered_json parsed = ordered_json::parse(*text, nullptr, false);
        if (parsed.is_discarded())
            out[name] = ordered_json{{"unreadable", *text}};
        else
            out[name] = std::move(parsed);
    }
    return out;
}

// Where the player stands and what the centre of its view rests on (the first thing the view
// ray meets within 10 m, triggers aside).
ordered_json Player() {
    ordered_json o = ordered_json::object();
    GameObject* player = FindWithTag(tags::kPlayer);
    if (!player) return o;
    o["position"] = Vec(player->transform().position());
    Camera* cam = player->GetComponentInChildren<Camera>();
    if (!cam) return o;
    Vector3 from = cam->transform().position();
    Vector3 dir = cam->transform().forward();
    // Skip the player's own colliders: walk the hits nearest first.
    for (auto& h : Physics::RaycastAll(from, dir, 10.0f, Physics::AllLayers, QueryTriggerInteraction::Ignore)) {
        Transform* t = h.collider ? &h.collider->transform() : nullptr;
        if (!t || t->IsChildOf(player->transform())) continue;
        o["lookingAt"] = t->gameObject().name;
        o["lookingAtRoot"] = t->root().gameObject().name;
        break;
    }
    return o;
}

}  // namespace

ordered_json DumpState() {
    ordered_json doc;
    doc["settings"] = Settings();
    doc["settingsProblems"] = SettingsProblems();
    doc["files"] = SaveFiles();
    doc["scene"] = DescribeScene();
    doc["player"] = Player();
    return doc;
}

bool WriteDump(const std::string& path) {
    return Files::WriteAllText(path, DumpState().dump(2) + "\n");
}

}  // namespace app
