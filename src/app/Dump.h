#pragma once
// The state of a run as one JSON document: every stored setting, every save file in the data
// folder (parsed), and the interactable objects, customers and cashiers of the scene.

#include <nlohmann/json.hpp>
#include <string>

namespace app {

nlohmann::ordered_json DumpState();
// Writes the dump (whole, through a temporary file); false with a logged line on failure.
bool WriteDump(const std::string& path);

}  // namespace app
