// The autopilot's rules: what it does next is the first rule whose condition holds, in an order
// a player would follow, and in the authored store the rules pick the job the store calls for.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/autopilot/Autopilot.h"
#include "game/GameManager.h"
#include "platform/object.h"
#include "player/PlayerInteract.h"
#include "support/TestStore.h"
#include "world/InteractableObjects.h"

namespace {

using app::autopilot::Autopilot;

std::vector<std::string> Jobs() {
    std::vector<std::string> jobs;
    for (const Autopilot::Rule& rule : Autopilot::Rules()) jobs.push_back(rule.job);
    return jobs;
}

size_t FirstOf(const std::vector<std::string>& jobs, const std::string& job) {
    return static_cast<size_t>(std::find(jobs.begin(), jobs.end(), job) - jobs.begin());
}

TEST(AutopilotRulesTest, TheRulesPutWhatCannotWaitFirstAndWaitingLast) {
    const std::vector<std::string> jobs = Jobs();
    ASSERT_FALSE(jobs.empty());
    for (const Autopilot::Rule& rule : Autopilot::Rules()) {
        EXPECT_TRUE(rule.when) << rule.job;
        EXPECT_TRUE(rule.what) << rule.job;
    }
    EXPECT_EQ(jobs.front(), "serve at the counter") << "a docked player serves before anything else";
    EXPECT_EQ(jobs.back(), "wait");
    struct Before {
        const char* first;
        const char* then;
        const char* why;
    };
    const Before order[] = {
        {"look around", "stock the shelves", "the tutorial's hints are followed as they come"},
        {"put the rack down", "stock the shelves", "a rack in the hands is put down first"},
        {"stock the shelves", "go to the counter", "a box in the hands is emptied before serving"},
        {"throw the box away", "go to the counter", "an empty box is not carried to the counter"},
        {"go to the counter", "hire a cashier", "queued customers come first"},
        {"go to the counter", "fetch a box", "queued customers come first"},
        {"open the store", "fetch a box", "a stocked store is opened before more is carried in"},
        {"fetch the free box", "order on the computer", "what lies about is carried in before more is ordered"},
        {"fetch a box", "order on the computer", "what lies about is carried in before more is ordered"},
    };
    for (const Before& b : order) {
        ASSERT_LT(FirstOf(jobs, b.first), jobs.size()) << b.first;
        ASSERT_LT(FirstOf(jobs, b.then), jobs.size()) << b.then;
        EXPECT_LT(FirstOf(jobs, b.first), FirstOf(jobs, b.then)) << b.why;
    }
    // The last rule always holds, so the bot always has something to do.
    EXPECT_TRUE(Autopilot::Rules().back().when(Autopilot()));
}

constexpr const char* kProduct = "BBQ Pringles1";

class AutopilotRulesStoreTest : public testing_support::StoreTest {
protected:
    engine::GameObject* LooseBox() const {
        for (auto* io : engine::FindObjectsOfType<InteractableObjects>())
            if (io->type == enums::Type::box && !io->isAdBox && !io->carried) return &io->gameObject();
        return nullptr;
    }
    InteractableObjects* EmptyRackLevel() const {
        for (auto* io : engine::FindObjectsOfType<InteractableObjects>())
            if (io->type == enums::Type::Shelf && io->gameObject().name == "Shelf 1" && !io->isFridge &&
                io->productPlacedShelf.empty())
                return io;
        return nullptr;
    }
};

// A morning's work in the order the rules give it: the order, the delivered box fetched, its
// products shelved, the empty box thrown away, and the store opened once there is stock.
TEST_F(AutopilotRulesStoreTest, TheRulesPickTheJobTheStoreCallsFor) {
    Autopilot pilot;
    EXPECT_EQ(pilot.NextJob(), "") << "no store yet";
    LoadStore();
    Run(1.0f);
    GameManager* gm = GameManager::instance.get();
    PlayerInteract* hands = PlayerInteract::instance.get();
    ASSERT_TRUE(gm && hands);
    EXPECT_EQ(pilot.NextJob(), "order on the computer") << "a morning with nothing to sell and nothing delivered";

    gm->GenerateBoxProduct(engine::Templates::Find(kProduct));
    Run(2.0f);
    engine::GameObject* box = LooseBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(pilot.NextJob(), "fetch a box") << "the delivered box is carried in before more is ordered";

    hands->newtarget = box;
    hands->PickUpObject();
    ASSERT_EQ(hands->pickedObject.get(), box);
    EXPECT_EQ(pilot.NextJob(), "stock the shelves");

    InteractableObjects* shelf = EmptyRackLevel();
    ASSERT_NE(shelf, nullptr);
    hands->newtarget = &shelf->gameObject();
    hands->OpenBox();
    for (int i = 0; i < 9; ++i) hands->PlaceProducts();
    Run(1.0f);
    ASSERT_TRUE(hands->pickedObject);
    EXPECT_EQ(pilot.NextJob(), "throw the box away") << "the box in the hands is empty";

    hands->ThrowPickedObject();
    Run(2.0f);
    ASSERT_FALSE(hands->pickedObject);
    EXPECT_EQ(gm->storeState, enums::StoreState::closed);
    EXPECT_EQ(pilot.NextJob(), "open the store")
        << "stock on the shelves: the store is opened before the empty box is fetched";
}

}  // namespace
