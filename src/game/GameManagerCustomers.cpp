// The customer pool and its spawn passes, and sending customers home when the store closes.

#include "game/GameManager.h"

using namespace engine;

// Spawning comes with the customers; until then an open store simply waits for them.
void GameManager::CustomersPull() {}
void GameManager::CustomersPush(GameObject*) {}
Vector3 GameManager::KillNPC() {
    return {};
}
void GameManager::CallPull() {}
void GameManager::OnStoreClosed() {}
