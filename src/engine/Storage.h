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

// True when the last OpenStorage found the folder or its stored settings unusable for now:
// held by another copy of the game (DataFolderInUse), the database locked by another program,
// or not readable and writable (permissions, a read-only folder). Nothing is moved or opened
// then, as with no folder; the front ends say StorageUnavailableReason() and stop.
bool StorageUnavailable();
// One line saying why, without a trailing full stop; empty while the storage is usable.
std::string StorageUnavailableReason();

// The name of the stored-settings database inside the data folder.
inline constexpr const char* kSettingsFileName = "settings.db";
// Its copy taken at each day's start.
inline constexpr const char* kSettingsBackupSuffix = ".bak";

namespace storage {
// Hooks between OpenStorage/CloseStorage and the services they bind; nothing else calls them.
void BindDataFolder(const std::string& dir);
void UnbindDataFolder();
// Opens the stored settings, or keeps a damaged database aside and starts from its backup or
// afresh. Returns why the database cannot be used for now (locked, permissions), when nothing
// was opened or moved; empty otherwise.
std::string OpenSettingsStore(const std::string& dbPath);
void CloseSettingsStore();

// How often the stored settings wrote to their database: every statement (writes, deletes,
// clearing) since the program started, or the writes of one key's value since the store was
// opened (0 once the key is deleted). Tests and benchmarks count them.
uint64_t SettingsDiskWrites();
uint64_t SettingsDiskWrites(std::string_view key);

// Writes that did not reach the disk since the last OpenStorage: stored settings, save files,
// a data folder that could not be made. The writers note each failure (and log it themselves);
// the headless runner turns any into its exit code, so that scripts notice.
void NoteWriteFailure(std::string_view what);

// Renames a damaged file, as it is, to "<path>.damaged-<UTC yyyymmdd-hhmmss>[-n]", never over
// anything already there. Returns the new path, or empty with the errno in `err`. Nothing is logged.
std::string MoveAside(const std::string& path, int& err);
uint64_t WriteFailures();
// True once, at the first call after a failure since the last OpenStorage (Settings::TakeWriteFailureNotice).
bool TakeWriteFailureNotice();
// What the first failure was about (a key or a file), empty when none failed.
std::string FirstWriteFailure();

// Copies the stored settings, as they are now, to "settings.db.bak" beside them (SQLite's online
// backup into a temporary file, renamed into place: the old copy stays whole until the new one
// is). Taken when the storage opens on a database that holds settings; the day clock calls it at
// each new day (Settings::BackUp). A damaged database is restored from this copy when the copy
// passes its integrity check. Returns false (logged) when nothing could be copied.
bool BackUpSettings();

// Tries again, once every few seconds of play, the stored settings' writes that failed (a disk
// that was full may have room again); does nothing while none failed. The world calls it at the
// end of every frame.
void RetryWaitingSettings();

// Test hooks. While on, every write of the open stored settings fails at the database as on a
// full disk (the connection is made read-only); the open fails as if the database file had the
// given errno from its permission check (0: no fault), as with a file the game may not read.
void FailSettingsWritesForTests(bool on);
void FailSettingsAccessForTests(int err);
}  // namespace storage

}  // namespace engine
