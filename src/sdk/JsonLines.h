#pragma once
// A journal of JSON lines: one object per line, appended at each call. The file is opened once,
// at the first line, and never rewritten; a file that cannot be opened is logged once and its
// lines are dropped. A link is never followed and only a regular file is written: a journal's
// name that is a symbolic link, a FIFO or a device is left alone. A new journal is made with the
// save files' permissions (read and write for the player, read for others).

#include <string>

#include "platform/json.h"

namespace sdk {

class JsonLines {
public:
    explicit JsonLines(std::string path) : path_(std::move(path)) {}
    ~JsonLines();
    JsonLines(const JsonLines&) = delete;
    JsonLines& operator=(const JsonLines&) = delete;

    void Append(const engine::Json::Value& line);
    const std::string& path() const { return path_; }

private:
    bool Open();

    std::string path_;
    int fd_ = -1;
    bool failed_ = false;
};

// The UTC time of the clock as "2024-05-01T10:00:00.250Z".
std::string UtcTimestamp();

}  // namespace sdk
