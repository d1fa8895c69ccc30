#pragma once
// Storage of a world: the persistent data folder and the stored settings in it.

#include <string>

namespace engine {

// Creates the folder if needed, makes it the persistent data folder and opens the stored
// settings ("settings.db") there. An empty folder name opens nothing: reads give defaults and
// writes are dropped. Opening again closes what was open first.
void OpenStorage(const std::string& dataDir);

// Closes the stored settings and unbinds the data folder. Safe to call when nothing is open.
void CloseStorage();

// The name of the stored-settings database inside the data folder.
inline constexpr const char* kSettingsFileName = "settings.db";

namespace storage {
// Hooks between OpenStorage/CloseStorage and the services they bind; nothing else calls them.
void BindDataFolder(const std::string& dir);
void UnbindDataFolder();
void OpenSettingsStore(const std::string& dbPath);
void CloseSettingsStore();
}  // namespace storage

}  // namespace engine
