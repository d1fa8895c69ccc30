// The delivery queue's hand-over from the ordering computer. Until the deliveries are built,
// an order is only recorded: the queues hold what was paid for and the wait list one entry per
// item.

#include "game/GameManager.h"

void GameManager::GenerateBuyingProductQuiry(const engine::Prefab& /*product*/, int /*energy*/) {
    timeList.push_back(timeWaitingDelivery);
    ++waitingProducts;
}

void GameManager::SaveBoxBeforeComing(const engine::Prefab& /*product*/) {}

void GameManager::SaveFurnitureBeforeComing(const engine::Prefab& /*product*/) {}

void GameManager::CallingHelper() {}
