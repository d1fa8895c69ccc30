// Where the game finds its authored data and fonts (see platform/files.h).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/files.h"

namespace engine::Files {

namespace {
namespace fs = std::filesystem;

constexpr const char* kDataVariables[] = {"STORE_DATA_DIR", "CORNERSHOP_DATA"};
constexpr const char* kInstalledData = "../share/cornershop/data";
constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu";

std::string WithoutTrailingSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The folder of the running executable; empty when the system does not say.
fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// The build folder's marker next to the executable or one folder up (the tests' and benchmarks'
// programs sit in a folder of the build folder): the data folder it names, or empty.
std::string BuildTreeData(const fs::path& exeFolder) {
    if (exeFolder.empty()) return {};
    for (const fs::path& folder : {exeFolder, exeFolder.parent_path()}) {
        std::ifstream in(folder / kBuildTreeMarker);
        std::string line;
        if (in && std::getline(in, line) && !line.empty() && IsFolder(line)) return WithoutTrailingSlash(line);
    }
    return {};
}

// What the executable's place gives: the installed data, else a build tree's; empty when neither.
const std::string& PlacedData() {
    static const std::string found = [] {
        const fs::path exeFolder = ExecutableFolder();
        if (!exeFolder.empty()) {
            const fs::path installed = (exeFolder / kInstalledData).lexically_normal();
            if (IsFolder(installed)) return WithoutTrailingSlash(installed.string());
        }
        return BuildTreeData(exeFolder);
    }();
    return found;
}
}  // namespace

std::string AuthoredDataDir() {
    for (const char* variable : kDataVariables)
        if (const char* value = std::getenv(variable); value && *value) return WithoutTrailingSlash(value);
    const std::string& placed = PlacedData();
    return placed.empty() ? "data" : placed;
}

bool AuthoredDataFound() {
    return IsFolder(AuthoredDataDir());
}

std::string AuthoredDataPlaces() {
    const fs::path exeFolder = ExecutableFolder();
    std::string places = "$STORE_DATA_DIR, $CORNERSHOP_DATA";
    if (!exeFolder.empty()) places += ", " + (exeFolder / kInstalledData).lexically_normal().string();
    return places + ", ./data";
}

std::string FontFile(const std::string& fileName) {
    const fs::path bundled = fs::path(AuthoredDataDir()).parent_path() / "fonts" / fileName;
    std::error_code ec;
    if (fs::is_regular_file(bundled, ec)) return bundled.string();
    return std::string(kSystemFonts) + "/" + fileName;
}

}  // namespace engine::Files
