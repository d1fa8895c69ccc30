// The store expansion: its barricades stand until the expansion service is owned and the level
// reached; then they go, and the navigation mesh is rebuilt so that customers walk into the extra
// floor as the player does.

#include "game/GameManager.h"
#include "game/StoredKeys.h"
#include "platform/navigation.h"

using namespace engine;

namespace {
// The expansion opens from this stored level on (the HUD shows one more).
constexpr int kExpansionLevel = 20;
constexpr int kExpansionService = 2;
}  // namespace

void GameManager::DisableBarricade() {
    if (keys::Get(keys::_level) < kExpansionLevel || keys::Get(keys::_service(kExpansionService)) != 1) return;
    bool opened = false;
    for (auto& b : thingsToDisable)
        if (b && b->activeSelf()) {
            b->SetActive(false);
            opened = true;
        }
    // Only when something went: a level-up of an opened store rebuilds nothing.
    if (opened) NavMesh::Rebuild();
}
