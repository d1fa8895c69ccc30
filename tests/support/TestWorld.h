#pragma once
// A fresh world per test, in its own temporary data folder, seeded.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/World.h"
#include "sdk/SdkService.h"

namespace testing_support {

// A temporary folder removed when the object goes.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "cornershop-test-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        path_ = made ? made : tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { MakeWorld(); }
    void TearDown() override { world.reset(); }

    // Replaces the world with a new one on the same data folder (a restart of the game).
    void MakeWorld(uint64_t seed = 12345) {
        world.reset();
        engine::WorldOptions o;
        o.dataDir = dir.path();
        o.seed = seed;
        world = std::make_unique<engine::World>(o);
        world->AddService<sdk::SdkService>(world.get());
    }
    void Frame(float dt = 1.0f / 60.0f) { world->Frame(dt); }
    void Run(float seconds, float dt = 1.0f / 60.0f) { world->Run(seconds, dt); }
    template <class Pred>
    bool RunUntil(Pred pred, float maxSeconds, float dt = 1.0f / 60.0f) {
        return world->RunUntil(pred, maxSeconds, dt);
    }

    TempDir dir;
    std::unique_ptr<engine::World> world;
};

}  // namespace testing_support
