// The direct-buy button: one box or one furniture piece ordered without the cart, paid at once
// when the cash exceeds its price, brought to its drop point after the delivery wait (sooner
// when the wait is hurried), one order at a time, also when the computer's panel is closed.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GameManager.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "store/BuyButton.h"
#include "store/ProductLIst.h"
#include "store/ProductsBuying.h"
#include "support/TestStore.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

constexpr const char* kChips = "BBQ Pringles1";
constexpr const char* kRack = "Test Rack";
constexpr const char* kBox = "Test Box";

int CountNamed(const std::string& name) {
    int n = 0;
    for (GameObject* go : AllGameObjects())
        if (go && go->name == name) ++n;
    return n;
}

const GameObject* FindNamed(const std::string& name) {
    for (GameObject* go : AllGameObjects())
        if (go && go->name == name) return go;
    return nullptr;
}

class BuyButtonTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        testing_support::PastTheTutorial();
        auto list = std::make_shared<ProductLIst>();
        // A box of chips costs 9 x 1.5 = 13.5; the rack is priced by the button, 40 a piece.
        list->products.push_back(
            {Templates::Register(kChips, [](GameObject&) {}), Sprite::Solid("chips", Color::red()), 1.5f, 2, 2, 1});
        Templates::Register(kRack, [](GameObject&) {});
        GameObject& controller = GameObject::Create("GameManager");
        gm = &controller.AddComponent<GameManager>();
        gm->productList = list;
        gm->boxPrefab = Templates::Register(kBox, [](GameObject&) {});
        for (float x : {0.0f, 5.0f, 10.0f}) {
            GameObject& point = GameObject::Create("Drop Point", nullptr);
            point.transform().SetPosition({x, 0, 0});
            gm->deliveryPoints.push_back(&point.transform());
        }
        GameObject& canvas = GameObject::Create("HUD");
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<RectTransform>();
        panel = &GameObject::Create("ComputerPanel", &canvas.transform());
        chips = &MakeButton(kChips, false);
        rack = &MakeButton(kRack, true);
        rack->piecePrice = 40;
        // Past the start-up rebuild of saved boxes, as any player pressing the button is.
        Run(0.1f);
    }

    BuyButton& MakeButton(const char* name, bool furniture) {
        GameObject& go = GameObject::Create(std::string("Buy ") + name, &panel->transform());
        go.AddComponent<engine::Button>();
        auto& b = go.AddComponent<BuyButton>();
        b.productName = name;
        b.isFurniture = furniture;
        b._price = &GameObject::Create("Price", &go.transform()).AddComponent<Text>();
        return b;
    }

    float Cash() const { return Settings::GetFloat("PREF_MONEY_COUNT"); }

    GameManager* gm = nullptr;
    GameObject* panel = nullptr;
    BuyButton* chips = nullptr;
    BuyButton* rack = nullptr;
};

TEST_F(BuyButtonTest, ShowsTheOrderPriceOfOneBoxOrOnePiece) {
    EXPECT_FLOAT_EQ(chips->productPrice, 13.5f);
    EXPECT_EQ(chips->_price->text, "13.5$");
    EXPECT_EQ(chips->button.get(), chips->GetComponent<engine::Button>()) << "the button is its own";
    EXPECT_FLOAT_EQ(rack->productPrice, 40);
    EXPECT_EQ(rack->_price->text, "40$");
}

// Nine units of 1.10 make 9.900001 in floats: the box is priced, shown and paid in whole cents.
TEST_F(BuyButtonTest, ABoxPriceIsInWholeCents) {
    struct Case {
        float unit;
        float box;
    } cases[] = {{1.1f, 9.9f}, {0.9f, 8.1f}, {1.234f, 11.11f}};
    for (const Case& c : cases) {
        gm->productList->products[0].productOriginalPrice = c.unit;
        EXPECT_EQ(ProductsBuying::OrderPriceOf(kChips, false, 0), c.box) << c.unit;
    }
}

TEST_F(BuyButtonTest, PaysAtOnceAndBringsTheBoxAfterTheWait) {
    Settings::SetFloat("PREF_MONEY_COUNT", 100);
    chips->button->Press();
    EXPECT_FLOAT_EQ(Cash(), 86.5f);
    EXPECT_FLOAT_EQ(Settings::GetFloat("amountused"), 0) << "the direct buy is not counted as spending";
    EXPECT_EQ(gm->waitingProducts, 1) << "one waiting widget";
    EXPECT_TRUE(gm->productsRef.empty()) << "not in the cart's delivery queue";
    EXPECT_FALSE(chips->button->interactable);

    chips->button->Press();  // still on its way: not a second order
    chips->Buy();
    EXPECT_FLOAT_EQ(Cash(), 86.5f);
    EXPECT_EQ(gm->waitingProducts, 1);

    Run(28);
    EXPECT_EQ(CountNamed(std::string(kBox) + "(Clone)"), 0) << "nothing before the wait is over";
    Run(3);
    ASSERT_EQ(CountNamed(std::string(kBox) + "(Clone)"), 1);
    EXPECT_TRUE(chips->button->interactable) << "usable again once delivered";
    Run(40);
    EXPECT_EQ(CountNamed(std::string(kBox) + "(Clone)"), 1) << "delivered once";
}

TEST_F(BuyButtonTest, APaidOrderIsSavedAtOnceSoAGameClosedDuringTheWaitStillGetsIt) {
    Settings::SetFloat("PREF_MONEY_COUNT", 100);
    chips->button->Press();
    auto saved = gm->LoadGameData().instantiatedObjects;
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].prefabName, kChips);
    EXPECT_EQ(saved[0].quantity, 9);
    Run(31);
    EXPECT_EQ(CountNamed(std::string(kBox) + "(Clone)"), 1);
    EXPECT_EQ(gm->LoadGameData().instantiatedObjects.size(), 1u) << "the delivered box keeps the one record";
}

TEST_F(BuyButtonTest, DoesNothingUnlessTheCashExceedsThePrice) {
    for (float cash : {0.0f, 13.0f, 13.5f}) {
        SCOPED_TRACE(cash);
        Settings::SetFloat("PREF_MONEY_COUNT", cash);
        chips->button->Press();
        EXPECT_FLOAT_EQ(Cash(), cash);
        EXPECT_EQ(gm->waitingProducts, 0);
        EXPECT_TRUE(chips->button->interactable);
    }
    Run(35);
    EXPECT_EQ(CountNamed(std::string(kBox) + "(Clone)"), 0);
}

TEST_F(BuyButtonTest, HurriedWaitBringsTheItemSoonerAndClosingThePanelLosesNothing) {
    Settings::SetFloat("PREF_MONEY_COUNT", 100);
    rack->button->Press();
    EXPECT_FLOAT_EQ(Cash(), 60);
    panel->SetActive(false);  // the player closes the computer while the piece is on its way
    Run(3);
    gm->timeWaitingDelivery = 1;  // what the waiting widget's energy button does
    Run(2);
    const GameObject* piece = FindNamed(std::string(kRack) + "(Clone)");
    ASSERT_NE(piece, nullptr) << "the piece comes at the next second of the wait";
    EXPECT_EQ(CountNamed(std::string(kBox) + "(Clone)"), 0) << "a piece, not a box";
    EXPECT_NEAR(piece->transform().position().x, 5.0f, 1e-4) << "at the first furniture drop point";
}

}  // namespace
