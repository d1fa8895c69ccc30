/*
 * Appends JSON values to a file as single lines and formats UTC times. The first failed open or
 * write sets failed_, which turns later appends into no-ops.
 */
#include "sdk/JsonLines.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/log.h"
#include "platform/time.h"

namespace sdk {

void JsonLines::Append(const engine::Json::Value& line) {
    if (failed_) return;
    if (!out_.is_open()) {
        // With an error code the call does not throw; a folder that could not be made shows as a
        // failed open.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
        out_.open(path_, std::ios::out | std::ios::app | std::ios::binary);
        if (!out_) {
            failed_ = true;
            engine::Debug::LogError("SDK: " + path_ + " could not be opened for appending; its lines are dropped");
            return;
        }
    }
    // Invalid UTF-8 is replaced, since a strict dump would throw; indent -1 keeps the value on one
    // line.
    out_ << line.dump(-1, ' ', false, engine::Json::Value::error_handler_t::replace) << '\n';
    out_.flush();
    if (!out_) {
        failed_ = true;
        engine::Debug::LogError("SDK: " + path_ + " could not be written; its further lines are dropped");
    }
}

std::string UtcTimestamp() {
    using namespace std::chrono;
    auto now = engine::Clock::Now();
    // Rounding down keeps ms within 0..999, before 1970 too.
    auto whole = floor<seconds>(now);
    auto ms = duration_cast<milliseconds>(now - whole).count();
    std::time_t t = system_clock::to_time_t(whole);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", date, static_cast<int>(ms));
    return out;
}

}  // namespace sdk
