// The main menu: its ads when it comes up, the play button into the store, the rate button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/MyAdsFunctions.h"
#include "content/MenuScene.h"
#include "game/SoundManager.h"
#include "menu/InAppLoadingMenu.h"
#include "menu/menuuimanager.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scenes.h"
#include "platform/ui.h"
#include "support/TestWorld.h"

namespace {

using namespace engine;

// Drives the main menu scene through its buttons and watches the active scene, the objects, the
// sound source and the log. LoadMenu sets up the world, with or without the ads facade, registers
// the scenes, enters the menu and runs one frame; the tests then press buttons and let time pass.
// These texts are the log lines by which FacadeCalls recognises the facade's calls.
constexpr const char* kFacadeCalls[] = {"ShowBannerAd", "HideNativeBannerAd", "ShowAppOpenAd"};

class MainMenuTest : public testing_support::WorldTest {
protected:
    void LoadMenu(bool withFacade) {
        if (withFacade) {
            GameObject& ads = GameObject::Create("Ads");
            // Loading the menu scene would otherwise remove this object before the menu could call
            // it.
            DontDestroyOnLoad(ads);
            ads.AddComponent<MyAdsFunctions>();
        }
        SceneManager::Register("MainMenu", content::BuildMainMenuScene);
        SceneManager::Register("GamePlay", [] { GameObject::Create("Store"); });
        // Cleared just before the load, so the recorded calls are those made from the menu's start
        // onwards.
        Debug::ClearRecorded();
        SceneManager::LoadScene("MainMenu");
        Frame();
    }
    // Goes through inactive objects too, which is how the hidden "Loading" overlay is found. With
    // equal names the first one wins.
    static GameObject* Named(const std::string& name) {
        for (GameObject* go : AllGameObjects())
            if (go->name == name) return go;
        return nullptr;
    }
    // ASSERT cannot be used in a function that returns a value, so callers must name an existing
    // object that has a Button.
    static Button& ButtonNamed(const std::string& name) {
        GameObject* go = Named(name);
        EXPECT_NE(go, nullptr) << name;
        return *go->GetComponent<Button>();
    }
    // The facade's calls, in the order the log has them.
    static std::vector<std::string> FacadeCalls() {
        // Repeated calls are kept, so a call made twice also fails the comparison with the
        // expected list.
        std::vector<std::string> out;
        for (const LogLine& l : Debug::Recorded())
            for (const char* call : kFacadeCalls)
                if (l.text == call) out.push_back(call);
        return out;
    }
};

TEST_F(MainMenuTest, TheMenuAsksTheFacadeForTheBannerAndAnAppOpenAdInOrder) {
    LoadMenu(true);
    EXPECT_EQ(FacadeCalls(), (std::vector<std::string>{"ShowBannerAd", "HideNativeBannerAd", "ShowAppOpenAd"}));
    ASSERT_TRUE(menuuimanager::instance);
    EXPECT_EQ(menuuimanager::instance->gameObject().name, "Main Menu");
}

TEST_F(MainMenuTest, PlayShowsTheLoadingOverlayClicksAndEntersTheStoreAfterItsWait) {
    for (bool withFacade : {true, false}) {
        SCOPED_TRACE(withFacade ? "with the facade" : "without the facade: no ads, play still works");
        // A new world for each pass: the facade survives scene loads, so the one from the first
        // pass would otherwise still be there in the second.
        MakeWorld();
        LoadMenu(withFacade);
        if (!withFacade) {
            EXPECT_TRUE(FacadeCalls().empty());
        }
        GameObject* loading = Named("Loading");
        ASSERT_NE(loading, nullptr);
        EXPECT_FALSE(loading->activeSelf());
        ButtonNamed("PlayButton").Press();
        EXPECT_TRUE(loading->activeSelf());
        auto* source = menuuimanager::instance->audioSource.get();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->clip, menuuimanager::instance->soundManager->addButtonClickSound);
        EXPECT_TRUE(source->clip) << "the click sound comes from data/menu.json";
        EXPECT_TRUE(source->isPlaying());
        // Checks both sides of the wait: 0.2 s before its end the menu is still active, and 0.3 s
        // later, 0.1 s past the end, the store is.
        Run(menuuimanager::kPlayDelay - 0.2f);
        EXPECT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");
        Run(0.3f);
        EXPECT_EQ(SceneManager::GetActiveSceneName(), "GamePlay");
        EXPECT_FALSE(menuuimanager::instance) << "the menu went with its scene";
    }
}

TEST_F(MainMenuTest, RateOpensThisGamesStorePageAndStaysInTheMenu) {
    LoadMenu(false);
    ButtonNamed("RateButton").Press();
    EXPECT_EQ(Application::LastOpenedURL(), menuuimanager::StorePage());
    EXPECT_NE(menuuimanager::StorePage().find(Application::identifier()), std::string::npos);
    // Runs a second past the play delay, so a store load wrongly started by this button would have
    // happened by now.
    Run(menuuimanager::kPlayDelay + 1.0f);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");
}

TEST_F(MainMenuTest, ALoadingOverlayRemovesItsWholeTreeFromTheRoot) {
    GameObject& root = GameObject::Create("Overlay Root");
    GameObject& mid = GameObject::Create("Panel", &root.transform());
    GameObject& inner = GameObject::Create("Spinner", &mid.transform());
    auto& loader = inner.AddComponent<InAppLoadingMenu>();
    Ref<GameObject> rootRef = &root, innerRef = &inner;
    // Called on the innermost of three levels, yet the removal must climb to the root and take the
    // whole tree along.
    loader.destroyMe();
    // The references are checked after a frame, once the removal has taken effect.
    Frame();
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(innerRef);
}

}  // namespace
