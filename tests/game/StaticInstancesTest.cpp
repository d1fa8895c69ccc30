// The controllers' static instances are weak handles: once the world that made them is gone they
// read empty, so the next world (a restart, the next test) finds none of the old ones.

#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "game/PauseMenu.h"
#include "game/UIManager.h"
#include "player/PlayerInteract.h"
#include "store/StoreHandling.h"
#include "support/TestStore.h"
#include "world/TrashBin.h"

namespace {

class StaticInstancesTest : public testing_support::StoreTest {};

TEST_F(StaticInstancesTest, TheStoresControllersReadEmptyOnceTheirWorldIsGone) {
    LoadStore();
    const struct {
        const char* name;
        bool (*set)();
    } controllers[] = {
        {"GameManager", [] { return static_cast<bool>(GameManager::instance); }},
        {"UIManager", [] { return static_cast<bool>(UIManager::instance); }},
        {"PlayerInteract", [] { return static_cast<bool>(PlayerInteract::instance); }},
        {"StoreHandling", [] { return static_cast<bool>(StoreHandling::instance); }},
        {"TrashBin", [] { return static_cast<bool>(TrashBin::instance); }},
        {"PauseMenu", [] { return static_cast<bool>(PauseMenu::instance); }},
    };
    for (const auto& c : controllers) EXPECT_TRUE(c.set()) << c.name << " in the store";
    world.reset();
    for (const auto& c : controllers) EXPECT_FALSE(c.set()) << c.name << " after its world";
}

}  // namespace
