#pragma once
// The engine log. Lines are written verbatim (colour mark-up such as "<color=green>" included)
// and kept in a recorder that tests read.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Debug {
void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
// The last kRecordedLines lines written since the world started (or since ClearRecorded), oldest
// first: a long game keeps no more than that.
inline constexpr size_t kRecordedLines = 4096;
const std::deque<LogLine>& Recorded();
void ClearRecorded();
// True when some recorded line contains the text.
bool LogContains(std::string_view text);
}  // namespace Debug

}  // namespace engine
