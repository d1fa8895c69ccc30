#include "platform/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/Storage.h"
#include "platform/log.h"
#include "platform/time.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::string gDataFolder;

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// Closes a descriptor on every way out.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // Closes now and reports the error a late write-back may surface.
    int Close() {
        int r = ::close(fd);
        fd = -1;
        return r;
    }
};

bool WriteWhole(int fd, std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder's entry is on disk too.
void SyncFolder(const std::string& dir) {
    Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.fd < 0 || ::fsync(d.fd) != 0) {
        Debug::LogWarning("The folder " + dir + " could not be flushed (" + ErrnoText(errno) + ")");
    }
}

std::string UtcStamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(Clock::Now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames without ever replacing what is already at `to`.
bool RenameNoReplace(const std::string& from, const std::string& to, int& err) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    err = errno;
    if (err != EINVAL && err != ENOSYS) return false;
    // The file system cannot refuse to replace: look first.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) {
        err = EEXIST;
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    err = errno;
    return false;
}

}  // namespace

namespace storage {
void BindDataFolder(const std::string& dir) {
    gDataFolder = dir;
    while (gDataFolder.size() > 1 && gDataFolder.back() == '/') gDataFolder.pop_back();
}
void UnbindDataFolder() {
    gDataFolder.clear();
}
}  // namespace storage

namespace Files {

std::string PersistentDataPath() {
    return gDataFolder;
}

std::string DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and are ignored.
    if (xdg != nullptr && xdg[0] == '/') return (fs::path(xdg) / "cornershop").string();
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return (fs::path(home) / ".local/share/cornershop").string();
    return (fs::current_path() / "cornershop-data").string();
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

std::optional<std::string> ReadAllText(const std::string& path, std::string& error) {
    error.clear();
    Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (f.fd < 0) {
        if (errno != ENOENT) error = ErrnoText(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) {
        error = ErrnoText(errno);
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "it is a folder";
        return std::nullopt;
    }
    std::string text;
    if (st.st_size > 0) text.reserve(static_cast<size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrnoText(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    return text;
}

std::optional<std::string> ReadAllText(const std::string& path) {
    std::string error;
    auto text = ReadAllText(path, error);
    if (!text && !error.empty()) Debug::LogError(path + " could not be read (" + error + ")");
    return text;
}

bool WriteAllText(const std::string& path, std::string_view text) {
    auto fail = [&](const std::string& why) {
        Debug::LogError(path + " could not be written (" + why + "); the old file is kept");
        storage::NoteWriteFailure(path);
        return false;
    };
    if (path.empty()) return fail("no file name");

    const fs::path target(path);
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..") return fail("not a file name");
    fs::path folder = target.parent_path();
    // A path built on an empty data folder lands in the root; that is never a save.
    if (folder == "/") return fail("no data folder is open");
    if (folder.empty()) folder = ".";

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail("its folder could not be created: " + ec.message());

    // Create a temporary file in the same directory as the target file, so the rename below
    // stays on one file system and is atomic.
    std::string temp = (folder / (name + ".tmp-XXXXXX")).string();
    Fd f(::mkostemp(temp.data(), O_CLOEXEC));
    if (f.fd < 0) return fail("no temporary file: " + ErrnoText(errno));
    auto failAndClean = [&](const std::string& why) {
        ::unlink(temp.c_str());
        return fail(why);
    };
    ::fchmod(f.fd, 0644);
    if (!WriteWhole(f.fd, text)) return failAndClean(ErrnoText(errno));
    if (::fsync(f.fd) != 0) return failAndClean("flush: " + ErrnoText(errno));
    if (f.Close() != 0) return failAndClean("close: " + ErrnoText(errno));
    if (::rename(temp.c_str(), path.c_str()) != 0) return failAndClean(ErrnoText(errno));
    SyncFolder(folder.string());
    return true;
}

std::string KeepAside(const std::string& path, std::string_view why) {
    const std::string base = path + ".damaged-" + UtcStamp();
    int err = 0;
    for (int n = 0; n < 1000; ++n) {
        std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
        if (RenameNoReplace(path, candidate, err)) {
            Debug::LogError(path + " could not be read (" + std::string(why) + "); kept aside as " + candidate);
            return candidate;
        }
        if (err != EEXIST && err != ENOTEMPTY) break;
    }
    Debug::LogError(path + " could not be read (" + std::string(why) + ") and could not be kept aside (" +
                    ErrnoText(err) + "); it is left where it is");
    return {};
}

}  // namespace Files

}  // namespace engine
