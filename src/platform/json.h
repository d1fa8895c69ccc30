#pragma once
// JSON of plain records, the form the save files use.
//
// A record is a plain struct whose field names are the JSON keys:
//
//     struct InstantiatedObjectData { std::string prefabName; Vector3 position; ... };
//     STORE_JSON_RECORD(InstantiatedObjectData, prefabName, position, rotation, quantity)
//
// (at namespace scope, in the record's namespace, after the struct). Members are written in
// the order listed; a float is written in its shortest form that reads back as the same float
// (0.1, 13.5, 100.0); a Vector3 as {"x","y","z"}, a Quaternion as {"x","y","z","w"}; a vector
// as an array; an empty optional is left out. Reading keeps the default of every member the
// text does not have and ignores members it does not know; a member of the wrong type makes
// the whole text unreadable (Json::FormatError, naming the member).

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/files.h"
#include "platform/math.h"

namespace engine::Json {

using Value = nlohmann::ordered_json;

// A text that is JSON but not of the record's shape: `path` names the member
// ("instantiatedObjects[2].quantity"), `problem` what is wrong with it.
class FormatError : public std::runtime_error {
public:
    FormatError(std::string path, std::string problem);
    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }
    // The same error seen from the record holding the member or element.
    FormatError Within(std::string_view member) const;
    FormatError AtIndex(size_t index) const;

private:
    std::string path_;
    std::string problem_;
};

// The shortest text that reads back as the same float, stored as a JSON number; null for
// NaN and the infinities, which JSON cannot hold.
Value FloatValue(float f);
// Reads a number as written by FloatValue, bit for bit; null reads as NaN.
float ReadFloat(const Value& j);
[[noreturn]] void Mismatch(const Value& j, std::string_view expected);
void ExpectObject(const Value& j);

// The deepest nesting of arrays and objects a text read by the game may have: far deeper than
// any save or data file (a handful of levels). A text nested deeper is refused before it is
// parsed, so nothing walks it (writing it out or looking through it would run out of stack).
inline constexpr size_t kDeepestNesting = 512;

// How deeply the text nests its arrays and objects (brackets inside strings aside), counted up
// to `limit` + 1: a result above `limit` means deeper than that.
size_t NestingDepth(std::string_view text, size_t limit = kDeepestNesting);

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
T ReadInteger(const Value& j) {
    if (!j.is_number_integer()) Mismatch(j, "a whole number");
    bool fits;
    if (j.is_number_unsigned()) {
        fits = j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max());
    } else {
        int64_t v = j.get<int64_t>();
        fits = std::is_signed_v<T> ? v >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                                         v <= static_cast<int64_t>(std::numeric_limits<T>::max())
                                   : v >= 0 && static_cast<uint64_t>(v) <= std::numeric_limits<T>::max();
    }
    if (!fits) throw FormatError("", "the number " + j.dump() + " is out of range");
    return j.is_number_unsigned() ? static_cast<T>(j.get<uint64_t>()) : static_cast<T>(j.get<int64_t>());
}

// The message of a library exception without its internal id.
std::string Describe(const std::exception& e);
// Parses the text; on failure says why in `error`. A text nested deeper than kDeepestNesting is
// refused ("nested deeper than 512").
bool Parse(std::string_view text, Value& out, std::string& error);
}  // namespace detail

// One value in record form.
template <class T>
Value ToValue(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return Value(v);
    } else if constexpr (std::is_same_v<T, float>) {
        return FloatValue(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        return Value(static_cast<double>(v));
    } else if constexpr (std::is_integral_v<T>) {
        return Value(v);
    } else if constexpr (std::is_enum_v<T>) {
        return Value(static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Value(v);
    } else if constexpr (detail::IsVector<T>::value) {
        Value a = Value::array();
        for (const auto& e : v) a.push_back(ToValue(e));
        return a;
    } else if constexpr (detail::IsOptional<T>::value) {
        return v ? ToValue(*v) : Value(nullptr);
    } else {
        return Value(v);  // records, Vector3, Quaternion: their to_json
    }
}

// Reads one value in record form into `v`; throws FormatError when it has the wrong type.
template <class T>
void FromValue(const Value& j, T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) Mismatch(j, "true or false");
        v = j.get<bool>();
    } else if constexpr (std::is_same_v<T, float>) {
        v = ReadFloat(j);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) Mismatch(j, "a number");
        v = j.get<double>();
    } else if constexpr (std::is_integral_v<T>) {
        v = detail::ReadInteger<T>(j);
    } else if constexpr (std::is_enum_v<T>) {
        v = static_cast<T>(detail::ReadInteger<std::underlying_type_t<T>>(j));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) Mismatch(j, "a string");
        v = j.get_ref<const std::string&>();
    } else if constexpr (detail::IsVector<T>::value) {
        if (!j.is_array()) Mismatch(j, "a list");
        v.clear();
        v.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            typename T::value_type e{};
            try {
                FromValue(j[i], e);
            } catch (const FormatError& err) {
                throw err.AtIndex(i);
            }
            v.push_back(std::move(e));
        }
    } else if constexpr (detail::IsOptional<T>::value) {
        if (j.is_null()) {
            v.reset();
        } else {
            typename T::value_type e{};
            FromValue(j, e);
            v = std::move(e);
        }
    } else {
        j.get_to(v);  // records, Vector3, Quaternion: their from_json
    }
}

// Writes member `name` of a record; an empty optional is left out.
template <class T>
void WriteMember(Value& j, const char* name, const T& v) {
    if constexpr (detail::IsOptional<T>::value) {
        if (!v) return;
    }
    j.emplace(name, ToValue(v));
}

// Reads member `name` of a record when the text has it; otherwise `v` keeps its default.
template <class T>
void ReadMember(const Value& j, const char* name, T& v) {
    auto it = j.find(name);
    if (it == j.end()) return;
    try {
        FromValue(*it, v);
    } catch (const FormatError& err) {
        throw err.Within(name);
    }
}

// Compact text: {"a":1,"b":[...]}.
template <class T>
std::string ToText(const T& v) {
    return ToValue(v).dump(-1, ' ', false, Value::error_handler_t::replace);
}

// Reads `text` into `out`; members the text lacks get the defaults of a new T. On failure
// `out` is unchanged, false is returned and `error` (when given) says why.
template <class T>
bool FromText(std::string_view text, T& out, std::string* error = nullptr) {
    std::string why;
    Value j;
    if (!detail::Parse(text, j, why)) {
        if (error) *error = why;
        return false;
    }
    T parsed{};
    try {
        FromValue(j, parsed);
    } catch (const FormatError& err) {
        if (error) *error = err.what();
        return false;
    } catch (const nlohmann::json::exception& err) {
        if (error) *error = detail::Describe(err);
        return false;
    }
    out = std::move(parsed);
    return true;
}

enum class LoadResult {
    Missing,     // no such file: `out` is a new T
    Loaded,      // read
    Damaged,     // the file was there but could never be read as a T (not a file, too large, not
                 // JSON of the record's shape): it is kept aside, logged, and `out` is a new T
    Restored,    // damaged as above, and `out` is its backup, which is copied back in its place
    Unreadable,  // the read failed for a passing reason: the file stays where it is, the run
                 // does not write over it (Files::ProtectFromWrites), logged; `out` is a new T
};

namespace detail {
// The logging and file moves of LoadFile, shared by every record type.
void LeaveUnreadable(const std::string& path, const std::string& why);
// Keeps a damaged file aside; false when it could not be moved (then it is left unwritten).
bool SetAsideDamaged(const std::string& path, const std::string& why);
void RestoreFromBackup(const std::string& path, const std::string& backupText);
void BackupUnusable(const std::string& path, const std::string& why);
}  // namespace detail

// Reads a save file. A damaged file never stops the game and is never lost: it is moved aside
// (Files::KeepAside) and the game carries on from its backup (Files::BackupPath) when that
// reads, else from the defaults. A file whose read failed for a passing reason (permissions, an
// I/O error) is not damaged: it is left alone, and not written over in this run.
template <class T>
LoadResult LoadFile(const std::string& path, T& out) {
    out = T{};
    Files::ReadResult read = Files::Read(path);
    std::string why = read.error;
    switch (read.failure) {
        case Files::ReadFailure::Missing:
            return LoadResult::Missing;
        case Files::ReadFailure::Failed:
            detail::LeaveUnreadable(path, why);
            return LoadResult::Unreadable;
        case Files::ReadFailure::None:
            if (FromText(*read.text, out, &why)) return LoadResult::Loaded;
            break;
        case Files::ReadFailure::NotAFile:
            break;
    }
    if (!detail::SetAsideDamaged(path, why)) return LoadResult::Damaged;
    const std::string backup = Files::BackupPath(path);
    Files::ReadResult old = Files::Read(backup);
    why = old.error;
    if (old.text) {
        T restored{};
        if (FromText(*old.text, restored, &why)) {
            out = std::move(restored);
            detail::RestoreFromBackup(path, *old.text);
            return LoadResult::Restored;
        }
    }
    if (old.failure != Files::ReadFailure::Missing) detail::BackupUnusable(backup, why);
    return LoadResult::Damaged;
}

// Loaded, or restored from the backup: `out` holds a save.
inline bool HasSave(LoadResult r) {
    return r == LoadResult::Loaded || r == LoadResult::Restored;
}

// Writes a save file whole (Files::WriteAllText); false, logged, when it could not be written.
// The version it replaces becomes the backup when it reads as a T: the backup is always the
// last good version.
template <class T>
bool SaveFile(const std::string& path, const T& v) {
    const std::string text = ToText(v);
    Files::ReadResult old = Files::Read(path);
    T previous{};
    if (old.text && FromText(*old.text, previous)) return Files::WriteAllTextKeepingBackup(path, text);
    return Files::WriteAllText(path, text);
}

}  // namespace engine::Json

// Calls m(x) for each further argument x.
#define STORE_JSON_PARENS ()
#define STORE_JSON_EXPAND(...) \
    STORE_JSON_EXPAND3(STORE_JSON_EXPAND3(STORE_JSON_EXPAND3(STORE_JSON_EXPAND3(__VA_ARGS__))))
#define STORE_JSON_EXPAND3(...) \
    STORE_JSON_EXPAND2(STORE_JSON_EXPAND2(STORE_JSON_EXPAND2(STORE_JSON_EXPAND2(__VA_ARGS__))))
#define STORE_JSON_EXPAND2(...) \
    STORE_JSON_EXPAND1(STORE_JSON_EXPAND1(STORE_JSON_EXPAND1(STORE_JSON_EXPAND1(__VA_ARGS__))))
#define STORE_JSON_EXPAND1(...) __VA_ARGS__
#define STORE_JSON_FOR_EACH(m, ...) __VA_OPT__(STORE_JSON_EXPAND(STORE_JSON_FOR_EACH_STEP(m, __VA_ARGS__)))
#define STORE_JSON_FOR_EACH_STEP(m, first, ...) \
    m(first) __VA_OPT__(STORE_JSON_FOR_EACH_AGAIN STORE_JSON_PARENS(m, __VA_ARGS__))
#define STORE_JSON_FOR_EACH_AGAIN() STORE_JSON_FOR_EACH_STEP

#define STORE_JSON_WRITE_MEMBER(member) ::engine::Json::WriteMember(j, #member, v.member);
#define STORE_JSON_READ_MEMBER(member) ::engine::Json::ReadMember(j, #member, v.member);

// Makes a plain struct a JSON record; see the top of this file.
#define STORE_JSON_RECORD(Type, ...)                                                     \
    [[maybe_unused]] inline void to_json(::nlohmann::ordered_json& j, const Type& v) {   \
        j = ::nlohmann::ordered_json::object();                                          \
        STORE_JSON_FOR_EACH(STORE_JSON_WRITE_MEMBER, __VA_ARGS__)                        \
    }                                                                                    \
    [[maybe_unused]] inline void from_json(const ::nlohmann::ordered_json& j, Type& v) { \
        ::engine::Json::ExpectObject(j);                                                 \
        STORE_JSON_FOR_EACH(STORE_JSON_READ_MEMBER, __VA_ARGS__)                         \
    }

namespace engine {

// The engine's own value types in record form.
STORE_JSON_RECORD(Vector2, x, y)
STORE_JSON_RECORD(Vector3, x, y, z)
STORE_JSON_RECORD(Quaternion, x, y, z, w)

}  // namespace engine
