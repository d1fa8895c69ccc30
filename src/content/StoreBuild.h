#pragma once
// Internal to the store scene builder: poses and sounds read from store.json, and the builders of
// the scene's single pieces (counter, computer, sign, doors, bin, player).

#include <string>
#include <vector>

#include "content/ContentData.h"
#include "platform/audio.h"
#include "platform/object.h"

class GameManager;

namespace content::store {

struct Pose {
    engine::Vector3 position;
    engine::Vector3 euler;
    // Its position was outside the store's world (logged) and is not used: a piece of a list is
    // left out, a single piece stands at its fallback.
    bool outside = false;
    engine::Quaternion rotation() const { return engine::Quaternion::Euler(euler); }
};

// [x, y, z] or {"position", "yaw" | "euler"}; a missing pose, or one outside the world, keeps the
// fallback. A list leaves out its poses outside the world.
Pose ReadPose(Fields& parent, const char* key, Pose fallback = {});
Pose ReadPose(const engine::Json::Value& j, const std::string& where);
std::vector<Pose> ReadPoses(Fields& parent, const char* key);

// A named point of the scene, with its transform placed.
engine::GameObject& Point(engine::GameObject& parent, std::string name, const Pose& pose);

// A generated sound: {"wave", "frequency", "endFrequency", "seconds", "gain"}, or a tune
// {"notes": [Hz, ...], "seconds"}.
engine::AudioClip ReadSound(const engine::Json::Value& j, const std::string& name, const std::string& where);

// The pieces. Each returns its root, already placed under `parent`.
engine::GameObject& BuildCounter(Fields& store, engine::GameObject& parent);
engine::GameObject& BuildComputer(Fields& store, engine::GameObject& parent);
// The sign needs the main door's animator; the door is built first.
engine::GameObject& BuildMainDoor(Fields& store, engine::GameObject& parent);
engine::GameObject& BuildSign(Fields& store, engine::GameObject& parent, engine::GameObject& mainDoor);
void BuildPlainDoors(Fields& store, engine::GameObject& parent);
engine::GameObject& BuildTrashBin(Fields& store, engine::GameObject& parent);
engine::GameObject& BuildPlayer(Fields& store);

}  // namespace content::store
