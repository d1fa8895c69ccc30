// The zone relays and triggers: the relay's action lists on lifecycle and player contacts,
// the tutorial-only hints, the reveal trigger, the outdoor zone against the entrance, and the
// tutorial's step after its box is gone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "npc/NPCEntering.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "player/PlayerInteract.h"
#include "support/TestWorld.h"
#include "world/EnablerDisabler.h"
#include "world/InteractableObjects.h"
#include "world/TrashBin.h"
#include "world/ZoneTriggers.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Calls the trigger handlers directly with a player's or a customer's collider, so no physics
// contact is needed, and checks what they switch. Lifecycle events are produced by toggling
// objects and running a frame. The handlers meet in shared state: the manager's tutorial flags and
// snow object, the player's hands, and the HUD. Each test therefore sets that state first, fires
// the handler, then reads active flags, texts or fields back.
class ZoneTriggersTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gm = &GameObject::Create("GameManager").AddComponent<GameManager>();
        GameObject& body = GameObject::Create("Player");
        body.tag = tags::kPlayer;
        hands = &body.AddComponent<PlayerInteract>();
        // The tests use this component only as the holder of `enter` and `pickedObject`, so it
        // stays disabled.
        hands->SetEnabled(false);
        player = &body.AddComponent<BoxCollider>();
        GameObject& stranger = GameObject::Create("Customer");
        stranger.tag = tags::kNpc;
        // Same collider type as the player's; the tag on its object is what sets the two apart for
        // the handlers.
        other = &stranger.AddComponent<BoxCollider>();
    }
    // The HUD parts the bin's tutorial steps use: the notice and the throw button.
    static UIManager& MakeHud() {
        // Builds only what the tutorial steps touch. The notice starts hidden with its text as a
        // child, while the throw button starts active, so each test sets the button to the state
        // it needs.
        auto& hud = GameObject::Create("HUD");
        auto& ui = hud.AddComponent<UIManager>();
        GameObject& notice = GameObject::Create("Information", &hud.transform());
        notice.SetActive(false);
        ui.information = &notice;
        ui.informationText = &GameObject::Create("Text", &notice.transform()).AddComponent<Text>();
        ui._throwButton = &GameObject::Create("ThrowButton", &hud.transform());
        return ui;
    }

    GameManager* gm = nullptr;
    PlayerInteract* hands = nullptr;
    Collider* player = nullptr;
    Collider* other = nullptr;
};

TEST_F(ZoneTriggersTest, TheRelayFiresEachListOnItsOwnEventAndOnlyForThePlayer) {
    std::vector<std::string> fired;
    GameObject& go = GameObject::Create("Relay");
    // The relay stays inactive until its lists are filled. Activated earlier, it would raise its
    // enable event with nothing to record.
    go.SetActive(false);
    auto& relay = go.AddComponent<EnablerDisabler>();
    // Makes an action that appends its label. The label is captured by value because the parameter
    // is gone once this outer lambda returns; `fired` is captured by reference so that all actions
    // share one log.
    auto record = [&fired](const char* what) { return [&fired, what] { fired.push_back(what); }; };
    relay.StartEvent = {record("start")};
    relay.EnableEvent = {record("enable"), record("enable again")};
    relay.DisableEvent = {record("disable")};
    relay.TriggerEnterEvent = {record("enter")};
    relay.TriggerStayEvent = {record("stay")};

    go.SetActive(true);
    // Start needs a frame to run, while the enable actions come first with the activation.
    Frame();
    EXPECT_EQ(fired, (std::vector<std::string>{"enable", "enable again", "start"})) << "in order, start once";
    fired.clear();
    // The customer goes first, on an empty log, so any entry at all would show that the tag check
    // failed.
    relay.OnTriggerEnter(*other);
    relay.OnTriggerStay(*other);
    EXPECT_TRUE(fired.empty()) << "other colliders are ignored";
    relay.OnTriggerEnter(*player);
    // Stay is relayed on each call, not once per visit, so three calls give three entries.
    for (int i = 0; i < 3; ++i) relay.OnTriggerStay(*player);
    EXPECT_EQ(fired, (std::vector<std::string>{"enter", "stay", "stay", "stay"}));
    fired.clear();
    // Off and on again gives one disable, then both enable actions in list order. The frame after
    // it would give a second start its chance to show up.
    go.SetActive(false);
    go.SetActive(true);
    Frame();
    EXPECT_EQ(fired, (std::vector<std::string>{"disable", "enable", "enable again"})) << "no second start";
    relay.DisableEvent.clear();  // the world's end disables it after `fired` is gone
}

TEST_F(ZoneTriggersTest, TutorialHintsHideThemselvesOutsideTheTutorial) {
    for (bool tutorial : {true, false}) {
        SCOPED_TRACE(tutorial ? "tutorial" : "normal play");
        gm->isTutorial = tutorial;
        GameObject& hint = GameObject::Create("Hint");
        // Attached while inactive, so the component first wakes in the SetActive(true) below,
        // after isTutorial has been set for this round.
        hint.SetActive(false);
        hint.AddComponent<AutoDisabler>();
        hint.SetActive(true);
        // No frame runs in between: outside the tutorial the hint must already be off when
        // SetActive returns.
        EXPECT_EQ(hint.activeSelf(), tutorial);
    }
}

TEST_F(ZoneTriggersTest, TheRevealTriggerShowsItsObjectForThePlayerOnly) {
    GameObject& hidden = GameObject::Create("Hidden");
    hidden.SetActive(false);
    auto& trigger = GameObject::Create("Zone").AddComponent<TriggerBeahvior>();
    // Despite the field's name, entering the zone switches this object on.
    trigger.objectToDisable = &hidden;
    // The customer has to come before the player, because once the object is shown a wrong reveal
    // could no longer be noticed.
    trigger.OnTriggerEnter(*other);
    EXPECT_FALSE(hidden.activeSelf());
    trigger.OnTriggerEnter(*player);
    EXPECT_TRUE(hidden.activeSelf());
}

TEST_F(ZoneTriggersTest, WalkingOutAndBackInTogglesInsideAndTheSnowEachTime) {
    GameObject& snow = GameObject::Create("Snow");
    snow.SetActive(false);
    gm->snowParticles = &snow;
    auto& outdoor = GameObject::Create("Outdoor Zone").AddComponent<collisionCheck>();
    auto& entrance = GameObject::Create("Store Entrance").AddComponent<NPCEntering>();
    // The walk begins inside the store with the snow off, the same state the entrance restores at
    // the end of each round.
    hands->enter = true;
    // The second round shows that both triggers work repeatedly and do not stop after their first
    // use.
    for (int round = 0; round < 2; ++round) {
        outdoor.OnTriggerEnter(*other);
        EXPECT_TRUE(hands->enter) << "a customer passing changes nothing";
        outdoor.OnTriggerEnter(*player);
        EXPECT_FALSE(hands->enter);
        EXPECT_TRUE(snow.activeSelf());
        entrance.OnTriggerEnter(*player);
        EXPECT_TRUE(hands->enter);
        EXPECT_FALSE(snow.activeSelf());
    }
}

TEST_F(ZoneTriggersTest, TheBoxGoneStepLeadsBackToTheRackOnlyInTheTutorial) {
    UIManager& ui = MakeHud();
    GameObject& throwButton = *ui._throwButton;
    // The step under test is a static call without arguments, so the bin, the HUD and the manager
    // must already exist for it to find them.
    auto& binBody = GameObject::Create("Body").AddComponent<TrashBin>();
    GameObject& arrow = GameObject::Create("TutorialArrow");
    binBody.tutorailArrow = &arrow;
    Frame();

    for (bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial ? "tutorial" : "normal play");
        gm->isTutorial = tutorial;
        gm->tutorialPricing = false;
        // Arrow and button are switched on before each round. In normal play they must stay on,
        // which shows the call left them alone; in the tutorial they must go off.
        arrow.SetActive(true);
        throwButton.SetActive(true);
        ui.informationText->text = "";
        EnablerDisabler::ShowAfterDestruction();
        EXPECT_EQ(arrow.activeSelf(), !tutorial);
        EXPECT_EQ(throwButton.activeSelf(), !tutorial);
        // Reset to false above, so a true value here can only come from this round's call.
        EXPECT_EQ(gm->tutorialPricing, tutorial) << "the rack offers the price button";
        EXPECT_EQ(ui.informationText->text, tutorial ? "go back to rack and set price" : "");
    }
}

// At the bin the tutorial offers the throw only for its emptied box.
TEST_F(ZoneTriggersTest, TheBinOffersTheTutorialThrowOnlyForAnEmptiedBox) {
    UIManager& ui = MakeHud();
    GameObject& throwButton = *ui._throwButton;
    // The same component that tilts the lid, used here without a cap, so the throw offer has to
    // work without one.
    auto& lidZone = GameObject::Create("LidZone").AddComponent<TrasahBinInteraction>();
    GameObject& box = GameObject::Create("Tutorial Box");
    auto& contents = box.AddComponent<InteractableObjects>();
    Frame();

    // `offered` is the expected result. The first case meets all three conditions, and each of the
    // others breaks exactly one, so a failure points at the condition that was ignored.
    struct Case {
        const char* name;
        bool tutorial, carrying, empty, offered;
    } cases[] = {
        {"tutorial, emptied box", true, true, true, true},
        {"tutorial, box still full", true, true, false, false},
        {"tutorial, empty hands", true, false, true, false},
        {"normal play, emptied box", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gm->isTutorial = c.tutorial;
        // Empty hands are an empty Ref; the box itself still exists, with its list already empty.
        hands->pickedObject = c.carrying ? Ref<GameObject>(box) : Ref<GameObject>();
        contents.productPlacedBox.clear();
        // Clearing the list drops only its references. The product made for the full box remains a
        // child of the box in later rounds, though no longer listed.
        if (!c.empty) contents.productPlacedBox.emplace_back(GameObject::Create("BBQ Pringles1", &box.transform()));
        // Button and text are reset in each round, so the offer made in the first case cannot
        // carry over into those that expect none.
        throwButton.SetActive(false);
        ui.informationText->text = "";
        lidZone.OnTriggerEnter(*player);
        EXPECT_EQ(throwButton.activeSelf(), c.offered);
        EXPECT_EQ(ui.informationText->text, c.offered ? "throw box" : "");
    }
    // Lets go of the box, so the hands no longer refer to it when the world is torn down.
    hands->pickedObject.reset();
}

}  // namespace
