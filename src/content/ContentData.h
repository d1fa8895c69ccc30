#pragma once
// Reading the authored files of data/: where they are, and a forgiving reader of their JSON.
//
// A data file that is missing or damaged is logged as an error and reads as nothing, so a scene
// still builds what it can. A member of the wrong type is logged (naming the file, the entry and
// the member) and its default is used.

#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"
#include "platform/math.h"

namespace content {

// The folder of the authored data: as engine::Files::AuthoredDataDir() finds it.
std::string DataDir();
// A file of that folder.
std::string DataPath(std::string_view fileName);

// The parsed file, or nothing (logged as an error) when it is missing or is not JSON.
std::optional<engine::Json::Value> ReadDataFile(const std::string& path);

// Logs every member of the file that no reader asked for (a misspelled or unknown member), with
// the file and the member's path ("data/store.json counter.queueSpots[2]: unknown member
// \"yaww\""). Only objects a reader looked at are checked; "comment" members are notes. Call it
// once the whole file is read; the parsed text must not have moved since. Returns the count.
int ReportUnknownMembers(const engine::Json::Value& root, const std::string& file);

// Reports the unknown members of a parsed file when the reading of it ends (the scope closes).
class UnknownMemberCheck {
public:
    UnknownMemberCheck(const engine::Json::Value& root, std::string file) : root_(root), file_(std::move(file)) {}
    ~UnknownMemberCheck() { ReportUnknownMembers(root_, file_); }
    UnknownMemberCheck(const UnknownMemberCheck&) = delete;
    UnknownMemberCheck& operator=(const UnknownMemberCheck&) = delete;

private:
    const engine::Json::Value& root_;
    std::string file_;
};

// Reads the members of one JSON object. `where` names it in messages ("catalogue.json
// products[3]"). Every read of a member that is there but has the wrong type logs an error and
// gives the default; ok() then turns false.
class Fields {
public:
    Fields(const engine::Json::Value& object, std::string where);

    bool Has(const char* key) const;
    // The member as it is (any type), or null when it is absent.
    const engine::Json::Value* Raw(const char* key) const { return Member(key); }
    std::string String(const char* key, std::string fallback = {});
    // A number too large for a float is logged and gives the fallback.
    float Number(const char* key, float fallback = 0.0f);
    int Int(const char* key, int fallback = 0);
    bool Bool(const char* key, bool fallback = false);
    // [x, y, z] or {"x", "y", "z"}.
    engine::Vector3 Vec3(const char* key, engine::Vector3 fallback = {});
    // A place in the store's world (engine::InWorld), as Vec3; absent or of the wrong type: the
    // fallback. Outside the world: logged, and nothing: a piece of a list is then left out, a
    // single piece stands at its fallback.
    std::optional<engine::Vector3> Position(const char* key, engine::Vector3 fallback = {});
    // An extent in the store's world, as Vec3; one larger than the world across (twice its reach,
    // twice its height) is logged and gives the fallback.
    engine::Vector3 Size(const char* key, engine::Vector3 fallback);
    // [x, y] or {"x", "y"}.
    engine::Vector2 Vec2(const char* key, engine::Vector2 fallback = {});
    // "#rrggbb" or "#rrggbbaa".
    engine::Color Colour(const char* key, engine::Color fallback = engine::Color::white());
    // The member when it is an object (or array), else null; a member of another type is logged.
    const engine::Json::Value* Object(const char* key);
    const engine::Json::Value* Array(const char* key);

    // Logs a problem of this entry that is not about a member's type.
    void Problem(const std::string& text);
    bool ok() const { return ok_; }
    // How many problems this reader has logged.
    int problems() const { return problems_; }
    const std::string& where() const { return where_; }
    // Names the entry in the messages that follow (an element, once its name is read).
    void Rename(std::string where) { where_ = std::move(where); }

private:
    const engine::Json::Value* Member(const char* key) const;
    void WrongType(const char* key, const char* expected);
    // The member's three numbers, or nothing when it is absent or not a 3-vector (which is named).
    const engine::Json::Value* Triple(const char* key, double (&n)[3]);

    const engine::Json::Value& object_;
    std::string where_;
    bool ok_ = true;
    int problems_ = 0;
};

// "#rrggbb" / "#rrggbbaa" to a colour; false when the text is not of that form.
bool ParseColour(std::string_view text, engine::Color& out);

}  // namespace content
