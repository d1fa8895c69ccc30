#include "platform/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/EngineLog.h"

namespace engine {

namespace {
std::deque<LogLine>& Recorder() {
    static std::deque<LogLine> lines;
    return lines;
}

// Built on first use and kept, because spdlog throws if the same logger name is registered twice.
spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("cornershop");
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        return l;
    }();
    return *logger;
}

void Write(LogLevel level, std::string_view text) {
    auto& rec = Recorder();
    if (rec.size() >= Debug::kRecordedLines) rec.pop_front();
    rec.push_back({level, std::string(text)});
    auto& logger = Logger();
    switch (level) {
        case LogLevel::Info:
            logger.info("{}", text);
            break;
        case LogLevel::Warning:
            logger.warn("{}", text);
            break;
        case LogLevel::Error:
            logger.error("{}", text);
            break;
    }
}
}  // namespace

void Debug::Log(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Debug::LogWarning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Debug::LogError(std::string_view text) {
    Write(LogLevel::Error, text);
}
const std::deque<LogLine>& Debug::Recorded() {
    return Recorder();
}
void Debug::ClearRecorded() {
    Recorder().clear();
}
bool Debug::LogContains(std::string_view text) {
    for (auto& l : Recorder())
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

void SetConsoleLogLevel(ConsoleLogLevel level) {
    switch (level) {
        case ConsoleLogLevel::All:
            Logger().set_level(spdlog::level::info);
            break;
        case ConsoleLogLevel::Warnings:
            Logger().set_level(spdlog::level::warn);
            break;
        case ConsoleLogLevel::Errors:
            Logger().set_level(spdlog::level::err);
            break;
        case ConsoleLogLevel::Off:
            Logger().set_level(spdlog::level::off);
            break;
    }
}

}  // namespace engine
