// The day-end button and the day's summary panel.

#include "game/UIManager.h"

// The day end comes with the day cycle.
void UIManager::ActiveDayEndButton() {}
void UIManager::DeactivateDayEndButton() {}
void UIManager::EnableDaycomplete() {}
