#pragma once
// The engine log. Lines are written verbatim (colour mark-up such as "<color=green>" included)
// and kept in a recorder that tests read.

#include <string>
#include <string_view>
#include <vector>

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
// Every line written since the world started (or since ClearRecorded).
const std::vector<LogLine>& Recorded();
void ClearRecorded();
// True when some recorded line contains the text.
bool LogContains(std::string_view text);
}  // namespace Debug

}  // namespace engine
