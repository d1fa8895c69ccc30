#include "engine/SaveSlots.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/Storage.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/slots.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::string gRoot;  // the data folder holding the slots; empty: slots are off
int gCurrent = 0;

constexpr const char* kDeletingSuffix = ".deleting";

// The front end's own preferences (mouse, view, volume, window: "desktop." keys) belong to the
// player rather than to a store: a store that has none yet takes them from the slot played before.
constexpr const char* kPlayerPreferences = "desktop.";

std::vector<Settings::SettingEntry> PlayerPreferences() {
    std::vector<Settings::SettingEntry> out;
    for (Settings::SettingEntry& e : Settings::All())
        if (e.key.rfind(kPlayerPreferences, 0) == 0) out.push_back(std::move(e));
    return out;
}

void GivePlayerPreferences(const std::vector<Settings::SettingEntry>& preferences) {
    for (const Settings::SettingEntry& e : preferences) {
        if (Settings::HasKey(e.key)) continue;
        switch (e.kind) {
            case Settings::SettingEntry::Kind::Int:
                Settings::SetInt(e.key, e.i);
                break;
            case Settings::SettingEntry::Kind::Float:
                Settings::SetFloat(e.key, e.f);
                break;
            case Settings::SettingEntry::Kind::String:
                Settings::SetString(e.key, e.s);
                break;
        }
    }
}

std::string SlotName(int slot) {
    return "slot" + std::to_string(slot);
}

bool ValidSlot(int slot) {
    return slot >= 1 && slot <= Slots::kCount;
}

// The files the game writes into a store's folder, by their exact names: the save files, the
// store's history and the outside services' journals (the settings database is kSettingsFileName).
constexpr const char* kSaveFiles[] = {"playerFile.json", "gamedata.json", "selfdata.json", "shelfSaveData.json",
                                      "history.json"};
constexpr const char* kJournals[] = {"analytics.jsonl", "attribution.jsonl", "crash.jsonl"};

bool Digits(std::string_view s, size_t count) {
    return s.size() == count && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Takes a leading part off `rest` when it is there.
bool Take(std::string_view& rest, std::string_view part) {
    if (rest.substr(0, part.size()) != part) return false;
    rest.remove_prefix(part.size());
    return true;
}

// ".damaged-<yyyymmdd>-<hhmmss>[-n]", the name a damaged file is kept aside under
// (storage::MoveAside), taken off the front of `rest`; `tail` says what may follow it.
bool TakeKeptAside(std::string_view& rest, const std::vector<std::string_view>& tails) {
    if (!Take(rest, ".damaged-")) return false;
    if (rest.size() < 15 || !Digits(rest.substr(0, 8), 8) || rest[8] != '-' || !Digits(rest.substr(9, 6), 6))
        return false;
    rest.remove_prefix(15);
    for (std::string_view tail : tails) {
        if (rest == tail) return true;
        // "-n" when a copy of that second was already there
        if (rest.size() > 1 && rest[0] == '-' && rest.size() > tail.size() &&
            rest.substr(rest.size() - tail.size()) == tail) {
            std::string_view n = rest.substr(1, rest.size() - 1 - tail.size());
            if (!n.empty() && Digits(n, n.size())) return true;
        }
    }
    return false;
}

// What follows the settings database's name in the files SQLite and the game make beside it:
// its log and lock files, the backup and the temporary copies taken on the way to it or back.
bool IsSettingsFileTail(std::string_view rest) {
    const std::vector<std::string_view> sides = {"", "-wal", "-shm", "-journal"};
    if (TakeKeptAside(rest, sides)) return true;
    Take(rest, ".bak");
    Take(rest, ".tmp");
    return std::find(sides.begin(), sides.end(), rest) != sides.end();
}

// What follows a save file's name: its backup, the temporary file of a write (Files'
// "<name>.tmp-XXXXXX", its backup's as well) and a copy kept aside as damaged.
bool IsSaveFileTail(std::string_view rest) {
    Take(rest, ".bak");
    if (rest.empty()) return true;
    if (Take(rest, ".tmp-")) {
        return rest.size() == 6 && std::all_of(rest.begin(), rest.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    }
    return TakeKeptAside(rest, {""});
}

// Whether a name directly in the data folder is one of slot 1's store files; anything else
// there (the player's own files, other slots' folders) is not touched by a deletion.
bool IsSlotOneFile(const std::string& name) {
    return slots::IsStoreFile(name);
}

// The slot folder's lock, as the stored settings take it: a second copy of the game playing
// the slot holds it.
int LockFolder(const std::string& dir, bool& inUse) {
    inUse = false;
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        inUse = errno == EWOULDBLOCK;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Moves slot 1's store files into `bin`, a folder of the data folder. Returns false with why.
bool MoveSlotOneFiles(const fs::path& bin, std::string& why) {
    std::error_code ec;
    fs::create_directories(bin, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    std::vector<fs::path> names;
    for (fs::directory_iterator it(gRoot, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsSlotOneFile(name)) names.push_back(it->path());
    }
    if (ec) {
        why = ec.message();
        return false;
    }
    for (const fs::path& p : names) {
        fs::rename(p, bin / p.filename(), ec);
        if (ec) {
            why = p.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// Removes what a confirmed deletion moved aside; logged when it cannot.
void RemoveBin(const fs::path& bin) {
    std::error_code ec;
    fs::remove_all(bin, ec);
    if (ec) Debug::LogWarning("The deleted store " + bin.string() + " could not be removed (" + ec.message() + ")");
}

// A deletion that a stop cut short is finished: its "<slot>.deleting" folder is there.
void FinishDeletions() {
    for (int slot = 1; slot <= Slots::kCount; ++slot) {
        const fs::path bin = fs::path(gRoot) / (SlotName(slot) + kDeletingSuffix);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(bin, ec))) continue;
        std::string why;
        if (slot == 1 && !MoveSlotOneFiles(bin, why)) {
            Debug::LogWarning("The deletion of store 1 could not be finished (" + why + ")");
            continue;
        }
        Debug::Log("Finishing the deletion of store " + std::to_string(slot) + " that was cut short");
        RemoveBin(bin);
    }
}

int ReadLastPlayed() {
    if (gRoot.empty()) return 0;
    const std::string path = (fs::path(gRoot) / slots::kLastSlotFile).string();
    Files::ReadResult r = Files::Read(path);
    if (r.failure == Files::ReadFailure::Missing) return 1;
    if (r.text) {
        std::string t = *r.text;
        while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
        if (t.size() == 1 && ValidSlot(t[0] - '0')) return t[0] - '0';
    }
    Debug::LogWarning(path + " does not name a slot from 1 to " + std::to_string(Slots::kCount) + "; slot 1 is played");
    return 1;
}

void RememberPlayed(int slot) {
    if (gRoot.empty()) return;
    const std::string path = (fs::path(gRoot) / slots::kLastSlotFile).string();
    if (slot == 1 && !Files::Exists(path)) return;  // no file says slot 1
    if (ReadLastPlayed() == slot) return;
    Files::WriteAllText(path, std::to_string(slot) + "\n");
}

// A path as an SQLite URI ("file:..."), every byte but the unreserved ones and "/" escaped.
std::string FileUri(const std::string& path) {
    std::string out = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// Reads a settings database without writing anything beside it. A database without its log is
// opened as immutable (no lock, no shared-memory file made); one with a log, read-only.
bool ReadSettings(const std::string& dbPath, std::vector<Settings::SettingEntry>& out, std::string& why) {
    std::error_code ec;
    const auto st = fs::status(dbPath, ec);
    if (!fs::is_regular_file(st)) {
        why = "its settings database is not a file";
        return false;
    }
    const bool hasLog = fs::exists(dbPath + "-wal", ec);
    const std::string uri = FileUri(dbPath) + (hasLog ? "?mode=ro" : "?immutable=1");
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    auto fail = [&](const std::string& what) {
        why = what;
        sqlite3_close(db);
        return false;
    };
    if (rc != SQLITE_OK) return fail(std::string("its settings database cannot be opened: ") + sqlite3_errstr(rc));
    sqlite3_busy_timeout(db, 100);
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
    std::string check;
    if (rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        check = t ? reinterpret_cast<const char*>(t) : "";
    } else {
        check = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    if (check != "ok") return fail("its settings database is damaged (" + check + ")");
    // The game's database holds its one table and nothing else (SQLite's own tables aside).
    rc = sqlite3_prepare_v2(
        db, "SELECT count(*) FROM sqlite_schema WHERE name <> 'settings' AND name NOT LIKE 'sqlite^_%' ESCAPE '^'", -1,
        &s, nullptr);
    const bool foreign = rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) > 0;
    sqlite3_finalize(s);
    if (rc != SQLITE_OK) return fail("its settings database cannot be read (" + std::string(sqlite3_errmsg(db)) + ")");
    if (foreign) return fail("its settings database is a database of something else");
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings ORDER BY key", -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        // A database the game made but never wrote to has no table yet.
        std::string message = sqlite3_errmsg(db);
        if (message.find("no such table") != std::string::npos) {
            sqlite3_close(db);
            return true;
        }
        return fail("its settings database is not the game's (" + message + ")");
    }
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        Settings::SettingEntry e;
        const unsigned char* k = sqlite3_column_text(s, 0);
        e.key = k ? reinterpret_cast<const char*>(k) : "";
        switch (sqlite3_column_type(s, 1)) {
            case SQLITE_INTEGER:
                e.kind = Settings::SettingEntry::Kind::Int;
                e.i = static_cast<int>(std::clamp<sqlite3_int64>(sqlite3_column_int64(s, 1), INT32_MIN, INT32_MAX));
                break;
            case SQLITE_FLOAT:
                e.kind = Settings::SettingEntry::Kind::Float;
                e.f = static_cast<float>(sqlite3_column_double(s, 1));
                break;
            case SQLITE_TEXT: {
                e.kind = Settings::SettingEntry::Kind::String;
                const unsigned char* t = sqlite3_column_text(s, 1);
                e.s = t ? reinterpret_cast<const char*>(t) : "";
                break;
            }
            default:
                continue;
        }
        out.push_back(std::move(e));
    }
    std::string message = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return fail("its settings database cannot be read (" + message + ")");
    sqlite3_close(db);
    return true;
}

}  // namespace

namespace slots {

bool IsStoreFile(std::string_view name) {
    std::string_view rest = name;
    if (Take(rest, kSettingsFileName)) return IsSettingsFileTail(rest);
    for (const char* file : kSaveFiles) {
        rest = name;
        if (Take(rest, file)) return IsSaveFileTail(rest);
    }
    return std::find(std::begin(kJournals), std::end(kJournals), name) != std::end(kJournals);
}

std::string Configure(const std::string& root, int requested) {
    gRoot = root;
    gCurrent = 0;
    if (root.empty()) return {};
    FinishDeletions();
    gCurrent = ValidSlot(requested) ? requested : ReadLastPlayed();
    RememberPlayed(gCurrent);
    return Slots::Folder(gCurrent);
}

}  // namespace slots

namespace Slots {

bool Available() {
    return !gRoot.empty() && gCurrent != 0;
}

int Current() {
    return Available() ? gCurrent : 0;
}

int LastPlayed() {
    return Available() ? ReadLastPlayed() : 0;
}

std::string Folder(int slot) {
    if (gRoot.empty() || !ValidSlot(slot)) return {};
    return slot == 1 ? gRoot : (fs::path(gRoot) / SlotName(slot)).string();
}

Contents Look(int slot) {
    Contents c;
    const std::string dir = Folder(slot);
    if (dir.empty()) return c;
    std::error_code ec;
    const auto st = fs::symlink_status(dir, ec);
    if (!fs::exists(st)) return c;
    c.exists = true;
    if (!fs::is_directory(fs::status(dir, ec))) {
        c.damaged = true;
        c.problem = "its folder is not a folder";
        return c;
    }
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        const std::string name = it->path().filename().string();
        if (std::find(std::begin(kSaveFiles), std::end(kSaveFiles), name) != std::end(kSaveFiles) &&
            it->is_regular_file(entryError))
            c.saveFiles.push_back(name);
    }
    std::sort(c.saveFiles.begin(), c.saveFiles.end());
    const std::string db = (fs::path(dir) / kSettingsFileName).string();
    if (fs::exists(fs::symlink_status(db, ec)) && !ReadSettings(db, c.settings, c.problem)) c.damaged = true;
    return c;
}

bool Open(int slot, std::string& why) {
    if (!Available() || !ValidSlot(slot)) {
        why = "there is no slot " + std::to_string(slot);
        return false;
    }
    if (slot == gCurrent) return true;
    const std::vector<Settings::SettingEntry> preferences = PlayerPreferences();
    // A write that failed earlier in the run still counts for the run's exit code.
    const std::string failed = storage::WriteFailures() > 0 ? storage::FirstWriteFailure() : std::string();
    CloseStorage();
    OpenStorage(Folder(slot));
    const bool usable = !StorageUnavailable();
    if (!usable) {
        why = StorageUnavailableReason();
        OpenStorage(Folder(gCurrent));
    }
    if (!failed.empty()) storage::NoteWriteFailure(failed);
    if (!usable) return false;
    GivePlayerPreferences(preferences);
    gCurrent = slot;
    RememberPlayed(slot);
    Debug::Log("Playing store " + std::to_string(slot) + " in " + Folder(slot));
    return true;
}

bool Delete(int slot, std::string& why) {
    if (!Available() || !ValidSlot(slot)) {
        why = "there is no slot " + std::to_string(slot);
        return false;
    }
    const std::string dir = Folder(slot);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(dir, ec))) return true;  // nothing to delete
    const bool open = slot == gCurrent;
    if (open) CloseStorage();
    bool inUse = false;
    int lock = -1;
    if (fs::is_directory(fs::status(dir, ec))) {
        lock = LockFolder(dir, inUse);
        if (inUse) {
            why = "store " + std::to_string(slot) + " is being played by another copy of the game";
            if (open) OpenStorage(dir);
            return false;
        }
    }
    const fs::path bin = fs::path(gRoot) / (SlotName(slot) + kDeletingSuffix);
    bool ok = true;
    if (slot == 1) {
        ok = MoveSlotOneFiles(bin, why);
    } else {
        fs::remove_all(bin, ec);  // an older deletion's leftovers, if any
        fs::rename(dir, bin, ec);
        if (ec) {
            ok = false;
            why = ec.message();
        }
    }
    if (lock >= 0) ::close(lock);
    if (ok) {
        RemoveBin(bin);
        Debug::Log("Store " + std::to_string(slot) + " deleted");
    } else {
        why = "store " + std::to_string(slot) + " could not be deleted (" + why + ")";
        Debug::LogError("The " + why);
    }
    if (open) OpenStorage(dir);
    return ok;
}

}  // namespace Slots

}  // namespace engine
