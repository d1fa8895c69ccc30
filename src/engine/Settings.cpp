#include "platform/settings.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <variant>

#include "engine/Storage.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/time.h"

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
// In a browser the data folder lives in memory and the page stores it in the browser's storage
// whole files at a time, between frames: the database alone, without a log beside it that could
// be stored at another moment, is always a committed state there.
constexpr const char* kJournalMode = "PRAGMA journal_mode=MEMORY";
constexpr const char* kJournalModeName = "memory";
#else
constexpr const char* kJournalMode = "PRAGMA journal_mode=WAL";
constexpr const char* kJournalModeName = "wal";
#endif

namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;

bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    // Compare floats by their bits: -0 and 0 are different values to store.
    if (auto* fa = std::get_if<float>(&a)) {
        float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// Why a database could not be opened, and whether the file itself is to blame.
struct OpenFailure {
    std::string why;
    bool fileIsBad = false;
};

// The file is to blame only when SQLite read it and found no database of ours; busy, locked,
// read-only, full, I/O and "cannot open" may pass, and such a file is never moved for them.
bool FileIsToBlame(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_ERROR:  // a database of some other shape
        case SQLITE_SCHEMA:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

// Statements run against the database since the program started (every write, delete and
// clearing; counted for tests and benchmarks).
uint64_t gDiskWrites = 0;

// Test hooks (see Storage.h).
bool gFailWrites = false;
int gFailAccess = 0;

// A key's value in memory: what the game plays with. It is what the disk holds, unless it is
// waiting: a value set through SetFloatEverySecond is newer than the disk's copy for up to a
// second, and a value whose write failed (a full disk) until a later write of it succeeds.
struct Slot {
    Value value;
    bool waiting = false;
    float writtenAt = -1.0f;  // the world's unscaled time of the last write (or try) to disk; < 0: none yet
    uint64_t writes = 0;      // writes of this key since the store opened
};

// How often what waits is tried again while nothing else writes: a few seconds of play.
constexpr float kRetrySeconds = 5.0f;

// The world's unscaled time: seconds of play, however fast the game runs.
float PlayTime() {
    return Time::unscaledTime;
}

// The rename is only durable once the folder's entry is on disk too.
void SyncFolderOf(const std::string& path) {
    std::string dir = fs::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void RemoveDatabaseFiles(const std::string& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
}

// Runs a statement that returns rows of one text column and gives back the first.
int FirstText(sqlite3* db, const char* sql, std::string& result) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        result = t != nullptr ? reinterpret_cast<const char*>(t) : "";
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        }
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Whether the database holds the game's table and nothing else (an empty one is the game's
// too). `why` says what else it holds; rc is SQLite's own failure, if any.
bool SchemaIsOurs(sqlite3* db, std::string& why, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_schema", -1, &s, nullptr);
    if (rc != SQLITE_OK) return false;
    bool hasTable = false;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const std::string t = type ? type : "", n = name ? name : "";
        if (t == "table" && n == "settings") {
            hasTable = true;
        } else if (n.rfind("sqlite_", 0) == 0) {
            // SQLite's own tables (statistics of an ANALYZE) belong to any database
        } else if (why.empty()) {
            why = "it is a database of something else: it holds the " + t + " \"" + n + "\"";
        }
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return false;
    rc = SQLITE_OK;
    if (!why.empty() || !hasTable) return why.empty();

    // Its two columns, the key being the table's primary key (each write replaces a key's row).
    std::vector<std::string> columns;
    rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('settings')", -1, &s, nullptr);
    if (rc != SQLITE_OK) return false;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        columns.emplace_back(std::string(name ? name : "") + (sqlite3_column_int(s, 1) != 0 ? " (key)" : ""));
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return false;
    rc = SQLITE_OK;
    if (columns == std::vector<std::string>{"key", "value"}) {
        why = "it is a database of something else: its settings table has no primary key";
        return false;
    }
    if (columns != std::vector<std::string>{"key (key)", "value"}) {
        why = "it is a database of something else: its settings table has other columns";
        return false;
    }
    return true;
}

// Copies the whole database `from` into a new file at `to` through SQLite's online backup
// (a temporary file beside it, renamed into place), as a database with a rollback journal so
// that it can be checked read-only. Returns false with the reason.
bool CopyDatabase(sqlite3* from, const std::string& to, std::string& why) {
    const std::string temp = to + ".tmp";
    RemoveDatabaseFiles(temp);  // a copy an earlier run did not finish
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool ok = rc == SQLITE_OK;
    if (ok) {
        sqlite3_backup* b = sqlite3_backup_init(dest, "main", from, "main");
        ok = b != nullptr;
        if (ok) {
            rc = sqlite3_backup_step(b, -1);
            ok = rc == SQLITE_DONE;
            ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
        }
        std::string mode;
        ok = ok && FirstText(dest, "PRAGMA journal_mode=DELETE", mode) == SQLITE_OK && mode == "delete";
    }
    if (!ok) why = dest != nullptr ? sqlite3_errmsg(dest) : sqlite3_errstr(rc);
    if (sqlite3_close(dest) != SQLITE_OK && ok) {
        ok = false;
        why = "it could not be closed";
    }
    if (ok && ::rename(temp.c_str(), to.c_str()) != 0) {
        ok = false;
        why = ErrnoText(errno);
    }
    if (!ok) {
        RemoveDatabaseFiles(temp);
        return false;
    }
    SyncFolderOf(to);
    return true;
}

// The open database with its statements prepared once, and a copy of every value in memory
// so that reads never touch the disk.
class SettingsStore {
public:
    ~SettingsStore() {
        WriteWaiting();
        for (sqlite3_stmt* s : {upsert_, remove_, removeAll_}) sqlite3_finalize(s);
        sqlite3_close_v2(db_);
    }

    static std::unique_ptr<SettingsStore> Open(const std::string& path, OpenFailure& failure) {
        auto store = std::unique_ptr<SettingsStore>(new SettingsStore);
        if (!store->Init(path, failure)) return nullptr;
        return store;
    }

    const Value* Find(std::string_view key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second.value;
    }

    uint64_t WritesOf(std::string_view key) const {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second.writes;
    }

    // Writes the value. Memory holds it at once, whether or not the disk took it: a write that
    // fails (a full disk) leaves the value waiting, to be tried again at the key's next change,
    // by RetryWaiting, Save and closing.
    void Set(std::string_view key, Value value) {
        ForgetFailed(key);  // this change replaces a delete that failed before
        auto it = values_.find(key);
        if (it != values_.end() && !it->second.waiting && SameValue(it->second.value, value)) return;  // on disk
        const bool written = Write(key, value);
        if (it == values_.end()) it = values_.emplace(std::string(key), Slot{}).first;
        Slot& slot = it->second;
        slot.value = std::move(value);
        slot.writtenAt = PlayTime();
        if (written) {
            if (slot.waiting) {
                Written(slot);
            } else {
                ++slot.writes;
            }
            // The disk takes writes again: what failed before goes after this one.
            if (retry_) WriteWaiting();
        } else if (!slot.waiting) {
            slot.waiting = true;
            ++waiting_;
        }
    }

    // A value that changes every frame: kept in memory at once, written when its last write is
    // a second of play old (or the clock went back, in a new world), else left waiting. A write
    // that fails leaves it waiting, so it is tried again a second later, not every frame.
    void SetEverySecond(std::string_view key, Value value) {
        ForgetFailed(key);
        auto it = values_.find(key);
        const float now = PlayTime();
        if (it == values_.end()) {
            Slot slot;
            slot.value = value;
            slot.writtenAt = now;
            if (Write(key, value)) {
                ++slot.writes;
            } else {
                slot.waiting = true;
                ++waiting_;
            }
            values_.emplace(std::string(key), std::move(slot));
            return;
        }
        Slot& slot = it->second;
        if (SameValue(slot.value, value)) return;
        const bool due = slot.writtenAt < 0 || now - slot.writtenAt >= 1.0f || now < slot.writtenAt;
        slot.value = std::move(value);
        if (!slot.waiting) {
            slot.waiting = true;
            ++waiting_;
        }
        if (due) {
            slot.writtenAt = now;
            if (Write(key, slot.value)) Written(slot);
        }
    }

    // Writes every value left waiting (by SetEverySecond or a failed write) and every delete that
    // failed before; what fails again stays to be tried later. A disk that refuses one write is
    // not asked for the rest now.
    void WriteWaiting() {
        lastTry_ = PlayTime();
        for (auto it = failed_.begin(); it != failed_.end();) {
            if (!Remove(*it)) return;
            it = failed_.erase(it);
        }
        if (waiting_ > 0) {
            for (auto& [key, slot] : values_) {
                if (!slot.waiting) continue;
                slot.writtenAt = PlayTime();
                if (!Write(key, slot.value)) return;
                Written(slot);
            }
        }
        retry_ = false;
    }

    // Tries what waits once every few seconds of play, so that a disk that has room again
    // gets it without a write in every frame.
    void RetryWaiting() {
        if (!retry_) return;
        const float now = PlayTime();
        if (now - lastTry_ < kRetrySeconds && now >= lastTry_) return;
        WriteWaiting();
    }

    bool Pending(std::string_view key) const {
        if (failed_.count(key) > 0) return true;
        auto it = values_.find(key);
        return it != values_.end() && it->second.waiting;
    }

    // Memory forgets the key at once; a delete that fails is tried again like a failed write.
    void Delete(std::string_view key) {
        auto it = values_.find(key);
        if (it == values_.end()) return;  // not on disk, or its delete is already waiting
        if (it->second.waiting) --waiting_;
        values_.erase(it);
        if (!Remove(key)) failed_.emplace(key);
    }

    void DeleteAll() {
        if (values_.empty() && failed_.empty()) return;
        if (Run(removeAll_, "every key")) {
            failed_.clear();
        } else {
            for (auto& [key, slot] : values_) failed_.insert(key);
        }
        values_.clear();
        waiting_ = 0;
    }

    // Writes what is waiting, then copies the write-ahead log into the database, flushes it and
    // empties the log. The log is copied only here (pause, night, quit) and at closing, never by
    // a write inside a frame.
    void Checkpoint() {
        WriteWaiting();
        int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
            Debug::LogWarning(std::string("The stored settings could not be flushed (") + sqlite3_errmsg(db_) + ")");
        }
    }

    bool BackUp(std::string& why) { return CopyDatabase(db_, path_ + kSettingsBackupSuffix, why); }

    void FailWrites(bool on) {
        sqlite3_exec(db_, on ? "PRAGMA query_only=1" : "PRAGMA query_only=0", nullptr, nullptr, nullptr);
    }

    const std::map<std::string, Slot, std::less<>>& values() const { return values_; }

private:
    SettingsStore() = default;

    void ForgetFailed(std::string_view key) {
        if (failed_.empty()) return;
        auto it = failed_.find(key);
        if (it != failed_.end()) failed_.erase(it);
    }

    void Written(Slot& slot) {
        if (slot.waiting) --waiting_;
        slot.waiting = false;
        ++slot.writes;
    }

    bool Write(std::string_view key, const Value& value) {
        BindKey(upsert_, key);
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, int>) {
                    sqlite3_bind_int(upsert_, 2, v);
                } else if constexpr (std::is_same_v<V, float>) {
                    // A double holds every float exactly, and the column keeps it as a double.
                    sqlite3_bind_double(upsert_, 2, static_cast<double>(v));
                } else {
                    sqlite3_bind_text(upsert_, 2, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
                }
            },
            value);
        return Run(upsert_, key);
    }

    bool Remove(std::string_view key) {
        BindKey(remove_, key);
        return Run(remove_, key);
    }

    bool Fail(OpenFailure& failure, int code) {
        failure.why = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        failure.fileIsBad = FileIsToBlame(code);
        return false;
    }

    bool Pragma(const char* sql, std::string& result, OpenFailure& failure) {
        int rc = FirstText(db_, sql, result);
        return rc == SQLITE_OK || Fail(failure, rc);
    }

    bool Prepare(const char* sql, sqlite3_stmt** out, OpenFailure& failure) {
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
        return rc == SQLITE_OK || Fail(failure, rc);
    }

    bool Init(const std::string& path, OpenFailure& failure) {
        path_ = path;
        int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return Fail(failure, rc);
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 250);  // a tool holding the file locked must not stall a frame for long
        // Until the file is known to be the game's database nothing is written to it, not even
        // the copy of its log that closing would make: a damaged file goes aside as it was.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        std::string mode, check;
        // A write puts a whole page into the log; the table of short values needs no large pages.
        // (Only a new database takes this size; an existing one keeps its own.)
        if (!Pragma("PRAGMA page_size=1024", check, failure)) return false;
        if (!Pragma("PRAGMA quick_check", check, failure)) return false;
        if (check != "ok") {
            failure = {"damaged: " + check, true};
            return false;
        }
        std::string other;
        if (!SchemaIsOurs(db_, other, rc)) {
            if (rc != SQLITE_OK) return Fail(failure, rc);
            failure = {other, true};
            return false;
        }
        // Every statement the game needs is made before anything is written: a database they do
        // not fit goes aside as it was.
        // ANY in a strict table keeps each value exactly as bound: its storage class is its kind.
        char* err = nullptr;
        rc = sqlite3_exec(db_,
                          "CREATE TABLE IF NOT EXISTS settings ("
                          " key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID",
                          nullptr, nullptr, &err);
        sqlite3_free(err);
        if (rc != SQLITE_OK) return Fail(failure, rc);

        if (!Prepare("INSERT INTO settings (key, value) VALUES (?1, ?2)"
                     " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                     &upsert_, failure) ||
            !Prepare("DELETE FROM settings WHERE key = ?1", &remove_, failure) ||
            !Prepare("DELETE FROM settings", &removeAll_, failure)) {
            return false;
        }
        if (!Load(failure)) return false;
        // Every write commits at once; with a write-ahead log and NORMAL sync a commit survives
        // the game being killed, and costs microseconds instead of a flush each.
        if (!Pragma(kJournalMode, mode, failure)) return false;
        if (mode != kJournalModeName) {
            Debug::LogWarning(path + " cannot keep a write-ahead log here (journal mode " + mode +
                              "); every setting write will be slower");
        }
        if (!Pragma("PRAGMA synchronous=NORMAL", check, failure)) return false;
        // The log is copied into the database by Save() (pause, night, quit) and when the store
        // closes, never by whichever write happens to fill it: that copy flushes the device and
        // took 10-17 ms inside a frame. In between the log grows by a page (1 KB) a write.
        if (!Pragma("PRAGMA wal_autocheckpoint=0", check, failure)) return false;
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        if (gFailWrites) FailWrites(true);
        return true;
    }

    bool Load(OpenFailure& failure) {
        sqlite3_stmt* s = nullptr;
        if (!Prepare("SELECT key, value FROM settings", &s, failure)) return false;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            switch (sqlite3_column_type(s, 1)) {
                case SQLITE_INTEGER: {
                    sqlite3_int64 v = sqlite3_column_int64(s, 1);
                    values_[key].value = static_cast<int>(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v));
                    break;
                }
                case SQLITE_FLOAT:
                    values_[key].value = static_cast<float>(sqlite3_column_double(s, 1));
                    break;
                case SQLITE_TEXT: {
                    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                    values_[key].value = std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, 1)));
                    break;
                }
                case SQLITE_NULL:
                    // SQLite keeps a NaN float as NULL: it reads back as NaN, not as absent.
                    Debug::LogWarning("The stored setting \"" + key + "\" is NaN");
                    values_[key].value = std::numeric_limits<float>::quiet_NaN();
                    break;
                default:
                    Debug::LogWarning("The stored setting \"" + key +
                                      "\" holds no int, float or string; it is ignored");
                    break;
            }
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return Fail(failure, rc);
        return true;
    }

    static void BindKey(sqlite3_stmt* s, std::string_view key) {
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    }

    // A failing disk is reported once, not at every write of every frame: again only once all
    // that waited has been written. Each failure is noted for the run's exit code.
    bool Run(sqlite3_stmt* s, std::string_view what) {
        ++gDiskWrites;
        const int rc = sqlite3_step(s);
        const bool ok = rc == SQLITE_DONE;
        if (!ok) {
            storage::NoteWriteFailure("the stored setting \"" + std::string(what) + "\"");
            if (!retry_) {
                Debug::LogError("The stored setting \"" + std::string(what) + "\" could not be written to disk (" +
                                sqlite3_errmsg(db_) +
                                "); the game plays on with it, and it is written once the disk takes writes again "
                                "(further failures are not logged until then)");
            }
            retry_ = true;
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return ok;
    }

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
    std::map<std::string, Slot, std::less<>> values_;
    // Keys whose delete did not reach the disk, to be tried again.
    std::set<std::string, std::less<>> failed_;
    size_t waiting_ = 0;  // slots whose value is newer than the disk's
    float lastTry_ = 0;   // the play time of the last try of what waits
    bool retry_ = false;  // a write failed: what waits is tried again before long
};

std::unique_ptr<SettingsStore> gStore;
bool gDroppedWriteLogged = false;
bool gLost = false;

// Writes without a store are dropped; the first one says so.
SettingsStore* Writable(std::string_view key) {
    if (!gStore && !gDroppedWriteLogged) {
        gDroppedWriteLogged = true;
        Debug::LogWarning("No stored settings are open: \"" + std::string(key) + "\" and further writes are not saved");
    }
    return gStore.get();
}

template <class T>
const T* Lookup(std::string_view key) {
    if (!gStore) return nullptr;
    const Value* v = gStore->Find(key);
    return v != nullptr ? std::get_if<T>(v) : nullptr;
}

// ---- Opening: what the file is before SQLite touches it ----

enum class FileState {
    Absent,    // no database yet
    Empty,     // zero bytes: SQLite would take it for a new database
    Database,  // a regular file to open
    Bad,       // a folder, a FIFO, a device, a link to nothing: never opened, kept aside
    Busy,      // cannot be used for now (permissions, a read-only folder): left alone
};

FileState Inspect(const std::string& path, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        struct stat link {};
        if (err == ENOENT && ::lstat(path.c_str(), &link) == 0) {
            why = "it is a link to nothing";
            return FileState::Bad;
        }
        if (err == ENOENT) return FileState::Absent;
        why = ErrnoText(err);
        return FileState::Busy;
    }
    if (S_ISDIR(st.st_mode)) {
        why = "it is a folder";
        return FileState::Bad;
    }
    if (!S_ISREG(st.st_mode)) {  // a FIFO would block the open for ever
        why = S_ISFIFO(st.st_mode) ? "it is a FIFO, not a file" : "it is not a regular file";
        return FileState::Bad;
    }
    int err = gFailAccess;
    if (err == 0 && ::access(path.c_str(), R_OK | W_OK) != 0) err = errno;
    if (err != 0) {
        why = "it may not be read and written: " + ErrnoText(err);
        return FileState::Busy;
    }
    // Its write-ahead log goes beside it.
    std::string dir = fs::path(path).parent_path().string();
    if (::access(dir.empty() ? "." : dir.c_str(), W_OK) != 0) {
        why = "its folder is read-only: " + ErrnoText(errno);
        return FileState::Busy;
    }
    if (st.st_size == 0) {
        // A log with commits in it makes the database, whatever the main file holds.
        struct stat wal {};
        if (::stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0) return FileState::Database;
        return FileState::Empty;
    }
    return FileState::Database;
}

// Whether the game has been played in this folder: its saves (the .json files beside the
// database) or a backup of the database are there.
bool PlayedHere(const std::string& dbPath) {
    if (Files::Exists(dbPath + kSettingsBackupSuffix)) return true;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(dbPath).parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) return true;
    }
    return false;
}

// Moves a damaged database, as it is, to "<path>.damaged-<UTC yyyymmdd-hhmmss>[-n]" (the rule
// of Files::KeepAside), with its write-ahead files, so that nothing of it is lost and the
// fresh store does not pick them up. Nothing is read or written. Returns the new path, or
// empty with the reason.
std::string KeepDatabaseAside(const std::string& path, std::string& why) {
    int err = 0;
    std::string aside = storage::MoveAside(path, err);
    if (aside.empty()) {
        why = ErrnoText(err);
        return {};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string side = path + suffix;
        if (Files::Exists(side)) ::rename(side.c_str(), (aside + suffix).c_str());
    }
    SyncFolderOf(path);
    return aside;
}

// Puts the backup in the damaged database's place when it is whole: it passes SQLite's
// integrity check and holds the game's table. Returns false with the reason.
bool RestoreFromBackup(const std::string& dbPath, std::string& why) {
    const std::string backup = dbPath + kSettingsBackupSuffix;
    struct stat st {};
    if (::stat(backup.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
        why = "there is no backup";
        return false;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(backup.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string check, other;
    if (rc == SQLITE_OK) rc = FirstText(db, "PRAGMA integrity_check", check);
    bool ok = rc == SQLITE_OK && check == "ok" && SchemaIsOurs(db, other, rc);
    if (!ok) {
        why = "its backup " + backup + " is no good either (" +
              (rc != SQLITE_OK ? std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))
                               : (check != "ok" ? "damaged: " + check : other)) +
              ")";
    } else if (!CopyDatabase(db, dbPath, why)) {
        why = "its backup " + backup + " could not be copied (" + why + ")";
        ok = false;
    }
    sqlite3_close(db);
    return ok;
}

// The database cannot be used for now: said once, and the front ends stop.
std::string Unavailable(const std::string& dbPath, const std::string& why) {
    const std::string text =
        "stored settings " + dbPath + " cannot be used now (" + why + "); nothing was changed and the game stops";
    Debug::LogError("The " + text);
    return "the " + text;
}

}  // namespace

namespace storage {

std::string OpenSettingsStore(const std::string& dbPath) {
    CloseSettingsStore();
    std::string why;
    const FileState state = Inspect(dbPath, why);
    if (state == FileState::Busy) return Unavailable(dbPath, why);

    // Why the settings are lost: the file is bad, or it is empty or missing although the game
    // has been played here (SQLite would take either for a new player).
    std::string lost;
    OpenFailure failure;
    if (state == FileState::Bad) {
        lost = why;
    } else if (state != FileState::Database && PlayedHere(dbPath)) {
        if (state == FileState::Empty) lost = "it is empty although the game has been played here";
    } else {
        gStore = SettingsStore::Open(dbPath, failure);
        if (gStore) {
            std::string backupWhy;
            if (state == FileState::Database && !gStore->values().empty() && !gStore->BackUp(backupWhy)) {
                Debug::LogWarning("The stored settings could not be backed up to " + dbPath + kSettingsBackupSuffix +
                                  " (" + backupWhy + ")");
                NoteWriteFailure(dbPath + kSettingsBackupSuffix);
            }
            return {};
        }
        if (state != FileState::Database) {
            Debug::LogError("Nothing can be saved: the stored settings " + dbPath + " could not be created (" +
                            failure.why + ")");
            NoteWriteFailure(dbPath);
            return {};
        }
        if (!failure.fileIsBad) return Unavailable(dbPath, failure.why);
        lost = failure.why;
    }

    // Lost: kept aside as it is, then the backup if it is good, else a new store; the save files
    // are not touched.
    std::string line;
    if (state == FileState::Absent) {
        line = dbPath + " is missing although the game has been played here";
    } else {
        std::string asideWhy;
        const std::string aside = KeepDatabaseAside(dbPath, asideWhy);
        if (aside.empty()) return Unavailable(dbPath, lost + ", and it could not be kept aside: " + asideWhy);
        line = dbPath + " could not be read (" + lost + "); kept aside as " + aside;
    }
    std::string restoreWhy;
    const bool restored = RestoreFromBackup(dbPath, restoreWhy);
    gStore = SettingsStore::Open(dbPath, failure);
    if (!gStore) {
        Debug::LogError(line + "; nothing can be saved: the stored settings could not be created (" + failure.why +
                        ")");
        NoteWriteFailure(dbPath);
        return {};
    }
    gLost = !restored;
    if (restored) {
        line += "; the settings were restored from " + dbPath + kSettingsBackupSuffix;
    } else {
        line += "; the settings start afresh (" + restoreWhy + ") and the save files are kept as they are";
    }
    Debug::LogError(line);
    return {};
}

void CloseSettingsStore() {
    gStore.reset();
    gDroppedWriteLogged = false;
    gLost = false;
}

uint64_t SettingsDiskWrites() {
    return gDiskWrites;
}

uint64_t SettingsDiskWrites(std::string_view key) {
    return gStore ? gStore->WritesOf(key) : 0;
}

bool BackUpSettings() {
    if (!gStore) return false;
    std::string why;
    if (gStore->BackUp(why)) return true;
    Debug::LogWarning("The stored settings could not be backed up (" + why + ")");
    NoteWriteFailure(std::string(kSettingsFileName) + kSettingsBackupSuffix);
    return false;
}

void RetryWaitingSettings() {
    if (gStore) gStore->RetryWaiting();
}

void FailSettingsWritesForTests(bool on) {
    gFailWrites = on;
    if (gStore) gStore->FailWrites(on);
}

void FailSettingsAccessForTests(int err) {
    gFailAccess = err;
}

}  // namespace storage

namespace Settings {

int GetInt(std::string_view key, int def) {
    const int* v = Lookup<int>(key);
    return v != nullptr ? *v : def;
}

float GetFloat(std::string_view key, float def) {
    const float* v = Lookup<float>(key);
    return v != nullptr ? *v : def;
}

std::string GetString(std::string_view key, std::string_view def) {
    const std::string* v = Lookup<std::string>(key);
    return v != nullptr ? *v : std::string(def);
}

void SetInt(std::string_view key, int value) {
    if (auto* s = Writable(key)) s->Set(key, value);
}

void SetFloat(std::string_view key, float value) {
    if (auto* s = Writable(key)) s->Set(key, value);
}

void SetString(std::string_view key, std::string_view value) {
    if (auto* s = Writable(key)) s->Set(key, std::string(value));
}

void SetFloatEverySecond(std::string_view key, float value) {
    if (auto* s = Writable(key)) s->SetEverySecond(key, value);
}

bool HasKey(std::string_view key) {
    return gStore && gStore->Find(key) != nullptr;
}

std::optional<SettingEntry::Kind> KindOf(std::string_view key) {
    const Value* v = gStore ? gStore->Find(key) : nullptr;
    if (!v) return std::nullopt;
    return static_cast<SettingEntry::Kind>(v->index());
}

void DeleteKey(std::string_view key) {
    if (auto* s = Writable(key)) s->Delete(key);
}

void DeleteAll() {
    if (auto* s = Writable("every key")) s->DeleteAll();
}

void Save() {
    if (gStore) gStore->Checkpoint();
}

bool IsSaved(std::string_view key) {
    return !gStore || !gStore->Pending(key);
}

bool WritesFailed() {
    return storage::WriteFailures() > 0;
}

bool TakeWriteFailureNotice() {
    return storage::TakeWriteFailureNotice();
}

bool WereLost() {
    return gLost;
}

void BackUp() {
    storage::BackUpSettings();
}

std::vector<SettingEntry> All() {
    std::vector<SettingEntry> out;
    if (!gStore) return out;
    out.reserve(gStore->values().size());
    for (const auto& [key, slot] : gStore->values()) {
        const Value& value = slot.value;
        SettingEntry e;
        e.key = key;
        if (auto* i = std::get_if<int>(&value)) {
            e.kind = SettingEntry::Kind::Int;
            e.i = *i;
        } else if (auto* f = std::get_if<float>(&value)) {
            e.kind = SettingEntry::Kind::Float;
            e.f = *f;
        } else {
            e.kind = SettingEntry::Kind::String;
            e.s = std::get<std::string>(value);
        }
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace Settings

}  // namespace engine
