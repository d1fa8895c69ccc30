// The trash bin takes thrown boxes out of the world and the save game; timed hiding.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/World.h"
#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/settings.h"
#include "support/TestStore.h"
#include "world/InteractableObjects.h"
#include "world/Rotate.h"
#include "world/SelfDisable.h"
#include "world/TrashBin.h"
#include "world/selfDistruct.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

class TrashBinTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        testing_support::PastTheTutorial();
        auto& go = GameObject::Create("GameManager");
        gm = &go.AddComponent<GameManager>();
        gm->audioSource = &go.AddComponent<AudioSource>();
        gm->soundManager = &go.AddComponent<SoundManager>();
        gm->soundManager->deleteSound.name = "delete";

        auto& body = GameObject::Create("Body");
        body.transform().SetPosition({0, 0.5f, 0});
        body.AddComponent<BoxCollider>().size = {0.7f, 1.0f, 0.7f};
        bin = &body.AddComponent<TrashBin>();
        Frame();
    }

    // A box falling onto the bin from above, holding `products` products of "BBQ Pringles1".
    GameObject& ThrowBox(const char* tag, int products) {
        auto& box = GameObject::Create("DeliveryBox(Clone)");
        box.tag = tag;
        box.transform().SetPosition({0, 2.0f, 0});
        box.AddComponent<BoxCollider>().size = {0.6f, 0.4f, 0.45f};
        box.AddComponent<Rigidbody>().mass = 2.0f;
        auto& contents = box.AddComponent<InteractableObjects>();
        // Each product is both a child of the box and an entry in its list. Its name has the
        // "(Clone)" suffix that the saved records lack.
        for (int i = 0; i < products; ++i)
            contents.productPlacedBox.emplace_back(GameObject::Create("BBQ Pringles1(Clone)", &box.transform()));
        return box;
    }

    // Records of boxes of "BBQ Pringles1", with ids 1, 2, ...
    void SaveBoxRecords(int count) {
        GameData data;
        for (int i = 0; i < count; ++i) data.instantiatedObjects.push_back({"BBQ Pringles1", {3, 0, 1}, {}, 9, i + 1});
        gm->SaveGameData(data);
    }

    GameManager* gm = nullptr;
    TrashBin* bin = nullptr;
};

TEST_F(TrashBinTest, BoxHittingTheBinIsDestroyedWithItsSaveRecordAndTheDeleteSound) {
    SaveBoxRecords(2);
    Ref<GameObject> box = &ThrowBox("Box", 3);
    box->GetComponent<InteractableObjects>()->savedRecord = 1;
    ASSERT_TRUE(RunUntil([&] { return !box; }, 3.0f)) << "the box falls onto the bin and is destroyed";
    auto left = gm->LoadGameData().instantiatedObjects;
    ASSERT_EQ(left.size(), 1u) << "one record, the thrown box's, goes";
    EXPECT_EQ(left[0].id, 2) << "the other box of its product keeps its own";
    EXPECT_EQ(Audio::PlayCount("delete"), 1);
    EXPECT_EQ(TrashBin::instance.get(), bin);
}

TEST_F(TrashBinTest, EmptyBoxLeavesOtherRecordsAndOtherObjectsBounceOff) {
    SaveBoxRecords(1);
    Ref<GameObject> empty = &ThrowBox("Box", 0);
    ASSERT_TRUE(RunUntil([&] { return !empty; }, 3.0f));
    EXPECT_EQ(gm->LoadGameData().instantiatedObjects.size(), 1u) << "an empty box has no record to remove";

    // It carries products with the same name as the saved record, so the unchanged count below is
    // due to the tag and not to empty contents.
    Ref<GameObject> ball = &ThrowBox("Untagged", 2);
    Run(2.0f);
    EXPECT_TRUE(ball) << "only boxes go into the bin";
    // Resting flat on the bin its centre is near 1.2, the top at 1 plus half its height of 0.4.
    // Sliding off would take it below 0.9.
    EXPECT_GT(ball->transform().position().y, 0.9f) << "it lies on the bin";
    EXPECT_EQ(gm->LoadGameData().instantiatedObjects.size(), 1u);
}

TEST(TrashBinLidTest, LidTiltsOpenForThePlayerAndShutsWhenThePlayerLeaves) {
    // Declared before the world so that it is destroyed after it, which keeps the data directory
    // in place for the world's whole life.
    testing_support::TempDir dir;
    engine::WorldOptions o;
    o.dataDir = dir.path();
    engine::World world(o);
    auto& zone = GameObject::Create("LidZone");
    zone.AddComponent<SphereCollider>().isTrigger = true;
    auto& cap = GameObject::Create("Cap");
    // The half turn is there to show that tilting keeps the cap's authored heading; y must still
    // read 180 both open and shut.
    cap.transform().SetLocalEulerAngles({0, 180, 0});
    zone.AddComponent<TrasahBinInteraction>().binCap = &cap;
    auto& player = GameObject::Create("Player");
    player.tag = "Player";
    player.transform().SetPosition({-10, 0, 0});
    player.AddComponent<SphereCollider>();
    player.AddComponent<Rigidbody>().isKinematic = true;
    // Lets the world run with the player well outside the zone, so the move that follows is a real
    // entry.
    world.Run(0.1f, 1 / 60.0f);
    player.GetComponent<Rigidbody>()->MovePosition({0, 0, 0});
    world.Run(1.2f, 1 / 60.0f);
    Vector3 open = cap.transform().localEulerAngles();
    // Euler angles read back in the range 0 to 360, so -75 appears as 285.
    EXPECT_NEAR(open.x, 285.0f, 0.1f) << "tilted by -75";
    EXPECT_NEAR(open.y, 180.0f, 0.1f);
    player.GetComponent<Rigidbody>()->MovePosition({-10, 0, 0});
    world.Run(1.2f, 1 / 60.0f);
    Vector3 shut = cap.transform().localEulerAngles();
    // A shut lid may read just above 0 or just below 360. Shifting by 180 before the modulo brings
    // both near 180: 359.95 becomes 539.95, then 179.95.
    EXPECT_NEAR(std::fmod(shut.x + 180.0f, 360.0f), 180.0f, 0.1f);
    EXPECT_NEAR(shut.y, 180.0f, 0.1f);
}

class TimedHidingTest : public WorldTest {};

TEST_F(TimedHidingTest, EachActivationHidesItsObjectAfterItsOwnFullTime) {
    // Pop-ups are authored hidden, with their time, and shown when needed.
    auto& popUp = GameObject::Create("PopUp");
    // Hidden before the component is added, so timeTaken is already 1.5 when the first activation
    // starts the countdown.
    popUp.SetActive(false);
    popUp.AddComponent<selfDistruct>().timeTaken = 1.5f;
    popUp.SetActive(true);
    auto& notice = GameObject::Create("Notice");
    notice.AddComponent<SelfDisable>();
    Run(1.0f);
    EXPECT_TRUE(popUp.activeSelf());
    Run(0.6f);
    EXPECT_FALSE(popUp.activeSelf()) << "hidden after 1.5 s";

    // Shown again, hidden early by someone else, then shown once more: the newest showing counts.
    popUp.SetActive(true);
    // The hide due 1.5 s after this showing would come 0.5 s into the next one. The check 1.0 s
    // into that next showing therefore catches a leftover timer.
    Run(1.0f);
    popUp.SetActive(false);
    popUp.SetActive(true);
    Run(1.0f);
    EXPECT_TRUE(popUp.activeSelf()) << "an earlier activation's hide does not cut this one short";
    Run(0.6f);
    EXPECT_FALSE(popUp.activeSelf());

    // The notice has been active since its creation, 4.2 s of running time ago, so its 2 s are
    // long over.
    EXPECT_FALSE(notice.activeSelf()) << "SelfDisable hides after 2 s";
    notice.SetActive(true);
    // 1.9 s and then 2.1 s bracket the 2 s limit, and show that the second activation gets the
    // full time again.
    Run(1.9f);
    EXPECT_TRUE(notice.activeSelf());
    Run(0.2f);
    EXPECT_FALSE(notice.activeSelf());
}

TEST_F(TimedHidingTest, RotateSpinsAHundredDegreesASecondFromItsAuthoredAngles) {
    auto& coin = GameObject::Create("Coin");
    coin.transform().SetEulerAngles({10, 30, 0});
    coin.AddComponent<Rotate>();
    // The second argument is the frame length: ten frames at 100 degrees a second add 5 degrees
    // each, 50 in total. The authored tilt of 10 has to survive the spin.
    Run(0.5f, 0.05f);
    Vector3 e = coin.transform().eulerAngles();
    EXPECT_NEAR(e.x, 10.0f, 0.01f);
    EXPECT_NEAR(e.y, 30.0f + 50.0f, 0.01f) << "ten frames of 0.05 s";
}

}  // namespace
