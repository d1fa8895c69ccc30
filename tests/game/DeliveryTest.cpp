// Deliveries in the authored store: ordered boxes and furniture arrive one per wait at their
// drop points, the waiting widgets count down and hurry for energy or an ad, a restart delivers
// what was paid for exactly once, and the free box offer comes and goes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/MyAdsFunctions.h"
#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "game/GameManager.h"
#include "game/UIManager.h"
#include "platform/json.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "store/ProductWaitingSlider.h"
#include "support/TestAds.h"
#include "support/TestStore.h"
#include "world/InteractableObjects.h"

using namespace engine;

namespace {

constexpr const char* kProduct = "BBQ Pringles1";
constexpr const char* kFurniture = "Rack Small";

class DeliveryTest : public testing_support::StoreTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Start();
    }

    // A returning player's store, past its start-up.
    void Start() {
        LoadStore();
        gm = GameManager::instance.get();
        ui = UIManager::instance.get();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(ui, nullptr);
        Run(3.0f);
    }
    void Restart() {
        MakeWorld();
        Start();
    }

    // What the computer's order does for one box or one piece of furniture.
    void OrderBox() {
        Prefab p = Templates::Find(kProduct);
        // The second argument comes back as the widget's EnergyPrice: 2 for a box here, 4 for a
        // piece of furniture below.
        gm->GenerateBuyingProductQuiry(p, 2);
        gm->productsRef.push_back(p);
        // Saving at the moment of the order is what lets a restart bring an item that has not
        // arrived yet.
        gm->SaveBoxBeforeComing(p);
    }
    // Furniture has its own list, and each order also reserves a drop point: deliveryNo moves on
    // and beforComingFurniture grows by one.
    void OrderFurniture() {
        Prefab p = Templates::Find(kFurniture);
        gm->GenerateBuyingProductQuiry(p, 4);
        gm->furnitureRef.push_back(p);
        gm->SaveFurnitureBeforeComing(p);
    }

    // Delivered boxes of the product lying at the box drop point (the free box aside).
    int BoxesAtDrop() const {
        // Point 0 belongs to the boxes; furniture uses the points from 1 up.
        const Vector3 drop = gm->deliveryPoints[0]->position();
        int n = 0;
        // _mainProduct is tested before its name is read, so boxes without a product are passed
        // over.
        for (auto* io : FindObjectsOfType<InteractableObjects>())
            if (io->type == enums::Type::box && !io->isAdBox && io->_mainProduct &&
                io->_mainProduct.name() == kProduct && Flat(io->transform().position(), drop) < 0.6f)
                ++n;
        return n;
    }
    // Counts active root objects only, so a piece that is hidden or parented to something else
    // does not count as delivered.
    int PiecesAt(size_t point) const {
        const Vector3 at = gm->deliveryPoints[point]->position();
        int n = 0;
        for (GameObject* go : AllGameObjects())
            // A delivered piece keeps "(Clone)"; a rebuilt one is renamed to its clean name.
            if (go->activeInHierarchy() && go->transform().parent() == nullptr &&
                GameManager::CleanName(go->name) == kFurniture && Flat(go->transform().position(), at) < 0.6f)
                ++n;
        return n;
    }
    // Distance on the ground, height left out: (0, 5, 0) and (0.3, 0, 0.4) are 0.5 apart, which is
    // inside the 0.6 used above, however high the item lies.
    static float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

    // Lists the widgets in child order, hidden ones included, so the size is the number of items
    // still waiting. A finished widget removes itself, so the list has to be taken again after an
    // arrival.
    std::vector<ProductWaitingSlider*> Widgets() const {
        std::vector<ProductWaitingSlider*> out;
        for (int i = 0; i < gm->rectWaitingProduct->childCount(); ++i)
            if (auto* w = gm->rectWaitingProduct->GetChild(i)->gameObject().GetComponent<ProductWaitingSlider>())
                out.push_back(w);
        return out;
    }
    // The name must be that of a child carrying a Button, since both lookups are dereferenced at
    // once.
    Button& ButtonOf(ProductWaitingSlider& w, const char* name) {
        return *w.transform().Find(name)->gameObject().GetComponent<Button>();
    }
    // Reads the saved data back instead of counting objects in the world, so items that are
    // ordered but not delivered are included.
    size_t SavedRecords() { return gm->LoadGameData().instantiatedObjects.size(); }

    // Seconds until `pred` holds, stepping a tenth of a second; -1 when not within `max`.
    template <class Pred>
    float SecondsUntil(Pred pred, float max) {
        // The condition is checked before any time runs, so one that already holds gives 0.
        // Callers that need an arrival therefore test for at least 0, as -1 would pass an upper
        // bound alone.
        for (float t = 0; t <= max; t += 0.1f) {
            if (pred()) return t;
            Run(0.1f);
        }
        return -1;
    }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(DeliveryTest, TwoBoxesAndAPieceArriveAt30And60And90SecondsAtTheirDropPoints) {
    OrderBox();
    OrderBox();
    OrderFurniture();
    // One call after all three orders starts the whole queue.
    gm->CallingHelper();

    auto widgets = Widgets();
    ASSERT_EQ(widgets.size(), 3u);
    EXPECT_EQ(widgets[0]->EnergyPrice(), 2);
    EXPECT_EQ(widgets[1]->EnergyPrice(), 2);
    EXPECT_EQ(widgets[2]->EnergyPrice(), 4);
    EXPECT_TRUE(widgets[0]->gameObject().activeSelf());
    EXPECT_FALSE(widgets[1]->gameObject().activeSelf()) << "only the first widget shows";
    EXPECT_FALSE(widgets[2]->gameObject().activeSelf());
    EXPECT_EQ(gm->waitingProducts, 3);
    EXPECT_EQ(SavedRecords(), 3u) << "each item is saved from the moment of the order";
    Frame();
    EXPECT_EQ(widgets[0]->timeText->text, "00:30") << "the first frame shows the whole wait";
    Run(1.0f);
    EXPECT_EQ(widgets[0]->timeText->text, "00:29");

    // One item per 30 s wait, boxes first.
    const float first = 1.0f + 1.0f / 60 + SecondsUntil([&] { return BoxesAtDrop() == 1; }, 32);
    // The sum takes in the single frame and the second already run: a search of 29 s gives about
    // 30.02 s since the order.
    EXPECT_NEAR(first, 30.0f, 0.7f);
    EXPECT_EQ(PiecesAt(1), 0);
    // Leaves time for the next widget, which appears a second after the arrival; these two seconds
    // are added to the sums below.
    Run(2.0f);
    widgets = Widgets();
    ASSERT_EQ(widgets.size(), 2u) << "the finished widget removed itself";
    EXPECT_TRUE(widgets[0]->gameObject().activeSelf()) << "the next widget shows a second after the arrival";
    EXPECT_EQ(widgets[0]->EnergyPrice(), 2);
    const float second = SecondsUntil([&] { return BoxesAtDrop() == 2; }, 32);
    // Arrival times are measured from the order: 30 + 2 + 28 makes 60. The tolerance widens with
    // each item because the tenth-second steps add up.
    EXPECT_NEAR(first + 2.0f + second, 60.0f, 1.0f);
    const float third = SecondsUntil([&] { return PiecesAt(1) == 1; }, 32);
    EXPECT_NEAR(first + 2.0f + second + third, 90.0f, 1.5f);
    EXPECT_EQ(PiecesAt(2), 0) << "the first furniture order goes to furniture point 1";
    EXPECT_TRUE(gm->productsRef.empty());
    EXPECT_TRUE(gm->furnitureRef.empty());
    EXPECT_TRUE(gm->beforComingFurniture.empty());

    // Longer than one full wait, so a repeated delivery would have time to show.
    Run(40.0f);
    EXPECT_EQ(BoxesAtDrop(), 2) << "nothing comes twice";
    EXPECT_EQ(PiecesAt(1), 1);
    EXPECT_TRUE(Widgets().empty());
    EXPECT_EQ(gm->waitingProducts, 0);
}

// Places as many orders as there are drop points, one more than furniture can use, so the last has
// to wrap. With four points the reservations are 1, 2, 3, 1; point 0 is skipped.
TEST_F(DeliveryTest, FurnitureDropPointsAreTakenInTurn) {
    const size_t points = gm->deliveryPoints.size();
    ASSERT_GE(points, 3u);
    std::vector<int> reserved;
    for (size_t i = 0; i < points; ++i) {
        OrderFurniture();
        // deliveryNo is read right after each order, while it still names the point that order
        // took.
        reserved.push_back(gm->deliveryNo);
    }
    std::vector<int> expected;
    for (size_t i = 1; i < points; ++i) expected.push_back(static_cast<int>(i));
    expected.push_back(1);
    EXPECT_EQ(reserved, expected);
    // No delivery is started here, so every reservation is still in the list, and the last one is
    // point 1 again.
    ASSERT_EQ(gm->beforComingFurniture.size(), points);
    EXPECT_EQ(gm->beforComingFurniture.back().get(), gm->deliveryPoints[1].get());
}

TEST_F(DeliveryTest, EnergyHurriesTheCurrentItemAndTheNextWaitsTheFullTime) {
    OrderBox();
    OrderBox();
    gm->CallingHelper();
    Run(5.0f);
    // Exactly the price of one box, so the purchase must succeed at the boundary and leave 0.
    Settings::SetInt("energy", 2);
    ButtonOf(*Widgets()[0], "EnergyButton").Press();
    EXPECT_EQ(Settings::GetInt("energy"), 0) << "energy exactly the price pays for the hurry";
    const float hurried = SecondsUntil([&] { return BoxesAtDrop() == 1; }, 3);
    // Guards against the -1 of an item that never came, which the upper bound would let through.
    EXPECT_GE(hurried, 0.0f);
    EXPECT_LE(hurried, 1.2f);
    Run(2.0f);
    ASSERT_EQ(Widgets().size(), 1u);
    EXPECT_TRUE(Widgets()[0]->gameObject().activeSelf());

    // Too little energy: the notice, and nothing else changes.
    Settings::SetInt("energy", 1);
    ButtonOf(*Widgets()[0], "EnergyButton").Press();
    EXPECT_TRUE(ui->lowEnergyPopUp->activeSelf());
    EXPECT_EQ(Settings::GetInt("energy"), 1);
    // A refused hurry must leave the wait at its full length.
    EXPECT_EQ(gm->timeWaitingDelivery, 30.0f);
    const float next = SecondsUntil([&] { return BoxesAtDrop() == 2; }, 32);
    // The two seconds run since the first arrival count towards this wait, so about 28 more are
    // expected.
    EXPECT_NEAR(2.0f + next, 30.0f, 1.0f) << "the second box waits its full 30 s after the first";
}

// The wait counts whole seconds: pressed with more than 2 s to go, a hurry saves at least 2 s;
// with 2 s or less the button does nothing at all.
TEST_F(DeliveryTest, EnergyBuysAHurryOnlyWithMoreThanTwoSecondsOfTheWaitLeft) {
    struct Case {
        float pressedAt;  // seconds into the 30 s wait
        bool hurried;
    };
    for (const Case c : {Case{26.5f, true}, Case{27.5f, true}, Case{28.2f, false}, Case{29.5f, false}}) {
        SCOPED_TRACE(c.pressedAt);
        const int boxesBefore = BoxesAtDrop();
        OrderBox();
        gm->CallingHelper();
        Settings::SetInt("energy", 10);
        Run(c.pressedAt);
        ASSERT_EQ(BoxesAtDrop(), boxesBefore);
        ButtonOf(*Widgets()[0], "EnergyButton").Press();
        Frame();
        EXPECT_EQ(Settings::GetInt("energy"), c.hurried ? 8 : 10);
        EXPECT_EQ(ui->energyOut->activeSelf(), c.hurried);
        const float arrived = SecondsUntil([&] { return BoxesAtDrop() == boxesBefore + 1; }, 3);
        ASSERT_GE(arrived, 0.0f);
        if (c.hurried) {
            EXPECT_LE(c.pressedAt + arrived, 30.0f - 2.0f + 0.1f) << "at least 2 s saved";
        }
        Run(3.0f);
        EXPECT_TRUE(Widgets().empty());
        ui->energyOut->SetActive(false);
    }
}

TEST_F(DeliveryTest, AnOrderPlacedRightAfterAHurryKeepsTheHurry) {
    OrderBox();
    gm->CallingHelper();
    Run(5.0f);
    ButtonOf(*Widgets()[0], "EnergyButton").Press();
    // The second order and its CallingHelper come before any time has run since the press. The
    // first box must still arrive within 2 s and not fall back to the rest of its 30 s wait.
    OrderBox();
    gm->CallingHelper();
    EXPECT_GE(SecondsUntil([&] { return BoxesAtDrop() == 1; }, 2), 0.0f);
}

TEST_F(DeliveryTest, AWatchedAdDeliversEverythingOnceAndAClosedOneNothing) {
    // Ads end early at first; the ending is switched to a watched one halfway through the test.
    testing_support::InstallTestAds(testing_support::RewardedEnd::ClosedEarly);
    OrderBox();
    OrderBox();
    OrderFurniture();
    gm->CallingHelper();
    Run(3.0f);

    ButtonOf(*Widgets()[0], "AdButton").Press();
    Run(1.0f);
    EXPECT_EQ(BoxesAtDrop(), 0);
    EXPECT_FALSE(gm->instantCallingReward) << "the flag is cleared after an ad closed early";
    EXPECT_EQ(Widgets().size(), 3u);

    testing_support::SetRewardedEnd(testing_support::RewardedEnd::Watched);
    Run(1.0f);  // the next ad loads
    ButtonOf(*Widgets()[0], "AdButton").Press();
    Run(2.5f);  // the ad is up for 3 s
    EXPECT_EQ(BoxesAtDrop(), 0) << "nothing comes while the ad is still up";
    // By now 5.5 s have passed since the press: 3 s of ad and 2.5 s for all three items to land.
    Run(3.0f);
    EXPECT_EQ(BoxesAtDrop(), 2);
    EXPECT_EQ(PiecesAt(1), 1);
    EXPECT_TRUE(Widgets().empty());
    // Two full waits, enough for the interrupted routine to deliver again if it were still alive.
    Run(60.0f);
    EXPECT_EQ(BoxesAtDrop(), 2) << "the delivery routine that was waiting brings nothing again";
    EXPECT_EQ(PiecesAt(1), 1);
}

TEST_F(DeliveryTest, ARestartBeforeDeliveryDeliversEachPaidItemExactlyOnce) {
    // Restarts before any delivery and between the first and the second.
    for (float before : {10.0f, 40.0f}) {
        Restart();
        // Drops the records left by the previous pass; otherwise the second pass would count those
        // items as well as its own.
        gm->RemoveAllData();
        OrderBox();
        OrderBox();
        OrderFurniture();
        gm->CallingHelper();
        // After 10 s nothing has arrived; after 40 s the first box has and the second is still due
        // at 60 s.
        Run(before);
        Restart();
        // Five seconds is far less than one wait, so the paid items must come at start-up and not
        // queue again.
        Run(5.0f);
        EXPECT_EQ(BoxesAtDrop(), 2) << "restart after " << before << " s";
        EXPECT_EQ(PiecesAt(1), 1) << "restart after " << before << " s";
        // Covers three waits of 30 s, in case a queue were also restored and delivered the items
        // again.
        Run(100.0f);
        EXPECT_EQ(BoxesAtDrop(), 2) << "restart after " << before << " s: nothing comes twice";
        EXPECT_EQ(PiecesAt(1), 1);
        // One record for each item: neither the arrival nor the restart may add or drop any.
        EXPECT_EQ(SavedRecords(), 3u);
    }
}

TEST_F(DeliveryTest, TheFreeBoxCountsDownAndGoesWhenNotTakenAndTheNextComesAt120Seconds) {
    ASSERT_TRUE(gm->adsBoxInstantiated) << "normal play offers a free box at start";
    // This Ref turns false once the offer is destroyed, which is how its end is seen below.
    Ref<GameObject> offer = gm->adsBoxInstantiated;
    EXPECT_TRUE(gm->delivered);
    EXPECT_TRUE(gm->randomlyInstantiatedPosition->GetChild(0)->gameObject().activeSelf());
    auto* io = offer->GetComponent<InteractableObjects>();
    const float since = gm->randomlyInstantiatedTime;
    // Brings the offer to an age of 9.5 s whatever start-up has used. Of its 60 s, 50.5 remain,
    // shown as 00:50.
    Run(9.5f - since);
    EXPECT_EQ(io->adsRemainingTimeText->text, "00:50");

    Json::Value state = Json::Value::object();
    gm->DescribeState(state);
    EXPECT_EQ(state["freeOffers"]["box"]["isAdBox"], true);
    EXPECT_EQ(state["freeOffers"]["box"]["countdown"], "00:50");

    // Takes the age to 60.5 s, just past the end of the offer; io must not be used from here on.
    Run(51.0f);
    EXPECT_FALSE(offer) << "gone after 60 s";
    EXPECT_FALSE(gm->delivered);
    EXPECT_FALSE(gm->randomlyInstantiatedPosition->GetChild(0)->gameObject().activeSelf());
    // At 118.5 s there is still no offer; the next two seconds reach 120.5 s and bring it.
    Run(58.0f);
    EXPECT_FALSE(gm->adsBoxInstantiated);
    Run(2.0f);
    EXPECT_TRUE(gm->adsBoxInstantiated) << "the next offer 120 s after the previous one";
    EXPECT_TRUE(gm->delivered);
}

TEST_F(DeliveryTest, TheDumpShowsTheQueueAndTheWidgets) {
    OrderBox();
    OrderFurniture();
    gm->CallingHelper();
    // Just over a second, so 28.95 s remain and the widget shows 00:28, while the dump gives the
    // waited time as 1.0.
    Run(1.05f);
    Json::Value state = Json::Value::object();
    gm->DescribeState(state);
    auto& d = state["deliveries"];
    EXPECT_EQ(d["boxes"], Json::Value::array({kProduct}));
    EXPECT_EQ(d["furniture"], Json::Value::array({kFurniture}));
    EXPECT_EQ(d["wait"], 30.0f);
    EXPECT_EQ(d["waited"], 1.0f);
    ASSERT_EQ(d["widgets"].size(), 2u);
    EXPECT_EQ(d["widgets"][0]["shown"], true);
    EXPECT_EQ(d["widgets"][0]["countdown"], "00:28");
    EXPECT_EQ(d["widgets"][1]["energyPrice"], 4);
}

TEST(WaitingCountdown, ShowsWholeMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    for (Case c :
         {Case{30, "00:30"}, {65.3f, "01:05"}, {0.4f, "00:00"}, {-3, "00:00"}, {NAN, "00:00"}, {599.9f, "09:59"}})
        EXPECT_EQ(ProductWaitingSlider::CountdownText(c.seconds), c.text) << c.seconds;
}

}  // namespace
