// The product catalogue's lookups and stored selling prices, and the scan of a product at the
// checkout: its price on the bill at the tap, its experience when it is removed a second later.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "content/Catalogue.h"
#include "content/ContentData.h"
#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "game/UIManager.h"
#include "npc/NpcCustomer.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/settings.h"
#include "store/ProductBuy.h"
#include "store/ProductLIst.h"
#include "support/TestStore.h"
#include "world/InteractableObjects.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::WorldTest;

namespace {

// Checks the catalogue's price, XP and icon lookups, then the scan of a product, then the product
// packs read from authored rows. The price tests query a two-row catalogue directly, while the
// scan tests build a controller, a counter and a customer around that same catalogue, lay a
// product in the customer's basket and tap it. The bill, basket and collider are checked right
// after the scan, and the XP only after simulated time has passed. Selling prices and XP are also
// read back from Settings, which outlives a new world, so a restart can be played by making the
// world and the rows again.
constexpr const char* kChips = "BBQ Pringles1";
constexpr const char* kCola = "Fizz Cola";
// The row's three prices differ (1.2 original, 1.6 market, 1.5 selling), so a lookup that reads
// the wrong column fails.
constexpr float kChipsPrice = 1.5f;
constexpr float kChipsXp = 5.0f;
// Lies away from (0, 1, 0), where LayOut puts products, so a product found here must have moved.
const Vector3 kBaggingPoint{3.0f, 1.0f, -2.0f};

// Every product template carries the scan component, a collider and an outline.
Prefab RegisterProduct(const char* name, bool fridge) {
    // The builder captures fridge by value, so it stays valid even if it runs after this function
    // has returned.
    return Templates::Register(name, [fridge](GameObject& root) {
        root.AddComponent<ProductBuy>().isFridgeProduct = fridge;
        root.AddComponent<BoxCollider>().size = {0.2f, 0.3f, 0.1f};
        root.AddComponent<Outline>();
    });
}

// Each call registers both templates and builds rows with their authored defaults again, which is
// what the restart test needs after it makes a new world. Tests address the rows by index: 0 is
// the chips, 1 is the cola. The numbers in a row are original price, market price, selling price
// and XP, in that order.
std::shared_ptr<ProductLIst> MakeCatalogue() {
    auto list = std::make_shared<ProductLIst>();
    list->products.push_back(
        {RegisterProduct(kChips, false), Sprite::Solid("chips", Color::red()), 1.2f, 1.6f, kChipsPrice, kChipsXp});
    list->products.push_back(
        {RegisterProduct(kCola, true), Sprite::Solid("cola", Color(0.1f, 0.3f, 0.9f, 1.0f)), 0.8f, 1.1f, 1.0f, 3.0f});
    return list;
}

class CatalogueTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        testing_support::PastTheTutorial();
        catalogue = MakeCatalogue();
    }

    // A controller with the catalogue, a counter serving one customer, and a HUD level bar.
    void StartStore() {
        GameObject& controller = GameObject::Create("GameManager");
        gm = &controller.AddComponent<GameManager>();
        // The manager shares the fixture's catalogue instead of a copy, so a price saved through
        // the fixture is the one a later scan would find.
        gm->productList = catalogue;
        auto& sounds = controller.AddComponent<SoundManager>();
        // The clip's name is the key under which Audio::PlayCount counts it in the tests.
        sounds.itemClickSound = AudioClip::Tone("itemClick", Waveform::Square, 1200.0f, 0.05f);
        auto& source = controller.AddComponent<AudioSource>();
        // The source must not play on its own, since the scan tests count clicks exactly.
        source.playOnAwake = false;
        gm->soundManager = &sounds;
        gm->audioSource = &source;

        GameObject& counter = GameObject::Create("Counter");
        auto& desk = counter.AddComponent<InteractableObjects>();
        desk.type = enums::Type::desk;
        GameObject& bagging = GameObject::Create("CheckOutPose", &counter.transform());
        bagging.transform().SetPosition(kBaggingPoint);
        // The scanned product flies to this transform, so the test can compare its position with
        // kBaggingPoint.
        desk.checkOutPose = &bagging.transform();
        GameObject& customerObject = GameObject::Create("Customer");
        customer = &customerObject.AddComponent<NpcCustomer>();
        // Links the desk to the customer whose basket LayOut fills and the scan empties.
        desk.targetCustomer = &customerObject;
        gm->cashierInteractableScript = &desk;

        GameObject& hud = GameObject::Create("HUD");
        ui = &hud.AddComponent<UIManager>();
        ui->levelImage = &GameObject::Create("LevelBar", &hud.transform()).AddComponent<Image>();
        // The frame comes last, when the manager, desk, customer and level bar are all wired
        // together.
        Frame();
    }

    // A product laid out on the counter, in the served customer's basket.
    GameObject& LayOut(const char* name) {
        GameObject& product = Instantiate(Templates::Find(name), {0.0f, 1.0f, 0.0f});
        // Lookups match the whole name, so an instance called "BBQ Pringles1(Clone)" would find no
        // price and no XP. The bare catalogue name is therefore put back on the instance.
        product.name = name;
        customer->boughtProducts.push_back(&product);
        return product;
    }

    std::shared_ptr<ProductLIst> catalogue;
    // This and the two pointers below stay null until StartStore runs, so tests that only query
    // the catalogue must not use them.
    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
    NpcCustomer* customer = nullptr;
};

// An unknown name answers zero or an empty sprite. Saving a price for it must change neither the
// rows nor the settings, otherwise a misspelt name would leave stray keys behind.
TEST_F(CatalogueTest, UnknownNameHasNoPriceNoXpNoIconAndItsPriceIsNeverStored) {
    // Near misses of a real name: other case, a clone suffix, a leading space, and the empty
    // string. They show that a lookup neither trims, folds case nor matches a part of the name.
    for (const std::string name : {"Nothing", "bbq pringles1", "BBQ Pringles1(Clone)", " BBQ Pringles1", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(catalogue->GetProductOriginalPrice(name), 0.0f);
        EXPECT_EQ(catalogue->GetProductMarketPrice(name), 0.0f);
        EXPECT_EQ(catalogue->GetProductPickedPrice(name), 0.0f);
        EXPECT_EQ(catalogue->GetProductXP(name), 0.0f);
        EXPECT_FALSE(catalogue->GetProductSprite(name));
        catalogue->SaveProProductPickedPrice(name, 3.0f);
        EXPECT_EQ(catalogue->GetProductPickedPrice(name), 0.0f);
        EXPECT_FALSE(Settings::HasKey(name + "PREF_PICKED_PRICE"));
    }
    // Looks through all stored keys, because a save that first altered the name would have written
    // under a key the check in the loop does not ask for.
    for (const auto& e : Settings::All()) EXPECT_EQ(e.key.find("PREF_PICKED_PRICE"), std::string::npos) << e.key;
    EXPECT_EQ(catalogue->products[0].productPickedPrice, kChipsPrice);
}

// The rows are read back without arithmetic, so the floats can be compared exactly.
TEST_F(CatalogueTest, KnownNamesGiveTheirRow) {
    EXPECT_EQ(catalogue->GetProductOriginalPrice(kChips), 1.2f);
    EXPECT_EQ(catalogue->GetProductMarketPrice(kChips), 1.6f);
    EXPECT_EQ(catalogue->GetProductXP(kCola), 3.0f);
    EXPECT_EQ(catalogue->GetProductSprite(kCola).name, "cola");
    EXPECT_TRUE(Templates::HasComponent<ProductBuy>(catalogue->products[1].productPrefab));
}

// The picked price comes from the row until one is saved. A save writes both the row and the
// settings, and from then on the stored value wins over the row's default.
TEST_F(CatalogueTest, SellingPriceDefaultsToTheRowAndASetPriceSurvivesARestart) {
    EXPECT_EQ(catalogue->GetProductPickedPrice(kChips), kChipsPrice);
    catalogue->SaveProProductPickedPrice(kChips, 2.5f);
    EXPECT_EQ(catalogue->GetProductPickedPrice(kChips), 2.5f);
    EXPECT_EQ(catalogue->products[0].productPickedPrice, 2.5f);
    // The key is the bare name followed by the suffix.
    EXPECT_EQ(Settings::GetFloat("BBQ Pringles1PREF_PICKED_PRICE", -1.0f), 2.5f);
    // Guards the key's exact form: with a space before the suffix, prices already stored by
    // players would no longer be found.
    EXPECT_FALSE(Settings::HasKey("BBQ Pringles1 PREF_PICKED_PRICE"));
    EXPECT_EQ(catalogue->GetProductPickedPrice(kCola), 1.0f) << "other products keep their price";

    // The new rows hold 1.5 again, yet the lookup gives 2.5. The answer can therefore only come
    // from the settings, not from the row the earlier save changed.
    MakeWorld();
    catalogue = MakeCatalogue();
    EXPECT_EQ(catalogue->products[0].productPickedPrice, kChipsPrice) << "authored default in the fresh rows";
    EXPECT_EQ(catalogue->GetProductPickedPrice(kChips), 2.5f);
}

// With two rows of one name, the original price, XP and icon come from the first row, while the
// unsaved selling price comes from the last. A save must reach both rows, or the price shown would
// depend on which row is read.
TEST_F(CatalogueTest, RowsOfOneNameShareTheStoredPriceAndTheFirstRowAnswersTheRest) {
    // Row 2 reuses row 0's template and so has its name. The values of 9 and the other icon give
    // away a lookup that goes past the first match.
    catalogue->products.push_back(
        {catalogue->products[0].productPrefab, Sprite::Solid("chips2", Color::green()), 9.0f, 9.0f, 4.0f, 9.0f});
    EXPECT_EQ(catalogue->GetProductOriginalPrice(kChips), 1.2f);
    EXPECT_EQ(catalogue->GetProductXP(kChips), kChipsXp);
    EXPECT_EQ(catalogue->GetProductSprite(kChips).name, "chips");
    EXPECT_EQ(catalogue->GetProductPickedPrice(kChips), 4.0f) << "the last row's default";
    // Before the save row 0 holds 1.5 and row 2 holds 4. Afterwards both hold 2, and so does the
    // lookup.
    catalogue->SaveProProductPickedPrice(kChips, 2.0f);
    EXPECT_EQ(catalogue->products[0].productPickedPrice, 2.0f);
    EXPECT_EQ(catalogue->products[2].productPickedPrice, 2.0f);
    EXPECT_EQ(catalogue->GetProductPickedPrice(kChips), 2.0f);
}

TEST_F(CatalogueTest, ProductAppearsWithItsOutlineOff) {
    StartStore();
    GameObject& product = LayOut(kChips);
    Outline* outline = product.GetComponent<Outline>();
    EXPECT_FALSE(outline->enabled());
    // Turned on by hand first, so that finding it off after the reactivation proves that
    // activation itself turns it off, not just the first appearance.
    outline->SetEnabled(true);
    product.SetActive(false);
    product.SetActive(true);
    EXPECT_FALSE(outline->enabled()) << "off again at each activation";
}

// Follows one scan through its two stages. The tap bills the price, empties the basket, disables
// the collider and plays the click; the removal about a second later grants the XP. The price is
// fixed at the first stage.
TEST_F(CatalogueTest, ScanBillsThePriceAtTheTapAndGrantsXpWhenTheProductIsRemoved) {
    StartStore();
    GameObject& product = LayOut(kChips);
    // Once the product is destroyed the plain reference must not be used, but the handle then
    // tests false. That is why the handle is asserted before the position is read.
    Ref<GameObject> handle(product);
    // The tap is only queued here and takes effect in the following Frame.
    Input::QueueWorldTap(product);
    Frame();
    EXPECT_EQ(gm->_total, kChipsPrice);
    EXPECT_TRUE(customer->boughtProducts.empty()) << "out of the customer's basket";
    EXPECT_FALSE(product.GetComponent<Collider>()->enabled());
    EXPECT_EQ(Audio::PlayCount("itemClick"), 1);

    // Raises the price to 9 while the product is still in flight. A bill worked out at removal
    // would show 9 instead of 1.5.
    catalogue->SaveProProductPickedPrice(kChips, 9.0f);
    // At 0.85 s the flight is over but the product is still there, so the arrival can be checked
    // separately from the removal.
    Run(0.85f);
    EXPECT_EQ(gm->_total, kChipsPrice) << "a later price change does not reach the bill";
    ASSERT_TRUE(handle);
    EXPECT_EQ(Settings::GetFloat("XP"), 0.0f) << "no XP before the product is removed";
    const Vector3 at = product.transform().position();
    EXPECT_NEAR((at - kBaggingPoint).magnitude(), 0.0f, 1e-4f) << "flown to the bagging point";

    // Brings the time since the tap to 1.1 s, just past the removal.
    Run(0.25f);
    EXPECT_FALSE(handle);
    EXPECT_EQ(Settings::GetFloat("XP"), kChipsXp);
    // 5 XP fill 5 / 100 = 0.05 of the bar.
    EXPECT_FLOAT_EQ(ui->levelImage->fillAmount(), kChipsXp / 100.0f);
    EXPECT_EQ(gm->productTaken, 0) << "only the tutorial counts scans";
}

// Covers two taps in one frame and another in the next, when the first scan has already happened.
// A second scan would show as a bill of 3, a second click or 10 XP.
TEST_F(CatalogueTest, ProductTappedAgainIsScannedOnce) {
    StartStore();
    GameObject& product = LayOut(kChips);
    Input::QueueWorldTap(product);
    Input::QueueWorldTap(product);
    Frame();
    Input::QueueWorldTap(product);
    Frame();
    EXPECT_EQ(gm->_total, kChipsPrice);
    EXPECT_EQ(Audio::PlayCount("itemClick"), 1);
    // Runs well past one second, so that a second, later grant of XP would have shown up too.
    Run(1.5f);
    EXPECT_EQ(Settings::GetFloat("XP"), kChipsXp);
}

// Two different products tapped in the same frame are both scanned: the bill is 1.5 + 1 = 2.5 and
// the XP 5 + 3 = 8.
TEST_F(CatalogueTest, TutorialCountsEachScannedProduct) {
    StartStore();
    gm->isTutorial = true;
    Input::QueueWorldTap(LayOut(kChips));
    Input::QueueWorldTap(LayOut(kCola));
    Run(1.2f);
    EXPECT_EQ(gm->productTaken, 2);
    EXPECT_EQ(gm->_total, kChipsPrice + 1.0f);
    EXPECT_EQ(Settings::GetFloat("XP"), kChipsXp + 3.0f);
}

TEST_F(CatalogueTest, CashierScanIsSilentUncountedAndRemovesTheProductASecondLater) {
    StartStore();
    // The tutorial is on, so the zero count at the end shows that this way of scanning is left
    // out, and not merely that counting was off.
    gm->isTutorial = true;
    GameObject& product = LayOut(kCola);
    Ref<GameObject> handle(product);
    // Called directly without a tap, as the cashier does. It bills and empties the basket at once
    // like a tap, but plays no click and counts nothing.
    product.GetComponent<ProductBuy>()->ProductCheck();
    EXPECT_EQ(gm->_total, 1.0f);
    EXPECT_FALSE(product.GetComponent<Collider>()->enabled());
    EXPECT_TRUE(customer->boughtProducts.empty());
    // The checks at 0.9 s and 1.1 s enclose the removal at one second, and the XP must arrive with
    // it.
    Run(0.9f);
    EXPECT_TRUE(handle);
    EXPECT_EQ(Settings::GetFloat("XP"), 0.0f);
    Run(0.2f);
    EXPECT_FALSE(handle);
    EXPECT_EQ(Settings::GetFloat("XP"), 3.0f);
    EXPECT_EQ(gm->productTaken, 0);
    EXPECT_EQ(Audio::PlayCount("itemClick"), 0);
}

// Without a sound manager the scan loses only its click. The bill and the XP must still come
// through, so the missing manager may not end the scan early.
TEST_F(CatalogueTest, ScanWithoutSoundManagerIsLoggedAndGoesOn) {
    StartStore();
    gm->soundManager = nullptr;
    Input::QueueWorldTap(LayOut(kChips));
    Frame();
    EXPECT_TRUE(Debug::LogContains("Sound Manager is not found"));
    EXPECT_EQ(gm->_total, kChipsPrice);
    Run(1.2f);
    EXPECT_EQ(Settings::GetFloat("XP"), kChipsXp);
}

}  // namespace

// ---- How products look ----

namespace {

// The catalogue read from one authored row.
content::Catalogue CatalogueOfRow(const TempDir& dir, const std::string& row) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before LoadCatalogue reads it. Each call overwrites the previous catalogue.
    std::ofstream(dir.file("catalogue.json")) << R"({"products": [)" << row << "]}";
    return content::LoadCatalogue(dir.file("catalogue.json"));
}

// Searches everything recorded so far, so a caller that wants the errors of one load must clear
// the record first.
bool ErrorLogged() {
    for (const LogLine& line : Debug::Recorded())
        if (line.level == LogLevel::Error) return true;
    return false;
}

class ProductLookTest : public WorldTest {};

}  // namespace

// A look may set the pack, the label and the accent. Without a pack the shape decides (Cylinder
// gives a can, Cube a box), and without a label the icon's text is used. A row with a bad look is
// left out and logged as an error.
TEST_F(ProductLookTest, ALookGivesThePackItsLabelAndAccentAndWithoutOneTheShapeDecides) {
    TempDir dir;
    // The members the cases share. Its icon text "JJ" differs from the name "Jam", so the label
    // shows where it was taken from.
    const std::string base =
        R"("cost": 1, "marketPrice": 2, "xp": 1, "icon": {"text": "JJ", "colour": "#112233"}, "colour": "#8e1f4f")";
    // The pack and label count only when read is true; refused rows carry fillers there.
    struct Case {
        const char* what;
        std::string row;
        bool read;
        content::Pack pack;
        const char* label;
    };
    const Case cases[] = {
        {"a bottle",
         R"({"name": "Jam", "shape": "Cylinder", )" + base +
             R"(, "look": {"pack": "bottle", "label": "Jam", "accent": "#d4af37"}})",
         true, content::Pack::Bottle, "Jam"},
        {"a cylinder without a look is a can", R"({"name": "Jam", "shape": "Cylinder", )" + base + "}", true,
         content::Pack::Can, "JJ"},
        {"a cube without a look is a box", R"({"name": "Jam", "shape": "Cube", )" + base + "}", true,
         content::Pack::Box, "JJ"},
        {"a look without a pack keeps the shape's",
         R"({"name": "Jam", "shape": "Cube", )" + base + R"(, "look": {"label": "Jam"}})", true, content::Pack::Box,
         "Jam"},
        {"an unknown pack", R"({"name": "Jam", )" + base + R"(, "look": {"pack": "barrel"}})", false,
         content::Pack::Box, ""},
        {"a label that is no text", R"({"name": "Jam", )" + base + R"(, "look": {"label": 3}})", false,
         content::Pack::Box, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the error from one refused row would count against the next case.
        Debug::ClearRecorded();
        content::Catalogue catalogue = CatalogueOfRow(dir, c.row);
        // A refused row is dropped altogether instead of being kept with defaults.
        ASSERT_EQ(catalogue.products.size(), c.read ? 1u : 0u);
        EXPECT_EQ(ErrorLogged(), !c.read);
        if (!c.read) continue;
        const content::ProductDef& def = catalogue.products[0];
        EXPECT_EQ(def.pack, c.pack);
        EXPECT_EQ(def.packLabel, c.label);
    }
    // Takes the bottle by its index, so it has to remain the first case.
    content::Catalogue bottle = CatalogueOfRow(dir, cases[0].row);
    Color gold;
    ASSERT_TRUE(content::ParseColour("#d4af37", gold));
    EXPECT_EQ(bottle.products[0].accent, gold);
    std::vector<content::PackPart> parts = content::PackParts(bottle.products[0]);
    ASSERT_GE(parts.size(), 3u);
    // The cap is taken to be the last part, so the order PackParts returns matters here.
    EXPECT_EQ(parts.back().colour, gold) << "the cap is in the accent colour";
}

// Runs over the real catalogue, so a newly authored product is checked without touching the test.
// Each must fit its size, carry its label on the front and be built from the parts PackParts
// lists.
TEST_F(ProductLookTest, EveryAuthoredProductIsDrawnAsItsPackWithItsNameOnTheFrontInsideItsSize) {
    content::Catalogue catalogue = content::LoadCatalogue(content::DataPath(content::kCatalogueFile));
    ASSERT_FALSE(catalogue.products.empty());
    // Templates::Find in the loop relies on the templates registered here.
    content::RegisterProductTemplates(catalogue);
    std::set<content::Pack> packs;
    for (const content::ProductDef& def : catalogue.products) {
        SCOPED_TRACE(def.name);
        packs.insert(def.pack);
        EXPECT_FALSE(def.packLabel.empty());
        GameObject& product = Instantiate(Templates::Find(def.name), {2, 1, 3});
        std::vector<MeshRenderer*> looks = product.GetComponentsInChildren<MeshRenderer>();
        std::vector<content::PackPart> parts = content::PackParts(def);
        ASSERT_EQ(looks.size(), parts.size());
        // The first renderer is taken as the body, so the body has to come first among the parts.
        EXPECT_EQ(looks[0]->materials.front().color(), def.colour) << "the body is in the product's colour";
        // No part spills over the product's neighbours on a shelf (a band may stand 2 mm proud).
        for (const content::PackPart& part : parts) {
            SCOPED_TRACE(part.name);
            // A square turned by 45 degrees reaches √2 times as far as its half side; 1.4143 is
            // that factor rounded up. Only y and z are widened below, as for a turn about the x
            // axis.
            const float turn = part.tilt != 0 ? 1.4143f : 1.0f;
            auto along = [](Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
            for (int axis = 0; axis < 3; ++axis) {
                const float half = along(def.size, axis) * 0.5f + 0.002f;
                const float reach = along(part.size, axis) * 0.5f * (axis == 0 ? 1.0f : turn);
                // The offset from the centre plus half the part's length must stay within half the
                // product plus the allowances. For a product 0.2 wide that is 0.1 + 0.002 + 0.001
                // = 0.103 to either side.
                EXPECT_LE(std::abs(along(part.center, axis)) + reach, half + 0.001f) << "axis " << axis;
            }
        }
        Transform* label = product.transform().Find("PackLabel");
        ASSERT_NE(label, nullptr);
        auto* text = label->gameObject().GetComponent<Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, def.packLabel);
        // The product stands at z = 3, so its front face is at 3 minus half its depth: 2.95 for a
        // depth of 0.1. The label has to lie in front of that, or the body would hide it.
        EXPECT_LT(label->position().z, 3.0f - def.size.z * 0.5f) << "the name stands on the front (-z) face";
        EXPECT_FALSE(text->raycastTarget) << "the name never takes the player's taps";
    }
    EXPECT_GE(packs.size(), 6u) << "the catalogue uses every kind of pack";
}

// ---- The names the player reads ----

TEST_F(ProductLookTest, AProductIsShownUnderItsDisplayNameAndARowWithoutOneUnderItsKeyWithAWarning) {
    TempDir dir;
    const std::string base = R"("cost": 1, "marketPrice": 2, "xp": 1)";
    struct Case {
        const char* what;
        std::string row;
        const char* shown;
        bool warned;
    };
    const Case cases[] = {
        {"a display name", R"({"name": "BBQ Pringles1", "displayName": "BBQ Chips", )" + base + "}", "BBQ Chips",
         false},
        {"none", R"({"name": "BBQ Pringles1", )" + base + "}", "BBQ Pringles1", true},
        {"an empty one", R"({"name": "BBQ Pringles1", "displayName": "", )" + base + "}", "BBQ Pringles1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Debug::ClearRecorded();
        content::Catalogue catalogue = CatalogueOfRow(dir, c.row);
        ASSERT_EQ(catalogue.products.size(), 1u) << "the row is kept";
        EXPECT_EQ(catalogue.products[0].name, "BBQ Pringles1") << "the key stays the product's identity";
        EXPECT_EQ(catalogue.products[0].displayName, c.shown);
        EXPECT_EQ(Debug::LogContains("products[0] (\"BBQ Pringles1\") has no display name"), c.warned);
        EXPECT_FALSE(ErrorLogged());
        content::RegisterProductTemplates(catalogue);
        auto list = content::BuildProductList(catalogue);
        EXPECT_EQ(list->GetProductDisplayName("BBQ Pringles1"), c.shown);
    }
    // A name the catalogue does not know is shown as it is.
    EXPECT_EQ(MakeCatalogue()->GetProductDisplayName("Unknown Thing"), "Unknown Thing");
    EXPECT_EQ(MakeCatalogue()->GetProductDisplayName(kChips), kChips) << "a row without a display name";
}

TEST_F(ProductLookTest, EveryAuthoredProductHasADisplayNameAndAnIconOfItsPackWithAReadableShortName) {
    Debug::ClearRecorded();
    content::Catalogue catalogue = content::LoadCatalogue(content::DataPath(content::kCatalogueFile));
    ASSERT_FALSE(catalogue.products.empty());
    EXPECT_FALSE(Debug::LogContains("has no display name"));
    const content::ProductDef* tutorial = catalogue.Find(content::kTutorialProduct);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->displayName, "BBQ Chips");
    std::set<std::string> shown;
    for (const content::ProductDef& def : catalogue.products) {
        SCOPED_TRACE(def.name);
        EXPECT_TRUE(shown.insert(def.displayName).second) << "two products the player cannot tell apart";
        const Sprite icon = content::ProductIcon(def);
        EXPECT_EQ(icon.pack, content::PackName(def.pack));
        EXPECT_EQ(icon.label, def.packLabel);
        ASSERT_TRUE(icon.color.has_value());
        EXPECT_EQ(*icon.color, def.iconColour);
        EXPECT_EQ(icon.accent, def.accent);
    }
}

TEST(ProductIconInk, TheShortNameIsDarkOnALightPackAndWhiteOnADarkOne) {
    const Color dark{0.08f, 0.08f, 0.1f, 1};
    struct Case {
        const char* pack;
        Color body;
        Color ink;
    };
    const Case cases[] = {
        {"milk, white on white", {0.925f, 0.941f, 0.945f, 1}, dark},
        {"cereal, yellow", {0.945f, 0.769f, 0.059f, 1}, dark},
        {"chips, red", {0.753f, 0.224f, 0.169f, 1}, Color::white()},
        {"coffee, brown", {0.306f, 0.204f, 0.18f, 1}, Color::white()},
        {"fish, blue", {0.118f, 0.533f, 0.898f, 1}, Color::white()},
    };
    for (const Case& c : cases) EXPECT_EQ(Sprite::InkOn(c.body), c.ink) << c.pack;
}
