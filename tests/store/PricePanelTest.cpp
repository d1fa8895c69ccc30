// The price panel in the authored store: plus and minus change the stored selling price of the
// product on the targeted shelf at once; OK refreshes every shelf of that product; a damaged
// stored price reads as the catalogue's default.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "game/GameManager.h"
#include "game/UIManager.h"
#include "platform/object.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "store/ProductLIst.h"
#include "support/TestStore.h"
#include "world/InteractableObjects.h"

using namespace engine;

namespace {

// These tests drive the price panel through its own buttons in the loaded store scene. They read
// the outcome in three places: the panel's texts and slider, the saved setting, and the tags on
// the shelves. The fixture makes the world, loads the scene and lets it run for two seconds before
// a test starts. A test then sets ui->productName before opening the panel, since that name
// decides whose price the presses change.
constexpr const char* kProduct = "BBQ Pringles1";  // cost 1.20, market and default price 2.00
// The product's name with the suffix run straight on. It must change together with kProduct, or
// the tests would read a setting that no press writes.
constexpr const char* kPriceKey = "BBQ Pringles1PREF_PICKED_PRICE";

class PricePanelTest : public testing_support::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        LoadStore();
        gm = GameManager::instance.get();
        ui = UIManager::instance.get();
        ASSERT_NE(ui, nullptr);
        Run(2.0f);
    }

    std::vector<InteractableObjects*> Shelves() const {
        // Shelves without a tag are left out because the tests read priceTag->text with no check
        // of their own.
        std::vector<InteractableObjects*> out;
        for (auto* io : FindObjectsOfType<InteractableObjects>())
            if (io->type == enums::Type::Shelf && io->priceTag) out.push_back(io);
        return out;
    }
    // Puts one product on the shelf, as placing it by hand does.
    void Stock(InteractableObjects& shelf, const char* product) {
        GameObject& p = Instantiate(Templates::Find(product), shelf.transform().position());
        p.name = product;
        shelf.productPlacedShelf.emplace_back(p);
    }
    void Press(const Ref<Button>& b) {
        // A failed ASSERT returns from Press alone: a missing button is reported and not pressed,
        // but the calling test carries on.
        ASSERT_TRUE(b);
        b->Press();
    }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(PricePanelTest, PlusAndMinusStoreThePriceAtOnceAndOkRefreshesEveryShelfOfTheProduct) {
    auto shelves = Shelves();
    ASSERT_GE(shelves.size(), 3u);
    Stock(*shelves[0], kProduct);
    Stock(*shelves[1], kProduct);
    Stock(*shelves[2], "Morning Milk");
    // The comma runs the update first and then copies the text, so this is the tag's label before
    // the panel changes anything.
    const std::string otherLabel = (shelves[2]->UpdateProductPrice(), shelves[2]->priceTag->text);

    // Targeting the first shelf names its product and shows the button.
    ui->productName = kProduct;
    ui->ShowPetPriceButton();
    Press(ui->priceButton);
    ASSERT_TRUE(ui->pricePanel->activeSelf());
    EXPECT_EQ(ui->textCost->text, "1.20$");
    EXPECT_EQ(ui->textPrice->text, "2.00$");
    // Profit is price less cost: 2.00 - 1.20 = 0.80.
    EXPECT_EQ(ui->textProfit->text, "0.80$");
    EXPECT_EQ(ui->textMarketPrice->text, "2.00$");
    EXPECT_FLOAT_EQ(ui->sliderPrice->value(), 2.0f);

    // A press moves the price by 0.02, so it goes 2.02, 2.04, 2.06 and the minus brings it back to
    // 2.04.
    for (int i = 0; i < 3; ++i) Press(ui->plus);
    Press(ui->minus);
    EXPECT_NEAR(Settings::GetFloat(kPriceKey), 2.04f, 1e-4f) << "stored without pressing OK";
    EXPECT_EQ(ui->textPrice->text, "2.04$");
    EXPECT_EQ(ui->textProfit->text, "0.84$");
    EXPECT_NEAR(ui->sliderPrice->value(), 2.04f, 1e-4f);

    Press(ui->OKButton);
    EXPECT_FALSE(ui->pricePanel->activeSelf());
    EXPECT_TRUE(ui->productName.empty());
    EXPECT_EQ(shelves[0]->priceTag->text, shelves[1]->priceTag->text);
    EXPECT_NE(shelves[0]->priceTag->text.find("2.04"), std::string::npos) << shelves[0]->priceTag->text;
    EXPECT_EQ(shelves[2]->priceTag->text, otherLabel) << "another product's shelf keeps its price";
}

TEST_F(PricePanelTest, APriceNeverGoesBelowZeroAndTheSliderStoresNothingWithoutAProduct) {
    // Starting at 0.01, less than one step, the first minus would already give -0.01. The second
    // then presses again at the floor.
    ui->ProductLIst->SaveProProductPickedPrice(kProduct, 0.01f);
    ui->productName = kProduct;
    ui->ShowPricePanel();
    Press(ui->minus);
    Press(ui->minus);
    EXPECT_GE(Settings::GetFloat(kPriceKey), 0.0f);
    EXPECT_EQ(ui->textPrice->text, "0.00$");
    ui->HidePricePanel();

    ui->sliderPrice->SetValue(7.0f);
    EXPECT_FLOAT_EQ(Settings::GetFloat(kPriceKey), 0.0f) << "no product, nothing stored";
}

TEST_F(PricePanelTest, ADamagedStoredPriceReadsAsTheCatalogueDefault) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -3.0f}) {
        // Written directly to the settings, past the catalogue's own saving, so the bad value
        // really is there when the price is read.
        Settings::SetFloat(kPriceKey, bad);
        EXPECT_FLOAT_EQ(ui->ProductLIst->GetProductPickedPrice(kProduct), 2.0f) << bad;
    }
    ui->ProductLIst->SaveProProductPickedPrice(kProduct, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(ui->ProductLIst->GetProductPickedPrice(kProduct), 2.0f) << "not a number is never stored";
}

}  // namespace
