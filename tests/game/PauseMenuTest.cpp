// The pause menu in the authored store: its volumes are kept across a restart, and a scene left
// while it is open does not leave the next scene standing still.

#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "game/PauseMenu.h"
#include "menu/SceneNames.h"
#include "platform/object.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "support/TestStore.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class PauseMenuTest : public testing_support::StoreTest {
protected:
    static Slider* SliderNamed(const char* name) {
        GameObject* go = FindByName(name);
        return go ? go->GetComponent<Slider>() : nullptr;
    }
};

TEST_F(PauseMenuTest, TheVolumesAreKeptAcrossARestart) {
    PauseMenu* menu = LoadStore();
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(PauseMenu::MusicVolume(), 1.0f) << "full volume until the player changes it";
    menu->Open();
    menu->ShowPage(PauseMenu::Page::Settings);
    Slider* music = SliderNamed("MusicVolumeSlider");
    Slider* sound = SliderNamed("SoundVolumeSlider");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(sound, nullptr);
    music->SetValue(0.35f);
    sound->SetValue(0.6f);
    EXPECT_FLOAT_EQ(PauseMenu::MusicVolume(), 0.35f);
    EXPECT_FLOAT_EQ(PauseMenu::SoundVolume(), 0.6f);
    Settings::Save();  // what the quit handler does

    MakeWorld();
    menu = LoadStore();
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(PauseMenu::MusicVolume(), 0.35f);
    EXPECT_FLOAT_EQ(PauseMenu::SoundVolume(), 0.6f);
    menu->Open();
    menu->ShowPage(PauseMenu::Page::Settings);
    EXPECT_FLOAT_EQ(SliderNamed("MusicVolumeSlider")->value(), 0.35f) << "the slider shows the kept volume";
}

TEST_F(PauseMenuTest, ASceneLeftWhilePausedDoesNotLeaveTheNextOneStandingStill) {
    PauseMenu* menu = LoadStore();
    ASSERT_NE(menu, nullptr);
    menu->Open();
    Frame();
    EXPECT_EQ(Time::timeScale, 0.0f);
    // A dialog that closes meanwhile sets the scale back: the menu keeps the time still.
    Time::timeScale = 1.0f;
    Frame();
    EXPECT_EQ(Time::timeScale, 0.0f);
    SceneManager::LoadScene(menu::kMainMenuScene);
    Frame();
    Frame();
    EXPECT_EQ(PauseMenu::instance.get(), nullptr);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

}  // namespace
