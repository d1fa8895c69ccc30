#include "app/Dump.h"

#include <algorithm>
#include <filesystem>

#include "game/Enums.h"
#include "game/StoredKeys.h"
#include "game/Tags.h"
#include "npc/Cashier.h"
#include "npc/NpcCustomer.h"
#include "platform/files.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/settings.h"
#include "world/InteractableObjects.h"

namespace app {

using namespace engine;
using nlohmann::ordered_json;

namespace {

ordered_json Vec(Vector3 v) {
    return ordered_json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

const char* TypeName(enums::Type t) {
    static const char* names[] = {"box",   "Shelf", "desk",      "board", "product",
                                  "money", "door",  "Furniture", "PC",    "Ads"};
    int i = enums::ToInt(t);
    return i >= 0 && i < 10 ? names[i] : "?";
}

const char* CustomerStateName(enums::CustomerState s) {
    static const char* names[] = {"Shoping", "Leave", "CheckOut", "Pay"};
    int i = enums::ToInt(s);
    return i >= 0 && i < 4 ? names[i] : "?";
}

ordered_json Names(const std::vector<Ref<GameObject>>& objects) {
    ordered_json out = ordered_json::array();
    for (auto& o : objects)
        if (o) out.push_back(o->name);
    return out;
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

ordered_json Interactable(InteractableObjects& io) {
    ordered_json o;
    o["name"] = io.gameObject().name;
    o["position"] = Vec(io.transform().position());
    o["type"] = TypeName(io.type);
    switch (io.type) {
        case enums::Type::Shelf:
            o["products"] = Names(io.productPlacedShelf);
            o["slots"] = io.productsPlaceHolderShelf.size();
            break;
        case enums::Type::box:
            o["product"] = io._mainProduct ? io._mainProduct.name() : "";
            o["products"] = Names(io.productPlacedBox);
            o["open"] = io.open;
            break;
        case enums::Type::desk:
            o["queue"] = Names(io.customersDesk);
            o["serving"] = io.targetCustomer ? io.targetCustomer->name : "";
            break;
        case enums::Type::board:
            o["open"] = io.openBoard && io.openBoard->activeSelf();
            break;
        default:
            break;
    }
    return o;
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
    RaycastHit hit;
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
    ordered_json scene = ordered_json::array();
    for (GameObject* go : AllGameObjects()) {
        if (!go->activeInHierarchy()) continue;
        if (auto* io = go->GetComponent<InteractableObjects>()) scene.push_back(Interactable(*io));
        if (auto* c = go->GetComponent<NpcCustomer>()) {
            ordered_json o;
            o["name"] = go->name;
            o["position"] = Vec(go->transform().position());
            o["customer"] = CustomerStateName(c->customerState);
            o["basket"] = Names(c->boughtProducts);
            scene.push_back(std::move(o));
        }
        if (auto* c = go->GetComponent<Cashier>()) {
            ordered_json o;
            o["name"] = go->name;
            o["position"] = Vec(go->transform().position());
            o["cashier"] = c->firstPos ? "to offer spot" : "walking";
            scene.push_back(std::move(o));
        }
    }
    doc["scene"] = std::move(scene);
    doc["player"] = Player();
    return doc;
}

bool WriteDump(const std::string& path) {
    return Files::WriteAllText(path, DumpState().dump(2) + "\n");
}

}  // namespace app
