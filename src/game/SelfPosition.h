#pragma once
// Keeps the pose of a built-in furniture piece (one that is part of the scene) in
// "selfdata.json", which holds a record for every built-in piece that has been moved, each under
// the piece's name in the store.

#include <string>

#include "game/SaveData.h"
#include "platform/object.h"

class SelfPosition : public engine::Component {
public:
    std::string filePath;
    // The piece's name in the store, which keys its record; a piece without one keeps the file's
    // single record.
    std::string pieceName;
    // The piece whose pose the file's single record holds (a file written before every piece had
    // its own record): it reads that record while it has none of its own, and keeps it up to date.
    bool keepsFirstRecord = false;

    void OnEnable() override;

    void SetPositioning();
    SelfData LoadGameData();
    // Saves the piece's pose beside the other pieces' records, then the contents of its shelves
    // under their new positions.
    void SaveInstantiatedObject();
    void SaveGameData(const SelfData& gameData);

    static constexpr const char* kFileName = "selfdata.json";

private:
    bool KeepsSingleRecord() const { return pieceName.empty() || keepsFirstRecord; }
};
