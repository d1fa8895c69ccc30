#pragma once
// What the main menu and the state dump say about the save slots: for each, whether it holds a
// store, and that store's day, cash and level as its stored settings have them.

#include <string>
#include <vector>

#include "platform/json.h"

namespace menu {

struct SlotSummary {
    enum class State { Empty, Store, Damaged };
    int slot = 0;
    State state = State::Empty;
    int day = 1;          // the day number the HUD shows
    float cash = 0.0f;    // the player's cash
    int level = 1;        // the level as the HUD shows it (the stored level + 1)
    std::string problem;  // why a damaged slot cannot be read
};

// One slot, read without changing anything in it. A slot holds a store once the game has been
// played there: it has save files, or its settings hold the player's cash, day, level or tutorial.
SlotSummary Summarise(int slot);
// Every slot, 1 ... engine::Slots::kCount; empty while the run has no slots.
std::vector<SlotSummary> ListSlots();
// The first slot without a store, 0 when all hold one.
int FirstEmptySlot();
// Whether a slot other than the open one holds a store.
bool AnotherSlotHoldsAStore();

// The menu's line for a slot: "Store 2 - day 3 - 250.00$ - level 2", "Slot 3 - empty",
// "Store 1 - damaged".
std::string SlotLine(const SlotSummary& s);
const char* StateName(SlotSummary::State state);

// The dump's "slots": the open slot, the one played last and every slot's summary.
engine::Json::Value DescribeSlots();

}  // namespace menu
