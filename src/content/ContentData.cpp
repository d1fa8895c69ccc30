/*
 * Reads authored JSON files and hands out their members with fallbacks, logging files that cannot
 * be parsed, members of the wrong type and members nobody knows. ReadDataFile parses a file and
 * counts it as open; a Fields then looks up the members of one object and records each key it was
 * asked for under that object's address. ReportUnknownMembers later walks the same tree, logs the
 * keys that were not asked for and closes the file. The record and the count are shared by every
 * reader, so a parsed value must stay at its address from its first Fields until its report.
 */
#include "content/ContentData.h"

#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "platform/files.h"
#include "platform/log.h"

using engine::Json::Value;

namespace content {

namespace {
// The members each object of a data file was asked for, by the object's address in its parsed
// text; an object never looked at has no entry.
std::unordered_map<const Value*, std::unordered_set<std::string>>& Asked() {
    static std::unordered_map<const Value*, std::unordered_set<std::string>> asked;
    return asked;
}

// Counts the files that were parsed and not yet reported. It goes up in ReadDataFile and down in
// ReportUnknownMembers. While it is above zero the record in Asked is kept, because another file
// may still need its entries.
int& OpenFiles() {
    static int open = 0;
    return open;
}

// Walks the tree depth first and adds up the unknown members of this node and of those below it.
// The path is empty at the root and grows on the way down: the member counter, then queueSpots,
// then its third element give counter.queueSpots[2].
int Report(const Value& node, const std::string& file, const std::string& path) {
    int count = 0;
    if (node.is_object()) {
        auto& asked = Asked();
        // An object without an entry was never given to a Fields, so its own keys are not judged,
        // but its children are still visited below.
        if (auto it = asked.find(&node); it != asked.end()) {
            for (auto m = node.begin(); m != node.end(); ++m)
                if (m.key() != "comment" && !it->second.count(m.key())) {
                    engine::Debug::LogError("Content: " + file + (path.empty() ? "" : " " + path) +
                                            ": unknown member \"" + m.key() + "\"");
                    ++count;
                }
            // The entry is spent once the object is judged, so a second walk over the same tree
            // does not log its members again.
            asked.erase(it);
        }
        for (auto m = node.begin(); m != node.end(); ++m)
            count += Report(m.value(), file, path.empty() ? m.key() : path + "." + m.key());
    } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i) count += Report(node[i], file, path + "[" + std::to_string(i) + "]");
    }
    return count;
}
}  // namespace

// The walk has to come before the clean-up, because Report needs the entries that the clean-up
// drops.
int ReportUnknownMembers(const Value& root, const std::string& file) {
    int count = Report(root, file, "");
    // Once no file is being read, forget every object looked at, so a later file never meets an
    // address of an earlier one.
    if (OpenFiles() > 0) --OpenFiles();
    if (OpenFiles() == 0) Asked().clear();
    return count;
}

std::string DataDir() {
    return engine::Files::AuthoredDataDir();
}

std::string DataPath(std::string_view fileName) {
    return DataDir() + "/" + std::string(fileName);
}

// Both failures return before the count of open files goes up, so a matching report is due only
// for a value that was really returned.
std::optional<Value> ReadDataFile(const std::string& path) {
    std::string why;
    std::optional<std::string> text = engine::Files::ReadAllText(path, why);
    if (!text) {
        engine::Debug::LogError("Content: data file " + path +
                                (why.empty() ? " is missing" : " could not be read (" + why + ")"));
        return std::nullopt;
    }
    Value parsed;
    if (!engine::Json::detail::Parse(*text, parsed, why)) {
        engine::Debug::LogError("Content: data file " + path + " is not valid JSON (" + why + ")");
        return std::nullopt;
    }
    ++OpenFiles();
    // The root gets a new address as it goes into the optional. That does no harm here, since no
    // Fields has looked at it yet.
    return parsed;
}

// Writes out only when the whole text is valid, so a caller's colour survives a failure. For
// "#ff8000" the loop runs three times: ff is 255 and gives 1, 80 is 128 and gives about 0.5, 00
// gives 0.
bool ParseColour(std::string_view text, engine::Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Alpha starts at 1, so the short form without an alpha pair is opaque.
    float parts[4] = {1, 1, 1, 1};
    const size_t count = (text.size() - 1) / 2;
    for (size_t k = 0; k < count; ++k) {
        int hi = nibble(text[1 + 2 * k]), lo = nibble(text[2 + 2 * k]);
        if (hi < 0 || lo < 0) return false;
        parts[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

// Making the reader already adds an entry for the object, so its unknown members are reported even
// if no member is ever asked for. For a value that is not an object, each later lookup finds
// nothing and gives the fallback. Only a reference is kept, so the parsed file must outlive the
// reader.
Fields::Fields(const Value& object, std::string where) : object_(object), where_(std::move(where)) {
    if (!object_.is_object())
        Problem("should be an object");
    else
        Asked()[&object_];
}

// Every typed read goes through here, which is what makes the record of asked keys complete. The
// key is noted even when it is absent. A JSON null counts as absent, so it gives the fallback
// without an error.
const Value* Fields::Member(const char* key) const {
    if (!object_.is_object()) return nullptr;
    Asked()[&object_].insert(key);
    auto it = object_.find(key);
    return it == object_.end() || it->is_null() ? nullptr : &*it;
}

// Testing for a member also counts as asking for it, so it will not be reported as unknown.
bool Fields::Has(const char* key) const {
    return Member(key) != nullptr;
}

// Nothing sets ok_ back to true, so a caller can read a whole entry first and decide at its end
// whether to keep it.
void Fields::Problem(const std::string& text) {
    ok_ = false;
    ++problems_;
    engine::Debug::LogError("Content: " + where_ + " " + text);
}

void Fields::WrongType(const char* key, const char* expected) {
    Problem(std::string("member \"") + key + "\" should be " + expected);
}

std::string Fields::String(const char* key, std::string fallback) {
    const Value* v = Member(key);
    if (!v) return fallback;
    if (!v->is_string()) {
        WrongType(key, "a string");
        return fallback;
    }
    return v->get<std::string>();
}

float Fields::Number(const char* key, float fallback) {
    const Value* v = Member(key);
    if (!v) return fallback;
    if (!v->is_number()) {
        WrongType(key, "a number");
        return fallback;
    }
    return v->get<float>();
}

// A number with a fraction, such as 2.5, is logged as a wrong type and not cut down to 2.
int Fields::Int(const char* key, int fallback) {
    const Value* v = Member(key);
    if (!v) return fallback;
    if (!v->is_number_integer()) {
        WrongType(key, "a whole number");
        return fallback;
    }
    return v->get<int>();
}

bool Fields::Bool(const char* key, bool fallback) {
    const Value* v = Member(key);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        WrongType(key, "true or false");
        return fallback;
    }
    return v->get<bool>();
}

namespace {
// Reads n numbers from [a, b, ...] or {"x": a, "y": b, ...}.
bool ReadNumbers(const Value& v, float* out, int n) {
    // A list must have exactly n entries, while an object may hold more members than the n names
    // read here. On failure out can be partly filled, so the callers drop it and return their
    // fallback.
    static const char* kNames[] = {"x", "y", "z", "w"};
    if (v.is_array()) {
        if (static_cast<int>(v.size()) != n) return false;
        for (int i = 0; i < n; ++i) {
            if (!v[static_cast<size_t>(i)].is_number()) return false;
            out[i] = v[static_cast<size_t>(i)].get<float>();
        }
        return true;
    }
    if (v.is_object()) {
        for (int i = 0; i < n; ++i) {
            auto it = v.find(kNames[i]);
            if (it == v.end() || !it->is_number()) return false;
            out[i] = it->get<float>();
        }
        return true;
    }
    return false;
}
}  // namespace

engine::Vector3 Fields::Vec3(const char* key, engine::Vector3 fallback) {
    const Value* v = Member(key);
    if (!v) return fallback;
    float n[3];
    if (!ReadNumbers(*v, n, 3)) {
        WrongType(key, "a 3-vector [x, y, z]");
        return fallback;
    }
    return {n[0], n[1], n[2]};
}

engine::Vector2 Fields::Vec2(const char* key, engine::Vector2 fallback) {
    const Value* v = Member(key);
    if (!v) return fallback;
    float n[2];
    if (!ReadNumbers(*v, n, 2)) {
        WrongType(key, "a 2-vector [x, y]");
        return fallback;
    }
    return {n[0], n[1]};
}

engine::Color Fields::Colour(const char* key, engine::Color fallback) {
    const Value* v = Member(key);
    if (!v) return fallback;
    engine::Color c;
    // The type test must come first, because the text can be taken by reference only from a
    // string.
    if (!v->is_string() || !ParseColour(v->get_ref<const std::string&>(), c)) {
        WrongType(key, "a colour \"#rrggbb\"");
        return fallback;
    }
    return c;
}

// Returns a pointer into the parsed file, not a copy, so a Fields made on it records its keys
// under the address that the report will visit.
const Value* Fields::Object(const char* key) {
    const Value* v = Member(key);
    if (!v) return nullptr;
    if (!v->is_object()) {
        WrongType(key, "an object");
        return nullptr;
    }
    return v;
}

// Null stands for both an absent member and one of the wrong type, but only the second makes ok()
// false. A caller that cannot do without the list has to log its absence itself.
const Value* Fields::Array(const char* key) {
    const Value* v = Member(key);
    if (!v) return nullptr;
    if (!v->is_array()) {
        WrongType(key, "a list");
        return nullptr;
    }
    return v;
}

}  // namespace content
