// The store computer's cart: boxes of 9 units and furniture pieces collected in rows with their
// prices, the running total, removing the last line, emptying, the add button's half-second rest,
// and the order: paid once from the cash, refused with an empty cart or when the cash does not
// exceed the total, and handed to the delivery queue.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GameManager.h"
#include "game/UIManager.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "store/ProductChecker.h"
#include "store/ProductLIst.h"
#include "store/ProductsBuying.h"
#include "store/StoreHandling.h"
#include "support/TestStore.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Fills the computer's cart and orders from it, in a small scene built by hand. Each item for sale
// adds one entry per box or piece to the store's lists and makes or grows a row under the cart
// list, while the store keeps the running total. BuyAllProducts compares that total with the
// stored cash, charges it, hands the entries to the manager's lists and empties the cart. An add
// button rests after use, so a test has to wait before it presses the same one again.
constexpr const char* kChips = "BBQ Pringles1";
constexpr const char* kRack = "Test Rack";

// Children are counted in the order they were created. Index 2 is therefore the price on an item
// (icon, name, price) but the units on a cart row (icon, price, units). A null child or one
// without a Text gives a marker string, so the comparison fails readably.
std::string ChildText(GameObject& go, int index) {
    Transform* child = go.transform().GetChild(index);
    Text* t = child ? child->gameObject().GetComponent<Text>() : nullptr;
    return t ? t->text : "<no text>";
}

class OrderCartTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        testing_support::PastTheTutorial();
        auto list = std::make_shared<ProductLIst>();
        // A box of chips costs 9 x 1.5 = 13.5; a rack piece 9 x 10 = 90.
        list->products.push_back(
            {Templates::Register(kChips, [](GameObject&) {}), Sprite::Solid("chips", Color::red()), 1.5f, 2, 2, 1});
        list->products.push_back(
            {Templates::Register(kRack, [](GameObject&) {}), Sprite::Solid("rack", Color::gray()), 10, 0, 0, 0});
        row = Templates::Register("Test Cart Row", [](GameObject& root) {
            root.AddComponent<RectTransform>();
            root.AddComponent<ProductChecker>();
            GameObject::Create("Icon", &root.transform()).AddComponent<Image>();
            GameObject::Create("Price", &root.transform()).AddComponent<Text>();
            GameObject::Create("Units", &root.transform()).AddComponent<Text>();
        });

        GameObject& controller = GameObject::Create("GameManager");
        gm = &controller.AddComponent<GameManager>();
        gm->productList = list;
        GameObject& hud = GameObject::Create("HUD");
        hud.AddComponent<Canvas>();
        hud.AddComponent<RectTransform>();
        hud.AddComponent<UIManager>();

        GameObject& computer = GameObject::Create("Computer", &hud.transform());
        store = &computer.AddComponent<StoreHandling>();
        GameObject& rows = GameObject::Create("CartList", &computer.transform());
        rows.AddComponent<RectTransform>();
        store->cartList = &rows.transform();
        store->totalValue = &GameObject::Create("TotalValue", &computer.transform()).AddComponent<Text>();
        store->notEnoughMoney = &GameObject::Create("NotEnoughMoney", &computer.transform());
        store->emptySlots = &GameObject::Create("EmptySlots", &computer.transform());
        store->notEnoughMoney->SetActive(false);
        store->emptySlots->SetActive(false);

        chips = &Item(computer, kChips, false);
        rack = &Item(computer, kRack, true);
        Frame();
    }

    ProductsBuying& Item(GameObject& parent, const char* name, bool furniture) {
        GameObject& go = GameObject::Create(name, &parent.transform());
        // The object stays inactive while it is put together, so its component does not wake
        // before the product, the row template, the store and the button are set. The activation
        // at the end starts it complete.
        go.SetActive(false);
        GameObject::Create("Icon", &go.transform()).AddComponent<Image>().sprite = Sprite::Solid(name, Color::gray());
        GameObject::Create("Name", &go.transform()).AddComponent<Text>();
        GameObject::Create("Price", &go.transform()).AddComponent<Text>();
        auto& item = go.AddComponent<ProductsBuying>();
        item.product = Templates::Find(name);
        item.info = row;
        item.infoPanel = store->cartList;
        item.isFurniture = furniture;
        item.store = store;
        item.buyButton = &GameObject::Create("Add", &go.transform()).AddComponent<Button>();
        item.quantityText = &GameObject::Create("Quantity", &go.transform()).AddComponent<Text>();
        go.SetActive(true);
        return item;
    }

    // Sets the item's quantity with its plus button and presses add.
    void Add(ProductsBuying& item, int quantity) {
        // The quantity already stands at 1, so the loop presses plus one time fewer: for 3 it
        // presses twice, for 1 not at all. This relies on the quantity going back to 1 after each
        // add.
        for (int i = 1; i < quantity; ++i) item.PlusFunctionality();
        item.buyButton->Press();
    }
    // Past the add button's rest.
    void Rest() { Run(0.6f); }

    GameObject& Row(size_t i) { return *store->instantiated.at(i); }

    Prefab row;
    GameManager* gm = nullptr;
    StoreHandling* store = nullptr;
    ProductsBuying* chips = nullptr;
    ProductsBuying* rack = nullptr;
};

TEST_F(OrderCartTest, ItemShowsItsBoxPriceAndKeepsItsQuantityAtLeastOne) {
    EXPECT_EQ(ChildText(chips->gameObject(), 2), "$13.5");
    EXPECT_EQ(ChildText(rack->gameObject(), 2), "$90");
    EXPECT_EQ(chips->quantityText->text, "1");
    // Minus at 1 has no effect, so a box count of zero or less cannot be added.
    chips->MinusFunctionality();
    EXPECT_EQ(chips->quantityText->text, "1");
    // 30 presses from 1 give 31; no upper limit cuts in on the way.
    for (int i = 0; i < 30; ++i) chips->PlusFunctionality();
    EXPECT_EQ(chips->quantityText->text, "31");
    chips->MinusFunctionality();
    EXPECT_EQ(chips->quantityText->text, "30");
}

// Two boxes cost 2 x 13.5 = 27 and hold 2 x 9 = 18 units. One more of the same product raises the
// existing row to 40.5 and 27 units instead of opening a second row.
TEST_F(OrderCartTest, BoxesOfOneProductGrowOneRowAndTheTotal) {
    Add(*chips, 2);
    ASSERT_EQ(store->instantiated.size(), 1u);
    EXPECT_EQ(ChildText(Row(0), 1), "27");
    EXPECT_EQ(ChildText(Row(0), 2), "18");
    EXPECT_EQ(store->totalValue->text, "27$");
    EXPECT_EQ(chips->quantityText->text, "1") << "the quantity starts again at 1";
    // Without the wait the next press would fall within the button's rest and be ignored.
    Rest();
    Add(*chips, 1);
    ASSERT_EQ(store->instantiated.size(), 1u) << "the same product adds to its row";
    EXPECT_EQ(ChildText(Row(0), 1), "40.5");
    EXPECT_EQ(ChildText(Row(0), 2), "27");
    EXPECT_EQ(store->totalValue->text, "40.5$");
    // The list holds one entry per box, not per unit: three entries for 27 units.
    EXPECT_EQ(store->products.size(), 3u);
    EXPECT_FLOAT_EQ(store->value, 40.5f);
    EXPECT_EQ(store->cartList->childCount(), 1);
}

// Three pieces cost 3 x 90 = 270 and show as 3, not as 27 units. They go into the furniture list,
// which is kept apart from the product boxes.
TEST_F(OrderCartTest, FurnitureRowCountsPiecesNotUnits) {
    Add(*rack, 3);
    ASSERT_EQ(store->instantiated.size(), 1u);
    EXPECT_EQ(ChildText(Row(0), 1), "270");
    EXPECT_EQ(ChildText(Row(0), 2), "3");
    EXPECT_TRUE(Row(0).GetComponent<ProductChecker>()->isFurniture);
    EXPECT_EQ(store->furnitures.size(), 3u);
    EXPECT_TRUE(store->products.empty());
}

TEST_F(OrderCartTest, AddRestsHalfASecondAfterMakingARow) {
    chips->buyButton->Press();
    chips->buyButton->Press();
    EXPECT_EQ(store->instantiated.size(), 1u);
    EXPECT_EQ(store->products.size(), 1u) << "the second press came within the rest";
    // The button is still resting at 0.3 s and ready at 0.6 s, which encloses the half second.
    Run(0.3f);
    EXPECT_FALSE(chips->buyButton->interactable);
    Run(0.3f);
    EXPECT_TRUE(chips->buyButton->interactable);
    chips->buyButton->Press();
    EXPECT_EQ(store->products.size(), 2u);
}

TEST_F(OrderCartTest, RemoveLastTakesTheNewestLineAndEmptyCartTakesAll) {
    Add(*chips, 2);
    // No wait is needed here, because the rest belongs to each item's own button.
    Add(*rack, 1);
    ASSERT_EQ(store->instantiated.size(), 2u);
    EXPECT_EQ(store->totalValue->text, "117$");
    // Removes a whole line, not one piece. The rack's 90 leaves 117 - 90 = 27, and both chips
    // boxes stay.
    store->SubtractLast();
    EXPECT_EQ(store->instantiated.size(), 1u);
    EXPECT_TRUE(store->furnitures.empty());
    EXPECT_EQ(store->products.size(), 2u);
    EXPECT_EQ(store->totalValue->text, "27$");
    store->SubtractLast();
    store->SubtractLast();  // an empty cart stays empty
    EXPECT_TRUE(store->instantiated.empty());
    EXPECT_TRUE(store->newValues.empty());
    EXPECT_EQ(store->totalValue->text, "0$");

    // The chips button may still be resting from the first add, and a press would then be lost.
    Rest();
    Add(*chips, 1);
    Add(*rack, 2);
    store->DeleteAll();
    // A frame runs before the child count is read, so that the row objects have time to go.
    Frame();
    EXPECT_TRUE(store->instantiated.empty() && store->products.empty() && store->furnitures.empty());
    EXPECT_EQ(store->value, 0.0f);
    EXPECT_EQ(store->totalValue->text, "0$");
    EXPECT_EQ(store->cartList->childCount(), 0) << "the rows are gone";
}

// Unlike a licence, an order needs more cash than its total: 27 is refused for a total of 27, and
// 27.5 goes through. A refusal charges nothing, hands nothing over and keeps the cart.
TEST_F(OrderCartTest, OrderIsRefusedUnlessTheCashExceedsTheTotal) {
    struct Case {
        const char* what;
        int boxes;
        float cash;
        bool paid;
        bool notEnough;
        bool empty;
    };
    const Case cases[] = {
        {"an empty cart", 0, 100, false, false, true},
        {"cash equal to the total", 2, 27, false, true, false},
        {"cash below the total", 2, 20, false, true, false},
        {"cash above the total", 2, 27.5f, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one store, so the cart, the delivery list and the button's rest are all
        // reset before each.
        store->DeleteAll();
        gm->productsRef.clear();
        Rest();
        Settings::SetFloat("PREF_MONEY_COUNT", c.cash);
        // Starts at 5 instead of 0, to show that the spending is added to the earlier amount and
        // does not replace it.
        Settings::SetFloat("amountused", 5);
        if (c.boxes > 0) Add(*chips, c.boxes);
        store->BuyAllProducts();
        // Both notices are checked in every case, so one left on by the previous case also fails.
        EXPECT_EQ(store->notEnoughMoney->activeSelf(), c.notEnough);
        EXPECT_EQ(store->emptySlots->activeSelf(), c.empty);
        const float spent = c.paid ? 27.0f : 0.0f;
        EXPECT_FLOAT_EQ(Settings::GetFloat("PREF_MONEY_COUNT"), c.cash - spent);
        EXPECT_FLOAT_EQ(Settings::GetFloat("amountused"), 5 + spent);
        EXPECT_EQ(gm->productsRef.size(), c.paid ? 2u : 0u);
        EXPECT_EQ(store->products.size(), c.paid ? 0u : static_cast<size_t>(c.boxes)) << "a refusal keeps the cart";
    }
}

TEST_F(OrderCartTest, OrderHandsBoxesAndPiecesOverInOrderAndIsPaidOnce) {
    Settings::SetFloat("PREF_MONEY_COUNT", 500);
    Add(*chips, 2);
    Add(*rack, 1);
    store->BuyAllProducts();
    // The second call finds an empty cart, so it raises the empty notice and charges nothing: 500
    // - (27 + 90) = 383 remains.
    store->BuyAllProducts();  // pressed again: the cart is empty now
    EXPECT_FLOAT_EQ(Settings::GetFloat("PREF_MONEY_COUNT"), 500 - 117);
    EXPECT_FLOAT_EQ(Settings::GetFloat("amountused"), 117);
    ASSERT_EQ(gm->productsRef.size(), 2u);
    EXPECT_EQ(gm->productsRef[0].name(), kChips);
    ASSERT_EQ(gm->furnitureRef.size(), 1u);
    EXPECT_EQ(gm->furnitureRef[0].name(), kRack);
    // Two boxes of chips and one rack make three.
    EXPECT_EQ(gm->waitingProducts, 3) << "one waiting widget per box and per piece";
    EXPECT_TRUE(store->emptySlots->activeSelf());
    EXPECT_EQ(store->totalValue->text, "0$");
    Frame();
    EXPECT_EQ(store->cartList->childCount(), 0);
}

}  // namespace
