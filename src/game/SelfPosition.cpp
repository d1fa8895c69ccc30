#include "game/SelfPosition.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "world/InteractableObjects.h"
#include "world/ShelfManager.h"

using namespace engine;

void SelfPosition::OnEnable() {
    // SetPositioning loads through this path, so it has to be built first.
    filePath = Files::PersistentDataPath() + "/" + kFileName;
    SetPositioning();
}

void SelfPosition::SetPositioning() {
    SelfData data = LoadGameData();
    std::optional<InstantiatedSelfData> saved;
    if (!pieceName.empty() && data.pieces)
        for (const InstantiatedPieceData& piece : *data.pieces)
            if (piece.name == pieceName) {
                saved = InstantiatedSelfData{piece.position, piece.rotation};
                break;
            }
    if (!saved && KeepsSingleRecord()) saved = data.instantiatedObject;
    if (!saved) return;
    const Vector3 p = saved->position;
    const Quaternion q = saved->rotation;
    // A pose that is not one (not a number, outside the world, no rotation) is not used: the
    // piece stays where the scene has it.
    const bool placeable = InWorld(p);
    const double n = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
    if (!placeable || !std::isfinite(n) || n < 1e-6) {
        Debug::LogWarning(std::string(kFileName) + ": the saved pose of " + gameObject().name + " is not used: " +
                          (placeable ? "its rotation is not a rotation" : "its position is not in the world"));
        return;
    }
    transform().SetPosition(p);
    transform().SetRotation(Quaternion(float(q.x / n), float(q.y / n), float(q.z / n), float(q.w / n)));
}

SelfData SelfPosition::LoadGameData() {
    SelfData data;
    Json::LoadFile(filePath, data);
    return data;
}

void SelfPosition::SaveInstantiatedObject() {
    // The other pieces' records stay as they are.
    SelfData data = LoadGameData();
    const Vector3 p = transform().position();
    const Quaternion q = transform().rotation();
    if (!pieceName.empty()) {
        if (!data.pieces) data.pieces.emplace();
        auto& pieces = *data.pieces;
        auto it = std::find_if(pieces.begin(), pieces.end(),
                               [&](const InstantiatedPieceData& piece) { return piece.name == pieceName; });
        if (it == pieces.end()) it = pieces.insert(pieces.end(), InstantiatedPieceData{pieceName, {}, {}});
        it->position = p;
        it->rotation = q;
    }
    if (KeepsSingleRecord()) data.instantiatedObject = InstantiatedSelfData{p, q};
    SaveGameData(data);
    if (auto* manager = GetComponent<ShelfManager>())
        for (auto& level : manager->shelfList)
            if (level) level->SaveProducts();
}

void SelfPosition::SaveGameData(const SelfData& gameData) {
    Json::SaveFile(filePath, gameData);
}
