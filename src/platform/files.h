#pragma once
// The persistent data folder and whole-file text reads and writes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Files {

// The folder the game keeps its saves in, without a trailing slash; empty while no world with
// a data folder is running.
std::string PersistentDataPath();

// Where the data folder is by default: $XDG_DATA_HOME/cornershop, else
// $HOME/.local/share/cornershop.
std::string DefaultDataDir();

bool Exists(const std::string& path);

// The largest file the reads below take in: far above any save or data file, so a file this
// large is not one of them (and a read never grows without limit).
inline constexpr size_t kMaxReadBytes = size_t{64} * 1024 * 1024;

// How a whole-file read ended.
enum class ReadFailure {
    None,      // read whole
    Missing,   // there is no such file
    NotAFile,  // a folder, a named pipe, a device, a socket, a loop of symbolic links, or a file
               // over kMaxReadBytes: it will never read as a file, so a save there is damaged
    Failed,    // the read itself failed (permissions, an I/O error): it may well read next time
};

struct ReadResult {
    std::optional<std::string> text;  // set when failure is None
    ReadFailure failure = ReadFailure::None;
    std::string error;  // why, when failure is NotAFile or Failed
};

// The whole file, without logging. Only regular files are read (a symbolic link is followed to
// what it names, which must be one); nothing blocks (a named pipe is refused, not waited on).
ReadResult Read(const std::string& path);

// The whole file, or nothing when it does not exist or cannot be read (the latter is logged).
std::optional<std::string> ReadAllText(const std::string& path);
// The same without logging: when nothing is returned, `error` says why (empty when the file
// simply does not exist).
std::optional<std::string> ReadAllText(const std::string& path, std::string& error);

// Replaces the file with `text` as a whole: the text goes to a temporary file in the same
// folder, is flushed to disk and renamed over the target, so a crash leaves either the old
// file or the new one. Creates the folder when missing. On failure logs why, leaves the old
// file as it was and returns false.
bool WriteAllText(const std::string& path, std::string_view text);

// The previous version a save file keeps beside it: "<path>.bak".
std::string BackupPath(const std::string& path);

// WriteAllText, and the version it replaces becomes BackupPath(path) (replacing an older
// backup) the moment the new one takes its place; the file itself is never missing on the way,
// so a crash leaves the old or the new version, and a backup of the old or an older one. Only
// call it when the version on disk is a good one. A backup that cannot be kept is logged and
// the new version is written all the same.
bool WriteAllTextKeepingBackup(const std::string& path, std::string_view text);

// Marks a file the game must not write over until the data folder is closed (the end of the
// run): a save whose read failed for a passing reason stays as it is. Writes to it are refused,
// each refusal logged with `why`.
void ProtectFromWrites(const std::string& path, std::string_view why);
bool IsProtectedFromWrites(const std::string& path);

// Removes what writes cut short left in the data folder: the temporary files WriteAllText and
// WriteAllTextKeepingBackup create beside their target ("<name>.tmp-XXXXXX", regular files in
// the folder itself), each removal logged. Nothing else is touched. Runs when the data folder
// is opened; returns how many were removed.
int RemoveInterruptedWrites(const std::string& folder);

// For tests: reads of `path` fail as if the disk returned `err` (an errno value), until called
// again with 0. Nothing else calls it.
void FailReadsForTest(const std::string& path, int err);

// Moves a file (or folder) that could not be read out of the way, to
// "<path>.damaged-<UTC yyyymmdd-hhmmss>[-n]" beside it, and logs
// "<path> could not be read (<why>); kept aside as <new path>". Nothing is deleted.
// Returns the new path, or an empty string when it could not be moved (also logged).
std::string KeepAside(const std::string& path, std::string_view why);

// ---- the authored data ----
// Where the game finds what it ships with: the authored data (data/: the store, the catalogue, the
// HUD, the devices, the outside services' stand-ins) and the fonts the desktop draws with.
//
// The data folder is the first of:
//   1. $STORE_DATA_DIR, then $CORNERSHOP_DATA, when set and not empty (a changed copy, a test's);
//   2. <folder of the executable>/../share/cornershop/data, the installed layout;
//   3. in a build-tree run only: the folder named in the build folder's kBuildTreeMarker file
//      (the executable's folder or its parent), which the build writes and an install never copies,
//      so no path into the source tree is built into the game.
// Nothing found leaves "data" (relative to the working folder) and AuthoredDataFound() false.

// The build folder's file naming the source tree's data folder (one line).
inline constexpr const char* kBuildTreeMarker = "cornershop-data.txt";

// The authored data folder, without a trailing '/'. The environment is read on each call (tests
// point it elsewhere for a while); what the executable's place gives is found once.
std::string AuthoredDataDir();

// True when AuthoredDataDir() names a folder that exists.
bool AuthoredDataFound();

// The places looked in, in order, for a message when nothing was found.
std::string AuthoredDataPlaces();

// A font file of that name: in the installed fonts folder (<data folder>/../fonts) when there,
// else in the system's DejaVu folder.
std::string FontFile(const std::string& fileName);

}  // namespace engine::Files
