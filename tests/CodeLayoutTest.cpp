// Rules of the source tree that keep the game portable and its shared names in one home: game
// folders see the engine only through platform/, stored keys go through their table, and tags and
// layers are named constants.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kGameFolders = {"game", "player", "world", "npc", "store", "ads", "menu"};

struct SourceFile {
    std::string path;  // relative to src/
    std::string folder;
    std::vector<std::string> lines;
};

// Reads the .h and .cpp files under the given folders into memory, line by line, so that a test
// can report a match by path and line number. The order of the files follows the directory
// iterator and is not sorted.
std::vector<SourceFile> Sources(const std::vector<std::string>& folders) {
    std::vector<SourceFile> out;
    const fs::path src = fs::path(STORE_SOURCE_DIR) / "src";
    for (const std::string& folder : folders) {
        // recursive_directory_iterator throws on a directory that does not exist, so an absent
        // folder is passed over and adds no files.
        if (!fs::exists(src / folder)) continue;
        for (auto& entry : fs::recursive_directory_iterator(src / folder)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            SourceFile f{fs::relative(entry.path(), src).string(), folder, {}};
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) f.lines.push_back(line);
            out.push_back(std::move(f));
        }
    }
    return out;
}

// The C++ standard library, and the compiler's own support header for type names.
const std::set<std::string> kSystemHeaders = {
    "algorithm", "array",    "atomic",        "bitset",        "charconv",         "chrono",  "cmath",
    "compare",   "concepts", "coroutine",     "cstddef",       "cstdint",          "cstdio",  "cstdlib",
    "cstring",   "deque",    "exception",     "functional",    "initializer_list", "iomanip", "limits",
    "list",      "map",      "memory",        "numeric",       "optional",         "random",  "set",
    "span",      "sstream",  "stdexcept",     "string",        "string_view",      "tuple",   "type_traits",
    "typeindex", "typeinfo", "unordered_map", "unordered_set", "utility",          "variant", "vector",
    "cxxabi.h"};

// Each include found is judged by its delimiter: angle brackets must name an entry of
// kSystemHeaders, quotes must start with an allowed folder.
TEST(CodeLayoutTest, GameFoldersIncludeOnlyPlatformHeadersTheirSiblingsAndTheStandardLibrary) {
    std::set<std::string> allowed(kGameFolders.begin(), kGameFolders.end());
    allowed.insert("platform");
    // Group 1 is the opening delimiter and group 2 the header name. For #include "world/Rotate.h"
    // they are a quote and world/Rotate.h.
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    auto files = Sources(kGameFolders);
    // Without files the loops below would check nothing and the test would pass, for instance with
    // a wrong STORE_SOURCE_DIR.
    ASSERT_FALSE(files.empty());
    for (const SourceFile& f : files)
        for (size_t i = 0; i < f.lines.size(); ++i) {
            std::smatch m;
            if (!std::regex_search(f.lines[i], m, include)) continue;
            const std::string header = m[2];
            const std::string where = f.path + ":" + std::to_string(i + 1) + ": " + header;
            if (m[1] == "<") {
                EXPECT_TRUE(kSystemHeaders.count(header)) << where << " is not a standard header";
            } else {
                // For world/Rotate.h this gives world. A bare Rotate.h has no slash, so substr
                // returns the whole name; the npos check below rejects such a name whatever it is.
                const std::string folder = header.substr(0, header.find('/'));
                EXPECT_TRUE(header.find('/') != std::string::npos && allowed.count(folder))
                    << where << " is outside platform/ and the game folders";
            }
        }
}

// The layout's description, the build and these guards name only folders that are there.
TEST(CodeLayoutTest, EveryFolderTheLayoutNamesExists) {
    const fs::path root(STORE_SOURCE_DIR);
    for (const std::string& folder : kGameFolders)
        EXPECT_TRUE(fs::is_directory(root / "src" / folder)) << "a game folder src/" << folder << "/ that is not there";
    const std::regex folder(R"(\bsrc/([A-Za-z_]+)/)");
    for (const char* file : {"docs/ARCHITECTURE.md", "CMakeLists.txt", "tests/CMakeLists.txt"}) {
        std::ifstream in(root / file);
        ASSERT_TRUE(in) << file;
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        int named = 0;
        for (std::sregex_iterator it(all.begin(), all.end(), folder), end; it != end; ++it, ++named)
            EXPECT_TRUE(fs::is_directory(root / "src" / (*it)[1].str()))
                << file << " names src/" << (*it)[1] << "/, which is not there";
        EXPECT_GT(named, 0) << file;
    }
}

// The engine knows the outside services only through their platform/ headers: the front end adds
// the service that stands behind them, so another one can take the stand-ins' place.
TEST(CodeLayoutTest, TheEngineIncludesNoOutsideServiceHeader) {
    const std::regex include(R"(^\s*#\s*include\s*"sdk/)");
    auto files = Sources({"engine"});
    ASSERT_FALSE(files.empty());
    for (const SourceFile& f : files)
        for (size_t i = 0; i < f.lines.size(); ++i)
            EXPECT_FALSE(std::regex_search(f.lines[i], include)) << f.path << ":" << i + 1 << ": " << f.lines[i];
}

TEST(CodeLayoutTest, TheAdLayerDeclaresItsOwnStoredKeysRatherThanTakingTheGames) {
    const std::regex include(R"(^\s*#\s*include\s*"game/StoredKeys\.h")");
    for (const SourceFile& f : Sources({"ads"}))
        for (size_t i = 0; i < f.lines.size(); ++i)
            EXPECT_FALSE(std::regex_search(f.lines[i], include))
                << f.path << ":" << i + 1 << ": the ad layer's keys are in ads/AdKeys.h";
}

TEST(CodeLayoutTest, StoredKeysTagsAndLayersAreNamedConstantsNotLiterals) {
    struct Rule {
        const char* what;
        std::regex pattern;
    };
    const Rule rules[] = {
        {"a stored key written as text (declare it with keys::Key in its owner's header)",
         std::regex(R"(Settings::((Get|Set)(Int|Float|String)|HasKey|DeleteKey)\s*\(\s*")")},
        {"a tag written as text (use game/Tags.h)",
         std::regex(R"((CompareTag|FindWithTag|FindGameObjectsWithTag)\s*\(\s*"|\btag\s*==?\s*")")},
        {"a layer written as a number (use game/Tags.h)", std::regex(R"(\blayer\s*==?\s*[0-9])")},
    };
    std::vector<std::string> folders = kGameFolders;
    folders.insert(folders.end(), {"app", "content"});
    for (const SourceFile& f : Sources(folders)) {
        if (f.path == "game/Tags.h") continue;
        for (size_t i = 0; i < f.lines.size(); ++i)
            for (const Rule& r : rules)
                EXPECT_FALSE(std::regex_search(f.lines[i], r.pattern))
                    << f.path << ":" << i + 1 << ": " << r.what << "\n  " << f.lines[i];
    }
}

}  // namespace
