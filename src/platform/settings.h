#pragma once
// The stored settings: int, float and string values by key, kept in the persistent data folder.
//
// A key holds one value of one kind at a time; setting it with another kind replaces it. A
// missing key, or a key of another kind, reads as the default. Every Set and Delete is on disk
// when the call returns, so nothing is lost when the game stops without warning. A float reads
// back bit for bit. While no store is open (no world, or a world without a data folder), reads
// give the defaults and writes are dropped.
//
// A write that fails (a full disk, a read-only folder) still changes the value in memory, so the
// game plays on with what the player did; it is logged once and tried again at the key's next
// change, after the next write that succeeds, every few seconds of play, and by Save() and closing.
// Nothing on disk is lost or half written by a failed write: the key keeps its last written value there.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Settings {

int GetInt(std::string_view key, int def = 0);
float GetFloat(std::string_view key, float def = 0.0f);
std::string GetString(std::string_view key, std::string_view def = "");

void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);

// For a value that changes every frame, such as a running shift timer: it reads back at once,
// but goes to disk at most once a second of play (the first change after a second since the
// last write is written at once; changes in between wait). What waits is written by Save(),
// by any other Set of the key and when the store closes; a crash loses at most that second.
void SetFloatEverySecond(std::string_view key, float value);

// True when the key holds a value of any kind.
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();

// Makes everything written so far durable even against a power cut. Safe to call at any time;
// writes do not wait for it.
// It also writes what SetFloatEverySecond left waiting and copies the write-ahead log into the
// database (a flush of the device, some milliseconds), which no write does on its own: call it
// when the game pauses, at night and when it quits, never every frame.
void Save();

// True when the key's value (or its absence) in memory is on disk; false while its write waits
// (a failed write, or SetFloatEverySecond's second).
bool IsSaved(std::string_view key);

// True once a write of the stored settings or of a save file has failed since the data folder
// was opened: the player's progress may not all be kept, and the game tells them so.
bool WritesFailed();

// True the first time it is asked after a write failed since the data folder was opened, and
// false before and after: the game tells the player once that progress cannot be saved.
bool TakeWriteFailureNotice();

// True when the stored settings were found damaged, empty or missing at start-up although the
// game had been played in the data folder, and no good backup brought them back: they start
// afresh, while the save files beside them are still the player's. (The damaged database is
// kept aside; see README "Where saves live".)
bool WereLost();

// Keeps a copy of the stored settings as they are now ("settings.db.bak"), from which a damaged
// database is restored at the next start. Taken when the game starts; the day clock calls it at
// the start of each new day. A failure is logged.
void BackUp();

// One stored value, for tools and test dumps.
struct SettingEntry {
    enum class Kind { Int, Float, String };
    std::string key;
    Kind kind = Kind::Int;
    int i = 0;
    float f = 0.0f;
    std::string s;
};

// The kind the key holds now, or nothing when it is absent.
std::optional<SettingEntry::Kind> KindOf(std::string_view key);

// Every stored value, sorted by key.
std::vector<SettingEntry> All();

}  // namespace engine::Settings
