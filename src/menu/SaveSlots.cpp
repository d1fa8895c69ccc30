/*
 * Condenses what Slots::Look finds in a slot into a SlotSummary, from which the menu's labels and
 * the state dump are made. Summarise handles one slot, ListSlots runs it over all of them, and
 * both searches and DescribeSlots go through ListSlots. No result is kept, so each call looks at
 * the slots afresh.
 */
#include "menu/SaveSlots.h"

#include <algorithm>

#include "game/Format.h"
#include "game/StoredKeys.h"
#include "platform/slots.h"

using namespace engine;

namespace menu {

namespace {

using Entry = Settings::SettingEntry;

// The pointer leads into the vector given, so it holds only while that vector lives unchanged;
// null means the key is absent.
const Entry* Find(const std::vector<Entry>& settings, const char* key) {
    auto it = std::find_if(settings.begin(), settings.end(), [key](const Entry& e) { return e.key == key; });
    return it == settings.end() ? nullptr : &*it;
}

// A value of the kind the game keeps the key in; another kind reads as the default, as in play.
int IntOf(const std::vector<Entry>& settings, const keys::Key<int>& key) {
    const Entry* e = Find(settings, key.name);
    return e && e->kind == Entry::Kind::Int ? e->i : key.def;
}

float FloatOf(const std::vector<Entry>& settings, const keys::Key<float>& key) {
    const Entry* e = Find(settings, key.name);
    return e && e->kind == Entry::Kind::Float ? e->f : key.def;
}

}  // namespace

SlotSummary Summarise(int slot) {
    SlotSummary s;
    s.slot = slot;
    Slots::Contents c = Slots::Look(slot);
    // Settled first: a damaged slot keeps the default day, cash and level and is not mistaken for
    // an empty one.
    if (c.damaged) {
        s.state = SlotSummary::State::Damaged;
        s.problem = c.problem;
        return s;
    }
    // The presence of one key is enough, whatever its value: a stored cash of 0 still marks the
    // slot as played.
    const bool played = !c.saveFiles.empty() || Find(c.settings, keys::PREF_MONEY_COUNT.name) ||
                        Find(c.settings, keys::daycounter.name) || Find(c.settings, keys::_level.name) ||
                        Find(c.settings, keys::tutsDone.name);
    if (!played) return s;
    s.state = SlotSummary::State::Store;
    s.day = IntOf(c.settings, keys::daycounter);
    s.cash = FloatOf(c.settings, keys::PREF_MONEY_COUNT);
    s.level = IntOf(c.settings, keys::_level) + 1;
    return s;
}

std::vector<SlotSummary> ListSlots() {
    std::vector<SlotSummary> out;
    if (!Slots::Available()) return out;
    for (int slot = 1; slot <= Slots::kCount; ++slot) out.push_back(Summarise(slot));
    return out;
}

// Damaged slots are passed over: with a store, a damaged slot and an empty one, the answer is 3.
// Slots count from 1, so 0 is free to mean none, which is also the answer in a run without slots.
int FirstEmptySlot() {
    for (const SlotSummary& s : ListSlots())
        if (s.state == SlotSummary::State::Empty) return s.slot;
    return 0;
}

// A damaged slot does not count, even if it once held a store.
bool AnotherSlotHoldsAStore() {
    for (const SlotSummary& s : ListSlots())
        if (s.slot != Slots::Current() && s.state == SlotSummary::State::Store) return true;
    return false;
}

std::string SlotLine(const SlotSummary& s) {
    const std::string n = std::to_string(s.slot);
    switch (s.state) {
        case SlotSummary::State::Empty:
            return "Slot " + n + "\nempty";
        case SlotSummary::State::Damaged:
            return "Store " + n + "\ndamaged";
        case SlotSummary::State::Store:
            break;
    }
    return "Store " + n + "\nday " + std::to_string(s.day) + " - " + FormatMoney(s.cash) + " - level " +
           std::to_string(s.level);
}

const char* StateName(SlotSummary::State state) {
    switch (state) {
        case SlotSummary::State::Empty:
            return "empty";
        case SlotSummary::State::Store:
            return "store";
        case SlotSummary::State::Damaged:
            return "damaged";
    }
    // Reached only by a value outside the enum.
    return "empty";
}

Json::Value DescribeSlots() {
    Json::Value out = Json::Value::object();
    out["current"] = Slots::Current();
    out["lastPlayed"] = Slots::LastPlayed();
    Json::Value list = Json::Value::array();
    for (const SlotSummary& s : ListSlots()) {
        Json::Value one = {{"slot", s.slot}, {"state", StateName(s.state)}};
        // The fields depend on the state, so a reader of the dump must look at "state" before
        // asking for "day" or "problem".
        if (s.state == SlotSummary::State::Store) {
            one["day"] = s.day;
            one["cash"] = s.cash;
            one["level"] = s.level;
        } else if (s.state == SlotSummary::State::Damaged) {
            one["problem"] = s.problem;
        }
        list.push_back(std::move(one));
    }
    out["list"] = std::move(list);
    return out;
}

}  // namespace menu
