// Presses go only to the topmost open panel: with the pause menu over the welcome pictures, or a
// panel over the HUD, the keys, the pad's buttons and the mouse reach nothing under it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/HudPress.h"
#include "app/desktop/PadControls.h"
#include "content/RateDialog.h"
#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "game/GameManager.h"
#include "game/PauseMenu.h"
#include "game/UIManager.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "support/TestStore.h"
#include "support/TestWorld.h"

#ifdef STORE_TESTS_HAVE_SDL
#include <SDL.h>

#include "app/desktop/KeyMap.h"
#endif

using namespace engine;

namespace {

using desktop::PadButton;

class PanelPressTest : public testing_support::StoreTest {
protected:
    // A first game past its intro videos: the welcome pictures come up two seconds in.
    void LoadWelcome() {
        Settings::SetInt("firstTuts", 1);
        StartStore();
        Run(2.5f);
    }
    GameObject* Welcome() const { return GameManager::instance ? GameManager::instance->lastImage.get() : nullptr; }

    // The buttons a key or a pad button stands for, pressed as the desktop does, then the frame.
    bool PressAny(const std::vector<const char*>& buttons) {
        const bool pressed = desktop::PressFirstOf(buttons);
        Frame();
        return pressed;
    }
    void Pad(PadButton b) {
        desktop::PadFrame f;
        f.pressed.push_back(b);
        bool settingsOpen = false;
        pad.Apply(f, settingsOpen);
        Frame();
    }
    // A click of the mouse on the middle of the object, wherever it is drawn.
    void ClickOn(GameObject& go) {
        Input::QueueScreenClick(go.GetComponent<RectTransform>()->ScreenRect().center());
        Frame();
    }

    desktop::PadControls pad;
};

// What Enter, the pad's Back and a click on the welcome pictures' start button do.
TEST_F(PanelPressTest, ThePauseMenuOverTheWelcomePicturesTakesTheKeysPadAndClicks) {
    LoadWelcome();
    ASSERT_NE(Welcome(), nullptr);
    ASSERT_TRUE(Welcome()->activeSelf()) << "the welcome pictures are up";
    ASSERT_NE(desktop::FindPressable("StartButton"), nullptr);
    PauseMenu* menu = PauseMenu::instance.get();
    ASSERT_NE(menu, nullptr);
    menu->Open();
    Frame();
    ASSERT_TRUE(menu->isOpen());

    EXPECT_EQ(desktop::FindPressable("StartButton"), nullptr) << "it is under the menu";
    EXPECT_FALSE(PressAny(desktop::PadButtonTargets(PadButton::Back)));
#ifdef STORE_TESTS_HAVE_SDL
    for (const desktop::KeyAction& a : desktop::KeyActions())
        if (a.defaultKey == SDLK_RETURN) {
            EXPECT_FALSE(PressAny(a.buttons)) << "Enter";
        }
#endif
    Pad(PadButton::A);                  // nothing highlighted: the interact button, which is under the menu too
    Input::QueueScreenClick({10, 10});  // past the menu's box, on its shade
    Frame();
    EXPECT_TRUE(Welcome()->activeSelf()) << "the tutorial did not start behind the menu";
    EXPECT_TRUE(menu->isOpen());

    // The menu's own buttons still answer; once it is closed Enter starts the tutorial.
    EXPECT_TRUE(PressAny({"ResumeButton"}));
    EXPECT_FALSE(menu->isOpen());
    EXPECT_TRUE(PressAny(desktop::PadButtonTargets(PadButton::Back)));
    EXPECT_FALSE(Welcome()->activeSelf());
}

// The notice of too little energy and the end of the tutorial, each answered by its button.
TEST_F(PanelPressTest, APanelOverTheHudTakesThePressesAimedPastItUntilItsButtonClosesIt) {
    LoadStore(2);
    UIManager* ui = UIManager::instance.get();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(desktop::FindPressable("StoreBasketButton"), nullptr);
    GameObject& basket = desktop::FindPressable("StoreBasketButton")->gameObject();
    GameObject& pause = desktop::FindPressable("PauseButton")->gameObject();
    GameObject* computerPanel = nullptr;
    for (GameObject* go : AllGameObjects())
        if (go->name == "ComputerPanel") computerPanel = go;
    ASSERT_NE(computerPanel, nullptr);
    const Vector2 onBasket = basket.GetComponent<RectTransform>()->ScreenRect().center();

    for (GameObject* panel : {ui->lowEnergyPopUp.get(), ui->tutorialEndPanel.get()}) {
        ASSERT_NE(panel, nullptr);
        SCOPED_TRACE(panel->name);
        panel->SetActive(true);
        Frame();
        EXPECT_EQ(desktop::FindPressable("StoreBasketButton"), nullptr) << "no key reaches it";
        EXPECT_EQ(desktop::HudTargetAt(onBasket), panel) << "a click past the panel lands on it";
        ClickOn(basket);
        EXPECT_FALSE(computerPanel->activeInHierarchy()) << "the computer did not open under the panel";
        for (int i = 0; i < 4; ++i) Pad(PadButton::DpadDown);
        ASSERT_NE(pad.highlight(), nullptr);
        EXPECT_TRUE(pad.highlight()->transform().IsChildOf(panel->transform()) || pad.highlight() == &pause)
            << "the d-pad goes between the panel's buttons and what is drawn over it, not to " << pad.highlight()->name;
        EXPECT_NE(desktop::FindPressable("PauseButton"), nullptr) << "the pause button is drawn over the HUD";

        EXPECT_TRUE(PressAny({"CloseButton"}));
        EXPECT_FALSE(panel->activeSelf()) << "its button closes it";
    }
    // Then the HUD answers again.
    EXPECT_NE(desktop::FindPressable("StoreBasketButton"), nullptr);
    ClickOn(basket);
    EXPECT_TRUE(computerPanel->activeInHierarchy());
}

// The rating dialog over the store: Start neither pauses the game under it nor opens the desktop's
// settings; its own "later" answers it.
TEST_F(PanelPressTest, StartWaitsForTheRatingDialogOverTheStore) {
    PauseMenu* menu = LoadStore(2);
    ASSERT_NE(menu, nullptr);
    GameObject& dialog = Instantiate(content::RateDialogTemplate(), static_cast<Transform*>(nullptr));
    Frame();
    bool settingsOpen = false;
    desktop::PadFrame start;
    start.pressed.push_back(PadButton::Start);
    pad.Apply(start, settingsOpen);
    Frame();
    EXPECT_FALSE(menu->isOpen()) << "the pause menu is under the dialog";
    EXPECT_FALSE(settingsOpen);
    EXPECT_TRUE(dialog.activeInHierarchy());
    EXPECT_EQ(desktop::FindPressable("PauseButton"), nullptr);
}

}  // namespace
