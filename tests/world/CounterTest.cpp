// The checkout counter: its queue, the serving of the first customer, and the player docking
// behind it and leaving it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/MyAdsFunctions.h"
#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "npc/NpcCustomer.h"
#include "platform/input.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "player/FirstPersonLook.h"
#include "player/FirstPersonMovement.h"
#include "player/PlayerInteract.h"
#include "player/UI_Drag_New.h"
#include "store/ProductBuy.h"
#include "support/TestStore.h"
#include "world/InteractableObjects.h"
#include "world/ShelfManager.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// The tests build a small counter world by hand, put customers and a player in it, advance it
// frame by frame and read the resulting state. A customer is queued, which gives it a target, then
// set on that target; the counter's next frame makes it targetCustomer and lays out its basket,
// and an emptied basket leads to the payment. CounterTest covers that path, and DockingTest adds a
// player whose camera flies to the counter and back. StoreCounterTest checks the authored store's
// counter for the same needs: visible spots, reachable products and walkable queue places.
constexpr float kEps = 1e-4f;

class CounterTest : public WorldTest {
protected:
    // A controller, a HUD with the counter's controls, and a counter with `queueSpots` queue
    // spots and `counterSpots` counter spots, standing at (0, 0, 1.5).
    void Build(int queueSpots = 3, int counterSpots = 3) {
        Settings::DeleteAll();
        testing_support::PastTheTutorial();
        auto& controller = GameObject::Create("GameManager");
        gm = &controller.AddComponent<GameManager>();

        auto& hud = GameObject::Create("HUD");
        ui = &hud.AddComponent<UIManager>();
        ui->_leaveButton = &GameObject::Create("LeaveButton", &hud.transform());
        GameObject::Create("Hint", &ui->_leaveButton->transform()).SetActive(false);
        ui->_joyStick = &GameObject::Create("Joystick", &hud.transform());
        ui->_interractButton = &GameObject::Create("InteractButton", &hud.transform());
        ui->_cashierChange = &GameObject::Create("ChangePanel", &hud.transform());
        ui->_cashierChange->SetActive(false);
        ui->_cashierCard = &GameObject::Create("CardPanel", &hud.transform());
        ui->_cashierCard->SetActive(false);
        ui->information = &GameObject::Create("Information", &hud.transform());
        ui->informationText = &GameObject::Create("Text", &ui->information->transform()).AddComponent<Text>();

        auto& counter = GameObject::Create("Counter");
        counter.transform().SetPosition({0, 0, 1.5f});
        counter.layer = layers::kInteractable;
        counter.AddComponent<BoxCollider>().size = {2.0f, 3.4f, 0.8f};
        desk = &counter.AddComponent<InteractableObjects>();
        desk->type = enums::Type::desk;
        // Children as the store's counter has them: 0 the look, 1 the counter spots, 2 the queue
        // spots, 3 the docking pose, 4 the tutorial marker.
        GameObject::Create("Model", &counter.transform());
        auto& products = GameObject::Create("ProductSpots", &counter.transform());
        for (int i = 0; i < counterSpots; ++i) {
            auto& spot = GameObject::Create("Spot", &products.transform());
            spot.transform().SetLocalPosition({-0.6f + 0.4f * static_cast<float>(i), 1.04f, 0});
            desk->productsPlaceHolderDesk.emplace_back(&spot.transform());
        }
        auto& queue = GameObject::Create("QueueSpots", &counter.transform());
        for (int i = 0; i < queueSpots; ++i) {
            auto& spot = GameObject::Create("Queue", &queue.transform());
            spot.transform().SetLocalPosition({-0.5f, 0, 1.0f + 1.1f * static_cast<float>(i)});
            spot.transform().SetLocalEulerAngles({0, i == 0 ? 180.0f : 90.0f, 0});
            desk->customerPlaceHolderDesk.emplace_back(&spot.transform());
        }
        auto& dock = GameObject::Create("CameraDock", &counter.transform());
        dock.transform().SetLocalPosition({0.2f, 1.65f, -0.9f});
        dock.transform().SetLocalEulerAngles({30, 0, 0});
        desk->camPoseCashier = &dock.transform();
        GameObject::Create("TutorialMarker", &counter.transform());
        auto& terminal = GameObject::Create("CardTerminal", &counter.transform());
        desk->cardOnCashier = &terminal;
        gm->cashierInteractableScript = desk;
        gm->desk.emplace_back(counter.GetComponent<Collider>());
        Frame();
    }

    // A customer standing at `at`, on its way to the checkout.
    NpcCustomer& Customer(const std::string& name, Vector3 at = {10, 0, 10}) {
        auto& go = GameObject::Create(name);
        go.transform().SetPosition(at);
        auto& c = go.AddComponent<NpcCustomer>();
        c.customerState = enums::CustomerState::CheckOut;
        c.inGame = true;
        // The amount serves as a flag for the tests: 5 means the payment has not been asked for, 0
        // means it has been handed over.
        c._money = 5;
        // The customer begins by heading for where it stands, and the default place is far from
        // every queue spot, so a target set by the counter cannot be mistaken for the old one.
        c.target = at;
        return c;
    }
    // Queues the customer as the customer's checkout step does.
    void Queue(NpcCustomer& c) {
        // Listing comes before the update because spots are handed out by place in the list.
        desk->AddCustomerToCashier(&c.gameObject());
        desk->UpdateCustomerPosition();
    }
    // The customer is exactly where the counter sent it.
    static void Arrive(NpcCustomer& c) { c.transform().SetPosition(c.target); }
    // A product hidden in the customer's basket, as taken from a shelf.
    GameObject& Product(NpcCustomer& c, const std::string& name = "Chips") {
        auto& p = GameObject::Create(name);
        // The product starts away from the counter and tilted, so the later checks for a spot's
        // exact position and an upright pose can only pass if the counter has moved and turned it.
        p.transform().SetPosition({-4, 1, -4});
        p.transform().SetEulerAngles({0, 35, 10});
        auto& collider = p.AddComponent<BoxCollider>();
        collider.size = {0.1f, 0.2f, 0.1f};
        collider.isTrigger = true;
        // Collider, outline and the object itself all start switched off; laying the product out
        // has to switch on each of the three.
        collider.SetEnabled(false);
        p.AddComponent<Outline>().SetEnabled(false);
        p.AddComponent<ProductBuy>();
        p.SetActive(false);
        c.boughtProducts.emplace_back(&p);
        return p;
    }
    // Spots are given in world space, as the customers' targets are. Asking for one that Build did
    // not make throws from at() instead of reading past the list.
    Vector3 QueueSpot(size_t i) const { return desk->customerPlaceHolderDesk.at(i)->position(); }
    Vector3 CounterSpot(size_t i) const { return desk->productsPlaceHolderDesk.at(i)->position(); }
    // Plain pointers in queue order let a single comparison check who is listed, in which order,
    // and that nobody appears twice.
    std::vector<GameObject*> Queued() const {
        std::vector<GameObject*> out;
        for (auto& c : desk->customersDesk) out.push_back(c.get());
        return out;
    }
    bool CardShown() const { return desk->cardOnCashier->activeSelf(); }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
    InteractableObjects* desk = nullptr;
};

TEST_F(CounterTest, ACustomerAddedTwiceIsListedOnceAndEveryoneHeadsForTheirSpot) {
    Build();
    NpcCustomer& a = Customer("Customer 1");
    NpcCustomer& b = Customer("Customer 2");
    Queue(a);
    Queue(b);
    Queue(a);
    // A null customer must leave the list as it was, which the comparison on the next line proves
    // along with the repeated one.
    desk->AddCustomerToCashier(nullptr);
    EXPECT_EQ(Queued(), (std::vector<GameObject*>{&a.gameObject(), &b.gameObject()}));
    EXPECT_EQ(a.target, QueueSpot(0));
    EXPECT_EQ(b.target, QueueSpot(1));

    // A customer still shopping keeps its own way until it turns to the checkout.
    NpcCustomer& c = Customer("Customer 3");
    // The state is set before queueing, because Queue already hands out targets.
    c.customerState = enums::CustomerState::Shoping;
    Queue(c);
    Frame();
    // As third in the list it would have been sent to the third spot, (-0.5, 0, 4.7), but it keeps
    // its own target while its state is Shoping.
    EXPECT_EQ(c.target, (Vector3{10, 0, 10}));
}

TEST_F(CounterTest, WhenTheFirstLeavesTheOthersMoveOneSpotForwardInTheNextFrame) {
    Build();
    NpcCustomer& a = Customer("Customer 1");
    NpcCustomer& b = Customer("Customer 2");
    NpcCustomer& c = Customer("Customer 3");
    for (NpcCustomer* n : {&a, &b, &c}) Queue(*n);
    Arrive(a);
    Frame();
    ASSERT_EQ(desk->targetCustomer.get(), &a.gameObject());

    // The customer's leaving takes it out of the queue.
    desk->customersDesk.erase(desk->customersDesk.begin());
    // The list was changed directly, with no call to the counter, so its own frame update has to
    // notice and hand out new targets.
    Frame();
    EXPECT_EQ(b.target, QueueSpot(0));
    EXPECT_EQ(c.target, QueueSpot(1));
    // Nobody is served at this point: the second customer has been sent to the first spot but has
    // not been put there yet.
    EXPECT_EQ(desk->targetCustomer.get(), nullptr) << "the one who left is not served any more";
    Arrive(b);
    Frame();
    EXPECT_EQ(desk->targetCustomer.get(), &b.gameObject());

    desk->customersDesk.clear();
    Frame();
    EXPECT_EQ(desk->targetCustomer.get(), nullptr) << "an empty queue serves nobody";
}

// Arrival is compared exactly in x and z, with height ignored, so a customer that stops a tenth of
// a millimetre short is never served. That makes an exact final step part of what walking must
// deliver.
TEST_F(CounterTest, OnlyACustomerExactlyOnItsSpotAcrossTheFloorIsServed) {
    struct Case {
        const char* name;
        Vector3 offset;
        bool served;
    } cases[] = {
        {"exactly there", {0, 0, 0}, true},
        {"a hair off in x", {1e-4f, 0, 0}, false},
        {"a hair off in z", {0, 0, -1e-4f}, false},
        {"higher or lower counts as there", {0, 0.3f, 0}, true},
    };
    for (const Case& k : cases) {
        // Each case gets a new world, so a customer served in one case cannot stand in the queue
        // of the next.
        MakeWorld();
        Build();
        NpcCustomer& a = Customer("Customer 1");
        GameObject& chips = Product(a);
        Queue(a);
        // The first spot is at z 2.5, where neighbouring floats are about 2e-7 apart, so an offset
        // of 1e-4 survives the addition.
        a.transform().SetPosition(a.target + k.offset);
        // Half a second is about 30 frames, which shows that a refused customer stays refused and
        // is not merely served a little late.
        Run(0.5f);
        EXPECT_EQ(desk->targetCustomer.get() == &a.gameObject(), k.served) << k.name;
        EXPECT_EQ(chips.activeSelf(), k.served) << k.name;
    }
}

TEST_F(CounterTest, TheBasketIsLaidOutToBeTappedAndThePaymentIsAskedForOnce) {
    Build();
    NpcCustomer& a = Customer("Customer 1");
    GameObject& chips = Product(a, "Chips");
    GameObject& cola = Product(a, "Cola");
    GameObject& milk = Product(a, "Milk");
    Queue(a);
    Arrive(a);
    Frame();
    // Listed in basket order, which is also the order of the counter spots: the first product lies
    // on spot 0, the second on spot 1 and so on.
    GameObject* products[] = {&chips, &cola, &milk};
    for (size_t i = 0; i < 3; ++i) {
        GameObject& p = *products[i];
        EXPECT_EQ(p.transform().position(), CounterSpot(i)) << p.name;
        EXPECT_EQ(p.transform().parent(), desk->productsPlaceHolderDesk[i].get()) << p.name << " lies under its spot";
        EXPECT_LT(Quaternion::Angle(p.transform().rotation(), Quaternion::identity()), 0.01f) << p.name;
        EXPECT_TRUE(p.activeSelf()) << p.name;
        EXPECT_TRUE(p.GetComponent<Collider>()->enabled()) << p.name;
        EXPECT_TRUE(p.GetComponent<Outline>()->enabled()) << p.name;
    }
    EXPECT_LT(Quaternion::Angle(a.transform().rotation(), desk->customerPlaceHolderDesk[0]->rotation()), 0.01f)
        << "the customer faces the counter";
    EXPECT_FALSE(CardShown());
    EXPECT_EQ(a._money, 5) << "no payment while products wait";

    // The player taps them one by one; each leaves the basket.
    Input::QueueWorldTap(cola);
    // The tap is only queued. Two frames give it time to reach the product and the counter time to
    // lay out what is left.
    Frame();
    Frame();
    EXPECT_EQ(a.boughtProducts.size(), 2u);
    // The middle product was taken, so milk moves from spot 2 to spot 1, while chips stays on spot
    // 0.
    EXPECT_EQ(milk.transform().position(), CounterSpot(1)) << "the rest close up";
    Input::QueueWorldTap(chips);
    Input::QueueWorldTap(milk);
    Frame();
    Frame();
    EXPECT_TRUE(a.boughtProducts.empty());
    EXPECT_EQ(a._money, 0) << "the customer hands over the payment";
    EXPECT_TRUE(CardShown());

    // Asked once: the payment's confirmation hides the card and it stays hidden.
    desk->HideCard();
    // The basket stays empty and the customer stays first for about 90 frames here, so a payment
    // asked for again in any of them would bring the card back.
    Run(1.5f);
    EXPECT_FALSE(CardShown());
    EXPECT_EQ(desk->targetCustomer.get(), &a.gameObject()) << "still served until it leaves";
}

TEST_F(CounterTest, AHiredCashierScansTheBasketAtOnce) {
    Build();
    gm->isCashier = true;
    NpcCustomer& a = Customer("Customer 1");
    // Held as Ref because scanned products are destroyed later in the test; a Ref then tests
    // false, where a plain reference would dangle.
    Ref<GameObject> chips(Product(a, "Chips"));
    Ref<GameObject> cola(Product(a, "Cola"));
    Queue(a);
    Arrive(a);
    Frame();
    EXPECT_TRUE(a.boughtProducts.empty());
    EXPECT_FALSE(chips->GetComponent<Collider>()->enabled()) << "scanned, not to be tapped again";
    // Scanning empties the basket in the first frame, and by the end of this second one the
    // payment has been handed over.
    Frame();
    EXPECT_EQ(a._money, 0);
    // Scanned products stay in the world for a moment before they are destroyed, so the check
    // waits past that delay.
    Run(1.2f);
    EXPECT_FALSE(chips);
    EXPECT_FALSE(cola);
}

TEST_F(CounterTest, MoreCustomersThanQueueSpotsWaitOnTheLastSpotAndMoveUp) {
    Build(/*queueSpots=*/3);
    std::vector<NpcCustomer*> all;
    for (int i = 1; i <= 5; ++i) {
        all.push_back(&Customer("Customer " + std::to_string(i)));
        Queue(*all.back());
    }
    Frame();
    ASSERT_EQ(desk->customersDesk.size(), 5u) << "nobody is turned away";
    EXPECT_EQ(all[2]->target, QueueSpot(2));
    // A customer's spot is its place in the queue, capped at the last one: places 2, 3 and 4 all
    // go to spot 2.
    EXPECT_EQ(all[3]->target, QueueSpot(2));
    EXPECT_EQ(all[4]->target, QueueSpot(2));
    // Removing the first two moves everyone up by two places: 3 becomes 1, which has its own spot,
    // and 4 becomes 2, the last spot.
    desk->customersDesk.erase(desk->customersDesk.begin());
    desk->customersDesk.erase(desk->customersDesk.begin());
    Frame();
    EXPECT_EQ(all[3]->target, QueueSpot(1));
    EXPECT_EQ(all[4]->target, QueueSpot(2));

    // A counter with no queue spots at all leaves the customers' targets alone.
    MakeWorld();
    Build(/*queueSpots=*/0);
    NpcCustomer& a = Customer("Customer 1");
    Product(a);
    Queue(a);
    Run(0.2f);
    EXPECT_EQ(a.target, (Vector3{10, 0, 10}));
    // With no spot to stand on there is nothing to arrive at, so the first customer is served
    // without the position check.
    EXPECT_EQ(desk->targetCustomer.get(), &a.gameObject()) << "served where it stands";
}

TEST_F(CounterTest, ProductsBeyondTheCounterSpotsWaitOnTheLastAndMoveAlong) {
    Build(/*queueSpots=*/3, /*counterSpots=*/2);
    NpcCustomer& a = Customer("Customer 1");
    std::vector<GameObject*> products;
    for (const char* name : {"Chips", "Cola", "Milk", "Soap"}) products.push_back(&Product(a, name));
    Queue(a);
    Arrive(a);
    Frame();
    EXPECT_EQ(products[0]->transform().position(), CounterSpot(0));
    // The same cap holds for products: with two counter spots, the products at places 1, 2 and 3
    // share spot 1. Each must still have its collider on, or the ones lying together could not be
    // tapped.
    for (size_t i = 1; i < products.size(); ++i) {
        EXPECT_EQ(products[i]->transform().position(), CounterSpot(1)) << products[i]->name;
        EXPECT_TRUE(products[i]->GetComponent<Collider>()->enabled()) << products[i]->name;
    }
    for (GameObject* p : products) {
        Input::QueueWorldTap(*p);
        Frame();
    }
    // The last tap had a single frame in the loop; this one gives the counter time to see the
    // empty basket and ask for the payment.
    Frame();
    EXPECT_TRUE(a.boughtProducts.empty());
    EXPECT_EQ(a._money, 0) << "every product was tapped, so the payment comes";
}

TEST_F(CounterTest, ACustomerThatIsGoneIsDroppedFromTheQueueAndItsProductsGoBackToTheirShelf) {
    struct Case {
        const char* name;
        void (*gone)(GameObject&);
    } cases[] = {
        {"destroyed", [](GameObject& go) { Destroy(&go); }},
        {"back in the pool", [](GameObject& go) { go.SetActive(false); }},
        {"walking out",
         [](GameObject& go) { go.GetComponent<NpcCustomer>()->customerState = enums::CustomerState::Leave; }},
    };
    for (const Case& k : cases) {
        MakeWorld();
        Build();
        NpcCustomer& a = Customer("Customer 1");
        NpcCustomer& b = Customer("Customer 2");
        // A rack level holding the product, with room for more.
        GameObject& unit = GameObject::Create("Rack");
        unit.transform().SetPosition({-3, 0, 3});
        auto& manager = unit.AddComponent<ShelfManager>();
        GameObject& level = GameObject::Create("Shelf 1", &unit.transform());
        auto& shelf = level.AddComponent<InteractableObjects>();
        shelf.type = enums::Type::Shelf;
        for (int i = 0; i < 3; ++i)
            shelf.productsPlaceHolderShelf.emplace_back(&GameObject::Create("Slot", &level.transform()).transform());
        shelf.productPlacedShelf.emplace_back(&GameObject::Create("Chips", &level.transform()));
        manager.shelfList.emplace_back(&shelf);
        gm->AddtoShelves(&unit);
        GameObject& chips = Product(a);
        Ref<GameObject> chipsRef(chips);
        Queue(a);
        Queue(b);
        Arrive(a);
        Frame();
        ASSERT_EQ(desk->targetCustomer.get(), &a.gameObject()) << k.name;
        Frame();
        desk->cardOnCashier->SetActive(true);
        k.gone(a.gameObject());
        // A destroyed object goes at the end of the frame; the counter sees it gone in the next.
        Frame();
        Frame();
        EXPECT_EQ(Queued(), std::vector<GameObject*>{&b.gameObject()}) << k.name;
        EXPECT_EQ(desk->targetCustomer.get(), nullptr) << k.name;
        EXPECT_EQ(b.target, QueueSpot(0)) << k.name << ": the queue moves on";
        EXPECT_FALSE(CardShown()) << k.name;
        ASSERT_TRUE(chipsRef) << k.name << ": it stays in the store";
        EXPECT_EQ(shelf.productPlacedShelf.size(), 2u) << k.name;
        EXPECT_EQ(shelf.productPlacedShelf.back().get(), chipsRef.get()) << k.name << ": back on the shelf";
        EXPECT_FALSE(chipsRef->GetComponent<Collider>()->enabled()) << k.name << ": nobody can scan it there";
    }
}

// Nine and three are lower limits and both must be met: 12 scans with 4 payments finish the
// serving, 9 with 2 or 8 with 3 do not. Finishing also sets both counts back to 0; otherwise they
// stay untouched, so that progress is kept.
TEST_F(CounterTest, TheTutorialServingIsDoneOnlyWithNineScansAndThreePayments) {
    struct Case {
        int scanned, payments;
        bool done;
    } cases[] = {{9, 3, true}, {12, 4, true}, {9, 2, false}, {8, 3, false}, {0, 3, false}, {9, 0, false}};
    for (const Case& k : cases) {
        MakeWorld();
        Build();
        gm->isTutorial = true;
        // Hidden first, so that a visible button afterwards can only come from the finished
        // serving.
        ui->_leaveButton->SetActive(false);
        gm->productTaken = k.scanned;
        desk->counter = k.payments;
        Frame();
        const std::string label = std::to_string(k.scanned) + " scans, " + std::to_string(k.payments) + " payments";
        EXPECT_EQ(gm->allPurchased, k.done) << label;
        EXPECT_EQ(ui->_leaveButton->activeSelf(), k.done) << label;
        EXPECT_EQ(ui->_leaveButton->transform().GetChild(0)->gameObject().activeSelf(), k.done) << label;
        EXPECT_EQ(gm->productTaken, k.done ? 0 : k.scanned) << label;
        EXPECT_EQ(desk->counter, k.done ? 0 : k.payments) << label;
        EXPECT_EQ(ui->informationText->text == "leave counter", k.done) << label;
    }
}

TEST_F(CounterTest, EachTutorialPaymentIsCounted) {
    Build();
    gm->isTutorial = true;
    NpcCustomer& a = Customer("Customer 1");
    Queue(a);
    Arrive(a);
    // With an empty basket the payment is asked for as soon as the customer is served. The
    // remaining frames of the half second must not count it again, so the result is exactly 1.
    Run(0.5f);
    EXPECT_EQ(desk->counter, 1);
}

TEST_F(CounterTest, WithAPaymentPanelOpenOnlyTheLeaveHintShows) {
    Build();
    ui->_leaveButton->SetActive(false);
    ui->_cashierChange->SetActive(true);
    ui->ShowLeaveButtonChild();
    EXPECT_FALSE(ui->_leaveButton->activeSelf());
    // activeSelf reads an object's own flag, so the hint can be switched on while the button above
    // it is hidden.
    EXPECT_TRUE(ui->_leaveButton->transform().GetChild(0)->gameObject().activeSelf());
    ui->_cashierChange->SetActive(false);
    ui->ShowLeaveButtonChild();
    EXPECT_TRUE(ui->_leaveButton->activeSelf());
}

// ---- Docking ----

class DockingTest : public CounterTest {
protected:
    // The counter, and the player two metres in front of it looking at it.
    void BuildPlayer() {
        Build();
        auto& body = GameObject::Create("Player");
        body.tag = "Player";
        body.transform().SetPosition({0, 0, -0.6f});
        // Kinematic, so that gravity does not pull the body down in a world that has no floor.
        body.AddComponent<Rigidbody>().isKinematic = true;
        walk = &body.AddComponent<FirstPersonMovement>();
        hands = &body.AddComponent<PlayerInteract>();
        auto& holder = GameObject::Create("CamHolder", &body.transform());
        holder.transform().SetLocalPosition({0, 1.6f, 0});
        auto& eye = GameObject::Create("Main Camera", &holder.transform());
        eye.tag = "MainCamera";
        cam = &eye.AddComponent<Camera>();
        look = &eye.AddComponent<FirstPersonLook>();
        auto& surface = GameObject::Create("LookSurface");
        drag = &surface.AddComponent<UI_Drag_New>();
        drag->FPL = look;
        // The player's target comes from its own look, which needs frames to run. Tests that dock
        // right away depend on newtarget being set by the time this method ends.
        Frame();
        Frame();
        ASSERT_EQ(hands->newtarget.get(), &desk->gameObject()) << "the player looks at the counter";
    }
    Transform& Holder() const { return *hands->camHolder; }
    Transform& Eye() const { return cam->transform(); }
    Transform& Dock() const { return *desk->camPoseCashier; }
    // Counts matching lines in everything the log has recorded so far, so a test has to compare
    // with a count taken before it acts.
    static int Interstitials() {
        int n = 0;
        for (const LogLine& line : Debug::Recorded()) n += line.text == "ShowInterstitialAd" ? 1 : 0;
        return n;
    }

    PlayerInteract* hands = nullptr;
    FirstPersonMovement* walk = nullptr;
    Camera* cam = nullptr;
    FirstPersonLook* look = nullptr;
    UI_Drag_New* drag = nullptr;
};

TEST_F(DockingTest, DockingFliesTheCameraBehindTheCounterAndLeavingBringsItBack) {
    BuildPlayer();
    GameObject::Create("Ads").AddComponent<MyAdsFunctions>();
    gm->storeBasketButton = &GameObject::Create("StoreBasket");
    ui->_leaveButton->SetActive(false);
    // Taken before docking, so the difference at the end also shows that docking itself brings no
    // advertisement.
    const int adsBefore = Interstitials();

    hands->IntercatWithObject();
    EXPECT_TRUE(hands->deskOccupied);
    // The camera changes its parent at once, and the flight to the docking pose follows over the
    // next 0.8 s. The flags and buttons below likewise switch without waiting for it.
    EXPECT_EQ(Eye().parent(), &Dock());
    EXPECT_FALSE(ui->_joyStick->activeSelf());
    EXPECT_FALSE(gm->storeBasketButton->activeSelf());
    EXPECT_TRUE(ui->_leaveButton->activeSelf());
    EXPECT_FALSE(ui->_interractButton->activeSelf());
    EXPECT_FALSE(drag->enabled());
    EXPECT_FALSE(walk->enabled());
    Run(0.8f);
    EXPECT_LT((Eye().position() - Dock().position()).magnitude(), kEps);
    EXPECT_LT(Quaternion::Angle(Eye().rotation(), Dock().rotation()), 0.05f);

    // Docked, the body neither walks nor turns, and the counter is not offered again.
    const Vector3 body = hands->transform().position();
    Input::SetAxis("Vertical", 1);
    // A sideways drag of 90 would turn a free player, so an unchanged angle shows that the look
    // surface is really off.
    PointerEventData d;
    d.delta = {90, 0};
    Input::QueuePointer(PointerEventKind::Drag, drag->gameObject(), d);
    Run(0.5f);
    // The axis is released before leaving; still held, it would make the player walk as soon as
    // the controls return and spoil the later checks.
    Input::SetAxis("Vertical", 0);
    EXPECT_LT((hands->transform().position() - body).magnitude(), kEps);
    EXPECT_NEAR(hands->transform().eulerAngles().y, 0.0f, kEps);
    EXPECT_FALSE(ui->_interractButton->activeSelf());

    hands->UnFocusCam();
    EXPECT_FALSE(hands->deskOccupied);
    EXPECT_EQ(Eye().parent(), &Holder());
    EXPECT_FALSE(ui->_leaveButton->activeSelf());
    Run(0.5f);
    EXPECT_FALSE(ui->_joyStick->activeSelf()) << "the controls come back only after 0.8 s";
    EXPECT_FALSE(drag->enabled());
    // Together with the 0.5 s before, this makes 0.9 s, just past the 0.8 s after which the
    // controls return.
    Run(0.4f);
    EXPECT_TRUE(ui->_joyStick->activeSelf());
    EXPECT_TRUE(drag->enabled());
    EXPECT_TRUE(walk->enabled());
    EXPECT_TRUE(gm->storeBasketButton->activeSelf());
    // A local position of zero means the camera is back exactly on its holder, with no rest of the
    // flight left over.
    EXPECT_LT(Eye().localPosition().magnitude(), kEps);
    EXPECT_LT(Quaternion::Angle(Eye().localRotation(), Quaternion::identity()), 0.01f);
    EXPECT_EQ(Interstitials(), adsBefore + 1);

    // Every leaving shows an interstitial.
    Frame();
    hands->IntercatWithObject();
    Run(0.8f);
    hands->UnFocusCam();
    Run(0.9f);
    EXPECT_EQ(Interstitials(), adsBefore + 2);
}

TEST_F(DockingTest, DockingWhileCarryingABoxDropsItAFifthOfASecondLater) {
    BuildPlayer();
    auto& box = GameObject::Create("Box");
    box.AddComponent<InteractableObjects>().type = enums::Type::box;
    // The box hangs from the hand's placeholder, or from the camera where the player has none, so
    // that losing its parent afterwards shows it was let go.
    box.transform().SetParent(hands->placeHolder ? hands->placeHolder.get() : &Eye());
    hands->pickedObject = &box;
    hands->picked = true;
    hands->IntercatWithObject();
    ASSERT_TRUE(hands->deskOccupied);
    Run(0.1f);
    EXPECT_EQ(hands->pickedObject.get(), &box) << "still in hand";
    // 0.1 s + 0.15 s = 0.25 s, past the fifth of a second after which the box is dropped.
    Run(0.15f);
    EXPECT_EQ(hands->pickedObject.get(), nullptr);
    EXPECT_EQ(box.transform().parent(), nullptr) << "thrown";
}

TEST_F(DockingTest, AHiredCashierKeepsThePlayerAwayUnlessTheCounterAllowsIt) {
    // The rule is that the player docks when there is no hired cashier or when shouldInteract is
    // set. The four rows cover every combination, and only a cashier without that permission keeps
    // the player out.
    struct Case {
        bool cashier, shouldInteract, docks;
    } cases[] = {{false, false, true}, {false, true, true}, {true, false, false}, {true, true, true}};
    for (const Case& k : cases) {
        MakeWorld();
        BuildPlayer();
        gm->isCashier = k.cashier;
        desk->shouldInteract = k.shouldInteract;
        hands->InteractDesk();
        EXPECT_EQ(hands->deskOccupied, k.docks) << "cashier " << k.cashier << ", shouldInteract " << k.shouldInteract;
        EXPECT_EQ(Eye().parent() == &Dock(), k.docks);
    }
}

TEST_F(DockingTest, DockingAgainBeforeTheControlsReturnKeepsThePlayerDocked) {
    BuildPlayer();
    hands->IntercatWithObject();
    Run(0.8f);
    hands->UnFocusCam();
    // The controls are still due to return at 0.8 s, so the second docking falls in the middle of
    // the leaving.
    Run(0.3f);
    // Set by hand, because the camera is still on its way back and its look need not have found
    // the counter again.
    hands->newtarget = &desk->gameObject();
    hands->InteractDesk();
    // This runs to 1.3 s after the leaving began, well past 0.8 s, so a return that had not been
    // stopped would have shown itself by now.
    Run(1.0f);
    EXPECT_TRUE(hands->deskOccupied);
    EXPECT_EQ(Eye().parent(), &Dock());
    EXPECT_LT((Eye().position() - Dock().position()).magnitude(), kEps);
    EXPECT_FALSE(ui->_joyStick->activeSelf()) << "the stopped leaving does not bring the joystick back";
    EXPECT_FALSE(drag->enabled());
}

TEST_F(DockingTest, ADockedPlayerCanAlwaysLeave) {
    BuildPlayer();
    hands->IntercatWithObject();
    Run(0.8f);
    // Something else took the leave button away (a panel of the day's end, say).
    ui->_leaveButton->SetActive(false);
    // A single frame has to be enough: while docked, the missing button is put back by the regular
    // update, not by a new docking.
    Frame();
    EXPECT_TRUE(ui->_leaveButton->activeSelf());
    // A payment panel has the player's attention: the button waits for it.
    ui->_cashierCard->SetActive(true);
    ui->_leaveButton->SetActive(false);
    Frame();
    EXPECT_FALSE(ui->_leaveButton->activeSelf());
    ui->_cashierCard->SetActive(false);
    // Closing the panel is all it takes; nothing else asks for the button to come back.
    Frame();
    EXPECT_TRUE(ui->_leaveButton->activeSelf());
    hands->UnFocusCam();
    Run(0.9f);
    EXPECT_FALSE(hands->deskOccupied);
    EXPECT_TRUE(ui->_joyStick->activeSelf());
}

TEST_F(DockingTest, TheTutorialDocksWithItsNoticesAndLeavesTowardsTheComputer) {
    struct Case {
        bool customerEntered, allPurchased;
        const char* docked;
        const char* left;
    } cases[] = {
        {false, false, "wait for customers", "deal customers"},
        {true, false, "", "deal customers"},
        {true, true, "", "go to computer for shop"},
    };
    for (const Case& k : cases) {
        MakeWorld();
        BuildPlayer();
        GameObject::Create("Ads").AddComponent<MyAdsFunctions>();
        gm->isTutorial = true;
        gm->PCArrow = &GameObject::Create("PCArrow");
        // Arrow and computer collider start switched off, so the last case can show that leaving
        // switches them on.
        gm->PCArrow->SetActive(false);
        auto& computer = GameObject::Create("Computer");
        auto& pcCollider = computer.AddComponent<BoxCollider>();
        pcCollider.SetEnabled(false);
        gm->pc.emplace_back(&pcCollider);
        gm->allPurchased = k.allPurchased;
        // Any count above zero will do. It tells a reset, which happens only once all is
        // purchased, from a count left alone.
        gm->productTaken = 4;
        hands->customerEntered = k.customerEntered;
        // Emptied so that an expected empty text means docking wrote no notice, which is the case
        // once a customer has entered.
        ui->informationText->text = "";
        hands->IntercatWithObject();
        EXPECT_FALSE(desk->transform().GetChild(4)->gameObject().activeSelf()) << "the counter's marker goes";
        EXPECT_EQ(ui->informationText->text, k.docked);
        Run(0.8f);
        hands->UnFocusCam();
        Run(0.9f);
        EXPECT_EQ(ui->informationText->text, k.left);
        EXPECT_EQ(gm->PCArrow->activeSelf(), k.allPurchased);
        EXPECT_EQ(pcCollider.enabled(), k.allPurchased);
        // Once all is purchased the two colliders change places: the computer's goes on and the
        // counter's goes off, which leads the player onwards.
        EXPECT_EQ(gm->desk[0]->enabled(), !k.allPurchased);
        EXPECT_EQ(gm->productTaken, k.allPurchased ? 0 : 4);
        // The one case that logs this event comes last, so a line kept from an earlier case could
        // not upset the cases that expect none.
        EXPECT_EQ(Debug::LogContains("PulseEvent Tutorial_Counter_Leave"), k.allPurchased);
    }
}

TEST_F(DockingTest, TheDumpTellsWhetherThePlayerIsDocked) {
    BuildPlayer();
    nlohmann::ordered_json free, docked;
    hands->DescribeState(free);
    hands->IntercatWithObject();
    // Described right after docking, with no frame in between: the dump follows the docked flag
    // and does not wait for the camera to arrive.
    hands->DescribeState(docked);
    EXPECT_EQ(free["docked"], false);
    EXPECT_EQ(docked["docked"], true);
}

// ---- The store's own counter ----

class StoreCounterTest : public testing_support::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        LoadStore(0);
        Run(2.0f);
        hands = PlayerInteract::instance.get();
        auto* gm = GameManager::instance.get();
        ASSERT_TRUE(hands && gm && gm->cashierInteractableScript);
        desk = gm->cashierInteractableScript.get();
    }
    static bool OnPlayer(const Collider& c) {
        const Transform* t = &c.transform();
        while (t->parent()) t = t->parent();
        return t->gameObject().CompareTag("Player");
    }

    PlayerInteract* hands = nullptr;
    InteractableObjects* desk = nullptr;
};

TEST_F(StoreCounterTest, TheDockedViewShowsTheCounterAndItsCustomerAndReachesEveryProduct) {
    // The target is set by hand because the player may be standing and looking anywhere when the
    // scene starts; InteractDesk works on this target.
    hands->newtarget = &desk->gameObject();
    hands->InteractDesk();
    Run(1.0f);
    ASSERT_TRUE(hands->deskOccupied);
    Camera& cam = *hands->cam;

    // In view, clear of the screen's edges and of the button column on the right.
    auto inView = [&](Vector3 p) {
        const Vector3 v = cam.WorldToViewportPoint(p);
        // Viewport coordinates run from 0 to 1 and a positive z is in front of the camera. The
        // right margin is 0.15 against 0.08 on the other sides, to leave room for the buttons.
        return v.z > 0 && v.x > 0.08f && v.x < 0.85f && v.y > 0.08f && v.y < 0.92f;
    };
    for (auto& spot : desk->productsPlaceHolderDesk) EXPECT_TRUE(inView(spot->position())) << spot->name();
    EXPECT_TRUE(inView(desk->cardOnCashier->transform().position())) << "the card terminal";
    const Vector3 paying = desk->customerPlaceHolderDesk.at(0)->position();
    for (float height : {1.0f, 1.7f})
        EXPECT_TRUE(inView(paying + Vector3{0, height, 0})) << "the served customer at " << height << " m";

    // A product on any spot is the first solid thing the camera's ray meets on its way there.
    for (auto& spot : desk->productsPlaceHolderDesk) {
        GameObject& product = Instantiate(Templates::Find("BBQ Pringles1"), spot->position(), Quaternion::identity());
        auto* collider = product.GetComponent<Collider>();
        ASSERT_TRUE(collider);
        // Switched on by hand, as the counter does when it lays out a basket; with its collider
        // off the ray would pass through the product.
        collider->SetEnabled(true);
        Frame();
        const Vector3 from = cam.transform().position();
        const Vector3 to = collider->bounds().center;
        bool reached = false;
        // Hits are walked in the order they are returned, and the loop relies on the nearest
        // coming first. The player's own colliders are skipped and other triggers are let pass,
        // but a solid collider met before the product is a failure.
        for (const RaycastHit& hit : Physics::RaycastAll(from, (to - from).normalized())) {
            if (!hit.collider || OnPlayer(*hit.collider)) continue;
            if (hit.collider == collider) {
                reached = true;
                break;
            }
            EXPECT_TRUE(hit.collider->isTrigger)
                << spot->name() << ": " << hit.collider->gameObject().name << " stands in the way";
        }
        EXPECT_TRUE(reached) << spot->name();
        Destroy(&product);
        // Destroying takes effect at the end of a frame, so this one clears the product away
        // before the next spot is tried.
        Frame();
    }
}

TEST_F(StoreCounterTest, EveryQueueSpotIsOnTheWalkableFloor) {
    // A customer arrives exactly on a spot only if walking can end there.
    for (auto& spot : desk->customerPlaceHolderDesk) {
        NavMeshHit hit;
        // Finds the nearest walkable point within one metre. A spot off the floor would still find
        // one, which is why the distance to it is checked next.
        ASSERT_TRUE(NavMesh::SamplePosition(spot->position(), hit, 1.0f)) << spot->name();
        // Measured across the floor only, as height does not matter for being served either; the
        // two points may differ by less than a millimetre.
        EXPECT_LT(std::hypot(hit.position.x - spot->position().x, hit.position.z - spot->position().z), 1e-3f)
            << spot->name();
    }
}

TEST_F(StoreCounterTest, TheHudsInteractButtonDocksAndItsLeaveButtonBringsThePlayerBack) {
    // The player stands before the counter, looking down at its top.
    Transform& body = hands->transform();
    // The body is placed and turned, and the camera tilted, so that the player's own look picks
    // the counter; newtarget is not set by hand in this test.
    body.SetPosition({3.9f, 0, -3.0f});
    body.SetEulerAngles({0, 90, 0});
    hands->cam->transform().SetLocalEulerAngles({35, 0, 0});
    Frame();
    ASSERT_EQ(hands->newtarget.get(), &desk->gameObject());
    auto* ui = UIManager::instance.get();
    ASSERT_TRUE(ui->_interractButton->activeSelf());
    // A click on the button and not a direct method call, so the test also covers the authored
    // scene's link from the button to the docking.
    Input::QueuePointer(PointerEventKind::Click, *ui->_interractButton);
    Run(1.0f);
    ASSERT_TRUE(hands->deskOccupied);
    EXPECT_FALSE(ui->_joyStick->activeSelf());
    ASSERT_TRUE(ui->_leaveButton->activeSelf());

    Input::QueuePointer(PointerEventKind::Click, *ui->_leaveButton);
    // One second covers the click's delivery and the 0.8 s until the controls return.
    Run(1.0f);
    EXPECT_FALSE(hands->deskOccupied);
    EXPECT_TRUE(ui->_joyStick->activeSelf());
    EXPECT_FALSE(ui->_leaveButton->activeSelf());
    EXPECT_EQ(hands->cam->transform().parent(), hands->camHolder.get());
    EXPECT_LT((hands->cam->transform().position() - hands->camHolder->position()).magnitude(), 1e-4f);
}

}  // namespace
