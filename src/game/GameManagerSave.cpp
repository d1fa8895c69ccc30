// The game controller's save game: the player file, the list of loose boxes and furniture, the
// rebuild at start-up, and the name cleaning every saved name goes through.

#include <cmath>

#include "game/GameManager.h"
#include "game/StoredKeys.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/settings.h"
#include "world/InteractableObjects.h"
#include "world/ShelfManager.h"

using namespace engine;

namespace {
void RemoveAll(std::string& s, std::string_view what) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
}
void Trim(std::string& s) {
    const char* blanks = " \t\r\n\f\v";
    size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) {
        s.clear();
        return;
    }
    s = s.substr(first, s.find_last_not_of(blanks) - first + 1);
}
}  // namespace

std::string GameManager::DataFile(const char* name) const {
    return Files::PersistentDataPath() + "/" + name;
}

// ---- Names ----

std::string GameManager::CleanName(const std::string& name) {
    std::string s = name;
    RemoveAll(s, "(Clone)");
    Trim(s);
    RemoveAll(s, " Ad");
    Trim(s);
    return s;
}

void GameManager::CleanShelfName(GameObject* obj) {
    if (obj) obj->name = CleanName(obj->name);
}

void GameManager::AddtoShelves(GameObject* unit) {
    if (!unit) return;
    bool known = false;
    for (auto& s : shelfes)
        if (s.get() == unit) known = true;
    if (!known) {
        shelfes.emplace_back(unit);
        CleanShelfName(unit);
    }
    // Registering a unit twice subscribes its shelves twice, as the game always did.
    if (auto* manager = unit->GetComponent<ShelfManager>()) {
        for (auto& level : manager->shelfList) {
            if (!level) continue;
            Ref<InteractableObjects> shelf = level;
            UpdatePrice.AddListener([shelf] {
                if (shelf) shelf->UpdateProductPrice();
            });
        }
    }
}

// ---- The player file ----

void GameManager::SaveData() {
    PlayerData data;
    if (player) data.position = player->transform().position();
    data.hours = clockHours;
    data.minutes = clockTimer;
    data.days = dayCount;
    if (saveFilePath.empty()) saveFilePath = DataFile(kPlayerFile);
    Json::SaveFile(saveFilePath, data);
}

void GameManager::LoadPlayerPosition() {
    if (!keys::Has(keys::daycounter)) keys::Set(keys::daycounter, 1);
    PlayerData data;
    // A damaged file is kept aside by the loader and the day starts over like a new one.
    if (Json::LoadFile(saveFilePath, data) == Json::LoadResult::Loaded) {
        clockHours = data.hours;
        clockTimer = data.minutes;
    } else {
        clockHours = startingTime;
        SaveData();
    }
    if (dayCounter) dayCounter->text = std::to_string(keys::Get(keys::daycounter));
}

// ---- Loose boxes and furniture ----

GameData GameManager::LoadGameData() {
    GameData data;
    Json::LoadFile(DataFile(kGameDataFile), data);
    return data;
}

void GameManager::SaveGameData(const GameData& gameData) {
    Json::SaveFile(DataFile(kGameDataFile), gameData);
}

void GameManager::SaveInstantiatedObject(GameObject* /*obj*/, const std::string& prefName, int number,
                                         GameObject* box) {
    GameData data = LoadGameData();
    InstantiatedObjectData record;
    record.prefabName = CleanName(prefName);
    if (box) {
        record.position = box->transform().position();
        record.rotation = box->transform().rotation();
    }
    record.quantity = number;
    data.instantiatedObjects.push_back(std::move(record));
    SaveGameData(data);
}

Routine GameManager::DelayedSaving(Ref<GameObject> obj) {
    co_await Wait{1.0f};
    if (GameObject* o = obj.get()) SaveInstantiatedObject(o, o->name, 0, o);
}

void GameManager::RemoveSavedObject(GameObject* obj) {
    if (!obj) return;
    GameData data = LoadGameData();
    CleanShelfName(obj);
    auto& list = data.instantiatedObjects;
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i].prefabName == obj->name) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            SaveGameData(data);
            return;
        }
    }
}

bool GameManager::ComparePositions(Vector3 pos1, Vector3 pos2) {
    return std::floor(pos1.x) == std::floor(pos2.x);
}

void GameManager::RemoveSavedFurniture(GameObject* obj) {
    if (!obj) return;
    GameData data = LoadGameData();
    CleanShelfName(obj);
    Vector3 at = obj->transform().position();
    auto& list = data.instantiatedObjects;
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i].prefabName == obj->name && ComparePositions(at, list[i].position)) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            SaveGameData(data);
            return;
        }
    }
}

void GameManager::RemoveAllData() {
    GameData data = LoadGameData();
    data.instantiatedObjects.clear();
    SaveGameData(data);
}

void GameManager::ClearingData() {
    for (auto& unit : shelfes) {
        auto* manager = unit ? unit->GetComponent<ShelfManager>() : nullptr;
        if (!manager) continue;
        for (auto& level : manager->shelfList) {
            if (!level || level->productPlacedShelf.empty()) continue;
            for (auto& p : level->productPlacedShelf)
                if (p) p->SetActive(false);
            level->productPlacedShelf.clear();
            level->SaveProducts();
        }
    }
}

void GameManager::SaveProductsData() {
    SaveGameData(LoadGameData());
}

// ---- The rebuild at start-up ----

Routine GameManager::LoadInstantiatedObjects() {
    // Start-up decides between the tutorial and normal play after starting this routine.
    co_await NextFrame();
    if (isTutorial) co_return;
    GameData data = LoadGameData();
    for (const auto& record : data.instantiatedObjects) {
        Prefab prefab = Resources::Load("PrefabInstance/" + record.prefabName);
        if (!prefab) {
            Debug::Log(record.prefabName + " is unable to find");
            continue;
        }
        if (!Templates::HasComponent<ShelfManager>(prefab)) {
            // A product: the record is a box of it. The new box takes its quantity when it
            // starts, so the next box waits a second.
            GenerateBoxHelper(prefab, record.position);
            generateQuantity = record.quantity;
            co_await Wait{1.0f};
        } else {
            GenerateFurniture(prefab, record.position, record.rotation);
        }
    }
}

void GameManager::GenerateBoxHelper(const Prefab& productTemplate, Vector3 pos) {
    if (pos == Vector3::zero() && !deliveryPoints.empty() && deliveryPoints[0]) pos = deliveryPoints[0]->position();
    GameObject& box = Instantiate(boxPrefab, pos, Quaternion::identity());
    if (auto* io = box.GetComponent<InteractableObjects>()) {
        io->_mainProduct = productTemplate;
        io->SaveProducts();
    }
}

void GameManager::GenerateFurniture(const Prefab& prod, Vector3 pos, Quaternion rot) {
    if (!prod) return;
    GameObject& piece = Instantiate(prod, pos, rot);
    AddtoShelves(&piece);
    if (!piece.GetComponent<Rigidbody>()) piece.AddComponent<Rigidbody>();
    StartRoutine(RigDisable(Ref<GameObject>(piece)));
}

Routine GameManager::RigDisable(Ref<GameObject> prod) {
    co_await Wait{0.75f};
    DisableRigBody(prod.get());
}

void GameManager::DisableRigBody(GameObject* obj) {
    if (!obj) return;
    if (auto* body = obj->GetComponent<Rigidbody>()) Destroy(body);
}

// ---- Quitting ----

void GameManager::OnApplicationQuit() {
    SaveData();
    SaveProductsData();
}
