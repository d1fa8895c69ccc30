// The store sign, the main door, plain doors and fridge doors in a small store.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "game/UIManager.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/settings.h"
#include "support/TestWorld.h"
#include "world/DoorBehaviour.h"
#include "world/FridgeOpener.h"
#include "world/InteractableObjects.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Builds a small store by hand and checks how its sign and doors answer to use, time and bodies
// walking up. Build wires the manager, HUD, main door, sign and counter together; the sign tests
// call BoardInteract directly, and walkers carry kinematic bodies into trigger colliders to set
// the main door and the fridge door moving. The sign closes the store about a second after it
// starts, so tests that need a settled store run past that moment first. FridgeDoorTest has its
// own set-up and does not use Build.
class SignAndDoorsTest : public WorldTest {
protected:
    void Build(bool tutorial) {
        // A returning player's game starts in normal play; a first launch in the tutorial.
        Settings::DeleteAll();
        // Written before the GameManager is added, so the mode is already stored when it starts.
        Settings::SetInt("tutsDone", tutorial ? 0 : 1);
        auto& go = GameObject::Create("GameManager");
        gm = &go.AddComponent<GameManager>();
        gm->audioSource = &go.AddComponent<AudioSource>();
        gm->soundManager = &go.AddComponent<SoundManager>();
        // The names are what Audio::PlayCount looks the sounds up by.
        gm->soundManager->shopOpenSound.name = "shop open";
        gm->soundManager->customerInSound.name = "customer in";

        auto& hud = GameObject::Create("HUD");
        ui = &hud.AddComponent<UIManager>();
        auto& notice = GameObject::Create("Information", &hud.transform());
        notice.SetActive(false);
        ui->information = &notice;
        ui->informationText = &GameObject::Create("Text", &notice.transform()).AddComponent<Text>();

        auto& door = GameObject::Create("Main Door");
        auto controller = std::make_shared<AnimatorController>();
        // The tests tell an open door from a closed one by these state names, and the door begins
        // in the closed one.
        controller->states = {{"MainDoorClose", 1.0f, false}, {"MainDoorOpen", 1.0f, false}};
        controller->defaultState = "MainDoorClose";
        animator = &door.AddComponent<Animator>();
        animator->SetController(controller);
        mainDoor = &door.AddComponent<DoorBehaviour>();
        door.AddComponent<BoxCollider>().isTrigger = true;

        auto& signObject = GameObject::Create("Sign");
        // The order matters, because the children are reached by index: 2 and 3 are the two faces,
        // 4 the tutorial marker and 5 the closed reminder.
        for (const char* child : {"Post", "Board", "OpenFace", "ClosedFace", "TutorialMarker", "ClosedReminder"})
            GameObject::Create(child, &signObject.transform());
        signObject.AddComponent<BoxCollider>();
        sign = &signObject.AddComponent<InteractableObjects>();
        sign->type = enums::Type::board;
        sign->animatorDoor = animator;
        sign->openBoard = &Child(signObject, 2);
        sign->closeBoard = &Child(signObject, 3);
        sign->openBoard->SetActive(false);
        // Starts off, so a reminder seen later was turned on by the sign.
        Child(signObject, 5).SetActive(false);
        gm->board = &signObject;
        auto& counter = GameObject::Create("Counter");
        auto& deskCollider = counter.AddComponent<BoxCollider>();
        // The counter begins unusable, so the tutorial test can see the opening of the store
        // enable it.
        deskCollider.SetEnabled(false);
        gm->desk.emplace_back(deskCollider);
    }

    static GameObject& Child(GameObject& parent, int i) { return parent.transform().GetChild(i)->gameObject(); }

    // Plays of the shop sound so far.
    static int ShopSounds() { return Audio::PlayCount("shop open"); }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
    Animator* animator = nullptr;
    DoorBehaviour* mainDoor = nullptr;
    InteractableObjects* sign = nullptr;
};

TEST_F(SignAndDoorsTest, SignClosesTheStoreOneSecondAfterItStarts) {
    Build(false);
    gm->storeState = enums::StoreState::open;
    // The checks at 0.9 and 1.1 seconds bracket the moment of closing. The state was forced to
    // open so that the change can be seen.
    Run(0.9f);
    EXPECT_EQ(gm->storeState, enums::StoreState::open);
    Run(0.2f);
    EXPECT_EQ(gm->storeState, enums::StoreState::closed);
    EXPECT_EQ(animator->currentState(), "MainDoorClose");
    EXPECT_TRUE(sign->closeBoard->activeSelf());
    EXPECT_TRUE(Child(sign->gameObject(), 5).activeSelf()) << "the closed reminder outside the tutorial";
}

TEST_F(SignAndDoorsTest, UsingTheSignOpensThenClosesTheStoreWithItsFacesDoorAndSound) {
    for (bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial ? "tutorial" : "normal play");
        MakeWorld();
        Build(tutorial);
        // Past the sign's own closing at one second, which would otherwise undo the opening below.
        Run(1.5f);
        // Counted after the start, so only the plays caused by the two uses are compared.
        const int soundsBefore = ShopSounds();
        // Cleared in both modes, so a 1 found afterwards was written by the sign. Normal play
        // still behaves as normal play, because the mode was settled before this.
        Settings::SetInt("tutsDone", 0);

        sign->BoardInteract();
        EXPECT_EQ(gm->storeState, enums::StoreState::open);
        EXPECT_EQ(animator->currentState(), "MainDoorOpen");
        EXPECT_TRUE(mainDoor->open);
        EXPECT_TRUE(sign->openBoard->activeSelf());
        EXPECT_FALSE(sign->closeBoard->activeSelf());
        EXPECT_FALSE(Child(sign->gameObject(), 5).activeSelf());
        EXPECT_EQ(ShopSounds(), soundsBefore + 1);
        EXPECT_EQ(Settings::GetInt("tutsDone"), tutorial ? 1 : 0) << "only the tutorial's opening ends it";
        if (tutorial) {
            EXPECT_FALSE(Child(sign->gameObject(), 4).activeSelf()) << "the tutorial marker goes";
            EXPECT_EQ(ui->informationText->text, "go to counter");
            EXPECT_FALSE(gm->board->GetComponent<Collider>()->enabled()) << "the sign is used once";
            EXPECT_TRUE(gm->desk[0]->enabled()) << "the counter is next";
        } else {
            EXPECT_TRUE(Child(sign->gameObject(), 4).activeSelf());
            EXPECT_TRUE(gm->board->GetComponent<Collider>()->enabled());
        }

        // The direct call does not go through the sign's collider, so closing can be checked in
        // the tutorial too, where that collider is now off.
        sign->BoardInteract();
        EXPECT_EQ(gm->storeState, enums::StoreState::closed);
        EXPECT_EQ(animator->currentState(), "MainDoorClose");
        EXPECT_FALSE(mainDoor->open);
        EXPECT_FALSE(sign->openBoard->activeSelf());
        EXPECT_TRUE(sign->closeBoard->activeSelf());
        EXPECT_EQ(ShopSounds(), soundsBefore + 2) << "the shop sound both times";
        EXPECT_EQ(Child(sign->gameObject(), 5).activeSelf(), !tutorial);
        if (!tutorial) {
            EXPECT_EQ(ui->informationText->text, "open the store to deal with customers");
        }
    }
}

// A body that walks in and out of trigger zones.
struct Walker {
    GameObject* go;
    // Sets a target position for the body, so each move needs a Run after it before trigger zones
    // notice. The walker must have a Rigidbody, as MakeWalker gives it.
    void MoveTo(Vector3 p) { go->GetComponent<Rigidbody>()->MovePosition(p); }
};

Walker MakeWalker(const char* name, const char* tag, Vector3 at) {
    auto& go = GameObject::Create(name);
    go.tag = tag;
    go.transform().SetPosition(at);
    auto& capsule = go.AddComponent<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    auto& body = go.AddComponent<Rigidbody>();
    // Kinematic, so gravity and contacts do not shift the body and it stands exactly where MoveTo
    // puts it.
    body.isKinematic = true;
    return {&go};
}

TEST_F(SignAndDoorsTest, MainDoorOpensForThePlayerOnlyWhileTheStoreIsClosedAndNeverForCustomers) {
    Build(false);
    Run(1.5f);
    Walker customer = MakeWalker("Customer", "NPC", {10, 0, 0});
    Walker player = MakeWalker("Player", "Player", {-10, 0, 0});
    // Forgets the states played during the start, so the counts below begin at zero.
    animator->ClearPlayedStates();

    customer.MoveTo({0, 0, 0});
    Run(0.2f);
    EXPECT_EQ(animator->PlayCount("MainDoorOpen"), 0) << "customers never open it";
    EXPECT_EQ(Audio::PlayCount("customer in"), 1);

    player.MoveTo({0, 0, 0});
    Run(0.2f);
    EXPECT_EQ(animator->PlayCount("MainDoorOpen"), 1) << "the player walking up opens the closed store's door";

    // The door reacts to an arrival, so the player has to leave the zone before a second approach
    // can be tested.
    player.MoveTo({-10, 0, 0});
    Run(0.2f);
    // Set by hand rather than through the sign, which would play MainDoorOpen itself and spoil the
    // count.
    mainDoor->open = true;
    player.MoveTo({0, 0, 0});
    Run(0.2f);
    EXPECT_EQ(animator->PlayCount("MainDoorOpen"), 1) << "an open store's door is left to the sign";
}

// The yaw of a plain door as it reads back, in 0 ... 360.
float Yaw(const GameObject& door) {
    return door.transform().localEulerAngles().y;
}

TEST_F(SignAndDoorsTest, PlainDoorAlternatesOpenAndClosedFromWhereverItWasAuthored) {
    for (float authored : {0.0f, 90.0f, 270.0f}) {
        SCOPED_TRACE(authored);
        auto& hinge = GameObject::Create("Storeroom Door");
        hinge.transform().SetLocalEulerAngles({0, authored, 0});
        auto& door = hinge.AddComponent<InteractableObjects>();
        door.type = enums::Type::door;
        // Opening turns the door by 240 degrees, the same as -120, wrapped into one turn: 0 gives
        // 240, 90 gives 330 and 270 gives 510 - 360 = 150.
        const float open = std::fmod(authored + 240.0f, 360.0f);
        Interactable& used = door;
        // The turn is complete when Open returns; no frame is run before the yaw is read.
        used.Open();
        EXPECT_NEAR(Yaw(hinge), open, 0.01f);
        used.Open();
        EXPECT_NEAR(std::fmod(Yaw(hinge) + 360.0f, 360.0f), authored, 0.01f) << "the second use shuts it";
        used.Open();
        EXPECT_NEAR(Yaw(hinge), open, 0.01f) << "three uses end open";
    }
}

// Puts the trigger and the opener on a sensor while a separate hinge does the turning, so the
// swing does not move the zone that starts it.
class FridgeDoorTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto& unit = GameObject::Create("Fridge");
        auto& sensor = GameObject::Create("DoorSensor", &unit.transform());
        sensor.AddComponent<BoxCollider>().isTrigger = true;
        opener = &sensor.AddComponent<FridgeOpener>();
        auto& hinge = GameObject::Create("DoorHinge", &unit.transform());
        opener->fridgeDoor = &hinge;
        opener->startRotation = 0;
        opener->endRotation = -100;
    }
    // Reads back in 0 ... 360, so the open angle of -100 shows as 260.
    float DoorYaw() const { return opener->fridgeDoor->transform().localEulerAngles().y; }
    FridgeOpener* opener = nullptr;
};

TEST_F(FridgeDoorTest, DoorSwingsOpenAsThePlayerComesAndShutAsThePlayerLeaves) {
    Walker player = MakeWalker("Player", "Player", {-10, 0, 0});
    Run(0.1f);
    player.MoveTo({0, 0, 0});
    Run(0.55f);
    const float halfway = DoorYaw();
    // Loose bounds that leave the easing free: an even swing would read about 360 - 55 = 305 here.
    EXPECT_GT(halfway, 270.0f) << "part of the way after half a second";
    EXPECT_LT(halfway, 355.0f);
    Run(0.6f);
    EXPECT_NEAR(DoorYaw(), 260.0f, 0.01f) << "open at -100 degrees after a second";

    player.MoveTo({-10, 0, 0});
    Run(1.2f);
    // Shifting by half a turn lets readings on both sides of zero agree: 359.999 becomes 179.999
    // and 0.001 becomes 180.001.
    EXPECT_NEAR(std::fmod(DoorYaw() + 180.0f, 360.0f), 180.0f, 0.01f) << "shut again";
}

TEST_F(FridgeDoorTest, OverlappingSwingsEndWhereTheLastOneHeadsAndFreezersSwingAboutX) {
    Walker first = MakeWalker("Customer A", "NPC", {-10, 0, 0});
    Walker second = MakeWalker("Customer B", "NPC", {10, 0, 0});
    Walker cart = MakeWalker("Trolley", "Untagged", {10, 0, 5});
    Run(0.1f);
    first.MoveTo({0, 0, 0});
    Run(0.3f);
    // One arrives as the other leaves, and further events follow after 0.1 and 0.2 seconds. A
    // swing takes about a second, so several are under way together, and the door must still
    // settle where the last event sends it.
    second.MoveTo({0, 0, 0});
    first.MoveTo({-10, 0, 0});
    Run(0.1f);
    second.MoveTo({10, 0, 0});
    Run(0.2f);
    second.MoveTo({0, 0, 0});
    Run(1.5f);
    EXPECT_NEAR(DoorYaw(), 260.0f, 0.01f) << "the last event was an arrival";

    opener->freezer = true;
    opener->endRotation = -75;
    second.MoveTo({10, 0, 0});
    cart.MoveTo({0, 0, 0});
    Run(1.5f);
    // The swing after the switch to freezer leaves no yaw behind: 260 before, 0 now.
    EXPECT_NEAR(opener->fridgeDoor->transform().localEulerAngles().y, 0.0f, 0.01f);
    // Started directly with its own angles, so this checks the axis without needing an arrival;
    // -75 about x reads back as 285.
    opener->StartRoutine(opener->RotateFromTo(0, -75));
    Run(1.2f);
    EXPECT_NEAR(opener->fridgeDoor->transform().localEulerAngles().x, 285.0f, 0.01f) << "a lid lifts about x";
}

}  // namespace
