#pragma once
// Storage of a world: the persistent data folder and the stored settings in it.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Creates the folder if needed, makes it the persistent data folder and opens the stored
// settings ("settings.db") there. An empty folder name opens nothing: reads give defaults and
// writes are dropped. Opening again closes what was open first.
//
// The folder is locked for as long as it is open: a second copy of the game on the same
// folder opens nothing (as with no folder), logs that the folder is in use and finds
// DataFolderInUse() true; the front ends then stop.
void OpenStorage(const std::string& dataDir);

// Closes the stored settings, unbinds the data folder and releases its lock. Safe to call
// when nothing is open.
void CloseStorage();

// True when the last OpenStorage found its folder held by another running copy of the game.
bool DataFolderInUse();

// The name of the stored-settings database inside the data folder.
inline constexpr const char* kSettingsFileName = "settings.db";

namespace storage {
// Hooks between OpenStorage/CloseStorage and the services they bind; nothing else calls them.
void BindDataFolder(const std::string& dir);
void UnbindDataFolder();
void OpenSettingsStore(const std::string& dbPath);
void CloseSettingsStore();

// How often the stored settings wrote to their database: every statement (writes, deletes,
// clearing) since the program started, or the writes of one key's value since the store was
// opened (0 once the key is deleted). Tests and benchmarks count them.
uint64_t SettingsDiskWrites();
uint64_t SettingsDiskWrites(std::string_view key);
}  // namespace storage

}  // namespace engine
