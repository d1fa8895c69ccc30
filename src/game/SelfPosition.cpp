#include "game/SelfPosition.h"

#include "platform/files.h"
#include "platform/json.h"
#include "world/InteractableObjects.h"
#include "world/ShelfManager.h"

using namespace engine;

void SelfPosition::OnEnable() {
    filePath = Files::PersistentDataPath() + "/" + kFileName;
    SetPositioning();
}

void SelfPosition::SetPositioning() {
    SelfData data = LoadGameData();
    if (data.instantiatedObject) {
        transform().SetPosition(data.instantiatedObject->position);
        transform().SetRotation(data.instantiatedObject->rotation);
    }
}

SelfData SelfPosition::LoadGameData() {
    SelfData data;
    Json::LoadFile(filePath, data);
    return data;
}

void SelfPosition::SaveInstantiatedObject() {
    SelfData data;
    data.instantiatedObject = InstantiatedSelfData{transform().position(), transform().rotation()};
    SaveGameData(data);
    if (auto* manager = GetComponent<ShelfManager>())
        for (auto& level : manager->shelfList)
            if (level) level->SaveProducts();
}

void SelfPosition::SaveGameData(const SelfData& gameData) {
    Json::SaveFile(filePath, gameData);
}
