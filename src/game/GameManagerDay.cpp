// The day clock, the sky over the day, nightfall and the day's end.

#include "game/GameManager.h"
#include "platform/json.h"

// The clock comes with the day cycle; until then it stands still.
void GameManager::CloclCycle() {}
void GameManager::SkyBoxCycle() {}
void GameManager::DayComplete() {}
void GameManager::DayEndContinue() {}
void GameManager::RateUs() {}
void GameManager::DescribeDay(nlohmann::ordered_json&) const {}
