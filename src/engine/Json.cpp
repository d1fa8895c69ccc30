#include "platform/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/log.h"

namespace engine::Json {

namespace {

std::string JoinPath(std::string head, const std::string& rest) {
    if (rest.empty()) return head;
    if (rest.front() != '[') head += '.';
    return head + rest;
}

const char* KindName(const Value& j) {
    switch (j.type()) {
        case Value::value_t::null:
            return "null";
        case Value::value_t::object:
            return "an object";
        case Value::value_t::array:
            return "a list";
        case Value::value_t::string:
            return "a string";
        case Value::value_t::boolean:
            return "true or false";
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
            return "a whole number";
        case Value::value_t::number_float:
            return "a number";
        default:
            return "something else";
    }
}

// The library's messages start with "[json.exception.parse_error.101] "; the rest is the useful part.
std::string WithoutExceptionId(const char* what) {
    std::string_view s(what);
    if (!s.empty() && s.front() == '[') {
        if (auto end = s.find("] "); end != std::string_view::npos) s.remove_prefix(end + 2);
    }
    return std::string(s);
}

}  // namespace

FormatError::FormatError(std::string path, std::string problem)
    : std::runtime_error(path.empty() ? problem : path + ": " + problem),
      path_(std::move(path)),
      problem_(std::move(problem)) {}

FormatError FormatError::Within(std::string_view member) const {
    return FormatError(JoinPath(std::string(member), path_), problem_);
}

FormatError FormatError::AtIndex(size_t index) const {
    std::string element = "[";
    element += std::to_string(index);
    element += ']';
    return FormatError(JoinPath(std::move(element), path_), problem_);
}

Value FloatValue(float f) {
    if (!std::isfinite(f)) return Value(nullptr);
    // The float's own shortest text, held as the double it reads as; the writer prints that
    // double in its shortest form, which is the same text.
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double d = 0;
    std::from_chars(buf, end, d);
    return Value(d);
}

float ReadFloat(const Value& j) {
    switch (j.type()) {
        case Value::value_t::null:
            return std::numeric_limits<float>::quiet_NaN();
        case Value::value_t::number_integer:
            return static_cast<float>(j.get<int64_t>());
        case Value::value_t::number_unsigned:
            return static_cast<float>(j.get<uint64_t>());
        case Value::value_t::number_float:
            break;
        default:
            Mismatch(j, "a number");
    }
    // Narrowing the double directly rounds twice and misses by one bit for a few values; going
    // back through its shortest text rounds once, so every float written comes back exactly.
    double d = j.get<double>();
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, d).ptr;
    float f = 0;
    auto [ptr, ec] = std::from_chars(buf, end, f);
    if (ec == std::errc::result_out_of_range) {
        if (std::fabs(d) < 1.0) return std::copysign(0.0f, static_cast<float>(d));
        throw FormatError("", "the number " + j.dump() + " is too large for a float");
    }
    return f;
}

size_t NestingDepth(std::string_view text, size_t limit) {
    size_t depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) break;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

void Mismatch(const Value& j, std::string_view expected) {
    throw FormatError("", "expected " + std::string(expected) + ", found " + KindName(j));
}

void ExpectObject(const Value& j) {
    if (!j.is_object()) Mismatch(j, "an object");
}

namespace detail {

std::string Describe(const std::exception& e) {
    return WithoutExceptionId(e.what());
}

bool Parse(std::string_view text, Value& out, std::string& error) {
    // The parser would take a NUL byte for the end of the text and ignore what follows.
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        error = "a NUL byte at offset " + std::to_string(nul);
        return false;
    }
    if (NestingDepth(text) > kDeepestNesting) {
        error = "nested deeper than " + std::to_string(kDeepestNesting);
        return false;
    }
    try {
        out = Value::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = WithoutExceptionId(e.what());
        return false;
    }
}

void LeaveUnreadable(const std::string& path, const std::string& why) {
    Files::ProtectFromWrites(path, "it could not be read at start-up: " + why);
    Debug::LogError(path + " could not be read (" + why +
                    "); it is left where it is, and the game plays on without saving over it");
}

bool SetAsideDamaged(const std::string& path, const std::string& why) {
    if (!Files::KeepAside(path, why).empty()) return true;
    // Still in place: writing a new version would lose it.
    Files::ProtectFromWrites(path, "it is damaged and could not be kept aside");
    return false;
}

void RestoreFromBackup(const std::string& path, const std::string& backupText) {
    // The damaged file is aside, so there is no good version to keep as a backup now.
    if (Files::WriteAllText(path, backupText))
        Debug::LogWarning(path + " restored from its backup " + Files::BackupPath(path));
    else
        Debug::LogWarning(path + " is read from its backup " + Files::BackupPath(path) +
                          ", which could not be copied back in its place");
}

void BackupUnusable(const std::string& path, const std::string& why) {
    Debug::LogError(path + " could not be used either (" + why + "); the game starts from the defaults");
}

}  // namespace detail

}  // namespace engine::Json
