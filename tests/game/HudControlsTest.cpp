// The HUD's settings toggles and the controls a player must never lose, in the authored store.

#include <gtest/gtest.h>

#include <string>

#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "game/GameManager.h"
#include "game/UIManager.h"
#include "platform/audio.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "support/TestStore.h"

using namespace engine;

namespace {

class HudControlsTest : public testing_support::StoreTest {
protected:
    void LoadStore(bool tutorialDone) {
        if (tutorialDone) testing_support::PastTheTutorial();
        StartStore();
        gm = GameManager::instance.get();
        ui = UIManager::instance.get();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(ui, nullptr);
    }

    // Presses the HUD button of that name as a player would.
    void Press(const char* name) {
        GameObject* go = FindByName(name);
        ASSERT_NE(go, nullptr) << name;
        // Checks the whole parent chain, so a button inside a hidden group fails here instead of
        // being clicked unseen.
        ASSERT_TRUE(go->activeInHierarchy()) << name << " is not shown";
        go->GetComponent<Button>()->Press();
        Frame();
    }

    static const std::string& Icon(const Ref<Button>& b) { return b->GetComponent<Image>()->sprite.name; }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(HudControlsTest, EachSettingsToggleSwitchesOnAtItsFirstPressAndOffAtItsSecond) {
    LoadStore(true);
    struct Case {
        const char* button;
        const char* key;
        // A pointer to member, so ui->*c.field picks the button whose icon belongs to this row.
        Ref<Button> UIManager::*field;
        const char* on;
        const char* off;
        AudioSource* source;  // whose volume follows the flag, if any
    };
    // Built after LoadStore because the rows read the audio sources out of ui and gm.
    const Case cases[] = {
        {"MusicButton", "music", &UIManager::musicButton, "music on", "music off", ui->audioSource.get()},
        {"SoundButton", "sound", &UIManager::soundButton, "sound on", "sound off", gm->audioSource.get()},
        {"VibrationButton", "vibration", &UIManager::vibButton, "vibration on", "vibration off", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_FALSE(Settings::HasKey(c.key)) << "a fresh install has no flag";
        // 0.3 is neither the on nor the off volume, so reading 1 and later 0 proves that the
        // presses wrote them.
        if (c.source) c.source->volume = 0.3f;
        Press(c.button);
        EXPECT_EQ(Settings::GetInt(c.key), 1);
        EXPECT_EQ(Icon(ui->*c.field), c.on);
        if (c.source) {
            EXPECT_EQ(c.source->volume, 1.0f);
        }
        Press(c.button);
        EXPECT_EQ(Settings::GetInt(c.key), 0);
        EXPECT_EQ(Icon(ui->*c.field), c.off);
        if (c.source) {
            EXPECT_EQ(c.source->volume, 0.0f);
        }
    }
}

TEST_F(HudControlsTest, LookSurfaceStaysUsableWhileTheTutorialHidesTheGameplayHud) {
    LoadStore(false);
    ASSERT_TRUE(gm->isTutorial);
    gm->LastImageDone();  // the tutorial's start hides the gameplay group
    Frame();
    // Without this the check below would prove nothing, as the surface could be visible simply
    // because nothing was hidden.
    ASSERT_FALSE(gm->tutorialDisablingThings->activeSelf());
    GameObject* surface = FindByName("LookSurface");
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->activeInHierarchy()) << "the player can still look around";
}

TEST_F(HudControlsTest, LevelUpBannerAndDetailsCloseWithTheirOk) {
    LoadStore(true);
    // Enough experience for the next call to raise the level and open both the banner and its
    // details.
    Settings::SetFloat("XP", 1000.0f);
    ui->IncreaseFillAmount();
    Frame();
    ASSERT_TRUE(ui->_levelComplete->activeSelf());
    ASSERT_TRUE(ui->_levelCompleteCredentials->activeSelf());
    ui->_levelCompleteCredentials->transform().Find("CloseButton")->gameObject().GetComponent<Button>()->Press();
    Frame();
    EXPECT_FALSE(ui->_levelComplete->activeSelf());
    EXPECT_FALSE(ui->_levelCompleteCredentials->activeSelf());
}

TEST_F(HudControlsTest, ShopButtonsOpenAPanelWhoseCloseGivesTheControlsBack) {
    LoadStore(true);
    Run(1.0f);
    // The three buttons share one panel. Closing it must bring the controls back before the next
    // round can press its own button.
    for (const char* button : {"StoreBasketButton", "CashShopButton", "LicenceButton"}) {
        SCOPED_TRACE(button);
        Press(button);
        EXPECT_FALSE(ui->_joyStick->activeSelf());
        EXPECT_FALSE(gm->storeBasketButton->activeSelf());
        GameObject* panel = FindByName("ComputerPanel");
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->activeSelf()) << "the button opens something";
        panel->transform().Find("CloseButton")->gameObject().GetComponent<Button>()->Press();
        Frame();
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(ui->_joyStick->activeSelf()) << "the joystick is back";
        EXPECT_TRUE(gm->storeBasketButton->activeSelf()) << "the basket button is back";
    }
}

}  // namespace
