#include "platform/settings.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <variant>

#include "engine/Storage.h"
#include "platform/files.h"
#include "platform/log.h"

namespace engine {

namespace {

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

// Why a database could not be opened, and whether the file itself is to blame.
struct OpenFailure {
    std::string why;
    bool fileIsBad = false;
};

bool FileIsToBlame(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_ERROR:  // a database of some other shape
        case SQLITE_SCHEMA:
            return true;
        default:  // busy, locked, full, I/O: the file may be fine, never move it for that
            return false;
    }
}

// The open database with its statements prepared once, and a copy of every value in memory
// so that reads never touch the disk.
class SettingsStore {
public:
    ~SettingsStore() {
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
        return it == values_.end() ? nullptr : &it->second;
    }

    void Set(std::string_view key, Value value) {
        auto it = values_.find(key);
        if (it != values_.end() && SameValue(it->second, value)) return;  // already on disk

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
        Run(upsert_, key);

        if (it != values_.end()) {
            it->second = std::move(value);
        } else {
            values_.emplace(std::string(key), std::move(value));
        }
    }

    void Delete(std::string_view key) {
        auto it = values_.find(key);
        if (it == values_.end()) return;
        BindKey(remove_, key);
        Run(remove_, key);
        values_.erase(it);
    }

    void DeleteAll() {
        if (values_.empty()) return;
        Run(removeAll_, "every key");
        values_.clear();
    }

    void Checkpoint() {
        int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
            Debug::LogWarning(std::string("The stored settings could not be flushed (") + sqlite3_errmsg(db_) + ")");
        }
    }

    const std::map<std::string, Value, std::less<>>& values() const { return values_; }

private:
    SettingsStore() = default;

    bool Fail(OpenFailure& failure, int code) {
        failure.why = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        failure.fileIsBad = FileIsToBlame(code);
        return false;
    }

    // Runs a statement that returns rows of one text column and gives back the first.
    bool Pragma(const char* sql, std::string& result, OpenFailure& failure) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        if (rc != SQLITE_OK) return Fail(failure, rc);
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            result = t != nullptr ? reinterpret_cast<const char*>(t) : "";
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            }
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return Fail(failure, rc);
        return true;
    }

    bool Prepare(const char* sql, sqlite3_stmt** out, OpenFailure& failure) {
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
        return rc == SQLITE_OK || Fail(failure, rc);
    }

    bool Init(const std::string& path, OpenFailure& failure) {
        int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return Fail(failure, rc);
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 250);  // a tool holding the file locked must not stall a frame for long

        std::string mode, check;
        // Every write commits at once; with a write-ahead log and NORMAL sync a commit survives
        // the game being killed, and costs microseconds instead of a flush each.
        if (!Pragma("PRAGMA journal_mode=WAL", mode, failure)) return false;
        if (mode != "wal") {
            Debug::LogWarning(path + " cannot keep a write-ahead log here (journal mode " + mode +
                              "); every setting write will be slower");
        }
        if (!Pragma("PRAGMA synchronous=NORMAL", check, failure)) return false;
        if (!Pragma("PRAGMA quick_check", check, failure)) return false;
        if (check != "ok") {
            failure = {"damaged: " + check, true};
            return false;
        }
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
        return Load(failure);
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
                    values_[key] = static_cast<int>(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v));
                    break;
                }
                case SQLITE_FLOAT:
                    values_[key] = static_cast<float>(sqlite3_column_double(s, 1));
                    break;
                case SQLITE_TEXT: {
                    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                    values_[key] = std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, 1)));
                    break;
                }
                case SQLITE_NULL:
                    // SQLite keeps a NaN float as NULL: it reads back as NaN, not as absent.
                    Debug::LogWarning("The stored setting \"" + key + "\" is NaN");
                    values_[key] = std::numeric_limits<float>::quiet_NaN();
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

    // A failing disk is reported once, not at every write of every frame; the value is still
    // kept in memory so the game plays on.
    void Run(sqlite3_stmt* s, std::string_view what) {
        int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE && !writesFailing_) {
            Debug::LogError("The stored setting \"" + std::string(what) + "\" could not be written to disk (" +
                            sqlite3_errmsg(db_) + "); further failures are not logged until a write succeeds");
        }
        writesFailing_ = rc != SQLITE_DONE;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
    bool writesFailing_ = false;
};

std::unique_ptr<SettingsStore> gStore;
bool gDroppedWriteLogged = false;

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

// A damaged database goes aside with its write-ahead files, so that nothing of it is lost
// and the fresh store does not pick them up.
void KeepDatabaseAside(const std::string& path, const std::string& why) {
    std::string aside = Files::KeepAside(path, why);
    if (aside.empty()) return;
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string side = path + suffix;
        if (Files::Exists(side)) std::rename(side.c_str(), (aside + suffix).c_str());
    }
}

}  // namespace

namespace storage {

void OpenSettingsStore(const std::string& dbPath) {
    CloseSettingsStore();
    OpenFailure failure;
    gStore = SettingsStore::Open(dbPath, failure);
    if (!gStore && failure.fileIsBad && Files::Exists(dbPath)) {
        KeepDatabaseAside(dbPath, failure.why);
        gStore = SettingsStore::Open(dbPath, failure);
    }
    if (!gStore) {
        Debug::LogError("The stored settings " + dbPath + " could not be opened (" + failure.why +
                        "); settings will not be saved");
    }
}

void CloseSettingsStore() {
    gStore.reset();
    gDroppedWriteLogged = false;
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

std::vector<SettingEntry> All() {
    std::vector<SettingEntry> out;
    if (!gStore) return out;
    out.reserve(gStore->values().size());
    for (const auto& [key, value] : gStore->values()) {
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
