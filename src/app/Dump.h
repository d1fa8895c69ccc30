#pragma once
// The state of a run as one JSON document: every stored setting, every save file in the data
// folder (parsed), and the interactable objects, customers and cashiers of the scene.

#include <nlohmann/json.hpp>
#include <string>

namespace app {

// `scriptClock`: the scenario's clock when a scenario runs (see Script::Clock), else negative.
nlohmann::ordered_json DumpState(double scriptClock = -1);
// Writes the dump (whole, through a temporary file); false with a logged line on failure.
bool WriteDump(const std::string& path, double scriptClock = -1);

}  // namespace app
