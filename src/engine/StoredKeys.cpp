#include "platform/storedkeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/log.h"
#include "platform/settings.h"

namespace keys {

namespace {

using engine::Settings::SettingEntry;
// The engine's kinds line up with the table's, so a stored kind converts by its number.
static_assert(static_cast<int>(SettingEntry::Kind::Int) == static_cast<int>(Kind::Int) &&
              static_cast<int>(SettingEntry::Kind::Float) == static_cast<int>(Kind::Float) &&
              static_cast<int>(SettingEntry::Kind::String) == static_cast<int>(Kind::String));

struct Entry {
    Declared key;
    int declaration = 0;
};

// The table, built as the owners' declarations start (before main for those at namespace scope)
// and kept in the order they came.
struct Table {
    std::vector<Entry> entries;
    int lastId = 0;
};
Table& TheTable() {
    static Table table;
    return table;
}

bool SameKey(const Declared& a, const Declared& b) {
    return a.fixed == b.fixed && a.prefix == b.prefix && a.suffix == b.suffix && a.numbered == b.numbered;
}

bool Matches(const Declared& e, std::string_view key) {
    if (e.fixed) return key == e.prefix;
    if (key.size() <= e.prefix.size() + e.suffix.size()) return false;  // the changing part is never empty
    if (!key.starts_with(e.prefix) || !key.ends_with(e.suffix)) return false;
    if (!e.numbered) return true;
    std::string_view part = key.substr(e.prefix.size(), key.size() - e.prefix.size() - e.suffix.size());
    for (char c : part)
        if (c < '0' || c > '9') return false;
    return true;
}

// Of two forms that both match a key, the one that wins: a fixed prefix before a suffix alone
// (a prefix is read first: "tROAS" + ad name, whatever the name ends with), then the longer fixed
// text, then the pattern, so that the answer never depends on which owner declared first.
bool Before(const Declared& a, const Declared& b) {
    const bool pa = !a.prefix.empty(), pb = !b.prefix.empty();
    if (pa != pb) return pa;
    const size_t la = a.prefix.size() + a.suffix.size(), lb = b.prefix.size() + b.suffix.size();
    if (la != lb) return la > lb;
    return a.d.form < b.d.form;
}

Kind FromStored(SettingEntry::Kind k) {
    switch (k) {
        case SettingEntry::Kind::Int:
            return Kind::Int;
        case SettingEntry::Kind::Float:
            return Kind::Float;
        case SettingEntry::Kind::String:
            return Kind::String;
    }
    return Kind::Int;
}

// A read or write in a kind the table does not give the key, or a key the table lacks, is the
// game's own mistake: it is logged, and the read still answers with the default.
void Check(std::string_view key, Kind used, const char* what) {
    std::optional<Description> d = Describe(key);
    if (!d) {
        engine::Debug::LogError(std::string("Stored key \"") + std::string(key) + "\" is " + what +
                                " but is not in the table of stored keys");
        return;
    }
    if (d->kind != used)
        engine::Debug::LogError(std::string("Stored key \"") + std::string(key) + "\" is " + what + " as " +
                                KindName(used) + " but the table keeps it as " + KindName(d->kind));
}

template <class T>
bool Readable(std::string_view key, bool checkTable) {
    if (checkTable) Check(key, KindOf<T>::value, "read");
    std::optional<SettingEntry::Kind> stored = engine::Settings::KindOf(key);
    if (stored && FromStored(*stored) != KindOf<T>::value) {
        engine::Debug::LogError(std::string("Stored key \"") + std::string(key) + "\" holds " +
                                KindName(FromStored(*stored)) + " where the game keeps " + KindName(KindOf<T>::value) +
                                "; it reads as its default");
        return false;
    }
    return true;
}

}  // namespace

// ---- Declaring ----

Declaration::Declaration(std::string_view owner, std::initializer_list<Declared> entries) {
    Table& t = TheTable();
    id_ = ++t.lastId;
    for (const Declared& e : entries) {
        t.entries.push_back({e, id_});
        t.entries.back().key.d.owner = std::string(owner);
    }
}

Declaration::~Declaration() {
    std::erase_if(TheTable().entries, [this](const Entry& e) { return e.declaration == id_; });
}

std::vector<std::string> Problems() {
    std::vector<std::string> out;
    const auto& entries = TheTable().entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Declared& later = entries[i].key;
        for (size_t j = 0; j < i; ++j) {
            const Declared& first = entries[j].key;
            if (!SameKey(first, later)) continue;
            std::string text = "Stored key \"" + later.d.form + "\" is declared ";
            if (first.d.kind == later.d.kind)
                text += "twice, by " + first.d.owner + " and by " + later.d.owner;
            else
                text += std::string("as ") + KindName(first.d.kind) + " by " + first.d.owner + " and as " +
                        KindName(later.d.kind) + " by " + later.d.owner;
            out.push_back(text + "; the first is kept");
            break;
        }
    }
    return out;
}

void ReportProblems() {
    for (const std::string& p : Problems()) engine::Debug::LogError(p);
}

// ---- The table ----

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Int:
            return "an int";
        case Kind::Float:
            return "a float";
        case Kind::String:
            return "a string";
    }
    return "?";
}

bool InRange(Kind kind, double value) {
    switch (kind) {
        case Kind::Int:
            return value >= static_cast<double>(std::numeric_limits<int>::min()) &&
                   value <= static_cast<double>(std::numeric_limits<int>::max());
        case Kind::Float:
            return std::isfinite(value) && std::fabs(value) <= kLargestFloat;
        case Kind::String:
            return true;
    }
    return false;
}

std::string RangeText(Kind kind) {
    switch (kind) {
        case Kind::Int:
            return "a whole number from " + std::to_string(std::numeric_limits<int>::min()) + " to " +
                   std::to_string(std::numeric_limits<int>::max());
        case Kind::Float: {
            char text[64];
            std::snprintf(text, sizeof text, "a number from %g to %g", -kLargestFloat, kLargestFloat);
            return text;
        }
        case Kind::String:
            return "any text";
    }
    return "";
}

std::optional<Description> Describe(std::string_view key) {
    const auto& entries = TheTable().entries;
    for (const Entry& e : entries)
        if (e.key.fixed && Matches(e.key, key)) return e.key.d;
    const Declared* best = nullptr;
    for (const Entry& e : entries)
        if (!e.key.fixed && Matches(e.key, key) && (!best || Before(e.key, *best))) best = &e.key;
    if (best) return best->d;
    return std::nullopt;
}

std::vector<Description> All() {
    std::vector<Description> out;
    for (const Entry& e : TheTable().entries) out.push_back(e.key.d);
    return out;
}

// ---- Reading and writing ----

int Read(std::string_view name, int def) {
    return Readable<int>(name, true) ? engine::Settings::GetInt(name, def) : def;
}
float Read(std::string_view name, float def) {
    return Readable<float>(name, true) ? engine::Settings::GetFloat(name, def) : def;
}
std::string Read(std::string_view name, const char* def) {
    return Readable<std::string>(name, true) ? engine::Settings::GetString(name, def) : std::string(def);
}
void Write(std::string_view name, int value) {
    Check(name, Kind::Int, "written");
    engine::Settings::SetInt(name, value);
}
void Write(std::string_view name, float value) {
    Check(name, Kind::Float, "written");
    engine::Settings::SetFloat(name, value);
}
void Write(std::string_view name, const std::string& value) {
    Check(name, Kind::String, "written");
    engine::Settings::SetString(name, value);
}
void WriteEverySecond(std::string_view name, float value) {
    Check(name, Kind::Float, "written");
    engine::Settings::SetFloatEverySecond(name, value);
}

namespace detail {
int ReadKey(std::string_view name, int def) {
    return Readable<int>(name, false) ? engine::Settings::GetInt(name, def) : def;
}
float ReadKey(std::string_view name, float def) {
    return Readable<float>(name, false) ? engine::Settings::GetFloat(name, def) : def;
}
std::string ReadKey(std::string_view name, const char* def) {
    return Readable<std::string>(name, false) ? engine::Settings::GetString(name, def) : std::string(def);
}
void WriteKey(std::string_view name, int value) {
    engine::Settings::SetInt(name, value);
}
void WriteKey(std::string_view name, float value) {
    engine::Settings::SetFloat(name, value);
}
void WriteKey(std::string_view name, const std::string& value) {
    engine::Settings::SetString(name, value);
}
void WriteKeyEverySecond(std::string_view name, float value) {
    engine::Settings::SetFloatEverySecond(name, value);
}
}  // namespace detail

bool Exists(std::string_view name) {
    return engine::Settings::HasKey(name);
}
void Remove(std::string_view name) {
    engine::Settings::DeleteKey(name);
}

}  // namespace keys
