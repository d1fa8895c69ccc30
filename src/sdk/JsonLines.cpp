#include "sdk/JsonLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/log.h"
#include "platform/time.h"

namespace sdk {

namespace {

// The save files' permissions (platform/files.h writes them so).
constexpr mode_t kJournalMode = 0644;

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

}  // namespace

JsonLines::~JsonLines() {
    if (fd_ >= 0) ::close(fd_);
}

bool JsonLines::Open() {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    // O_NOFOLLOW: a link in the journal's place is refused, never written through; O_NONBLOCK
    // keeps a FIFO there from stalling the game.
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path_.c_str(), flags | O_CREAT | O_EXCL, kJournalMode);
    const bool made = fd >= 0;
    if (!made && errno == EEXIST) fd = ::open(path_.c_str(), flags);
    std::string why;
    if (fd < 0) {
        why = errno == ELOOP ? "it is a symbolic link" : ErrnoText(errno);
    } else {
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            why = ErrnoText(errno);
        } else if (!S_ISREG(st.st_mode)) {
            why = "it is not a regular file";
        } else if (made) {
            ::fchmod(fd, kJournalMode);  // whatever the process's umask
        }
    }
    if (!why.empty()) {
        if (fd >= 0) ::close(fd);
        failed_ = true;
        engine::Debug::LogError("SDK: " + path_ + " could not be opened for appending (" + why +
                                "); its lines are dropped");
        return false;
    }
    fd_ = fd;
    return true;
}

void JsonLines::Append(const engine::Json::Value& line) {
    if (failed_) return;
    if (fd_ < 0 && !Open()) return;
    const std::string text = line.dump(-1, ' ', false, engine::Json::Value::error_handler_t::replace) + '\n';
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            engine::Debug::LogError("SDK: " + path_ + " could not be written (" + ErrnoText(errno) +
                                    "); its further lines are dropped");
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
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
