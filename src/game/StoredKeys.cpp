#include "game/StoredKeys.h"

#include <array>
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
    // For a fixed key, prefix holds the whole name and suffix is empty.
    std::string_view prefix, suffix;
    bool fixed = true;  // a whole key, not a form
    bool numbered = false;
    Description d;
};

// Only the default of kind T is filled in; the other two keep their initial values. The branches
// must be if constexpr, because a text default would not compile as an assignment to a number.
template <class T, class D>
Description Of(std::string_view form, D def) {
    Description d;
    d.form = form;
    d.kind = KindOf<T>::value;
    if constexpr (std::is_same_v<T, int>) d.intDefault = def;
    if constexpr (std::is_same_v<T, float>) d.floatDefault = def;
    if constexpr (std::is_same_v<T, std::string>) d.stringDefault = def;
    return d;
}
template <class T>
Entry Fixed(const Key<T>& k) {
    return {k.name, "", true, false, Of<T>(k.name, k.def)};
}
// The pattern is only the text shown to people; matching uses the prefix, suffix and numbered
// flag.
template <class T>
Entry Family(const Form<T>& f, std::string_view pattern) {
    return {f.prefix, f.suffix, false, f.numbered, Of<T>(pattern, f.def)};
}

const std::vector<Entry>& Table() {
    // Built on first use. A key added to the header needs a line here too, or access by name logs
    // it as unknown. The order of the forms counts where two fit: "desktop.key.Count" is taken as
    // a desktop key, not as a Count.
    static const std::vector<Entry> table = {
        Fixed(PREF_MONEY_COUNT),
        Fixed(energy),
        Fixed(energyfill),
        Fixed(XP),
        Fixed(_level),
        Fixed(amountused),
        Fixed(productsselling),
        Fixed(daycounter),
        Fixed(tuts),
        Fixed(tutsDone),
        Fixed(firstTuts),
        Fixed(disableHand),
        Fixed(frombasket),
        Fixed(endday1),
        Fixed(cashierOn),
        Fixed(cashierOnAD),
        Fixed(totalTimeInMinutes),
        Fixed(adCashierTime),
        Fixed(ownCashier),
        Fixed(music),
        Fixed(sound),
        Fixed(vibration),
        Fixed(musicVolume),
        Fixed(soundVolume),
        Fixed(AppOpenLevelWinCounterString),
        Fixed(firstactive),
        Fixed(ADS_KEY),
        Fixed(GameSession),
        Fixed(SummitAppTracking),
        Fixed(RATE_KEY),
        Fixed(CP_Menu),
        Fixed(desktopMouseSensitivity),
        Fixed(desktopInvertLook),
        Fixed(desktopFieldOfView),
        Fixed(desktopMasterVolume),
        Fixed(desktopFullscreen),
        Family(desktopKey, "desktop.key.<action>"),
        Family(_service, "_service<n>"),
        Family(license, "license<n>"),
        Family(tROAS, "tROAS<ad name>"),
        Family(PREF_PICKED_PRICE, "<product>PREF_PICKED_PRICE"),
        Family(product, "<shelf or box>product"),
        Family(Count, "<shelf or box>Count"),
    };
    return table;
}

bool Matches(const Entry& e, std::string_view key) {
    if (e.fixed) return key == e.prefix;
    // This also keeps prefix and suffix from overlapping, and makes the substr length below
    // positive. "license" alone has 7 characters against a stem of 7, so it does not match.
    if (key.size() <= e.prefix.size() + e.suffix.size()) return false;  // the changing part is never empty
    if (!key.starts_with(e.prefix) || !key.ends_with(e.suffix)) return false;
    if (!e.numbered) return true;
    // For "license12" the part is "12". Only digits pass, so "license-1" and "licenseA" are
    // refused.
    std::string_view part = key.substr(e.prefix.size(), key.size() - e.prefix.size() - e.suffix.size());
    for (char c : part)
        if (c < '0' || c > '9') return false;
    return true;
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

// The result depends on the stored kind alone; a table mismatch is logged but does not block the
// read. An absent key counts as readable, and the settings call then supplies the default. A
// refused value is left in storage untouched.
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
        case Kind::Float:
        {
            char text[64];
            std::snprintf(text, sizeof text, "a number from %g to %g", -kLargestFloat, kLargestFloat);
            return text;
        }
        case Kind::String:
            return "any text";
    }
    return "";
}

// The views in the result point at string literals, so a copy of it stays valid for the whole run.
std::optional<Description> Describe(std::string_view key) {
    const auto& table = Table();
    for (const Entry& e : table)
        if (e.fixed && Matches(e, key)) return e.d;
    for (const Entry& e : table)
        if (!e.fixed && Matches(e, key)) return e.d;
    return std::nullopt;
}

const std::vector<Description>& All() {
    static const std::vector<Description> all = [] {
        std::vector<Description> out;
        for (const Entry& e : Table()) out.push_back(e.d);
        return out;
    }();
    return all;
}

// The answer on failure is the def passed in, not the default in the table, so callers by name
// must give the right one themselves.
int Read(std::string_view name, int def) {
    return Readable<int>(name, true) ? engine::Settings::GetInt(name, def) : def;
}
float Read(std::string_view name, float def) {
    return Readable<float>(name, true) ? engine::Settings::GetFloat(name, def) : def;
}
// def must not be null, since a std::string is built from it.
std::string Read(std::string_view name, const char* def) {
    return Readable<std::string>(name, true) ? engine::Settings::GetString(name, def) : std::string(def);
}
// The argument's type picks the overload and so the kind: Write(name, 5) on a float key logs an
// error, while 5.0f does not.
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

namespace detail {
// Get lands here with the key's own type, which saves a table scan on each read; the HUD reads the
// cash this way every frame.
int ReadKey(std::string_view name, int def) {
    return Readable<int>(name, false) ? engine::Settings::GetInt(name, def) : def;
}
float ReadKey(std::string_view name, float def) {
    return Readable<float>(name, false) ? engine::Settings::GetFloat(name, def) : def;
}
std::string ReadKey(std::string_view name, const char* def) {
    return Readable<std::string>(name, false) ? engine::Settings::GetString(name, def) : std::string(def);
}
// Set converts the value to the key's type before the call, so the matching overload is chosen:
// true for an int key arrives as 1.
void WriteKey(std::string_view name, int value) {
    engine::Settings::SetInt(name, value);
}
void WriteKey(std::string_view name, float value) {
    engine::Settings::SetFloat(name, value);
}
void WriteKey(std::string_view name, const std::string& value) {
    engine::Settings::SetString(name, value);
}
}  // namespace detail

// Unlike Set, SetEverySecond comes through this name-based path, so the table is searched on each
// call.
void WriteEverySecond(std::string_view name, float value) {
    Check(name, Kind::Float, "written");
    engine::Settings::SetFloatEverySecond(name, value);
}
// Tells a stored 0 from an absent key, which a read with default 0 cannot; Pref's initialiser
// relies on this to leave existing values alone.
bool Exists(std::string_view name) {
    return engine::Settings::HasKey(name);
}
// Removing is not the same as writing 0: ADS_KEY reads as 1 again afterwards.
void Remove(std::string_view name) {
    engine::Settings::DeleteKey(name);
}

}  // namespace keys
