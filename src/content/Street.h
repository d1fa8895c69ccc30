#pragma once
// The street's pedestrians: their template (a walking figure) and the crowd that store.json's
// "pedestrians" entry configures (spawn volumes at the street's ends, the walks along the
// pavement, how many walk at once and how fast).

#include <string>

#include "content/ContentData.h"
#include "platform/object.h"

namespace content {

inline constexpr const char* kPedestrianTemplate = "Pedestrian";

void RegisterStreetTemplates();

// Registers a template "Car <name>" for each of the scene file's "carModels" (a list of
// {"name", "parts": [{"name", "shape", "position", "size", "euler", "colour"}]}; the "Body" part
// takes each car's own colour) and returns how many it registered.
int RegisterCarModels(Fields& scene);
// The template of a car model registered above, or an empty one.
engine::Prefab CarModel(const std::string& name);

// Builds the "Pedestrians" crowd under `parent` from the scene file's "pedestrians" entry; no
// entry, no pedestrians.
void BuildPedestrians(Fields& scene, engine::GameObject& parent);

}  // namespace content
