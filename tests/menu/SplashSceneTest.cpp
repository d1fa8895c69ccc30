// The splash and the timed loaders: which scene comes next, and after how much game time.

#include <gtest/gtest.h>

#include <string>

#include "menu/LoadSceneManager.h"
#include "menu/MenuKeys.h"
#include "menu/SplashScene.h"
#include "platform/object.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "support/TestWorld.h"

namespace {

using namespace engine;

// Needs no shared state: each test registers its scenes in the current world, loads one by name
// and watches the active scene's name as time runs.
class SplashSceneTest : public testing_support::WorldTest {
protected:
    // A small chain: the splash, then two empty scenes it can lead to.
    void RegisterChain() {
        // The splash scene gets the real component under test; the two others hold one plain
        // object each, enough for their names to become active.
        SceneManager::Register("Splash", [] { GameObject::Create("Splash Screen").AddComponent<SplashScene>(); });
        SceneManager::Register("MainMenu", [] { GameObject::Create("Main Menu"); });
        SceneManager::Register("GamePlay", [] { GameObject::Create("Store"); });
    }
    static std::string Active() { return SceneManager::GetActiveSceneName(); }
};

TEST_F(SplashSceneTest, TheFirstLaunchGoesStraightToTheStoreAndRemembersIt) {
    RegisterChain();
    SceneManager::LoadScene("Splash");
    // Stops 0.2 seconds short of the wait. The 0.3 seconds run afterwards end 0.1 past it, so the
    // change is pinned to that narrow span.
    Run(SplashScene::kSplashSeconds - 0.2f);
    EXPECT_EQ(Active(), "Splash") << "the splash shows for its whole wait";
    // The flag is still 0 while the splash shows; it is found written once the store is active.
    EXPECT_EQ(keys::Get(keys::firstactive), 0);
    Run(0.3f);
    EXPECT_EQ(Active(), "GamePlay");
    EXPECT_EQ(keys::Get(keys::firstactive), 1);
}

TEST_F(SplashSceneTest, LaterLaunchesGoToTheMainMenuWithTheFlagKept) {
    RegisterChain();
    SceneManager::LoadScene("Splash");
    Run(SplashScene::kSplashSeconds + 0.1f);
    ASSERT_EQ(Active(), "GamePlay");

    // A new world drops the objects and registered scenes but keeps the stored settings.
    // firstactive is therefore still 1 from the run above, and that value sends this splash to the
    // menu.
    MakeWorld();  // the next launch, on the same stored settings
    RegisterChain();
    SceneManager::LoadScene("Splash");
    Run(SplashScene::kSplashSeconds + 0.1f);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(keys::Get(keys::firstactive), 1);
}

TEST_F(SplashSceneTest, TheSplashWaitsInGameTimeSoAStoppedGameKeepsIt) {
    RegisterChain();
    SceneManager::LoadScene("Splash");
    Time::timeScale = 0.0f;
    // Twice the wait passes at speed 0, so a splash counting real time would have moved on long
    // before the check.
    Run(SplashScene::kSplashSeconds * 2);
    EXPECT_EQ(Active(), "Splash");
    Time::timeScale = 1.0f;
    Run(SplashScene::kSplashSeconds + 0.1f);
    EXPECT_EQ(Active(), "GamePlay");
}

TEST_F(SplashSceneTest, TheLoadersHandOverToTheirSceneAfterTheirWait) {
    struct Case {
        const char* what;
        float wait;
        std::function<void()> build;
    };
    // The first loader uses the splash's own fixed wait, the second a delay set on the component,
    // so `wait` has to repeat the 1.5 given in `build`.
    const Case cases[] = {
        {"the plain splash", SplashScene::kSplashSeconds,
         [] { GameObject::Create("Splash").AddComponent<MySplashScene>().sceneName = "GamePlay"; }},
        {"the scene loader", 1.5f,
         [] {
             auto& l = GameObject::Create("Loader").AddComponent<LoadSceneManager>();
             l.delay = 1.5f;
             l.sceneName = "GamePlay";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps the stored settings, so a loader that wrote firstactive would still be noticed by
        // the check in the case after it.
        MakeWorld();
        SceneManager::Register("Loader", c.build);
        SceneManager::Register("GamePlay", [] { GameObject::Create("Store"); });
        SceneManager::LoadScene("Loader");
        Run(c.wait - 0.2f);
        EXPECT_EQ(Active(), "Loader");
        Run(0.3f);
        EXPECT_EQ(Active(), "GamePlay");
        EXPECT_EQ(keys::Get(keys::firstactive), 0) << "only the choosing splash records the first launch";
    }
}

TEST_F(SplashSceneTest, ASceneMissingFromTheBuildLeavesTheSplashWhereItIs) {
    // No MainMenu and no GamePlay are registered, so the scene the splash asks for does not exist
    // when its wait is over.
    SceneManager::Register("Splash", [] { GameObject::Create("Splash Screen").AddComponent<SplashScene>(); });
    SceneManager::LoadScene("Splash");
    Run(SplashScene::kSplashSeconds + 0.5f);
    EXPECT_EQ(Active(), "Splash");
}

}  // namespace
