// The run's invariants (--check) on a small store: each one broken on purpose is reported by its
// name, the frame and the objects; the moves the game makes (a delivered box filling, a box going
// with its products, cash booked through the ledger) break none.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "app/Invariants.h"
#include "game/Pref.h"
#include "game/StoredKeys.h"
#include "game/Tags.h"
#include "npc/NpcCustomer.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "store/ProductBuy.h"
#include "support/TestWorld.h"
#include "world/InteractableObjects.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

class InvariantsTest : public WorldTest {
public:
    // A floor of 10 x 10 m, a rack's shelf holding two products and a box of one, the cash 100.
    void SetUp() override {
        WorldTest::SetUp();
        checks = app::Invariants();
        frame = 0;
        GameObject& floor = GameObject::Create("Floor");
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().size = Vector3{10, 1, 10};
        shelf = &Holder("Shelf 1", enums::Type::Shelf, {2, 1, 0});
        AddProduct("Chips", *shelf);
        AddProduct("Chips", *shelf);
        box = &Holder("Box", enums::Type::box, {-2, 0.3f, 0});
        box->tag = tags::kBox;
        AddProduct("Soap", *box);
        keys::Set(keys::PREF_MONEY_COUNT, 100.0f);
        Frame();
        ASSERT_TRUE(Step()) << checks.Message();
    }

    GameObject& Holder(const char* name, enums::Type type, Vector3 at) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(at);
        go.AddComponent<InteractableObjects>().type = type;
        return go;
    }
    GameObject& AddProduct(const char* name, GameObject& holder) {
        GameObject& p = GameObject::Create(name, &holder.transform());
        p.layer = layers::kProduct;
        return p;
    }
    // One frame, then the checks.
    bool Step() {
        Frame();
        return checks.Check(++frame);
    }
    // Frames for `seconds`, the checks after each; false at the first break.
    bool StepFor(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60.0f)
            if (!Step()) return false;
        return true;
    }

    app::Invariants checks;
    uint64_t frame = 0;
    GameObject* shelf = nullptr;
    GameObject* box = nullptr;
};

TEST_F(InvariantsTest, EachBrokenInvariantIsReportedWithItsNameTheFrameAndTheObject) {
    struct Case {
        const char* invariant;
        const char* named;  // what the message names
        std::function<void(InvariantsTest&)> breakIt;
    };
    const Case cases[] = {
        {"products", "'Chips' #", [](InvariantsTest& t) { Destroy(&t.shelf->transform().GetChild(0)->gameObject()); }},
        {"products", "appeared outside a delivery", [](InvariantsTest& t) { t.AddProduct("Chips", *t.shelf); }},
        {"products", "'Soap' #", [](InvariantsTest& t) { Destroy(&t.box->transform().GetChild(0)->gameObject()); }},
        {"units", "'Chips' #",
         [](InvariantsTest& t) {
             // Taken into a customer's basket, and gone with it unpaid.
             GameObject& customer = GameObject::Create("Customer 1");
             customer.tag = tags::kNpc;
             customer.AddComponent<NpcCustomer>();
             GameObject& taken = t.shelf->transform().GetChild(0)->gameObject();
             taken.transform().SetParent(&customer.transform());
             ASSERT_TRUE(t.Step()) << t.checks.Message();
             Destroy(&taken);
         }},
        {"cash", "the cash is 150.00", [](InvariantsTest&) { keys::Set(keys::PREF_MONEY_COUNT, 150.0f); }},
        {"numbers", "'Box' #",
         [](InvariantsTest& t) {
             t.box->transform().SetLocalPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
         }},
        {"numbers", "'Lamp' #",
         [](InvariantsTest&) {
             GameObject::Create("Lamp").transform().SetLocalScale({1, std::numeric_limits<float>::infinity(), 1});
         }},
        {"numbers", "stored cash",
         [](InvariantsTest&) { keys::Set(keys::PREF_MONEY_COUNT, std::numeric_limits<float>::infinity()); }},
        {"bounds", "below the floor",
         [](InvariantsTest& t) {
             t.box->transform().SetPosition({0, -3, 0});
         }},
        {"bounds", "outside the store",
         [](InvariantsTest& t) {
             t.box->transform().SetPosition({40, 0.3f, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.invariant) + ": " + c.named);
        TearDown();
        SetUp();
        c.breakIt(*this);
        EXPECT_FALSE(Step());
        ASSERT_TRUE(checks.broken().has_value());
        EXPECT_EQ(checks.broken()->invariant, c.invariant);
        EXPECT_EQ(checks.broken()->frame, frame);
        const std::string message = checks.Message();
        EXPECT_NE(
            message.find("invariant \"" + std::string(c.invariant) + "\" broken at frame " + std::to_string(frame)),
            std::string::npos)
            << message;
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
        EXPECT_FALSE(Step()) << "a broken run stays broken";
    }
}

TEST_F(InvariantsTest, ACustomerAwayFromTheCheckoutPastItsLimitsBreaksTheCustomerInvariant) {
    GameObject& customer = GameObject::Create("Customer 1");
    customer.tag = tags::kNpc;
    customer.transform().SetPosition({0, 0, 0});
    auto& npc = customer.AddComponent<NpcCustomer>();
    ASSERT_TRUE(npc.inGame);
    // Shopping, then leaving with no way out: it stands in the store past every limit.
    EXPECT_TRUE(StepFor(static_cast<float>(app::Invariants::kCustomerLimit) - 1.0f)) << checks.Message();
    EXPECT_FALSE(StepFor(2.0f));
    ASSERT_TRUE(checks.broken().has_value());
    EXPECT_EQ(checks.broken()->invariant, "customer");
    EXPECT_NE(checks.Message().find("'Customer 1' #"), std::string::npos) << checks.Message();
}

TEST_F(InvariantsTest, TheCheckoutStopsACustomersClock) {
    GameObject& customer = GameObject::Create("Customer 1");
    customer.tag = tags::kNpc;
    auto& npc = customer.AddComponent<NpcCustomer>();
    npc.customerState = enums::CustomerState::CheckOut;
    EXPECT_TRUE(StepFor(static_cast<float>(app::Invariants::kCustomerLimit) + 5.0f)) << checks.Message();
}

TEST_F(InvariantsTest, TheGamesOwnMovesBreakNothing) {
    // Cash booked in and out through the ledger, a product moved from the box to the shelf, a
    // customer taking one and paying for it, another taken and put back, a delivered box filling
    // once and the bin taking a box with its product.
    Prefs::Pref::IncreaseFloatPref(keys::PREF_MONEY_COUNT, 12.5f);
    Prefs::Pref::DecreaseFloatPref(keys::PREF_MONEY_COUNT, 40.25f);
    box->transform().GetChild(0)->SetParent(&shelf->transform());
    ASSERT_TRUE(Step()) << checks.Message();

    GameObject& customer = GameObject::Create("Customer 1");
    customer.tag = tags::kNpc;
    customer.AddComponent<NpcCustomer>();
    GameObject& taken = shelf->transform().GetChild(0)->gameObject();
    GameObject& putBack = shelf->transform().GetChild(1)->gameObject();
    taken.transform().SetParent(&customer.transform());
    putBack.transform().SetParent(&customer.transform());
    ASSERT_TRUE(Step()) << checks.Message();
    putBack.transform().SetParent(&shelf->transform());
    Ref<GameObject> sold(&taken);
    taken.AddComponent<ProductBuy>().ProductCheck();
    ASSERT_TRUE(StepFor(1.5f)) << checks.Message();
    ASSERT_FALSE(sold) << "scanned, and gone a second later";

    GameObject& delivered = Holder("Box", enums::Type::box, {-3, 0.3f, 1});
    ASSERT_TRUE(Step()) << checks.Message();
    AddProduct("Honey", delivered);
    AddProduct("Honey", delivered);
    ASSERT_TRUE(Step()) << checks.Message();
    Destroy(&delivered);
    ASSERT_TRUE(Step()) << checks.Message();
    EXPECT_FALSE(checks.broken().has_value());

    // A second filling of the same box is not a delivery.
    GameObject& again = Holder("Box", enums::Type::box, {-3, 0.3f, 2});
    AddProduct("Honey", again);
    ASSERT_TRUE(Step()) << checks.Message();
    AddProduct("Honey", again);
    EXPECT_FALSE(Step());
    EXPECT_EQ(checks.broken()->invariant, "products");
}

}  // namespace
