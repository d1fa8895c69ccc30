// Where the game looks for its own data and fonts: the variables first (STORE_DATA_DIR over
// CORNERSHOP_DATA), then, for a program of the build folder, the source tree's data/; the fonts
// installed beside the data before the system's.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/files.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Sets (or, with nullopt, unsets) one variable for as long as it lives.
class ScopedVariable {
public:
    // The old value is copied before the variable changes, since the pointer getenv returns may
    // not survive a later setenv or unsetenv.
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        // An empty old_ means the variable did not exist, so it is removed again; one that existed
        // with an empty value is put back as empty.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(InstallDataLookupTest, TheVariablesComeFirstThenTheBuildTreesData) {
    struct Case {
        const char* what;
        std::optional<std::string> storeDataDir, cornershopData;
        std::string expected;
    };
    // The quoted STORE_DATA_DIR is the environment variable; the bare one in the last case is a
    // macro holding a path fixed at build time.
    const Case cases[] = {
        {"STORE_DATA_DIR wins", "/tmp/a", "/tmp/b", "/tmp/a"},
        {"CORNERSHOP_DATA, its trailing slashes dropped", std::nullopt, "/tmp/b//", "/tmp/b"},
        {"an empty variable counts as unset", "", "/tmp/b", "/tmp/b"},
        {"neither: the build folder's marker names the source tree's data", std::nullopt, std::nullopt,
         fs::path(STORE_DATA_DIR).lexically_normal().string()},
    };
    for (const Case& c : cases) {
        // Both variables are restored at the end of each pass, so no case sees the values of the
        // one before.
        ScopedVariable store("STORE_DATA_DIR", c.storeDataDir), cornershop("CORNERSHOP_DATA", c.cornershopData);
        EXPECT_EQ(engine::Files::AuthoredDataDir(), c.expected) << c.what;
    }
    ScopedVariable store("STORE_DATA_DIR", std::nullopt), cornershop("CORNERSHOP_DATA", std::nullopt);
    EXPECT_TRUE(engine::Files::AuthoredDataFound());
    // This nests over `cornershop` and is destroyed first, putting back "unset" before
    // `cornershop` restores the value from outside the test.
    ScopedVariable missing("CORNERSHOP_DATA", "/nonexistent/cornershop/data");
    // A variable naming a missing folder does not fall back to the source tree's data, which was
    // found just above.
    EXPECT_FALSE(engine::Files::AuthoredDataFound());
    EXPECT_NE(engine::Files::AuthoredDataPlaces().find("share/cornershop/data"), std::string::npos)
        << engine::Files::AuthoredDataPlaces();
}

TEST(InstallDataLookupTest, AFontInstalledBesideTheDataComesBeforeTheSystems) {
    TempDir share;
    const std::string data = share.file("data"), fonts = share.file("fonts");
    fs::create_directories(data);
    // With the data at share/data, the fonts beside it are those in share/fonts, a folder that
    // does not exist yet.
    ScopedVariable store("STORE_DATA_DIR", data);
    EXPECT_EQ(engine::Files::FontFile("DejaVuSans.ttf"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

    fs::create_directories(fonts);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next lookup.
    std::ofstream(fonts + "/DejaVuSans.ttf") << "a font";
    EXPECT_EQ(engine::Files::FontFile("DejaVuSans.ttf"), fonts + "/DejaVuSans.ttf");
    EXPECT_EQ(engine::Files::FontFile("DejaVuSans-Bold.ttf"), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
        << "a font not installed beside the data is the system's";
}

}  // namespace
