#pragma once
// The street's pedestrians: their template (a walking figure) and the crowd that store.json's
// "pedestrians" entry configures (spawn volumes at the street's ends, the walks along the
// pavement, how many walk at once and how fast).

#include "content/ContentData.h"
#include "platform/object.h"

namespace content {

inline constexpr const char* kPedestrianTemplate = "Pedestrian";

void RegisterStreetTemplates();

// Builds the "Pedestrians" crowd under `parent` from the scene file's "pedestrians" entry; no
// entry, no pedestrians.
void BuildPedestrians(Fields& scene, engine::GameObject& parent);

}  // namespace content
