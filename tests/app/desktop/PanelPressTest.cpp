// Presses go only to the topmost open panel: with the pause menu over the welcome pictures, or a
// panel over the HUD, the keys, the pad's buttons and the mouse reach nothing under it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/HudPress.h"
#include "app/desktop/PadControls.h"
#include "content/HudActions.h"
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

    // The actions a key or a pad button stands for, pressed as the desktop does, then the frame.
    bool PressAny(const std::vector<const char*>& actions) {
        const bool pressed = desktop::PressFirstAction(actions);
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
    EXPECT_FALSE(PressAny(desktop::PadButtonActions(PadButton::Back)));
#ifdef STORE_TESTS_HAVE_SDL
    const desktop::KeyMap keys;
    for (size_t i : keys.ActionsOfKey(SDLK_RETURN)) EXPECT_FALSE(PressAny({content::HudActions()[i].id})) << "Enter";
#endif
    Pad(PadButton::A);                  // nothing highlighted: the interact button, which is under the menu too
    Input::QueueScreenClick({10, 10});  // past the menu's box, on its shade
    Frame();
    EXPECT_TRUE(Welcome()->activeSelf()) << "the tutorial did not start behind the menu";
    EXPECT_TRUE(menu->isOpen());

    // The menu's own buttons still answer; once it is closed Enter starts the tutorial.
    EXPECT_TRUE(desktop::PressNamed("ResumeButton"));
    Frame();
    EXPECT_FALSE(menu->isOpen());
    EXPECT_TRUE(PressAny(desktop::PadButtonActions(PadButton::Back)));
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

        EXPECT_TRUE(PressAny({"back"}));
        EXPECT_FALSE(panel->activeSelf()) << "its button, which Esc and B press, closes it";
    }
    // Then the HUD answers again.
    EXPECT_NE(desktop::FindPressable("StoreBasketButton"), nullptr);
    ClickOn(basket);
    EXPECT_TRUE(computerPanel->activeInHierarchy());
}

// The element of that name under `root`, at any depth, or null.
GameObject* Under(GameObject& root, const std::string& name) {
    for (Transform* c : root.transform().children()) {
        if (c->gameObject().name == name) return &c->gameObject();
        if (GameObject* found = Under(c->gameObject(), name)) return found;
    }
    return nullptr;
}

// Enter and the pad's Back confirm the payment on whichever panel is open; the digits give the
// change panel's coins and notes or type on the card terminal, Del takes one back.
TEST_F(PanelPressTest, TheKeysAndThePadConfirmAndTypeOnTheOpenPaymentPanel) {
    LoadStore(2);
    UIManager* ui = UIManager::instance.get();
    ASSERT_NE(ui, nullptr);
    struct Case {
        int key;  // SDL key code, or 0: the pad's Back
        const char* element;
    };
#ifdef STORE_TESTS_HAVE_SDL
    const std::vector<Case> cash = {{SDLK_RETURN, "ConfirmButton"},  {0, "ConfirmButton"},
                                    {SDLK_1, "Denomination 1c"},     {SDLK_5, "Denomination 50c"},
                                    {SDLK_0, "Denomination 20"},     {SDLK_MINUS, "Denomination 50"},
                                    {SDLK_BACKSPACE, "DeleteButton"}};
    const std::vector<Case> card = {{SDLK_RETURN, "ConfirmButton"},
                                    {0, "ConfirmButton"},
                                    {SDLK_1, "Key 1"},
                                    {SDLK_0, "Key 0"},
                                    {SDLK_PERIOD, "Key ."},
                                    {SDLK_BACKSPACE, "DeleteButton"}};
    const desktop::KeyMap keys;
#else
    const std::vector<Case> cash = {{0, "ConfirmButton"}};
    const std::vector<Case> card = {{0, "ConfirmButton"}};
#endif
    for (auto [panel, cases] : {std::pair{ui->_cashierChange.get(), cash}, std::pair{ui->_cashierCard.get(), card}}) {
        ASSERT_NE(panel, nullptr);
        SCOPED_TRACE(panel->name);
        panel->SetActive(true);
        Frame();
        for (const Case& c : cases) {
            GameObject* element = Under(*panel, c.element);
            ASSERT_NE(element, nullptr) << c.element;
            int clicks = 0;
            Button& button = *element->GetComponent<Button>();
            const ListenerId counting = button.onClick.AddListener(*element, [&clicks] { ++clicks; });
            std::vector<const char*> actions = desktop::PadButtonActions(PadButton::Back);
#ifdef STORE_TESTS_HAVE_SDL
            if (c.key != 0) {
                actions.clear();
                for (size_t i : keys.ActionsOfKey(c.key)) actions.push_back(content::HudActions()[i].id);
            }
#endif
            EXPECT_TRUE(PressAny(actions)) << c.element << " by " << (c.key ? SDL_GetKeyName(c.key) : "Back");
            EXPECT_EQ(clicks, 1) << c.element << " by " << (c.key ? SDL_GetKeyName(c.key) : "Back");
            button.onClick.RemoveListener(counting);
        }
        panel->SetActive(false);
        Frame();
    }
}

// The rating dialog over the store: Start neither pauses the game under it nor opens the desktop's
// settings; its own "later", which B and Esc press, answers it.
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

    // B (and Esc) say "later".
    Ref<GameObject> shown = &dialog;
    Pad(PadButton::B);
    EXPECT_FALSE(shown) << "the dialog was answered";
    EXPECT_FALSE(menu->isOpen());
}

}  // namespace
