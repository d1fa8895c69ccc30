// The saved boxes of "gamedata.json" in the authored store: each loose box has its own record,
// whatever other boxes of its product lie about; a box in hand stays saved with what it holds; a
// box that goes (used up, binned) takes its own record with it and no other; and --check sees a
// record without its box.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/Invariants.h"
#include "game/GameManager.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "player/PlayerInteract.h"
#include "support/TestStore.h"
#include "world/InteractableObjects.h"
#include "world/TrashBin.h"

using namespace engine;

namespace {

constexpr const char* kProduct = "BBQ Pringles1";

class BoxRecordsTest : public testing_support::StoreTest {
protected:
    // A returning player's store with these records in its "gamedata.json", as an earlier
    // game left them, past the rebuild.
    void Open(const std::vector<InstantiatedObjectData>& records) {
        GameData data;
        data.instantiatedObjects = records;
        Json::SaveFile(dir.file("gamedata.json"), data);
        Reopen(static_cast<float>(records.size()) + 2.0f);
    }
    // The store started again on what is saved, after `seconds`.
    void Reopen(float seconds) {
        MakeWorld();
        LoadStore();
        gm = GameManager::instance.get();
        hands = PlayerInteract::instance.get();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(hands, nullptr);
        Run(seconds);
    }
    static InstantiatedObjectData Record(Vector3 at, int quantity) {
        InstantiatedObjectData r;
        r.prefabName = kProduct;
        r.position = at;
        r.quantity = quantity;
        return r;
    }
    std::vector<InstantiatedObjectData> Records() { return gm->LoadGameData().instantiatedObjects; }

    // The boxes lying about or carried (the free offer aside).
    std::vector<InteractableObjects*> Boxes() const {
        std::vector<InteractableObjects*> out;
        for (auto* io : FindObjectsOfType<InteractableObjects>())
            if (io->type == enums::Type::box && !io->isAdBox && io->gameObject().name != "Tutorial Box")
                out.push_back(io);
        return out;
    }
    InteractableObjects* BoxNear(Vector3 at) const {
        for (auto* io : Boxes())
            if (std::hypot(io->transform().position().x - at.x, io->transform().position().z - at.z) < 0.3f) return io;
        return nullptr;
    }
    static int Count(const InteractableObjects& box) {
        int n = 0;
        for (auto& p : box.productPlacedBox) n += p ? 1 : 0;
        return n;
    }

    void Pick(InteractableObjects& box) {
        hands->newtarget = &box.gameObject();
        hands->PickUpObject();
        ASSERT_EQ(hands->pickedObject.get(), &box.gameObject());
    }
    // Puts `products` products of the carried box on the first rack's lowest level.
    void Place(int products) {
        InteractableObjects* shelf = nullptr;
        for (auto* io : FindObjectsOfType<InteractableObjects>())
            if (io->type == enums::Type::Shelf && io->gameObject().name == "Shelf 1" && !io->isFridge &&
                io->productPlacedShelf.empty())
                shelf = io;
        ASSERT_NE(shelf, nullptr);
        hands->newtarget = &shelf->gameObject();
        hands->OpenBox();
        for (int i = 0; i < products; ++i) hands->PlaceProducts();
        Run(1.0f);
    }
    void Throw() {
        hands->ThrowPickedObject();
        Run(2.0f);
        ASSERT_FALSE(hands->pickedObject);
    }
    // A loose box let fall onto the bin.
    void DropIntoBin(InteractableObjects& box) {
        ASSERT_NE(TrashBin::instance.get(), nullptr);
        box.transform().SetPosition(TrashBin::instance->transform().position() + Vector3{0, 1.5f, 0});
        if (auto* body = box.GetComponent<Rigidbody>()) body->SetVelocity(Vector3::zero());
        Ref<GameObject> gone(box.gameObject());
        ASSERT_TRUE(RunUntil([&] { return !gone; }, 4.0f)) << "the box falls into the bin";
        Run(0.5f);
    }
    // Beside the box drop point.
    static Vector3 Spot(float dx) { return Vector3{-3.5f + dx, 0.5f, -8.6f}; }

    GameManager* gm = nullptr;
    PlayerInteract* hands = nullptr;
};

// Two boxes of one product: whatever becomes of the first, the second keeps its own record.
TEST_F(BoxRecordsTest, EachOfTwoBoxesOfOneProductKeepsItsOwnRecord) {
    enum class Fate { ThrownBackHoldingSome, UsedUpAndThrown, Binned };
    const struct {
        const char* what;
        Fate fate;
        std::multiset<int> quantities;  // the records left
    } cases[] = {
        {"thrown back holding 6", Fate::ThrownBackHoldingSome, {6, 9}},
        {"used up on a shelf and thrown", Fate::UsedUpAndThrown, {9}},
        {"binned", Fate::Binned, {9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Records as an older game wrote them: the first box holds 9, the second, later one 9.
        Open({Record(Spot(1.5f), 9), Record(Spot(-1.5f), 9)});
        InteractableObjects* first = BoxNear(Spot(1.5f));
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(Boxes().size(), 2u);
        switch (c.fate) {
            case Fate::ThrownBackHoldingSome:
                Pick(*first);
                Place(3);
                Throw();
                break;
            case Fate::UsedUpAndThrown:
                Pick(*first);
                Place(9);
                Throw();
                break;
            case Fate::Binned:
                DropIntoBin(*first);
                break;
        }
        std::multiset<int> left;
        bool secondKept = false;
        for (auto& r : Records()) {
            left.insert(r.quantity);
            if (std::hypot(r.position.x - Spot(-1.5f).x, r.position.z - Spot(-1.5f).z) < 0.01f) secondKept = true;
        }
        EXPECT_EQ(left, c.quantities);
        EXPECT_TRUE(secondKept) << "the second box's record is where it lies";
    }
}

// A box picked up the moment it is delivered, before its products are in it, is still the box
// of its record.
TEST_F(BoxRecordsTest, ABoxPickedUpBeforeItIsFilledTakesItsRecordWithIt) {
    Open({});
    Prefab product = Templates::Find(kProduct);
    gm->SaveBoxBeforeComing(product);
    gm->GenerateBoxProduct(product);
    Frame();
    ASSERT_EQ(Boxes().size(), 1u);
    InteractableObjects& box = *Boxes()[0];
    ASSERT_EQ(Count(box), 0) << "not filled yet";
    Pick(box);
    Run(2.0f);
    ASSERT_EQ(Count(box), 9);
    Place(9);
    Throw();
    EXPECT_TRUE(Records().empty()) << "the box used up leaves no record behind";
}

// The game killed while a box is carried finds it again at the next start, holding what it held.
TEST_F(BoxRecordsTest, ACarriedBoxStaysSavedWithWhatItHoldsUntilItIsUsedUp) {
    Open({Record(Spot(1.5f), 9)});
    InteractableObjects* box = BoxNear(Spot(1.5f));
    ASSERT_NE(box, nullptr);
    Pick(*box);
    auto records = Records();
    ASSERT_EQ(records.size(), 1u) << "picked up, still saved";
    EXPECT_EQ(records[0].quantity, 9);
    EXPECT_NEAR(records[0].position.x, Spot(1.5f).x, 0.5f) << "where it was picked up";
    Place(4);
    records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].quantity, 5) << "the record holds what the box holds";

    // Killed now: the next start has the box, with its five products.
    Reopen(3.0f);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Count(*Boxes()[0]), 5);
    ASSERT_EQ(Records().size(), 1u);

    Pick(*Boxes()[0]);
    Place(5);
    EXPECT_TRUE(Records().empty()) << "a box used up in the hands has nothing left to save";
}

// The free box is no loose box of the store until it is taken; taken, it is saved, and the other
// box of its product keeps its record.
TEST_F(BoxRecordsTest, TheFreeBoxIsSavedOnceTakenAndNotBefore) {
    Open({Record(Spot(1.5f), 9)});
    gm->GenerateRandomBoxproductOnAd(Templates::Find(kProduct));
    Run(2.0f);
    ASSERT_TRUE(gm->adsBoxInstantiated);
    EXPECT_EQ(Records().size(), 1u) << "an offer is not saved";
    hands->newtarget = gm->adsBoxInstantiated;
    hands->PickupObjectAfterAd();
    ASSERT_TRUE(hands->pickedObject);
    auto records = Records();
    ASSERT_EQ(records.size(), 2u) << "the other box's record stays, the free box's is added";
    EXPECT_NEAR(records[0].position.x, Spot(1.5f).x, 0.01f);
    EXPECT_EQ(records[1].quantity, 9);
}

// A box rebuilt over the bin (the game killed while it flew there) falls in before its products
// are in it; its record goes with it, so the next start does not make it again.
TEST_F(BoxRecordsTest, ABoxRebuiltOverTheBinGoesWithItsRecord) {
    LoadStore();
    ASSERT_NE(TrashBin::instance.get(), nullptr);
    const Vector3 overBin = TrashBin::instance->transform().position() + Vector3{0, 1.5f, 0};
    Open({Record(overBin, 9)});
    Run(1.0f);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Records().empty());
}

// Records written by an older game get an identity of their own when read, and keep it.
TEST_F(BoxRecordsTest, RecordsFromAnOlderGameGetAnIdentityAndKeepIt) {
    Open({Record(Spot(1.5f), 9), Record(Spot(-1.5f), 4)});
    auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].id, 0);
    EXPECT_NE(records[1].id, 0);
    EXPECT_NE(records[0].id, records[1].id);
    Reopen(4.0f);
    auto again = Records();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].id, records[0].id);
    EXPECT_EQ(again[1].id, records[1].id);
    EXPECT_EQ(Boxes().size(), 2u);
}

// --check: the box records are the loose boxes and the boxes on their way, no more, no fewer.
TEST_F(BoxRecordsTest, ARecordWithoutItsBoxBreaksTheBoxesInvariant) {
    Open({Record(Spot(1.5f), 9)});
    app::Invariants checks;
    uint64_t frame = 0;
    for (int i = 0; i < 10; ++i) {
        Frame();
        ASSERT_TRUE(checks.Check(++frame)) << checks.Message();
    }
    Prefab product = Templates::Find(kProduct);
    gm->SaveBoxBeforeComing(product);
    gm->productsRef.push_back(product);
    Frame();
    ASSERT_TRUE(checks.Check(++frame)) << "a box on its way has its record: " << checks.Message();

    // A box destroyed behind the game's back leaves its record.
    InteractableObjects* box = BoxNear(Spot(1.5f));
    ASSERT_NE(box, nullptr);
    Destroy(&box->gameObject());
    Frame();
    EXPECT_FALSE(checks.Check(++frame));
    ASSERT_TRUE(checks.broken());
    EXPECT_EQ(checks.broken()->invariant, "boxes");
    EXPECT_NE(checks.broken()->what.find(kProduct), std::string::npos) << checks.Message();
}

}  // namespace
