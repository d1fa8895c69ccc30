// Boxes and shelves in the authored store: the price label, the stored contents under the
// shelf's name and position, the sizes products take in boxes, racks and fridges, and the
// hands' rules that a scenario cannot see.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "game/GameManager.h"
#include "game/StoredKeys.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "player/PlayerInteract.h"
#include "support/TestStore.h"
#include "world/InteractableObjects.h"
#include "world/ShelfManager.h"

using namespace engine;

namespace {

// Runs the authored store scene and checks what shelves, boxes and hands do with products.
// LoadStore starts the scene and fetches the manager, UI and hands; NewBox, Carry and AimAt then
// set up a delivery without walking the player about. Settings hold each shelf's product and count
// under its stem, so values written before LoadStore are restored by the shelf, and values written
// by the hands can be read back with Stored. A world made again with MakeWorld still finds those
// settings, which is how a restart is played.
constexpr float kEps = 1e-4f;

class InteractableObjectsTest : public testing_support::StoreTest {
protected:
    // A returning player's store, run past the moment shelves restore and boxes fill.
    void LoadStore() {
        StoreTest::LoadStore();
        gm = GameManager::instance.get();
        ui = UIManager::instance.get();
        hands = PlayerInteract::instance.get();
        ASSERT_TRUE(gm && ui && hands);
        Run(2.0f);
    }
    InteractableObjects& Level(size_t unit, size_t level) {
        return *gm->shelfes.at(unit)->GetComponent<ShelfManager>()->shelfList.at(level);
    }
    InteractableObjects& Rack() { return Level(0, 0); }
    InteractableObjects& Fridge() { return Level(2, 0); }
    // A filled delivery box of that product, standing at the box drop point.
    InteractableObjects& NewBox(const std::string& product, int quantity = 9) {
        gm->generateQuantity = quantity;
        gm->GenerateBoxHelper(Templates::Find(product), {});
        auto boxes = FindGameObjectsWithTag(tags::kBox);
        InteractableObjects& box = *boxes.back()->GetComponent<InteractableObjects>();
        Run(2.0f);
        return box;
    }
    // Takes the box into the hands and opens it.
    void Carry(InteractableObjects& box) {
        hands->newtarget = &box.gameObject();
        hands->PickUpObject();
        hands->OpenBox();
    }
    void AimAt(InteractableObjects& target) { hands->newtarget = &target.gameObject(); }
    static std::string Stored(InteractableObjects& shelf, bool count) {
        const std::string stem = shelf.ShelfStem();
        return count ? std::to_string(Settings::GetInt(stem + "Count")) : Settings::GetString(stem + "product");
    }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
    PlayerInteract* hands = nullptr;
};

TEST_F(InteractableObjectsTest, PriceLabelsReadZeroWithSpacesWhenEmptyAndTheMoneyFormOtherwise) {
    EXPECT_EQ(InteractableObjects::PriceLabel(true, 0), " 0 $");
    EXPECT_EQ(InteractableObjects::PriceLabel(true, 7.5f), " 0 $");
    EXPECT_EQ(InteractableObjects::PriceLabel(false, 2.5f), "2.50$");
    // The float nearest 12.345 lies slightly above it, so two decimals round up to 12.35.
    EXPECT_EQ(InteractableObjects::PriceLabel(false, 12.345f), "12.35$");
}

TEST_F(InteractableObjectsTest, ShelfStemsAreTheNameAndTheWorldPositionToTwoDecimals) {
    EXPECT_EQ(InteractableObjects::ShelfStem("Rack", {1.5f, 0.8f, -3.25f}), "Rack(1.50, 0.80, -3.25)");
    EXPECT_EQ(InteractableObjects::ShelfStem("Shelf 1", {-5.5f, 0.3f, 1.5f}), "Shelf 1(-5.50, 0.30, 1.50)");
    // Minus 0.004 must read 0.00 and not -0.00, or a shelf a hair off zero would look for its
    // contents under another key.
    EXPECT_EQ(InteractableObjects::ShelfStem("Shelf 2", {0.004f, -0.004f, 10}), "Shelf 2(0.00, 0.00, 10.00)");
    const std::string stem = InteractableObjects::ShelfStem("Shelf 1", {-5.5f, 0.3f, 1.5f});
    EXPECT_EQ(keys::product(stem).name, "Shelf 1(-5.50, 0.30, 1.50)product");
    EXPECT_EQ(keys::Count(stem).name, "Shelf 1(-5.50, 0.30, 1.50)Count");
}

TEST_F(InteractableObjectsTest, AStoredCountRestoresAtMostTheSlotsAndNothingWhenNegativeOrNotANumber) {
    struct Case {
        const char* name;
        std::function<void(const std::string& stem)> store;
        size_t expected;
    } cases[] = {
        {"nine", [](const std::string& s) { Settings::SetInt(s + "Count", 9); }, 9},
        {"three", [](const std::string& s) { Settings::SetInt(s + "Count", 3); }, 3},
        {"above the slots", [](const std::string& s) { Settings::SetInt(s + "Count", 40); }, 9},
        {"negative", [](const std::string& s) { Settings::SetInt(s + "Count", -4); }, 0},
        {"a text", [](const std::string& s) { Settings::SetString(s + "Count", "lots"); }, 0},
        {"a fraction", [](const std::string& s) { Settings::SetFloat(s + "Count", 2.5f); }, 0},
    };
    const std::string stem = "Shelf 1(-5.50, 0.30, 1.50)";
    for (auto& c : cases) {
        // Settings outlive the world, so each case writes both the product and the count again
        // over those of the case before.
        MakeWorld();
        Settings::SetString(stem + "product", "BBQ Pringles1");
        c.store(stem);
        LoadStore();
        // Guards the written-out stem: if the shelf stood elsewhere, nothing would be found under
        // this key and the cases expecting 0 would pass for the wrong reason.
        ASSERT_EQ(Rack().ShelfStem(), stem);
        EXPECT_EQ(Rack().productPlacedShelf.size(), c.expected) << c.name;
    }
}

TEST_F(InteractableObjectsTest, DuringTheFirstTutorialShelvesStartEmptyWhateverIsStored) {
    Settings::SetString("Shelf 1(-5.50, 0.30, 1.50)product", "BBQ Pringles1");
    Settings::SetInt("Shelf 1(-5.50, 0.30, 1.50)Count", 9);
    StartStore(0);
    Run(2.0f);
    gm = GameManager::instance.get();
    ASSERT_TRUE(gm && gm->isTutorial);
    EXPECT_TRUE(Rack().productPlacedShelf.empty());
}

TEST_F(InteractableObjectsTest, ABoxLabelNamesItsProductAsThePlayerReadsIt) {
    LoadStore();
    InteractableObjects& box = NewBox("BBQ Pringles1", 6);
    EXPECT_EQ(box._mainProduct.name(), "BBQ Pringles1") << "the box's product keeps its key";
    // The label canvas (child 2): picture, name and count.
    Transform* label = box.transform().GetChild(2);
    ASSERT_NE(label, nullptr);
    std::vector<std::string> texts;
    for (Text* t : label->gameObject().GetComponentsInChildren<Text>()) texts.push_back(t->text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "BBQ Chips"), texts.end()) << testing::PrintToString(texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "6"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "BBQ Pringles1"), texts.end());
}

TEST_F(InteractableObjectsTest, ProductsTakeTheirSizesInBoxesRacksAndFridges) {
    LoadStore();
    InteractableObjects& box = NewBox("BBQ Pringles1");
    ASSERT_EQ(box.productPlacedBox.size(), 9u);
    // A rack product is divided by 1.15 in a box, about 0.87 of its size.
    EXPECT_NEAR(box.productPlacedBox[0]->transform().localScale().x, 1.0f / 1.15f, kEps) << "a rack product in a box";
    InteractableObjects& milk = NewBox("Morning Milk");
    EXPECT_NEAR(milk.productPlacedBox[0]->transform().localScale().x, 0.4f, kEps) << "a fridge product in a box";

    // The box's own scale is kept so that both the shrinking by 1.2 and the return after the throw
    // are measured against it.
    const Vector3 before = milk.transform().localScale();
    Carry(milk);
    EXPECT_NEAR(milk.transform().localScale().x, before.x / 1.2f, kEps) << "a carried box is shrunk";
    AimAt(Fridge());
    hands->PlaceProducts();
    Run(2.5f);
    ASSERT_EQ(Fridge().productPlacedShelf.size(), 1u);
    EXPECT_NEAR(Fridge().productPlacedShelf[0]->transform().localScale().x, 0.4f, kEps) << "placed in a fridge";
    // Placing one product writes the count and the product name at once, and the restart below
    // depends on both.
    EXPECT_EQ(Stored(Fridge(), true), "1");
    EXPECT_EQ(Stored(Fridge(), false), "Morning Milk");
    hands->ThrowPickedObject();
    Run(0.5f);
    EXPECT_NEAR(milk.transform().localScale().x, before.x, kEps) << "thrown, it is its own size again";

    // A restart restores the fridge product a little larger than the hands placed it.
    MakeWorld();
    // The stored "1" and "Morning Milk" bring the product back. LoadStore also fetches gm, ui and
    // hands again, since the old ones belong to the world before; the box references above must
    // not be used from here on.
    LoadStore();
    ASSERT_EQ(Fridge().productPlacedShelf.size(), 1u);
    EXPECT_NEAR(Fridge().productPlacedShelf[0]->transform().localScale().x, 0.5f, kEps);
}

TEST_F(InteractableObjectsTest, ARackProductOfferedToAFridgeIsRefusedWithTheFridgeNotice) {
    LoadStore();
    InteractableObjects& box = NewBox("BBQ Pringles1");
    Carry(box);
    AimAt(Fridge());
    // Starting hidden proves that the refusal itself raises the notice.
    ASSERT_FALSE(ui->fridgePanel->activeSelf());
    hands->PlaceProducts();
    EXPECT_TRUE(ui->fridgePanel->activeSelf());
    EXPECT_FALSE(ui->rackPanel->activeSelf());
    EXPECT_TRUE(Fridge().productPlacedShelf.empty());
    EXPECT_EQ(box.productPlacedBox.size(), 9u);
    Run(3.0f);
    EXPECT_FALSE(ui->fridgePanel->activeSelf()) << "the notice withdraws itself";
}

TEST_F(InteractableObjectsTest, AShelfTakesOneKindOnlyAndAFullBoxTakesNothingBack) {
    Settings::SetString("Shelf 1(-5.50, 0.30, 1.50)product", "BBQ Pringles1");
    // Five of nine slots are taken, so the refusals below are not caused by a full shelf.
    Settings::SetInt("Shelf 1(-5.50, 0.30, 1.50)Count", 5);
    LoadStore();
    InteractableObjects& cereal = NewBox("Sunny Crunch Cereal");
    Carry(cereal);
    AimAt(Rack());
    hands->PlaceProducts();
    EXPECT_EQ(Rack().productPlacedShelf.size(), 5u) << "another kind is refused";
    EXPECT_EQ(cereal.productPlacedBox.size(), 9u);
    hands->TakeBackPlacedProducts();
    EXPECT_EQ(Rack().productPlacedShelf.size(), 5u) << "nor is it taken into a box of another kind";
    // Empties the hands before the next box is picked up.
    hands->ThrowPickedObject();
    Run(0.5f);

    InteractableObjects& full = NewBox("BBQ Pringles1");
    Carry(full);
    AimAt(Rack());
    hands->TakeBackPlacedProducts();
    EXPECT_EQ(Rack().productPlacedShelf.size(), 5u) << "a full box takes nothing back";
    EXPECT_EQ(full.productPlacedBox.size(), 9u);
    // Two placements take the shelf from 5 to 7 and the box from 9 to 7; the take-back then leaves
    // 6 and 8, still 14 in all. The three calls follow each other with no frame between them.
    hands->PlaceProducts();
    hands->PlaceProducts();
    hands->TakeBackPlacedProducts();
    Run(1.0f);
    EXPECT_EQ(Rack().productPlacedShelf.size(), 6u);
    EXPECT_EQ(full.productPlacedBox.size(), 8u);
    EXPECT_EQ(Stored(Rack(), true), "6") << "the shelf stores what it keeps after a take-back";
}

TEST_F(InteractableObjectsTest, LookingAtAnObjectWithoutAnInteractableAndPressingInteractDoesNothing) {
    LoadStore();
    Camera* cam = hands->cam.get();
    ASSERT_NE(cam, nullptr);
    GameObject& stray = GameObject::Create("Stray");
    // The layer and the collider make the object something the hands can target, though it carries
    // no InteractableObjects.
    stray.layer = layers::kInteractable;
    stray.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    stray.transform().SetPosition(cam->transform().position() + cam->transform().forward() * 1.0f);
    Run(0.5f);
    // Both targets must hold the stray object, or the three calls below would have nothing under
    // the view to stumble on.
    EXPECT_EQ(hands->newtarget.get(), &stray);
    EXPECT_EQ(hands->oldtarget.get(), &stray);
    hands->IntercatWithObject();
    hands->TakeBackPlacedProducts();
    hands->PlaceProducts();
    Run(0.5f);
    EXPECT_FALSE(hands->pickedObject);
    EXPECT_FALSE(ui->_interractButton->activeSelf());
}

}  // namespace
