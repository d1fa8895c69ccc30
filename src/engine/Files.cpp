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
#include <map>
#include <mutex>
#include <random>
#include <system_error>

#include "engine/Storage.h"
#include "platform/log.h"
#include "platform/time.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::string gDataFolder;

// Files this run must not write over, with why; and, for tests, reads made to fail.
std::mutex gMarksMutex;
std::map<std::string, std::string> gProtected;
std::map<std::string, int> gFailingReads;

std::string MarkKey(const std::string& path) {
    return fs::path(path).lexically_normal().string();
}

std::optional<std::string> ProtectedBecause(const std::string& path) {
    std::lock_guard lock(gMarksMutex);
    auto it = gProtected.find(MarkKey(path));
    if (it == gProtected.end()) return std::nullopt;
    return it->second;
}

int InjectedReadError(const std::string& path) {
    std::lock_guard lock(gMarksMutex);
    if (gFailingReads.empty()) return 0;
    auto it = gFailingReads.find(MarkKey(path));
    return it == gFailingReads.end() ? 0 : it->second;
}

// What keeps a file from being read as one, or nothing when it is a regular file of a sane size.
std::optional<std::string> NotReadable(const struct stat& st) {
    if (S_ISREG(st.st_mode)) {
        if (static_cast<unsigned long long>(st.st_size) > Files::kMaxReadBytes)
            return "it is larger than " + std::to_string(Files::kMaxReadBytes >> 20) + " MB";
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (S_ISFIFO(st.st_mode)) return "it is a named pipe";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device";
    if (S_ISSOCK(st.st_mode)) return "it is a socket";
    return "it is not a regular file";
}

// The name part WriteAllText's temporary files end in: ".tmp-" and six letters or digits.
constexpr std::string_view kTempMark = ".tmp-";
constexpr size_t kTempSuffixLength = 6;

bool IsInterruptedWrite(const std::string& name) {
    const size_t tail = kTempMark.size() + kTempSuffixLength;
    if (name.size() <= tail) return false;
    const size_t at = name.size() - tail;
    if (name.compare(at, kTempMark.size(), kTempMark) != 0) return false;
    for (size_t i = at + kTempMark.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Six letters or digits, like mkostemp's.
std::string TempSuffix() {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 gen{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
    std::string s;
    for (size_t i = 0; i < kTempSuffixLength; ++i) s += kChars[pick(gen)];
    return s;
}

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

std::string MoveAside(const std::string& path, int& err) {
    const std::string base = path + ".damaged-" + UtcStamp();
    err = 0;
    for (int n = 0; n < 1000; ++n) {
        std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
        if (RenameNoReplace(path, candidate, err)) return candidate;
        if (err != EEXIST && err != ENOTEMPTY) break;
    }
    return {};
}
void BindDataFolder(const std::string& dir) {
    gDataFolder = dir;
    while (gDataFolder.size() > 1 && gDataFolder.back() == '/') gDataFolder.pop_back();
    Files::RemoveInterruptedWrites(gDataFolder);
}
void UnbindDataFolder() {
    gDataFolder.clear();
    // A new run reads its files afresh.
    std::lock_guard lock(gMarksMutex);
    gProtected.clear();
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

ReadResult Read(const std::string& path) {
    ReadResult r;
    auto fail = [&r](ReadFailure failure, std::string why) {
        r.failure = failure;
        r.error = std::move(why);
        return r;
    };
    // A loop of links never resolves; anything else errno says is a passing failure.
    auto failWith = [&fail](int err) {
        if (err == ENOENT) return fail(ReadFailure::Missing, "");
        if (err == ELOOP) return fail(ReadFailure::NotAFile, "it is a loop of symbolic links");
        return fail(ReadFailure::Failed, ErrnoText(err));
    };
    if (int err = InjectedReadError(path)) return failWith(err);

    // Looked at before opening, so a device is never opened; then again on the open file, in
    // case it was swapped in between. O_NONBLOCK keeps the open of a named pipe from waiting for
    // a writer.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return failWith(errno);
    if (auto why = NotReadable(st)) return fail(ReadFailure::NotAFile, *why);
    Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (f.fd < 0) return failWith(errno);
    if (::fstat(f.fd, &st) != 0) return failWith(errno);
    if (auto why = NotReadable(st)) return fail(ReadFailure::NotAFile, *why);

    std::string text;
    if (st.st_size > 0) text.reserve(static_cast<size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failWith(errno);
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        // It grew while being read.
        if (text.size() > kMaxReadBytes)
            return fail(ReadFailure::NotAFile, "it is larger than " + std::to_string(kMaxReadBytes >> 20) + " MB");
    }
    r.text = std::move(text);
    return r;
}

std::optional<std::string> ReadAllText(const std::string& path, std::string& error) {
    ReadResult r = Read(path);
    error = std::move(r.error);
    return std::move(r.text);
}

std::optional<std::string> ReadAllText(const std::string& path) {
    std::string error;
    auto text = ReadAllText(path, error);
    if (!text && !error.empty()) Debug::LogError(path + " could not be read (" + error + ")");
    return text;
}

namespace {

void KeepPreviousAsBackup(const std::string& path);

// WriteAllText, with the version being replaced kept as the backup when asked.
bool Replace(const std::string& path, std::string_view text, bool keepBackup) {
    auto fail = [&](const std::string& why) {
        Debug::LogError(path + " could not be written (" + why + "); the old file is kept");
        storage::NoteWriteFailure(path);
        return false;
    };
    if (path.empty()) return fail("no file name");
    if (std::optional<std::string> why = ProtectedBecause(path)) {
        Debug::LogWarning(path + " is not written (" + *why + "); it is left as it is until the game is started again");
        return false;
    }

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
    std::string temp = (folder / (name + std::string(kTempMark) + "XXXXXX")).string();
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
    // The new version is on disk before the old one moves to the backup; the file itself is
    // only ever replaced by the rename, so it is never missing.
    if (keepBackup) KeepPreviousAsBackup(path);
    if (::rename(temp.c_str(), path.c_str()) != 0) return failAndClean(ErrnoText(errno));
    SyncFolder(folder.string());
    return true;
}

void KeepPreviousAsBackup(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;  // no previous version
    const std::string backup = BackupPath(path);
    // A second name for the previous version, moved over the older backup in one step: the
    // backup is always some whole version. No data is copied, and the previous version's data
    // went to disk when it was written.
    std::string second;
    int err = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = backup + std::string(kTempMark) + TempSuffix();
        if (::link(path.c_str(), candidate.c_str()) == 0) {
            second = std::move(candidate);
            break;
        }
        err = errno;
        if (err != EEXIST) break;
    }
    if (!second.empty()) {
        if (::rename(second.c_str(), backup.c_str()) != 0)
            Debug::LogWarning(path + ": its previous version could not be kept as " + backup + " (" + ErrnoText(errno) +
                              ")");
        // Still there when the backup already was this very file (the rename then does nothing).
        ::unlink(second.c_str());
        return;
    }
    // A file system without hard links: copy.
    ReadResult old = Read(path);
    if (!old.text) {
        Debug::LogWarning(path + ": its previous version could not be kept as " + backup + " (" +
                          (old.error.empty() ? ErrnoText(err) : old.error) + ")");
        return;
    }
    Replace(backup, *old.text, false);
}

}  // namespace

bool WriteAllText(const std::string& path, std::string_view text) {
    return Replace(path, text, false);
}

std::string BackupPath(const std::string& path) {
    return path + ".bak";
}

bool WriteAllTextKeepingBackup(const std::string& path, std::string_view text) {
    return Replace(path, text, true);
}

void ProtectFromWrites(const std::string& path, std::string_view why) {
    std::lock_guard lock(gMarksMutex);
    gProtected[MarkKey(path)] = std::string(why);
}

bool IsProtectedFromWrites(const std::string& path) {
    return ProtectedBecause(path).has_value();
}

int RemoveInterruptedWrites(const std::string& folder) {
    if (folder.empty()) return 0;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsInterruptedWrite(name)) continue;
        // Only regular files: a link or a folder of that name is not ours.
        std::error_code sec;
        if (!fs::is_regular_file(it->symlink_status(sec)) || sec) continue;
        const std::string path = it->path().string();
        if (::unlink(path.c_str()) == 0) {
            Debug::Log("Removed " + path + ", left by a write that was cut short");
            ++removed;
        } else {
            Debug::LogWarning(path + ", left by a write that was cut short, could not be removed (" + ErrnoText(errno) +
                              ")");
        }
    }
    return removed;
}

void FailReadsForTest(const std::string& path, int err) {
    std::lock_guard lock(gMarksMutex);
    if (err == 0)
        gFailingReads.erase(MarkKey(path));
    else
        gFailingReads[MarkKey(path)] = err;
}

std::string KeepAside(const std::string& path, std::string_view why) {
    int err = 0;
    if (std::string aside = storage::MoveAside(path, err); !aside.empty()) {
        Debug::LogError(path + " could not be read (" + std::string(why) + "); kept aside as " + aside);
        return aside;
    }
    Debug::LogError(path + " could not be read (" + std::string(why) + ") and could not be kept aside (" +
                    ErrnoText(err) + "); it is left where it is");
    return {};
}

}  // namespace Files

}  // namespace engine
