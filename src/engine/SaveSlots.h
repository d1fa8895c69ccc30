#pragma once
// The front ends' side of the save slots (platform/slots.h): before the world is made, the data
// folder and the slot to play are chosen, and the world opens that slot's folder.

#include <string>
#include <string_view>

namespace engine::slots {

// Takes `root` as the data folder holding the slots and chooses the slot to open: `requested`
// (1 ... Slots::kCount) or, for 0, the one played last. A deletion cut short by a stop is
// finished first. Returns the chosen slot's folder, which becomes the world's data folder; an
// empty root turns slots off (and returns empty).
std::string Configure(const std::string& root, int requested);

// Whether a file name in a store's folder is one the game writes there: "settings.db" with its
// log, backup and the copies kept aside, the save files ("gamedata.json", ...) with their
// backups, temporary files and copies kept aside, and the services' journals. Deleting store 1,
// which lives in the data folder itself, takes only these.
bool IsStoreFile(std::string_view name);

// The name of the file in the data folder that remembers the slot played last.
inline constexpr const char* kLastSlotFile = "lastslot";

}  // namespace engine::slots
