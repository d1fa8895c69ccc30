// Customers in a small shop: a walkable floor, shelf units with three shelves each, a counter,
// a spawn point and an exit. The spawn passes, the price rule, the way through the shelves to
// the checkout or home, the time limit of a customer that cannot reach its shelf, the store
// closing on its customers, the paying and the entrance and exit triggers.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Catalogue.h"
#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "content/StoreTemplates.h"
#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "npc/KillNPC.h"
#include "npc/NPCEntering.h"
#include "npc/NpcCustomer.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "player/PlayerInteract.h"
#include "store/ProductLIst.h"
#include "support/TestStore.h"
#include "world/InteractableObjects.h"
#include "world/ShelfManager.h"

using namespace engine;

namespace {

constexpr const char* kProduct = "BBQ Pringles1";  // market price 2.00
// The setting that holds the player's selling price, keyed by the product's name. The tests write
// it directly to make a price fair or too high.
constexpr const char* kPriceKey = "BBQ Pringles1PREF_PICKED_PRICE";
// Spawn and exit both lie at z = -10 while the units stand at positive z, so a visit crosses the
// floor in both directions.
const Vector3 kSpawn{-10, 0, -10};
const Vector3 kExit{10, 0, -10};

class CustomerTest : public testing_support::WorldTest {
protected:
    // Registers the store content first, because Pool() later finds the customer template in it.
    // GameManager and UIManager are then built by hand and switched off, so a spawn pass happens
    // when a test calls CustomersPull() and at no other time.
    void SetUp() override {
        WorldTest::SetUp();
        content::StoreContent content = content::RegisterStoreContent();

        // The controllers, without their own frames: the tests run the passes themselves.
        GameObject& controller = GameObject::Create("GameManager");
        gm = &controller.AddComponent<GameManager>();
        gm->SetEnabled(false);
        gm->audioSource = &controller.AddComponent<AudioSource>();
        gm->soundManager = &controller.AddComponent<SoundManager>();
        gm->soundManager->customerInSound = AudioClip::Tone("Bell", Waveform::Sine, 880, 0.2f);
        gm->soundManager->userVoice = {AudioClip::Tone("Thanks", Waveform::Sine, 300, 0.2f)};
        // One half of the condition for customers to come; the tests that close the store change
        // this value themselves.
        gm->storeState = enums::StoreState::open;
        GameObject& hud = GameObject::Create("HUD");
        ui = &hud.AddComponent<UIManager>();
        ui->SetEnabled(false);
        ui->ProductLIst = content::BuildProductList(content.catalogue);

        // The box is 0.2 thick and centred at -0.1, so its top is at height 0. It reaches from -15
        // to 15 in x and z, which is what puts an exit at x = 15.6 off the floor.
        Wall("Floor", {0, -0.1f, 0}, {30, 0.2f, 30});
        GameObject& counter = GameObject::Create("Counter");
        counter.transform().SetPosition({6, 0, 4});
        auto& desk = counter.AddComponent<InteractableObjects>();
        desk.type = enums::Type::desk;
        for (float z : {2.0f, 1.0f}) desk.customerPlaceHolderDesk.emplace_back(Spot(counter, {-1.5f, 0, z - 4}));
        gm->cashierInteractableScript = &desk;
        gm->customerSpawnPose.emplace_back(Spot(controller, kSpawn));
        // The exit works in two ways: its place is what a leaving customer walks to, and its
        // trigger with KillNPC returns the customer on arrival. One test takes KillNPC away to
        // look at the customer's own arrival alone.
        GameObject& exit = Point(controller, kExit);
        exit.AddComponent<BoxCollider>().isTrigger = true;
        exit.AddComponent<KillNPC>();
        gm->killNPC.emplace_back(&exit.transform());
    }

    GameObject& Point(GameObject& parent, Vector3 at) {
        GameObject& p = GameObject::Create("Point", &parent.transform());
        p.transform().SetPosition(at);
        return p;
    }
    Transform* Spot(GameObject& parent, Vector3 at) { return &Point(parent, at).transform(); }

    // A solid box the floor is built from, or that stands on it.
    GameObject& Wall(const char* name, Vector3 at, Vector3 size) {
        // The collider is solid as made, so it blocks the way. A caller that wants something to
        // walk through sets isTrigger on the result.
        GameObject& w = GameObject::Create(name);
        w.transform().SetPosition(at);
        w.AddComponent<BoxCollider>().size = size;
        return w;
    }

    // A unit of three shelves with two places to stand in front of it (-z), registered.
    ShelfManager& Unit(Vector3 at) {
        // Units are registered in the order of the calls, and a customer's ShelfIndex counts in
        // that order: the second Unit() of a test is gm->shelfes[1].
        GameObject& unit = GameObject::Create("Unit");
        unit.transform().SetPosition(at);
        auto& manager = unit.AddComponent<ShelfManager>();
        for (int i = 0; i < 3; ++i) {
            GameObject& level = GameObject::Create("Shelf " + std::to_string(i + 1), &unit.transform());
            // The shelves hang at heights 0.3, 0.8 and 1.3 above the unit's own position.
            level.transform().SetPosition(at + Vector3{0, 0.3f + 0.5f * static_cast<float>(i), 0});
            auto& shelf = level.AddComponent<InteractableObjects>();
            shelf.type = enums::Type::Shelf;
            // Nine places at one and the same point: these tests count products and do not look at
            // how they are laid out.
            for (int s = 0; s < 9; ++s)
                shelf.productsPlaceHolderShelf.emplace_back(Spot(level, level.transform().position()));
            manager.shelfList.emplace_back(&shelf);
        }
        // The two places are 0.8 apart and 1.2 in front of the centre. The body is 0.6 deep, so
        // its front is at 0.3 and 0.9 of open floor remains to stand on.
        for (float dx : {-0.4f, 0.4f}) manager.shelfPositions.emplace_back(Spot(unit, at + Vector3{dx, 0, -1.2f}));
        Wall("Unit Body", at + Vector3{0, 0.8f, 0}, {1.6f, 1.6f, 0.6f});
        gm->AddtoShelves(&unit);
        return manager;
    }

    // Puts products on the shelf directly and stores nothing, so a "Count" setting found later was
    // written by the code under test. The last one added is at the back of the list, the end a
    // customer takes from.
    void Stock(InteractableObjects& shelf, int count) {
        for (int i = 0; i < count; ++i) {
            GameObject& p = GameObject::Create(kProduct, &shelf.transform());
            p.transform().SetPosition(shelf.transform().position());
            shelf.productPlacedShelf.emplace_back(&p);
        }
    }

    // Makes customers that wait in the manager's pool; they enter the game when a pass moves them
    // to gm->customers. Needs the content registered in SetUp.
    void Pool(int count) {
        Prefab customer = Templates::Find(content::kCustomerTemplate);
        ASSERT_TRUE(customer);
        for (int i = 0; i < count; ++i) {
            // Every customer is a copy of its own made at the spawn point, with its sounds set
            // here so that each reaction has one to play.
            GameObject& c = Instantiate(customer, kSpawn, Quaternion::identity());
            c.name = "Customer " + std::to_string(i + 1);
            auto* npc = c.GetComponent<NpcCustomer>();
            npc->angrySound = AudioClip::Tone("Grr", Waveform::Sawtooth, 200, 0.2f);
            npc->disapprovingSound = AudioClip::Tone("Tut", Waveform::Square, 300, 0.2f);
            npc->approvalSound = AudioClip::Tone("Mm", Waveform::Sine, 500, 0.2f);
            gm->customersObjectPooling.emplace_back(&c);
        }
    }

    // One customer out of the pool, sent to its unit's shelf by a pass.
    NpcCustomer& SpawnOne() {
        // Works when exactly one unit has stock and nobody else is in the store, so tests push the
        // previous customer back first. The size is checked with EXPECT because an ASSERT cannot
        // be used in a function that returns a value.
        gm->CustomersPull();
        EXPECT_EQ(gm->customers.size(), 1u);
        return *gm->customers.back()->GetComponent<NpcCustomer>();
    }

    // True when the customer is switched off, in the pool exactly once and no longer among those
    // in the store. The count of exactly one matters: a customer listed twice could be sent out
    // twice.
    bool Pooled(const NpcCustomer& c) const {
        return !c.gameObject().activeSelf() &&
               std::count_if(gm->customersObjectPooling.begin(), gm->customersObjectPooling.end(),
                             [&](const Ref<GameObject>& p) { return p.get() == &c.gameObject(); }) == 1 &&
               std::none_of(gm->customers.begin(), gm->customers.end(),
                            [&](const Ref<GameObject>& p) { return p.get() == &c.gameObject(); });
    }

    // A unit has two places to stand and either will do, so the target is compared with each,
    // within a small distance for rounding.
    static bool OneOf(Vector3 target, const ShelfManager& unit) {
        for (auto& spot : unit.shelfPositions)
            if (Vector3::Distance(spot->position(), target) < 1e-4f) return true;
        return false;
    }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
};

// ---- Spawn passes ----

TEST_F(CustomerTest, EachPassSendsOneCustomerToEachStockedUnitUntilThePoolIsEmpty) {
    ShelfManager& a = Unit({-4, 0, 6});
    ShelfManager& b = Unit({3, 0, 6});
    // The two units are stocked on different shelves, so the check on targetShelf shows that each
    // customer is sent to the shelf that has goods.
    Stock(*a.shelfList[0], 2);
    Stock(*b.shelfList[1], 2);
    Pool(5);
    // Customers in the store after each pass: two stocked units take two a time, so the pool of 5
    // gives 2, then 4, then its last one, and the fourth pass finds nobody.
    const size_t expected[] = {2, 4, 5, 5};
    for (size_t pass = 0; pass < 4; ++pass) {
        gm->CustomersPull();
        EXPECT_EQ(gm->customers.size(), expected[pass]) << "pass " << pass + 1;
        EXPECT_EQ(gm->customersObjectPooling.size(), 5 - expected[pass]) << "pass " << pass + 1;
    }
    for (size_t i = 0; i < gm->customers.size(); ++i) {
        auto* c = gm->customers[i]->GetComponent<NpcCustomer>();
        ASSERT_TRUE(gm->customers[i]->activeSelf());
        EXPECT_EQ(c->customerState, enums::CustomerState::Shoping);
        EXPECT_EQ(c->_money, 10.0f);
        // Within a pass the first unit's customer comes first; the last pass reaches only it.
        const ShelfManager& unit = i % 2 == 0 ? a : b;
        // `target` is the place to walk to and `targetShelf` the shelf to buy from; a pass has to
        // set both for the same unit.
        EXPECT_TRUE(OneOf(c->target, unit)) << i;
        EXPECT_EQ(c->targetShelf.get(), (&unit == &a ? a.shelfList[0] : b.shelfList[1]).get()) << i;
        EXPECT_TRUE(c->agent && c->agent->isOnNavMesh()) << "put on the floor when it comes out";
        EXPECT_FALSE(c->enter);
    }
}

TEST_F(CustomerTest, AUnitWhoseOnlyStockIsOnItsThirdShelfSendsItsCustomerThere) {
    ShelfManager& unit = Unit({0, 0, 6});
    // The two lower shelves stay empty, so the pass has to look past them and may not give the
    // unit up at the first.
    Stock(*unit.shelfList[2], 1);
    Pool(3);
    NpcCustomer& c = SpawnOne();
    EXPECT_EQ(c.targetShelf.get(), unit.shelfList[2].get());
}

TEST_F(CustomerTest, NobodyComesWhileTheStoreIsClosedOrAtNight) {
    ShelfManager& unit = Unit({0, 0, 6});
    Stock(*unit.shelfList[0], 3);
    Pool(3);
    struct Case {
        enums::StoreState store;
        enums::TimeOfDayGame time;
    };
    // The three pairs other than open by day. Each leaves the pool at 3, so the same customers
    // serve all of them.
    for (Case k : {Case{enums::StoreState::closed, enums::TimeOfDayGame::day},
                   Case{enums::StoreState::open, enums::TimeOfDayGame::night},
                   Case{enums::StoreState::closed, enums::TimeOfDayGame::night}}) {
        gm->storeState = k.store;
        gm->timeOfDay = k.time;
        gm->CustomersPull();
        EXPECT_TRUE(gm->customers.empty());
        EXPECT_EQ(gm->customersObjectPooling.size(), 3u);
    }
}

TEST_F(CustomerTest, TheLastPooledCustomerComesOnlyWhenItIsTheOnlyOneAndIsPooledOnceHoweverOftenReturned) {
    ShelfManager& unit = Unit({0, 0, 6});
    Stock(*unit.shelfList[0], 3);
    Pool(3);
    // The customer at the back of the pool. The first two passes must pick one of the others, and
    // the third takes it because nobody else is left.
    GameObject* last = gm->customersObjectPooling.back().get();
    for (int pass = 0; pass < 2; ++pass) {
        gm->CustomersPull();
        EXPECT_NE(gm->customers.back().get(), last) << "pass " << pass + 1;
    }
    ASSERT_EQ(gm->customersObjectPooling.size(), 1u);
    gm->CustomersPull();
    EXPECT_EQ(gm->customers.back().get(), last);

    // The exit trigger and the customer's own check both return it.
    NpcCustomer& c = *last->GetComponent<NpcCustomer>();
    // The second call must find the customer already returned and change nothing. Of the three in
    // the store, two remain.
    gm->CustomersPush(last);
    gm->CustomersPush(last);
    EXPECT_TRUE(Pooled(c));
    EXPECT_EQ(gm->customers.size(), 2u);
}

// ---- Shopping ----

TEST_F(CustomerTest, APriceUpToOneCentAboveTheMarketIsPaidAndFromTheSixthVisitorOnAnyPrice) {
    struct Case {
        float selling;
        int visitor;
        bool takes;
    };
    const Case cases[] = {
        {2.00f, 0, true},  {2.01f, 0, true}, {2.02f, 0, false}, {1.50f, 3, true},
        {2.02f, 5, false}, {20.0f, 6, true}, {20.0f, 10, true},
    };
    ShelfManager& unit = Unit({0, 0, 6});
    Unit({5, 0, 6});
    Pool(1);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.selling << " to visitor " << k.visitor);
        InteractableObjects& shelf = *unit.shelfList[0];
        // The last visitor goes home first (what it took goes back), then the shelf is made up.
        if (!gm->customers.empty()) gm->CustomersPush(gm->customers[0].get());
        for (auto& p : shelf.productPlacedShelf)
            if (p) Destroy(p.get());
        shelf.productPlacedShelf.clear();
        Stock(shelf, 3);
        Settings::SetFloat(kPriceKey, k.selling);
        gm->productValue = k.visitor;
        NpcCustomer& c = SpawnOne();
        c.boughtProducts.clear();
        c.ShelfIndex = 0;
        c.numberProductToBuy = 3;
        EXPECT_EQ(c.productValue, k.visitor);
        GameObject* last = shelf.productPlacedShelf.back().get();

        c.GetProduct();
        Frame();
        if (k.takes) {
            ASSERT_EQ(c.boughtProducts.size(), 1u);
            EXPECT_EQ(c.boughtProducts[0].get(), last) << "the shelf's last product";
            EXPECT_EQ(shelf.productPlacedShelf.size(), 2u);
            EXPECT_FALSE(last->activeSelf());
            EXPECT_TRUE(c.shoppingBasket->transform().GetChild(3)->gameObject().activeSelf()) << "the basket fills";
            EXPECT_TRUE(c.anim->WasPlayed("Pick Up Medium"));
            EXPECT_EQ(Settings::GetInt(shelf.ShelfStem() + "Count"), 2) << "the shelf is stored as it is now";
            EXPECT_EQ(gm->productValue, k.visitor >= 10 ? 1 : k.visitor + 1);
        } else {
            EXPECT_TRUE(c.boughtProducts.empty());
            EXPECT_EQ(shelf.productPlacedShelf.size(), 3u);
            EXPECT_TRUE(c.anim->GetBool("angry"));
            EXPECT_TRUE(c.transform().Find(NpcCustomer::kAngryMark)->gameObject().activeSelf());
            // A second later it walks on to the next unit, still meaning to buy from its shelf.
            Run(1.1f);
            EXPECT_FALSE(c.anim->GetBool("angry"));
            EXPECT_EQ(c.ShelfIndex, 1);
            EXPECT_TRUE(OneOf(c.target, *gm->shelfes[1]->GetComponent<ShelfManager>()));
            EXPECT_EQ(c.targetShelf.get(), &shelf);
        }
    }
}

TEST_F(CustomerTest, WithNothingMoreToTakeACustomerChecksOutWithWhatItHasOrGoesHomeEmptyHanded) {
    struct Case {
        const char* what;
        bool holdsOne;
        bool outOfUnits;  // else: its shelf is empty and it has not walked on
        enums::CustomerState then;
    };
    // What the customer does next depends on its basket alone: either way of running out of goods
    // leads to the counter with a product and home without one.
    const Case cases[] = {
        {"empty shelf, basket", true, false, enums::CustomerState::CheckOut},
        {"empty shelf, no basket", false, false, enums::CustomerState::Leave},
        {"past the last unit, basket", true, true, enums::CustomerState::CheckOut},
        {"past the last unit, no basket", false, true, enums::CustomerState::Leave},
    };
    ShelfManager& unit = Unit({0, 0, 6});
    Stock(*unit.shelfList[0], 1);
    Pool(1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (!gm->customers.empty()) gm->CustomersPush(gm->customers[0].get());
        // A pass sends a customer just to a unit with stock, and the case before emptied the
        // shelf, so it is filled again before SpawnOne().
        if (unit.shelfList[0]->productPlacedShelf.empty()) Stock(*unit.shelfList[0], 1);
        NpcCustomer& c = SpawnOne();
        c.ShelfIndex = c.SectionIndex = 0;
        c.numberProductToBuy = 3;
        c.boughtProducts.clear();
        if (k.holdsOne) c.boughtProducts.emplace_back(&GameObject::Create(kProduct));
        // Emptied after the customer was sent out, as if others had bought the rest while it was
        // walking.
        unit.shelfList[0]->productPlacedShelf.clear();
        if (k.outOfUnits) {
            // Equal to the number of units, which is one past the last valid index, so
            // GoNextShelf() has no unit left to go to.
            c.ShelfIndex = static_cast<int>(gm->shelfes.size());
            c.GoNextShelf();
        } else {
            c.GetProduct();
        }
        EXPECT_EQ(c.customerState, k.then);
        if (k.then == enums::CustomerState::Leave) {
            EXPECT_EQ(c.target, kExit);
        }
    }
}

TEST_F(CustomerTest, AVisitWalksInTakesItsQuotaQueuesAndAfterPayingGoesBackToThePool) {
    ShelfManager& unit = Unit({0, 0, 6});
    Stock(*unit.shelfList[0], 5);
    Settings::SetFloat(kPriceKey, 2.0f);
    // The entrance lies across the way in.
    GameObject& entrance = Wall("Store Entrance", {0, 1, -5}, {30, 2, 0.5f});
    // Wall() makes a solid box; as a trigger it notices the customer and lets it through.
    entrance.GetComponent<BoxCollider>()->isTrigger = true;
    entrance.AddComponent<NPCEntering>();
    Pool(1);
    NpcCustomer& c = SpawnOne();
    // The quota differs from visit to visit, from 1 to 3, so it is read here and the later checks
    // are worked out from it: a quota of 3 leaves 2 of the 5 products.
    const int quota = static_cast<int>(c.numberProductToBuy);
    ASSERT_GE(quota, 1);
    ASSERT_LE(quota, 3);

    // The limit keeps a stuck customer from hanging the test, and the message then tells where it
    // stood.
    ASSERT_TRUE(RunUntil([&] { return c.customerState == enums::CustomerState::CheckOut; }, 40.0f))
        << "stands at " << c.transform().position().x << ", " << c.transform().position().z;
    EXPECT_TRUE(OneOf(c.transform().position(), unit)) << "it shopped standing at the unit";
    EXPECT_EQ(static_cast<int>(c.boughtProducts.size()), quota);
    EXPECT_EQ(static_cast<int>(unit.shelfList[0]->productPlacedShelf.size()), 5 - quota);
    EXPECT_EQ(Settings::GetInt(unit.shelfList[0]->ShelfStem() + "Count"), 5 - quota);
    // Set by the entrance as the customer passed through; the same flag keeps the bell from
    // ringing again for it.
    EXPECT_TRUE(c.enter);
    EXPECT_EQ(Audio::PlayCount("Bell"), 1) << "the bell rings once for a customer";

    // At the checkout nobody times out.
    Run(70.0f);
    // 70 seconds is longer than a shopping customer is given to reach its shelf, so the time limit
    // no longer applies in the queue.
    EXPECT_EQ(c.customerState, enums::CustomerState::CheckOut);

    // Paid (its products were scanned away), it is pleased, then walks out.
    for (auto& p : c.boughtProducts) Destroy(p.get());
    c.boughtProducts.clear();
    c.Approval();
    EXPECT_TRUE(c.anim->GetBool("approval"));
    Frame();
    EXPECT_TRUE(c.transform().Find(NpcCustomer::kApprovalMark)->gameObject().activeSelf());
    // Just past the two seconds the customer stays pleased before it sets off for the exit.
    Run(2.1f);
    EXPECT_EQ(c.customerState, enums::CustomerState::Leave);
    EXPECT_EQ(Audio::PlayCount("Thanks"), 1);
    // The walk out ends at the exit, where the customer must land in the pool exactly once
    // although more than one thing can return it there.
    ASSERT_TRUE(RunUntil([&] { return Pooled(c); }, 40.0f));
    EXPECT_FALSE(c.inGame);
}

// ---- Never stuck ----

TEST_F(CustomerTest, ACustomerThatCannotReachItsShelfLeavesByItsTimeLimitAndComesBackToThePool) {
    ShelfManager& unit = Unit({0, 0, 8});
    Stock(*unit.shelfList[0], 3);
    // A pen around the unit and the places to stand: the shelf cannot be reached.
    Wall("Pen Front", {0, 1, 6.2f}, {3.2f, 2, 0.2f});
    // The four walls close the space from -1.6 to 1.6 in x and from 6.1 to 8.7 in z. The places to
    // stand are at z = 6.8, inside it, so no path leads to them from the spawn point.
    Wall("Pen Back", {0, 1, 8.6f}, {3.2f, 2, 0.2f});
    Wall("Pen Left", {-1.5f, 1, 7.4f}, {0.2f, 2, 2.6f});
    Wall("Pen Right", {1.5f, 1, 7.4f}, {0.2f, 2, 2.6f});
    Pool(1);
    NpcCustomer& c = SpawnOne();

    // Half a minute in, the customer must still be trying. Together with the 35 seconds below this
    // puts its limit between 30 and 65 seconds.
    Run(30.0f);
    EXPECT_EQ(c.customerState, enums::CustomerState::Shoping);
    ASSERT_TRUE(RunUntil([&] { return c.customerState == enums::CustomerState::Leave; }, 35.0f));
    // The customer's remaining time, which has run down to about zero when it gives up.
    EXPECT_NEAR(c.timeEnable, 0.0f, 0.1f);
    EXPECT_EQ(unit.shelfList[0]->productPlacedShelf.size(), 3u);
    ASSERT_TRUE(RunUntil([&] { return Pooled(c); }, 40.0f));
    // It is sent out again by the next pass.
    gm->CustomersPull();
    // Giving up has to leave nothing behind that keeps the customer from being used again: the
    // next pass switches it on and it shops as before.
    EXPECT_TRUE(c.gameObject().activeSelf());
    EXPECT_EQ(c.customerState, enums::CustomerState::Shoping);
}

TEST_F(CustomerTest, AnExitPointOffTheFloorIsReachedAtTheFloorsNearestPointAndTheCustomerIsPooled) {
    ShelfManager& unit = Unit({0, 0, 6});
    Pool(1);
    // Only its own arrival returns it here: the exit has no trigger.
    Destroy(gm->killNPC[0]->gameObject().GetComponent<KillNPC>());
    // An exit point inside a block and one beside the floor's edge.
    for (Vector3 exit : {Vector3{10, 0, -10}, Vector3{15.6f, 0, -10}}) {
        SCOPED_TRACE(testing::Message() << exit.x);
        // The first exit is covered by the block built below. The second, at x = 15.6, is 0.6
        // beyond the edge of the floor. Neither can be stood on, so arrival has to be judged at
        // the nearest point that can.
        gm->killNPC[0]->SetPosition(exit);
        GameObject& block = Wall("Block", exit + Vector3{0, 1, 0}, {1.0f, 2, 1.0f});
        // The walkable area was worked out without the block, so it must be made again before a
        // customer plans a path.
        NavMesh::Rebuild();
        Stock(*unit.shelfList[0], 1);
        NpcCustomer& c = SpawnOne();
        // Sent home straight from the spawn point, since the walk out is all this test looks at.
        c.Leave();
        ASSERT_TRUE(RunUntil([&] { return Pooled(c); }, 60.0f))
            << "stands at " << c.transform().position().x << ", " << c.transform().position().z << ", target "
            << c.target.x << ", " << c.target.z;
        // The sample distance is just 0.01, so a customer that was pushed off the floor to reach
        // the exit would fail here.
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition(c.transform().position(), hit, 0.01f)) << "it stands on the floor";
        Destroy(&block);
        // The frame lets the destruction take effect, so the old block is gone when the next pass
        // rebuilds the walkable area.
        Frame();
    }
}

// ---- The store closing, paying and saving ----

TEST_F(CustomerTest, ClosingTheStoreSendsTheEmptyHandedHomeAndThoseWithProductsToTheCounter) {
    ShelfManager& a = Unit({-4, 0, 6});
    ShelfManager& b = Unit({3, 0, 6});
    Stock(*a.shelfList[0], 3);
    Stock(*b.shelfList[0], 3);
    // One more customer than the two stocked units need. The one left in the pool shows at the end
    // that the closed store, not an empty pool, keeps new customers away.
    Pool(3);
    gm->CustomersPull();
    ASSERT_EQ(gm->customers.size(), 2u);
    NpcCustomer& emptyHanded = *gm->customers[0]->GetComponent<NpcCustomer>();
    NpcCustomer& withProduct = *gm->customers[1]->GetComponent<NpcCustomer>();
    withProduct.boughtProducts.emplace_back(&GameObject::Create(kProduct));

    // The manager does not run its own frames here, so the test sets the state itself before
    // telling it that the store has closed.
    gm->storeState = enums::StoreState::closed;
    gm->OnStoreClosed();
    EXPECT_EQ(emptyHanded.customerState, enums::CustomerState::Leave);
    EXPECT_EQ(emptyHanded.target, kExit);
    EXPECT_EQ(withProduct.customerState, enums::CustomerState::CheckOut);
    // Being sent to the counter must not cost the customer its basket.
    ASSERT_EQ(withProduct.boughtProducts.size(), 1u);
    gm->CustomersPull();
    EXPECT_EQ(gm->customers.size(), 2u) << "nobody new comes";
}

TEST_F(CustomerTest, ACustomerLeavingWithoutPayingPutsItsProductsBackWhereTheyFitOrIntoABoxAtTheDropPoint) {
    gm->boxPrefab = Templates::Find(content::kBoxTemplate);
    ASSERT_TRUE(gm->boxPrefab);
    GameObject& drop = Point(gm->gameObject(), {-6, 0, -6});
    gm->deliveryPoints.emplace_back(&drop.transform());
    ShelfManager& near = Unit({0, 0, 6});
    ShelfManager& far = Unit({8, 0, 6});
    InteractableObjects& from = *near.shelfList[0];
    Settings::SetFloat(kPriceKey, 2.0f);
    Pool(1);
    enum class After { Nothing, OwnShelfRefilled, OwnShelfGivenAnotherProduct };
    struct Case {
        const char* what;
        After after;
        int otherShelfHolds;  // of the product, on the nearest other shelf (0: none)
        int onOwnShelf, onOtherShelf, inABox;
    };
    const Case cases[] = {
        {"back where it came from", After::Nothing, 2, 3, 2, 0},
        {"its shelf refilled: onto the nearest shelf of the product", After::OwnShelfRefilled, 2, 9, 4, 0},
        {"no shelf has room: a box at the drop point", After::OwnShelfGivenAnotherProduct, 0, 0, 0, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (InteractableObjects* shelf : {&from, near.shelfList[1].get(), far.shelfList[0].get()}) {
            for (auto& p : shelf->productPlacedShelf)
                if (p) Destroy(p.get());
            shelf->productPlacedShelf.clear();
        }
        Stock(from, 3);
        Stock(*near.shelfList[1], k.otherShelfHolds);
        Stock(*far.shelfList[0], 1);  // the same product, but further away
        gm->SaveGameData({});
        if (!gm->customers.empty()) gm->CustomersPush(gm->customers[0].get());
        gm->productValue = 0;
        NpcCustomer& c = SpawnOne();
        c.ShelfIndex = 0;
        c.numberProductToBuy = 3;
        c.GetProduct();
        c.GetProduct();
        ASSERT_EQ(c.boughtProducts.size(), 2u);
        std::vector<Ref<GameObject>> taken(c.boughtProducts.begin(), c.boughtProducts.end());
        ASSERT_EQ(Settings::GetInt(from.ShelfStem() + "Count"), 1);
        if (k.after == After::OwnShelfRefilled) Stock(from, 8);
        if (k.after == After::OwnShelfGivenAnotherProduct) {
            Destroy(from.productPlacedShelf[0].get());
            from.productPlacedShelf.clear();
            GameObject& other = GameObject::Create("Coca Cola", &from.transform());
            from.productPlacedShelf.emplace_back(&other);
            Destroy(far.shelfList[0]->productPlacedShelf[0].get());
            far.shelfList[0]->productPlacedShelf.clear();
        }

        c.Leave();
        Run(2.0f);
        EXPECT_TRUE(c.boughtProducts.empty());
        EXPECT_FALSE(c.shoppingBasket->transform().GetChild(3)->gameObject().activeSelf());
        for (auto& p : taken) {
            ASSERT_TRUE(p) << "the product stays in the store";
            EXPECT_TRUE(p->activeSelf());
        }
        auto holds = [](InteractableObjects& shelf) {
            return std::count_if(shelf.productPlacedShelf.begin(), shelf.productPlacedShelf.end(),
                                 [](const Ref<GameObject>& p) { return p && p->name == kProduct; });
        };
        EXPECT_EQ(holds(from), k.onOwnShelf);
        EXPECT_EQ(holds(*near.shelfList[1]), k.onOtherShelf);
        EXPECT_EQ(holds(*far.shelfList[0]), k.after == After::OwnShelfGivenAnotherProduct ? 0 : 1);
        // The shelf that took them back stores its contents at once.
        if (k.after == After::Nothing) {
            EXPECT_EQ(Settings::GetInt(from.ShelfStem() + "Count"), k.onOwnShelf);
        } else if (k.after == After::OwnShelfRefilled) {
            EXPECT_EQ(Settings::GetInt(near.shelfList[1]->ShelfStem() + "Count"), k.onOtherShelf);
        }
        // Into the store's stock: a box at the drop point holding them, saved as a delivered box.
        int inBoxes = 0;
        for (auto* box : FindObjectsOfType<InteractableObjects>()) {
            if (box->type != enums::Type::box || !box->gameObject().activeInHierarchy()) continue;
            EXPECT_LT(Vector3::Distance(box->transform().position(), drop.transform().position()), 0.5f);
            for (auto& p : box->productPlacedBox) inBoxes += p && p->name == kProduct;
            Destroy(&box->gameObject());
        }
        EXPECT_EQ(inBoxes, k.inABox);
        const auto records = gm->LoadGameData().instantiatedObjects;
        if (k.inABox > 0) {
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].prefabName, kProduct);
            EXPECT_EQ(records[0].quantity, k.inABox);
        } else {
            EXPECT_TRUE(records.empty());
        }
        Frame();
    }
}

TEST_F(CustomerTest, ACustomerSentHomeDropsTheWalkItHadPlanned) {
    ShelfManager& unit = Unit({0, 0, 6});
    // Without stock it draws no customer, but it gives a customer who turns down the price a next
    // unit to plan a walk to.
    Unit({5, 0, 6});
    Stock(*unit.shelfList[0], 3);
    Pool(1);
    struct Case {
        const char* what;
        float price;
        int quota;
    };
    // Turned down (the walk to the next unit comes a second later) or its quota reached (the
    // walk to the counter comes two seconds later).
    for (Case k : {Case{"turned down", 5.0f, 3}, Case{"quota reached", 2.0f, 1}}) {
        SCOPED_TRACE(k.what);
        if (!gm->customers.empty()) gm->CustomersPush(gm->customers[0].get());
        // 5.00 is far above the market price of 2.00 and is refused; 2.00 is paid and fills the
        // quota of 1 at once.
        Settings::SetFloat(kPriceKey, k.price);
        // The earlier case may have raised the value. At 0 the price rule is in force, so the
        // first customer does refuse.
        gm->productValue = 0;
        NpcCustomer& c = SpawnOne();
        c.ShelfIndex = 0;
        c.numberProductToBuy = static_cast<float>(k.quota);
        c.GetProduct();
        c.Leave();
        // Longer than both planned delays of one and two seconds, so a walk that was not dropped
        // would have begun by now.
        Run(2.5f);
        EXPECT_EQ(c.customerState, enums::CustomerState::Leave);
        EXPECT_EQ(c.target, kExit);
        // The walk to the next unit would have raised this to 1, and the walk to the counter would
        // have put the customer in the queue checked next.
        EXPECT_EQ(c.ShelfIndex, 0);
        EXPECT_TRUE(gm->cashierInteractableScript->customersDesk.empty());
        if (unit.shelfList[0]->productPlacedShelf.empty()) Stock(*unit.shelfList[0], 3);
    }
}

TEST_F(CustomerTest, TheLastCustomerLeavingTheQueueSavesEveryShelfAndEveryThirdSaleSavesTheCustomersShelf) {
    ShelfManager& a = Unit({-4, 0, 6});
    ShelfManager& b = Unit({3, 0, 6});
    Stock(*a.shelfList[0], 1);
    Pool(2);
    NpcCustomer& c = SpawnOne();
    // Products put on shelves without saving them.
    Stock(*a.shelfList[1], 2);
    Stock(*b.shelfList[2], 4);
    // The default of -1 tells "not stored" from a stored 0, which matters for the empty shelf
    // checked below.
    auto stored = [](InteractableObjects& s) { return Settings::GetInt(s.ShelfStem() + "Count", -1); };

    // A reference to the desk's real queue, so the customer put in by hand is the one Leave() has
    // to take out.
    auto& queue = gm->cashierInteractableScript->customersDesk;
    queue = {&c.gameObject()};
    // The queue becomes empty through this call, and that sets off the saving. Shelves this
    // customer had nothing to do with are stored as well, in both units.
    c.Leave();
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(stored(*a.shelfList[1]), 2);
    EXPECT_EQ(stored(*b.shelfList[2]), 4);
    EXPECT_EQ(stored(*b.shelfList[0]), 0);

    Stock(*c.targetShelf, 2);
    // Does not change during the loop, as ProductsRemoval() takes nothing from the shelf, so one
    // number serves all six sales.
    const int onShelf = static_cast<int>(c.targetShelf->productPlacedShelf.size());
    const bool savedAfter[] = {false, false, true, false, false, true};
    for (int sale = 0; sale < 6; ++sale) {
        // Removes the stored count before each sale, so finding it again means that this very sale
        // saved the shelf. The third and the sixth do.
        Settings::DeleteKey(c.targetShelf->ShelfStem() + "Count");
        c.ProductsRemoval();
        EXPECT_EQ(stored(*c.targetShelf) == onShelf, savedAfter[sale]) << "sale " << sale + 1;
    }
}

TEST_F(CustomerTest, PayingHoldsOutCashOrACardAndAWrongAmountMakesTheCustomerGrinForASecond) {
    ShelfManager& unit = Unit({0, 0, 6});
    Stock(*unit.shelfList[0], 1);
    Pool(1);
    NpcCustomer& c = SpawnOne();
    // The order in the list is fixed: cash is first and the card second.
    GameObject& cash = *c.methodPayemet[0];
    GameObject& card = *c.methodPayemet[1];
    EXPECT_EQ(cash.name, "Cash");
    EXPECT_EQ(card.name, "Card");
    bool sawCash = false, sawCard = false;
    // The means of payment is picked anew at each Pay(), so one try proves little. If both were
    // equally likely, twenty tries would miss one of them about twice in a million runs.
    for (int i = 0; i < 20; ++i) {
        c.Pay();
        EXPECT_NE(cash.activeSelf(), card.activeSelf()) << "one of the two";
        EXPECT_TRUE(c.anim->GetBool("HandMoney"));
        sawCash = sawCash || cash.activeSelf();
        sawCard = sawCard || card.activeSelf();
        // Has to undo everything Pay() did, or the next round could find both means of payment in
        // the hand.
        c.UnPay();
        EXPECT_FALSE(cash.activeSelf() || card.activeSelf());
        EXPECT_FALSE(c.anim->GetBool("HandMoney"));
    }
    EXPECT_TRUE(sawCash && sawCard);

    // In the tutorial it is always cash, with its hint until the player has taken cash once.
    gm->isTutorial = true;
    for (bool received : {false, true}) {
        gm->cashReceiving = received;
        // Hidden before each payment, so a hint that shows afterwards was switched on by this
        // Pay().
        cash.transform().GetChild(0)->gameObject().SetActive(false);
        c.Pay();
        EXPECT_TRUE(cash.activeSelf() && !card.activeSelf());
        EXPECT_EQ(cash.transform().GetChild(0)->gameObject().activeSelf(), !received);
        c.UnPay();
    }

    // The grin borrows the angry mark. Both are checked while it lasts and again after 1.1
    // seconds, since the mark must go away together with the animation flag.
    c.Grin();
    Frame();
    EXPECT_TRUE(c.anim->GetBool("Grin"));
    EXPECT_TRUE(c.transform().Find(NpcCustomer::kAngryMark)->gameObject().activeSelf());
    Run(1.1f);
    EXPECT_FALSE(c.anim->GetBool("Grin"));
    EXPECT_FALSE(c.transform().Find(NpcCustomer::kAngryMark)->gameObject().activeSelf());
}

TEST_F(CustomerTest, TheEntranceRingsOnceForEachCustomerAndTellsThePlayerWhenTheyAreInside) {
    GameObject& body = GameObject::Create("Player");
    // The player's object carries the player tag and has no NpcCustomer, so the entrance has to
    // tell it from a customer and must not ring for it.
    body.tag = tags::kPlayer;
    auto& hands = body.AddComponent<PlayerInteract>();
    // Switched off so that it does nothing by itself. It still registers as the shared instance,
    // which the entrance reaches for and the ASSERT below confirms.
    hands.SetEnabled(false);
    auto& playerCollider = body.AddComponent<BoxCollider>();
    GameObject& snow = GameObject::Create("Snow");
    gm->snowParticles = &snow;
    auto& entrance = GameObject::Create("Store Entrance").AddComponent<NPCEntering>();
    ASSERT_EQ(PlayerInteract::instance.get(), &hands);
    // The trigger is called directly with the collider, so no walking and no physics step is
    // needed.
    entrance.OnTriggerEnter(playerCollider);
    EXPECT_TRUE(hands.enter);
    EXPECT_FALSE(snow.activeSelf());
    EXPECT_EQ(Audio::PlayCount("Bell"), 0);

    ShelfManager& unit = Unit({0, 0, 6});
    Stock(*unit.shelfList[0], 3);
    Pool(2);
    // Normal play comes first because the bell count runs on: 1 after the first customer and 2
    // after the second.
    for (bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial ? "tutorial" : "normal play");
        gm->isTutorial = tutorial;
        NpcCustomer& c = SpawnOne();
        Collider& collider = *c.GetComponent<Collider>();
        entrance.OnTriggerEnter(collider);
        // The second entry stands for a customer crossing the entrance again; its `enter` flag is
        // already set, so the bell stays silent.
        entrance.OnTriggerEnter(collider);
        EXPECT_TRUE(c.enter);
        EXPECT_EQ(Audio::PlayCount("Bell"), tutorial ? 2 : 1);
        EXPECT_EQ(hands.customerEntered, tutorial) << "the tutorial waits for its first customer";
        // Empties the store again, as SpawnOne() in the next pass expects to find exactly one
        // customer.
        gm->CustomersPush(&c.gameObject());
    }
}

// ---- In the store ----

using CustomerStoreTest = testing_support::StoreTest;

TEST_F(CustomerStoreTest, TheStoreWiresItsEntranceExitsAndCustomersAndThePlayerStartsInside) {
    LoadStore();
    GameManager* gm = GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    GameObject* entrance = FindByName("Store Entrance");
    ASSERT_NE(entrance, nullptr);
    EXPECT_NE(entrance->GetComponent<NPCEntering>(), nullptr);
    ASSERT_FALSE(gm->killNPC.empty());
    for (auto& exit : gm->killNPC) {
        EXPECT_NE(exit->gameObject().GetComponent<KillNPC>(), nullptr);
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition(exit->position(), hit, 0.05f)) << "an exit stands on the floor";
    }
    ASSERT_NE(PlayerInteract::instance.get(), nullptr);
    EXPECT_TRUE(PlayerInteract::instance->enter) << "the player starts behind the entrance";
    for (auto& c : gm->customersObjectPooling) {
        auto* npc = c->GetComponent<NpcCustomer>();
        ASSERT_NE(npc, nullptr);
        EXPECT_EQ(npc->methodPayemet[0]->name, "Cash");
        EXPECT_EQ(npc->methodPayemet[1]->name, "Card");
        EXPECT_TRUE(npc->methodPayemet[0]->transform().IsChildOf(c->transform()));
        EXPECT_TRUE(npc->methodPayemet[1]->transform().IsChildOf(c->transform()));
        ASSERT_TRUE(npc->shoppingBasket);
        EXPECT_TRUE(npc->shoppingBasket->transform().IsChildOf(c->transform()));
        EXPECT_EQ(npc->shoppingBasket->transform().GetChild(3)->gameObject().name, "Filled");
        EXPECT_TRUE(npc->angrySound && npc->approvalSound && npc->disapprovingSound) << c->name;
    }
}

}  // namespace
