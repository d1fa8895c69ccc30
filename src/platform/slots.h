#pragma once
// Save slots: the data folder holds up to three stores, each with its own stored settings and
// save files. Slot 1 is the data folder itself, laid out as a single store always was, so a store
// kept there before slots existed simply is slot 1 and nothing of it moves; slots 2 and 3 are its
// subfolders "slot2" and "slot3". The slot played last is remembered in the file "lastslot" of
// the data folder (absent: slot 1), written only when another slot is played.
//
// One slot's folder is open at a time (the stored settings and save files of the running game);
// the others are only looked at, read-only, to list them.

#include <string>
#include <vector>

#include "platform/settings.h"

namespace engine::Slots {

inline constexpr int kCount = 3;

// True while the run keeps its stores in slots (a world with a data folder chosen by a front end).
bool Available();
// The slot whose folder is open, 1 ... kCount; 0 while slots are not available.
int Current();
// The slot played last, as remembered in the data folder (1 when nothing says otherwise).
int LastPlayed();
// The slot's folder; empty for a slot outside 1 ... kCount or while slots are not available.
std::string Folder(int slot);

// What a slot's folder holds, read without writing anything there.
struct Contents {
    bool exists = false;                           // its folder (or, for slot 1, the data folder) is there
    bool damaged = false;                          // its folder or its settings database cannot be read as the game's
    std::string problem;                           // why, when damaged
    std::vector<Settings::SettingEntry> settings;  // its stored values, sorted by key
    std::vector<std::string> saveFiles;            // names of the game's save files in it, sorted
};
Contents Look(int slot);

// Makes `slot` the open one: the stored settings and save files of the current slot are closed
// (everything written is on disk) and the slot's folder is opened, created when new, and
// remembered as played last. The player's own preferences of the front end ("desktop." keys) go
// with the player: the slot takes those it does not hold yet. When that folder cannot be used (another copy of the game
// plays it, permissions) the current slot is opened again and `why` says what was wrong.
bool Open(int slot, std::string& why);

// Deletes the slot's store: every file of it, its settings database and save files, their
// backups and the files kept aside. Another copy of the game playing the slot stops it (`why`).
// Deleting the open slot leaves it open and empty, as a new store. Slot 1's store files are
// those directly in the data folder that the game writes, by their exact names (the settings
// database, the save files, their backups, temporary files and copies kept aside, the journals);
// the other slots' folders and the player's own files there are left alone. The files are first moved
// into "<slot>.deleting" and that is then removed, so a stop in between finishes the deletion
// at the next start instead of leaving half a store.
bool Delete(int slot, std::string& why);

}  // namespace engine::Slots
