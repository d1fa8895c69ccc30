#pragma once
// The persistent data folder and whole-file text reads and writes.

#include <optional>
#include <string>
#include <string_view>

namespace engine::Files {

// The folder the game keeps its saves in, without a trailing slash; empty while no world with
// a data folder is running.
std::string PersistentDataPath();

// Where the data folder is by default: $XDG_DATA_HOME/cornershop, else
// $HOME/.local/share/cornershop.
std::string DefaultDataDir();

bool Exists(const std::string& path);

// The whole file, or nothing when it does not exist or cannot be read (the latter is logged).
std::optional<std::string> ReadAllText(const std::string& path);
// The same without logging: when nothing is returned, `error` says why (empty when the file
// simply does not exist).
std::optional<std::string> ReadAllText(const std::string& path, std::string& error);

// Replaces the file with `text` as a whole: the text goes to a temporary file in the same
// folder, is flushed to disk and renamed over the target, so a crash leaves either the old
// file or the new one. Creates the folder when missing. On failure logs why, leaves the old
// file as it was and returns false.
bool WriteAllText(const std::string& path, std::string_view text);

// Moves a file (or folder) that could not be read out of the way, to
// "<path>.damaged-<UTC yyyymmdd-hhmmss>[-n]" beside it, and logs
// "<path> could not be read (<why>); kept aside as <new path>". Nothing is deleted.
// Returns the new path, or an empty string when it could not be moved (also logged).
std::string KeepAside(const std::string& path, std::string_view why);

}  // namespace engine::Files
