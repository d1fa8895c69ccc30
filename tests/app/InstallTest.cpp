// The installed game: `cmake --install` into a temporary root and the Debian package unpacked into
// one, each run headless from outside the checkout on a fresh data folder. The installed game finds
// its data beside itself (or through CORNERSHOP_DATA), never in the source tree.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/GameBinary.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadJson;
using testing_support::TempDir;

struct Shell {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// The shell command's output and exit code.
Shell Sh(const std::string& command) {
    Shell r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

// What an install puts under its prefix: the game, its data and fonts, the desktop entry, the icon
// and the man page.
const std::vector<std::string> kInstalledFiles = {
    "bin/cornershop",
    "share/cornershop/data/store.json",
    "share/cornershop/data/hud.json",
    "share/cornershop/data/catalogue.json",
    "share/cornershop/data/sdk.json",
    "share/cornershop/fonts/DejaVuSans.ttf",
    "share/cornershop/fonts/DejaVuSans-Bold.ttf",
    "share/applications/cornershop.desktop",
    "share/icons/hicolor/scalable/apps/cornershop.svg",
    "share/man/man6/cornershop.6",
};

class InstallTest : public ::testing::Test {
protected:
    // Runs the installed game headless for two seconds of game time, from inside the temporary root
    // (outside the checkout) and without the data variables the test run may carry, on a data folder
    // of its own; `env` adds variables ("CORNERSHOP_DATA=...").
    Shell PlayInstalled(const std::string& prefix, const std::string& saves, const std::string& env = "") {
        return Sh("cd " + Quoted(root.path()) + " && env -u STORE_DATA_DIR -u CORNERSHOP_DATA " + env + " " +
                  Quoted(prefix + "/bin/cornershop") + " --headless --seconds 2 --step 0.05 --data-dir " +
                  Quoted(saves) + " --dump " + Quoted(root.file("dump.json")));
    }

    // The installed game on a fresh data folder plays into the store and saves there.
    void ExpectPlays(const std::string& prefix) {
        const std::string saves = root.file("saves-" + std::to_string(runs++));
        Shell run = PlayInstalled(prefix, saves);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(ReadJson(root.file("dump.json")).value("activeScene", ""), "GamePlay") << run.output;
        EXPECT_TRUE(fs::exists(saves + "/settings.db")) << run.output;
    }

    TempDir root;
    int runs = 0;
};

TEST_F(InstallTest, CmakeInstallPutsTheGameUnderThePrefixAndItPlaysFromThere) {
    const std::string prefix = root.file("usr");
    Shell install =
        Sh(Quoted(STORE_CMAKE) + " --install " + Quoted(STORE_BUILD_DIR) + " --prefix " + Quoted(prefix) + " --strip");
    ASSERT_EQ(install.exitCode, 0) << install.output;
    for (const std::string& file : kInstalledFiles) EXPECT_TRUE(fs::is_regular_file(prefix + "/" + file)) << file;
    EXPECT_FALSE(fs::exists(prefix + "/bin/cornershop-data.txt")) << "the build folder's marker is not installed";

    ExpectPlays(prefix);

    // The desktop entry starts the installed game and shows the installed icon.
    std::ifstream entry(prefix + "/share/applications/cornershop.desktop");
    std::string exec, icon;
    for (std::string line; std::getline(entry, line);) {
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5, line.find(' ') - 5);
        if (line.rfind("Icon=", 0) == 0) icon = line.substr(5);
    }
    EXPECT_TRUE(fs::is_regular_file(prefix + "/bin/" + exec)) << "Exec=" << exec;
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/icons/hicolor/scalable/apps/" + icon + ".svg")) << "Icon=" << icon;

    // No path into the source tree is built into the installed game.
    std::ifstream exe(prefix + "/bin/cornershop", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(exe)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(STORE_DATA_DIR), std::string::npos) << "the installed game names " << STORE_DATA_DIR;
#ifndef __SANITIZE_ADDRESS__
    // (The sanitizers keep the source files' names for their reports.)
    EXPECT_EQ(bytes.find(STORE_SOURCE_DIR), std::string::npos) << "the installed game names " << STORE_SOURCE_DIR;
#endif

    // Without its installed data it says so and stops, rather than reading the source tree's ...
    const std::string moved = root.file("moved-data");
    fs::rename(prefix + "/share/cornershop/data", moved);
    Shell lost = PlayInstalled(prefix, root.file("saves-lost"));
    EXPECT_EQ(lost.exitCode, 2) << lost.output;
    EXPECT_NE(lost.output.find("the game's data was not found"), std::string::npos) << lost.output;
    EXPECT_NE(lost.output.find("CORNERSHOP_DATA"), std::string::npos) << lost.output;
    EXPECT_FALSE(fs::exists(root.file("saves-lost") + "/settings.db")) << "nothing was played";

    // ... and CORNERSHOP_DATA points it at a data folder anywhere.
    Shell pointed = PlayInstalled(prefix, root.file("saves-pointed"), "CORNERSHOP_DATA=" + Quoted(moved));
    ASSERT_EQ(pointed.exitCode, 0) << pointed.output;
    EXPECT_EQ(ReadJson(root.file("dump.json")).value("activeScene", ""), "GamePlay") << pointed.output;
}

TEST_F(InstallTest, TheDebianPackageUnpacksIntoARootAndPlaysFromThere) {
    if (Sh("command -v dpkg-deb").exitCode != 0) GTEST_SKIP() << "dpkg-deb is not installed (scripts/install-deps)";
    const std::string packages = root.file("packages");
    Shell pack = Sh(Quoted(STORE_CPACK) + " -G DEB --config " +
                    Quoted(std::string(STORE_BUILD_DIR) + "/CPackConfig.cmake") + " -B " + Quoted(packages));
    ASSERT_EQ(pack.exitCode, 0) << pack.output;
    std::string deb;
    for (const auto& entry : fs::directory_iterator(packages))
        if (entry.path().extension() == ".deb") deb = entry.path().string();
    ASSERT_FALSE(deb.empty()) << pack.output;

    Shell fields = Sh("dpkg-deb -f " + Quoted(deb) + " Package Section Depends");
    ASSERT_EQ(fields.exitCode, 0) << fields.output;
    EXPECT_NE(fields.output.find("Package: cornershop"), std::string::npos) << fields.output;
    EXPECT_NE(fields.output.find("Section: games"), std::string::npos) << fields.output;
    EXPECT_NE(fields.output.find("libc6"), std::string::npos) << "the libraries it links are its dependencies\n"
                                                              << fields.output;

    const std::string unpacked = root.file("root");
    Shell extract = Sh("dpkg-deb -x " + Quoted(deb) + " " + Quoted(unpacked));
    ASSERT_EQ(extract.exitCode, 0) << extract.output;
    for (const std::string& file : kInstalledFiles) EXPECT_TRUE(fs::is_regular_file(unpacked + "/usr/" + file)) << file;
    ExpectPlays(unpacked + "/usr");
}

}  // namespace
