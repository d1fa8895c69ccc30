#pragma once
// A journal of JSON lines: one object per line, appended and flushed at each call. The file is
// opened once, at the first line, and never rewritten; a file that cannot be opened is logged
// once and its lines are dropped.

#include <fstream>
#include <string>

#include "platform/json.h"

namespace sdk {

class JsonLines {
public:
    explicit JsonLines(std::string path) : path_(std::move(path)) {}

    void Append(const engine::Json::Value& line);
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::ofstream out_;
    bool failed_ = false;
};

// The UTC time of the clock as "2024-05-01T10:00:00.250Z".
std::string UtcTimestamp();

}  // namespace sdk
