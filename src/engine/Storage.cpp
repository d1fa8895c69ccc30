#include "engine/Storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/log.h"

namespace engine {

namespace {

// The open data folder, held with an exclusive lock on the folder itself for as long as it is
// open, so that a second copy of the game cannot share its settings and save files. The lock
// goes with the process, however it ends.
int gFolderLock = -1;
bool gFolderInUse = false;
std::string gUnavailable;  // why the storage cannot be used for now; empty when it can

uint64_t gWriteFailures = 0;
std::string gFirstWriteFailure;
bool gFailureNoticeTaken = false;

enum class FolderLock { Taken, InUse, Unavailable };

FolderLock LockFolder(const std::string& dir, std::string& why) {
#ifdef __EMSCRIPTEN__
    // In a browser each tab of the page has its own copy of the folder, kept in the browser's
    // storage, so no file lock sees another tab: the page takes the store's lock for its tab
    // (web/store.js) and says when another tab holds it.
    if (EM_ASM_INT({ return Module.storeHeldElsewhere ? 1 : 0; })) return FolderLock::InUse;
#endif
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return FolderLock::Unavailable;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return FolderLock::InUse;
        why = std::strerror(err);
        return FolderLock::Unavailable;
    }
    gFolderLock = fd;
    return FolderLock::Taken;
}

void UnlockFolder() {
    if (gFolderLock >= 0) ::close(gFolderLock);
    gFolderLock = -1;
}

}  // namespace

void OpenStorage(const std::string& dataDir) {
    CloseStorage();
    gFolderInUse = false;
    gUnavailable.clear();
    gWriteFailures = 0;
    gFirstWriteFailure.clear();
    gFailureNoticeTaken = false;
    if (dataDir.empty()) return;

    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec || !std::filesystem::is_directory(dataDir, ec)) {
        Debug::LogError("Nothing can be saved: the data folder " + dataDir + " could not be created (" +
                        (ec ? ec.message() : std::string("a file is in the way")) + ")");
        storage::NoteWriteFailure(dataDir);
        return;
    }
    std::string why;
    switch (LockFolder(dataDir, why)) {
        case FolderLock::Taken:
            break;
        case FolderLock::InUse:
            gFolderInUse = true;
            gUnavailable = "the data folder " + dataDir + " is in use by another copy of the game; close it first";
            Debug::LogError("The data folder " + dataDir +
                            " is in use by another copy of the game; this one neither reads nor saves anything there");
            return;
        case FolderLock::Unavailable:  // a file system without locks: play on, unguarded
            Debug::LogWarning("The data folder " + dataDir + " cannot be locked (" + why +
                              "); a second copy of the game on it would not be stopped");
            break;
    }
    storage::BindDataFolder(dataDir);
    gUnavailable = storage::OpenSettingsStore((std::filesystem::path(dataDir) / kSettingsFileName).string());
    if (!gUnavailable.empty()) {
        // Nothing of the folder is used: no save file may be written beside settings that
        // could not be read.
        storage::UnbindDataFolder();
        UnlockFolder();
    }
}

void CloseStorage() {
    storage::CloseSettingsStore();
    storage::UnbindDataFolder();
    UnlockFolder();
}

bool DataFolderInUse() {
    return gFolderInUse;
}

bool StorageUnavailable() {
    return !gUnavailable.empty();
}

std::string StorageUnavailableReason() {
    return gUnavailable;
}

namespace storage {

void NoteWriteFailure(std::string_view what) {
    if (gWriteFailures++ == 0) gFirstWriteFailure = std::string(what);
}

uint64_t WriteFailures() {
    return gWriteFailures;
}

std::string FirstWriteFailure() {
    return gFirstWriteFailure;
}

bool TakeWriteFailureNotice() {
    if (gWriteFailures == 0 || gFailureNoticeTaken) return false;
    gFailureNoticeTaken = true;
    return true;
}

}  // namespace storage

}  // namespace engine
