#pragma once
// Keeps the pose of a built-in furniture piece (one that is part of the scene) in
// "selfdata.json". There is one such file for the whole game.

#include <string>

#include "game/SaveData.h"
#include "platform/object.h"

class SelfPosition : public engine::Component {
public:
    std::string filePath;

    void OnEnable() override;

    void SetPositioning();
    SelfData LoadGameData();
    // Saves the piece's pose, then the contents of its shelves under their new positions.
    void SaveInstantiatedObject();
    void SaveGameData(const SelfData& gameData);

    static constexpr const char* kFileName = "selfdata.json";
};
