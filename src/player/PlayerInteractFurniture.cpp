// The hands' part in moving furniture: the furniture button starts a move of the piece in view.
// The move itself belongs to the piece (src/world/InteractableObjectsFurniture.cpp).

#include "player/HandsShared.h"
#include "player/PlayerInteract.h"
#include "world/InteractableObjects.h"

using namespace engine;

namespace {
constexpr float kNoticeShown = 2.0f;
}

void PlayerInteract::InteractFurniture() {
    auto* io = Target();
    if (!io || pickedObject || deskOccupied) return;
    if (io->type != enums::Type::Furniture && io->type != enums::Type::Shelf) return;
    if (io->isAdFurniture || !io->furnitureShelf) return;
    // One piece at a time, and a piece only once it has settled.
    if (InteractableObjects::movingPiece) return;
    // A fitting of the store that keeps no pose of its own would be back at its old place after
    // a restart, with its products stored at the new one: it stays where it is.
    if (io->isBuiltIn && !io->selfpos) {
        if (auto* ui = hands::Hud()) ui->ShowNotice("this one stays where it is", kNoticeShown);
        return;
    }
    io->carried = true;
}
