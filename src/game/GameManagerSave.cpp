// The game controller's save game: the player file, the list of loose boxes and furniture, the
// rebuild at start-up, and the name cleaning every saved name goes through.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "game/DayHistory.h"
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

// ---- What a saved record may hold ----

// A delivery box has nine slots.
constexpr int kBoxSlots = 9;
// A store holds a few dozen pieces of furniture at most; a file with far more is not a player's,
// and rebuilding it all would only stall the start.
constexpr size_t kMaxFurniture = 200;
// Pieces that start in the same cell of this size (x and z) would start inside each other.
constexpr float kSpotCell = 0.5f;
// Skipped records are named one by one up to this many; the rest are counted.
constexpr int kNamedSkips = 20;

std::string Number(float f) {
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    return std::string(buf, end);
}

std::string Text(Vector3 v) {
    return "(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ")";
}

// Why a saved position cannot be used, or nothing when it can.
std::optional<std::string> PositionProblem(Vector3 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return "its position " + Text(p) + " is not a number";
    if (!InWorld(p))
        return "its position " + Text(p) + " is outside the world";
    return std::nullopt;
}

// The saved rotation made unit length, or nothing when it is no rotation at all (zero, or not
// a number).
std::optional<Quaternion> UsableRotation(Quaternion q) {
    const double n = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
    if (!std::isfinite(n) || n < 1e-6) return std::nullopt;
    return Quaternion(float(q.x / n), float(q.y / n), float(q.z / n), float(q.w / n));
}

// The floor cell a piece starts in, as one key.
uint64_t SpotKey(Vector3 p) {
    auto cell = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(std::floor(v / kSpotCell))); };
    return (uint64_t{cell(p.x)} << 32) | cell(p.z);
}

// A record of "gamedata.json" checked and ready to rebuild.
struct Rebuild {
    Prefab prefab;
    Vector3 position;
    Quaternion rotation;
    int quantity = 0;
    int record = 0;  // the record's id, carried by the rebuilt box
    bool furniture = false;
    bool settle = true;  // furniture: gets a body to settle on the floor
};

// Sorts the saved records into what is rebuilt, in the order saved. Records that make no sense
// are skipped with a log line naming them; they stay in the file as they are (every save of the
// list reads the file again), so nothing the player had is lost by this. Linear in the records.
std::vector<Rebuild> PlanRebuild(const std::vector<InstantiatedObjectData>& records, std::vector<int>& skippedIds) {
    std::vector<Rebuild> plan;
    plan.reserve(records.size());
    std::unordered_set<uint64_t> settling;
    size_t furniture = 0;
    int skipped = 0;
    auto skip = [&](size_t i, const InstantiatedObjectData& r, const std::string& why) {
        skippedIds.push_back(r.id);
        if (++skipped <= kNamedSkips)
            Debug::LogWarning(std::string(GameManager::kGameDataFile) + ": record " + std::to_string(i) + " (" +
                              r.prefabName + ") is skipped: " + why);
    };
    for (size_t i = 0; i < records.size(); ++i) {
        const auto& record = records[i];
        Prefab prefab = Resources::Load("PrefabInstance/" + record.prefabName);
        if (!prefab) {
            Debug::Log(record.prefabName + " is unable to find");
            skippedIds.push_back(record.id);
            continue;
        }
        if (auto why = PositionProblem(record.position)) {
            skip(i, record, *why);
            continue;
        }
        Rebuild b;
        b.prefab = prefab;
        b.position = record.position;
        b.record = record.id;
        b.furniture = Templates::HasComponent<ShelfManager>(prefab);
        if (!b.furniture) {
            // A box is rebuilt upright, so only its count matters. The game saves a box with
            // the products in it, one to a full box of nine: a count outside that is not one it
            // wrote. Such a record is skipped rather than clamped, as every other record that
            // makes no sense is: a full box in its place would hand out products the save
            // never held.
            if (record.quantity < 1 || record.quantity > kBoxSlots) {
                skip(i, record,
                     "a box holds 1 to " + std::to_string(kBoxSlots) + " products, not " +
                         std::to_string(record.quantity));
                continue;
            }
            b.quantity = record.quantity;
        } else {
            auto rotation = UsableRotation(record.rotation);
            if (!rotation) {
                skip(i, record, "its rotation is not a rotation");
                continue;
            }
            if (++furniture > kMaxFurniture) {
                if (furniture == kMaxFurniture + 1)
                    Debug::LogWarning(std::string(GameManager::kGameDataFile) + ": record " + std::to_string(i) +
                                      " and the furniture after it are not rebuilt: a store holds at most " +
                                      std::to_string(kMaxFurniture) + " pieces");
                continue;
            }
            b.rotation = *rotation;
            // Only the first piece in a spot settles under physics; the others keep the pose
            // they were saved in. A pile of bodies started inside each other would keep the
            // solver busy without end.
            b.settle = settling.insert(SpotKey(b.position)).second;
        }
        plan.push_back(std::move(b));
    }
    if (skipped > kNamedSkips)
        Debug::LogWarning(std::string(GameManager::kGameDataFile) + ": " + std::to_string(skipped - kNamedSkips) +
                          " more records are skipped");
    return plan;
}
// The id the next new record gets: one past the highest in the file.
int NextRecordId(const GameData& data) {
    int top = 0;
    for (auto& r : data.instantiatedObjects) top = std::max(top, r.id);
    return top + 1;
}

// Gives every record without an id (written by an older game), or with one an earlier record
// already has, an id of its own, in the order of the file, so that the same file always reads
// the same. True when one was given.
bool GiveRecordsIds(GameData& data) {
    int next = NextRecordId(data);
    std::unordered_set<int> seen;
    bool given = false;
    for (auto& r : data.instantiatedObjects) {
        if (r.id <= 0 || !seen.insert(r.id).second) {
            r.id = next++;
            seen.insert(r.id);
            given = true;
        }
    }
    return given;
}

InstantiatedObjectData* RecordById(GameData& data, int id) {
    if (id <= 0) return nullptr;
    for (auto& r : data.instantiatedObjects)
        if (r.id == id) return &r;
    return nullptr;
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
    // A damaged file is kept aside by the loader (and its backup used when it reads); with no
    // save, or a clock that is not one, the day starts over like a new one.
    bool loaded = Json::HasSave(Json::LoadFile(saveFilePath, data));
    if (loaded && !(std::isfinite(data.hours) && std::isfinite(data.minutes) && data.hours >= 0 && data.hours <= 24 &&
                    data.minutes >= 0)) {
        Debug::LogWarning(std::string(kPlayerFile) + ": the saved clock (" + Number(data.hours) + " h, " +
                          Number(data.minutes) + " min) is not a time of day; the day starts over");
        loaded = false;
    }
    if (loaded) {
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
    GiveRecordsIds(data);
    return data;
}

void GameManager::SaveGameData(const GameData& gameData) {
    ++gameDataWrites;
    // Records made elsewhere without an id get theirs here.
    bool complete = true;
    for (auto& r : gameData.instantiatedObjects) complete = complete && r.id > 0;
    if (complete) {
        Json::SaveFile(DataFile(kGameDataFile), gameData);
        return;
    }
    GameData given = gameData;
    GiveRecordsIds(given);
    Json::SaveFile(DataFile(kGameDataFile), given);
}

int GameManager::SaveInstantiatedObject(GameObject* /*obj*/, const std::string& prefName, int number,
                                        GameObject* box) {
    GameData data = LoadGameData();
    InstantiatedObjectData record;
    record.prefabName = CleanName(prefName);
    if (box) {
        record.position = box->transform().position();
        record.rotation = box->transform().rotation();
    }
    record.quantity = number;
    record.id = NextRecordId(data);
    const int id = record.id;
    data.instantiatedObjects.push_back(std::move(record));
    SaveGameData(data);
    return id;
}

Routine GameManager::DelayedSaving(Ref<GameObject> obj) {
    co_await Wait{1.0f};
    if (GameObject* o = obj.get()) SaveInstantiatedObject(o, o->name, 0, o);
}

void GameManager::RemoveSavedObject(GameObject* obj) {
    if (!obj) return;
    CleanShelfName(obj);
    // The box is found from the product up; a record is never matched by its product's name,
    // which the other boxes of that product share.
    for (Transform* t = &obj->transform(); t; t = t->parent())
        if (auto* io = t->gameObject().GetComponent<InteractableObjects>(); io && io->type == enums::Type::box) {
            RemoveSavedBox(t->gameObject());
            return;
        }
}

// ---- Box records ----

namespace {
struct BoxPose {
    Vector3 at;
    Quaternion rotation;
};

// Writes the box's own record with what it holds, at `pose` when given (else where the record
// stands); a box that holds nothing loses its record.
void WriteBoxRecord(GameManager& gm, GameObject& box, const BoxPose* pose) {
    auto* io = box.GetComponent<InteractableObjects>();
    if (!io || io->type != enums::Type::box) return;
    GameData data = gm.LoadGameData();
    auto& list = data.instantiatedObjects;
    InstantiatedObjectData* own = RecordById(data, io->savedRecord);
    // A box waiting for its filling holds, as far as its record goes, what the record says.
    const int count = io->AwaitsFilling() && own ? own->quantity : io->BoxCount();
    if (count <= 0) {
        io->savedRecord = 0;
        if (!own) return;
        std::erase_if(list, [id = own->id](const InstantiatedObjectData& r) { return r.id == id; });
        gm.SaveGameData(data);
        return;
    }
    if (!own) {
        list.emplace_back();
        own = &list.back();
        own->id = NextRecordId(data);
        // A new record without a pose of its own stands where the box is.
        own->position = box.transform().position();
        own->rotation = box.transform().rotation();
    }
    own->prefabName = GameManager::CleanName(io->BoxProduct());
    own->quantity = count;
    if (pose) {
        own->position = pose->at;
        own->rotation = pose->rotation;
    }
    io->savedRecord = own->id;
    gm.SaveGameData(data);
}
}  // namespace

void GameManager::SaveBox(GameObject& box, Vector3 at, Quaternion rotation) {
    const BoxPose pose{at, rotation};
    WriteBoxRecord(*this, box, &pose);
}

void GameManager::SaveBoxContents(GameObject& box) {
    WriteBoxRecord(*this, box, nullptr);
}

void GameManager::RemoveSavedBox(GameObject& box) {
    auto* io = box.GetComponent<InteractableObjects>();
    if (!io || io->savedRecord <= 0) return;
    const int id = io->savedRecord;
    io->savedRecord = 0;
    GameData data = LoadGameData();
    if (std::erase_if(data.instantiatedObjects, [id](const InstantiatedObjectData& r) { return r.id == id; }) > 0)
        SaveGameData(data);
}

bool GameManager::IsBoxRecord(const InstantiatedObjectData& record) {
    Prefab prefab = Resources::Load("PrefabInstance/" + record.prefabName);
    return prefab && !Templates::HasComponent<ShelfManager>(prefab);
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
    // The boxes lying about keep no record now.
    for (auto* io : FindObjectsOfType<InteractableObjects>()) io->savedRecord = 0;
    boxesToCome.clear();
    boxesRebuilt = true;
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
    GameData saved = LoadGameData();
    // Records of an older game have just been given their ids: the file keeps them from now on.
    bool withoutIds = false;
    {
        GameData asWritten;
        Json::LoadFile(DataFile(kGameDataFile), asWritten);
        for (size_t i = 0; i < asWritten.instantiatedObjects.size(); ++i)
            withoutIds = withoutIds || asWritten.instantiatedObjects[i].id != saved.instantiatedObjects[i].id;
    }
    if (withoutIds) SaveGameData(saved);
    recordsSkipped.clear();
    const std::vector<Rebuild> plan = PlanRebuild(saved.instantiatedObjects, recordsSkipped);
    for (const Rebuild& b : plan) {
        if (!b.furniture) {
            // A product: the record is a box of it. The new box takes its quantity when it
            // starts, so the next box waits a second.
            GenerateBoxHelper(b.prefab, b.position, b.record);
            generateQuantity = b.quantity;
            co_await Wait{1.0f};
        } else if (b.settle) {
            GenerateFurniture(b.prefab, b.position, b.rotation);
        } else {
            GameObject& piece = Instantiate(b.prefab, b.position, b.rotation);
            AddtoShelves(&piece);
            if (auto* body = piece.GetComponent<Rigidbody>()) {
                body->isKinematic = true;
                DisableRigBody(&piece);
            }
        }
    }
    boxesRebuilt = true;
}

GameObject* GameManager::GenerateBoxHelper(const Prefab& productTemplate, Vector3 pos, int record) {
    if (pos == Vector3::zero() && !deliveryPoints.empty() && deliveryPoints[0]) pos = deliveryPoints[0]->position();
    GameObject& box = Instantiate(boxPrefab, pos, Quaternion::identity());
    if (auto* io = box.GetComponent<InteractableObjects>()) {
        io->_mainProduct = productTemplate;
        io->savedRecord = record;
        io->SaveProducts();
    }
    return &box;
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
    history::SaveTally();
    SaveProductsData();
    Settings::Save();
}
