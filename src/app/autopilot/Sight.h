#pragma once
// What the bot reads of the game, as a player reads it off the store and the screen: the hands,
// the shelves and the boxes, the counter's queue, the computer. Nothing here writes the game's
// state or settings.

#include <string>
#include <vector>

#include "game/Enums.h"
#include "platform/math.h"
#include "platform/object.h"

class GameManager;
class InteractableObjects;
class PlayerInteract;

namespace app::autopilot {

// The units of one box.
inline constexpr int kBoxUnits = 9;
// A licence, a service or a cashier's fee is paid only when this much cash is left over for stock.
inline constexpr float kStockReserve = 60.0f;
// What a cashier candidate asks for a day, before its hiring panel tells.
inline constexpr float kCashierFee = 400.0f;
// Customers queued at the counter that call the bot from stocking the shelves.
inline constexpr int kServeAt = 3;
// Of a day's takings, about this share is the trade's profit (what the goods did not cost), and
// this share (what its goods cost) is kept in cash for the next boxes.
inline constexpr float kTradeShare = 0.4f;
inline constexpr float kStockShare = 0.6f;
// Boxes of each product on the shelves kept in the store beyond what fills its shelves: by day,
// and from the evening on, for the next morning's rush.
inline constexpr int kReserveBoxes = 2;
inline constexpr int kNightReserveBoxes = 3;
inline constexpr float kEvening = 18;
int ReserveBoxes();

GameManager* Gm();
PlayerInteract* Body();
InteractableObjects* Io(engine::GameObject* go);
// The box in the player's hands, or null.
InteractableObjects* Carried();
int Count(const std::vector<engine::Ref<engine::GameObject>>& list);
engine::GameObject* First(const std::vector<engine::Ref<engine::GameObject>>& list);
bool ColliderOn(const engine::GameObject& go);
engine::Vector3 PlayerAt();
bool Docked();
float Cash();
// The active interactables of that kind.
std::vector<InteractableObjects*> OfKind(enums::Type kind);
// A product's kind by its name: whether it keeps in a fridge (asked of its template once).
bool FridgeProduct(const std::string& name, const engine::Prefab& prefab);
bool FridgeProduct(engine::GameObject& product);
int FreeSlots(const InteractableObjects& shelf);
// The shelf level that takes this product next: of those holding it already the one holding
// fewest (the first level of a unit, which customers go to first, runs empty first), nearest
// the player; else an empty one of the right kind (rack or fridge).
InteractableObjects* ShelfFor(engine::GameObject& product);
// The free slots on the shelves that hold this product, and the empty levels of its kind.
int RoomFor(const std::string& name);
int EmptyLevels(bool fridge);
// The units of the product in boxes lying in the store or in the hands, and the boxes of it on
// their way (the waiting deliveries).
int UnitsInBoxes(const std::string& name);
int BoxesComing(const std::string& name);
int BoxesComing();
// The store expansion bought and its barricades gone.
bool ExpansionOpen();
engine::GameObject* DescendantNamed(engine::GameObject& root, const std::string& name);
// The boxes the shelves are short of: for each product on them, what fills its shelves and keeps
// a box in reserve, less its boxes in the store and on their way; and one for each empty level.
int BoxesShort();
// Night has fallen: the clock stands and no customers come.
bool Night();
// The share of the shelves that hold nothing.
float EmptyShelfShare();
bool StoreHasProducts();
// A box lying in the store (or outside it) that is worth carrying: one whose products have room
// enough on the shelves to be worth the trip, or (with `empties`) an empty one for the bin; the free boxes of ads only with `adBoxes`.
InteractableObjects* BoxToFetch(bool adBoxes, bool empties = true);
InteractableObjects* Counter();
// The customers queued at the counter.
int Queued();
// A product laid out on the counter for scanning.
engine::GameObject* ProductOnCounter();
// The computer takes the player's clicks (the tutorial keeps it locked until its step).
bool ComputerUnlocked();

}  // namespace app::autopilot
