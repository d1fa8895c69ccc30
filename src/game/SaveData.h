#pragma once
// The records of the store's save files, written whole as JSON with members in this order.

#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/math.h"

// "playerFile.json": the clock. The position is written but never read back.
struct PlayerData {
    engine::Vector3 position;
    float hours = 0;
    float minutes = 0;
    int days = 0;
};
STORE_JSON_RECORD(PlayerData, position, hours, minutes, days)

// One saved box (prefabName = the product it holds) or furniture piece (quantity 0). `id` tells
// the record apart from every other one in the file: a box carries its record's id, so that it
// changes or removes its own record and never that of another box of its product. Records of
// older games have none (0) and are given one when the file is read.
struct InstantiatedObjectData {
    std::string prefabName;
    engine::Vector3 position;
    engine::Quaternion rotation;
    int quantity = 0;
    int id = 0;
};
STORE_JSON_RECORD(InstantiatedObjectData, prefabName, position, rotation, quantity, id)

// "gamedata.json": every delivered box and bought furniture piece, in the order saved.
struct GameData {
    std::vector<InstantiatedObjectData> instantiatedObjects;
};
STORE_JSON_RECORD(GameData, instantiatedObjects)

struct InstantiatedSelfData {
    engine::Vector3 position;
    engine::Quaternion rotation;
};
STORE_JSON_RECORD(InstantiatedSelfData, position, rotation)

// One built-in piece's pose, under the piece's name in the store.
struct InstantiatedPieceData {
    std::string name;
    engine::Vector3 position;
    engine::Quaternion rotation;
};
STORE_JSON_RECORD(InstantiatedPieceData, name, position, rotation)

// "selfdata.json": the poses of the built-in furniture pieces, each absent until the piece is
// first moved. `instantiatedObject` is the one pose a file held before every piece had its own
// record: it belongs to the piece that kept it then (the store's first rack), which still
// writes it, so that such a file and this one read alike.
struct SelfData {
    std::optional<InstantiatedSelfData> instantiatedObject;
    std::optional<std::vector<InstantiatedPieceData>> pieces;
};
STORE_JSON_RECORD(SelfData, instantiatedObject, pieces)
