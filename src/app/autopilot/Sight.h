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
// The shelf level nearest the player that takes this product: one holding it already, else an
// empty one of the right kind (rack or fridge).
InteractableObjects* ShelfFor(engine::GameObject& product);
// The store expansion bought and its barricades gone.
bool ExpansionOpen();
engine::GameObject* DescendantNamed(engine::GameObject& root, const std::string& name);
// The share of the shelves that hold nothing.
float EmptyShelfShare();
bool StoreHasProducts();
// A box lying in the store (or outside it) that is worth carrying: one whose products have a shelf
// to go to, or (with `empties`) an empty one for the bin; the free boxes of ads only with `adBoxes`.
InteractableObjects* BoxToFetch(bool adBoxes, bool empties = true);
InteractableObjects* Counter();
// The customers queued at the counter.
int Queued();
// A product laid out on the counter for scanning.
engine::GameObject* ProductOnCounter();
// The computer takes the player's clicks (the tutorial keeps it locked until its step).
bool ComputerUnlocked();

}  // namespace app::autopilot
