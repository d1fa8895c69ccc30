#include "app/Headless.h"

#include <chrono>
#include <cstdio>

#include "content/Scenes.h"
#include "engine/EngineLog.h"
#include "engine/World.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/scenes.h"

namespace app {

int RunHeadless(const RunOptions& options) {
    using Clock = std::chrono::steady_clock;
    engine::SetConsoleLogLevel(options.verbose ? engine::ConsoleLogLevel::All : engine::ConsoleLogLevel::Warnings);

    engine::WorldOptions wo;
    wo.dataDir = options.dataDir.empty() ? engine::Files::DefaultDataDir() : options.dataDir;
    wo.seed = options.seed;
    engine::World world(wo);
    content::RegisterScenes();

    std::string scene = options.scene.empty() ? content::FirstSceneName() : options.scene;
    if (engine::SceneManager::BuildIndexOf(scene) < 0) {
        std::fprintf(stderr, "cornershop: no scene named \"%s\"\n", scene.c_str());
        return 2;
    }
    engine::SceneManager::LoadScene(scene);

    const double seconds = options.seconds < 0 ? 10.0 : options.seconds;
    const float step = static_cast<float>(options.step);
    uint64_t frames = 0;
    double gameSeconds = 0;
    auto start = Clock::now();
    while (gameSeconds + 1e-9 < seconds && !engine::Application::QuitRequested()) {
        world.Frame(step);
        gameSeconds += step;
        ++frames;
    }
    engine::Application::SendQuit();
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    double fps = wall > 0 ? frames / wall : 0;
    std::printf("headless: %llu frames, %.2f s of game time in %.3f s of wall time, %.0f frames per second\n",
                static_cast<unsigned long long>(frames), gameSeconds, wall, fps);
    return 0;
}

}  // namespace app
