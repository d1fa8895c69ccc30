// Moving furniture: a shelf unit (or any piece) is picked up with the furniture button, its
// ghost floats in front of the player and turns by quarter turns, and the release puts the
// piece down where the ghost stands: refused, with a notice, where it would overlap a wall or
// another piece or cut customers off; otherwise the piece settles on the floor, the navigation
// mesh follows it, and it is saved once, where it came to rest, with its shelves' contents.

#include <cmath>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/SelfPosition.h"
#include "game/StoredKeys.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "player/PlayerInteract.h"
#include "world/InteractableObjects.h"
#include "world/Overlappingchanger.h"
#include "world/ShelfManager.h"

using namespace engine;

namespace {
// The player's furniture collider while moving sits this high.
constexpr float kCarryColliderHeight = 1.2f;
// A notice about a refused release stays this long.
constexpr float kNoticeShown = 2.5f;
// A customer's place counts as reachable when the mesh has a point this near it.
constexpr float kPlaceReach = 0.5f;
// A piece's saved record is the one of its name nearest where it stood, within this.
constexpr float kSameSpot = 0.75f;
// The ghost's box is tested this much smaller, so that touching is not overlapping.
constexpr float kTouchMargin = 0.03f;
// The floor under a piece is looked for from this high down.
constexpr float kFloorProbe = 2.5f;

GameManager* Gm() {
    return GameManager::instance.get();
}
UIManager* Hud() {
    return UIManager::instance.get();
}

void Show(GameObject* go, bool visible) {
    if (go && go->activeSelf() != visible) go->SetActive(visible);
}

float Flat(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The places customers walk to, in a fixed order: the counter's paying place, the way out,
// then every standing place of every unit (with the unit it belongs to).
struct Place {
    Vector3 at;
    const GameObject* unit = nullptr;
};
std::vector<Place> CustomerPlaces(const GameManager& gm) {
    std::vector<Place> out;
    if (auto* desk = gm.cashierInteractableScript.get();
        desk && !desk->customerPlaceHolderDesk.empty() && desk->customerPlaceHolderDesk[0])
        out.push_back({desk->customerPlaceHolderDesk[0]->position()});
    if (!gm.killNPC.empty() && gm.killNPC[0]) out.push_back({gm.killNPC[0]->position()});
    for (auto& unit : gm.shelfes) {
        auto* manager = unit ? unit->GetComponent<ShelfManager>() : nullptr;
        if (!manager) continue;
        for (auto& spot : manager->shelfPositions)
            if (spot) out.push_back({spot->position(), unit.get()});
    }
    return out;
}

// Whether a customer coming in from the street can walk to the place.
bool Reachable(Vector3 from, Vector3 place) {
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(place, hit, kPlaceReach)) return false;
    NavMeshPath path;
    return NavMesh::CalculatePath(from, hit.position, NavMesh::AllAreas, path) &&
           path.status == NavMeshPathStatus::PathComplete;
}

std::vector<bool> ReachablePlaces(const GameManager& gm) {
    std::vector<bool> out;
    if (gm.customerSpawnPose.empty() || !gm.customerSpawnPose[0]) return out;
    const Vector3 from = gm.customerSpawnPose[0]->position();
    for (const Place& p : CustomerPlaces(gm)) out.push_back(Reachable(from, p.at));
    return out;
}

// The height of the floor under (x, z): the highest ground below a man's reach, or `otherwise`
// where there is none.
float FloorUnder(float x, float z, float otherwise) {
    for (const RaycastHit& h : Physics::RaycastAll({x, kFloorProbe, z}, {0, -1, 0}, 2 * kFloorProbe, Physics::AllLayers,
                                                   QueryTriggerInteraction::Ignore))
        if (h.collider && h.collider->gameObject().CompareTag(tags::kGround)) return h.point.y;
    return otherwise;
}

// Replaces the piece's record in the save file (the one of its name nearest where it stood) by
// its new pose, in one write; a piece without a record gets one.
void SavePose(GameManager& gm, const std::string& name, Vector3 from, Vector3 to, Quaternion rotation) {
    GameData data = gm.LoadGameData();
    InstantiatedObjectData* record = nullptr;
    float best = kSameSpot;
    for (auto& r : data.instantiatedObjects) {
        if (r.prefabName != name || r.quantity != 0) continue;
        const float d = Flat(r.position, from);
        if (d <= best) {
            best = d;
            record = &r;
        }
    }
    if (!record) {
        data.instantiatedObjects.push_back({});
        record = &data.instantiatedObjects.back();
        record->prefabName = name;
    }
    record->position = to;
    record->rotation = rotation;
    record->quantity = 0;
    gm.SaveGameData(data);
}
}  // namespace

// ---- Picking up and carrying ----

void InteractableObjects::MoveFurniture() {
    if (!carried) return;
    if (!instantiated) StartMoving();
    GameObject* ghost = highlighted.get();
    if (!ghost || !holder) return;
    Transform& anchor = *holder;
    Vector3 at = anchor.position() + anchor.forward() * forPos;
    at.y = kGhostHeight;
    ghost->transform().SetPosition(at);
    rot.x = 0;
    rot.z = 0;
    ghost->transform().SetLocalEulerAngles(rot);
}

void InteractableObjects::StartMoving() {
    GameObject* root = furnitureShelf.get();
    if (!root || !highlightObject) {
        Debug::LogWarning("Furniture: " + gameObject().name + " has no piece or ghost to move");
        carried = false;
        return;
    }
    movingPiece = this;
    Transform& piece = root->transform();
    movedFrom_ = piece.position();
    movedFromRotation_ = piece.rotation();
    oldStems_.clear();
    if (auto* manager = root->GetComponent<ShelfManager>())
        for (auto& level : manager->shelfList)
            if (level) oldStems_.push_back(level->ShelfStem());
    // What customers can walk to while the piece still stands here.
    if (auto* gm = Gm()) reachableBefore_ = ReachablePlaces(*gm);

    // 1. The player's furniture collider goes on ahead; the proximity outlines stop.
    auto* hands = PlayerInteract::instance.get();
    if (hands && hands->colliderTo) {
        hands->colliderTo->SetActive(true);
        hands->colliderTo->transform().SetLocalPosition({0, kCarryColliderHeight, zExtended});
    }
    if (hands && hands->outlineCollider) hands->outlineCollider->SetEnabled(false);
    if (auto* ui = Hud()) Show(ui->_interactFurniture.get(), false);

    // 2. The ghost, where the piece stands, facing heading 0.
    GameObject& ghost = Instantiate(highlightObject, piece.position(), piece.rotation());
    highlighted = &ghost;
    if (auto* indicator = ghost.GetComponent<Overlappingchanger>()) indicator->mainObject = root;
    rot = Vector3::zero();

    // 3. The piece hides.
    Show(mainObject.get(), false);
    if (auto* body = root->GetComponent<Rigidbody>()) Destroy(body);
    Show(mainCollider.get(), false);

    // 4-5. The buttons turn and release this piece; its colliders and price labels go.
    BindFurnitureButtons(true);
    SetPieceColliders(false);
    for (auto& tag : priceTags) Show(tag.get(), false);
    instantiated = true;
}

void InteractableObjects::SetPieceColliders(bool enabled) {
    for (auto& c : colliders)
        if (c) c->SetEnabled(enabled);
    if (GameObject* root = furnitureShelf.get())
        if (auto* manager = root->GetComponent<ShelfManager>())
            for (auto& level : manager->shelfList)
                if (level)
                    if (auto* c = level->GetComponent<Collider>()) c->SetEnabled(enabled);
}

void InteractableObjects::BindFurnitureButtons(bool bind) {
    auto* ui = Hud();
    if (!ui) return;
    Button* left = ui->moveFurnitureLeft.get();
    Button* right = ui->moveFurnitureRight.get();
    Button* release = ui->_releaseButton.get();
    if (bind) {
        if (left) left->onClick.AddListener(*this, [this] { RotateLeft(); });
        if (right) right->onClick.AddListener(*this, [this] { RotateRight(); });
        if (release) release->onClick.AddListener(*this, [this] { ReleaseObject(); });
        return;
    }
    for (Button* b : {left, right, release}) {
        if (!b) continue;
        b->onClick.RemoveAllListeners();
        Show(&b->gameObject(), false);
    }
}

void InteractableObjects::RotateRight() {
    rot.y += 90;
    if (GameObject* ghost = highlighted.get()) ghost->transform().SetLocalEulerAngles({0, rot.y, 0});
    if (GameObject* root = furnitureShelf.get()) root->transform().SetLocalEulerAngles({0, rot.y, 0});
}

void InteractableObjects::RotateLeft() {
    rot.y -= 90;
    if (GameObject* ghost = highlighted.get()) ghost->transform().SetLocalEulerAngles({0, rot.y, 0});
    if (GameObject* root = furnitureShelf.get()) root->transform().SetLocalEulerAngles({0, rot.y, 0});
}

// ---- Putting down ----

void InteractableObjects::ReleaseObject() {
    // A second press before the release has run does nothing.
    if (releasing_ || !instantiated) return;
    releasing_ = true;
    Invoke("ReleaseObjectHelper", kReleaseDelay, [this] { ReleaseObjectHelper(); });
}

void InteractableObjects::Notice(const std::string& text) {
    // A short notice over whatever stands (a step of the first game comes back after it).
    if (auto* ui = Hud()) ui->ShowNotice(text, kNoticeShown);
}

std::string InteractableObjects::PlacementProblem(Vector3 position, Quaternion rotation) {
    GameObject* root = furnitureShelf.get();
    if (!root) return "there is nothing to put down";
    GameObject* ghost = highlighted.get();
    auto* indicator = ghost ? ghost->GetComponent<Overlappingchanger>() : nullptr;
    if (indicator && !indicator->Free()) return "it does not fit here";
    // The ghost's box at the pose, asked of the physics directly too: a wall or a piece that
    // stood there before the ghost came is no trigger event.
    if (auto* box = ghost ? ghost->GetComponent<BoxCollider>() : nullptr) {
        const Vector3 centre = position + rotation * Vector3(box->center);
        Vector3 half = Vector3(box->size) * 0.5f - Vector3{kTouchMargin, kTouchMargin, kTouchMargin};
        for (Collider* c :
             Physics::OverlapBox(centre, half, rotation, Physics::AllLayers, QueryTriggerInteraction::Ignore)) {
            if (!c || (indicator && indicator->Ignored(c->gameObject()))) continue;
            if (!indicator && c->transform().IsChildOf(root->transform())) continue;
            return "it does not fit here";
        }
    }

    // A trial: the piece stands there, solid, and the mesh is built around it.
    Transform& piece = root->transform();
    piece.SetPosition({position.x, FloorUnder(position.x, position.z, movedFrom_.y), position.z});
    piece.SetRotation(rotation);
    SetPieceColliders(true);
    NavMesh::Rebuild();
    std::string problem;
    if (auto* gm = Gm()) {
        const std::vector<bool> now = ReachablePlaces(*gm);
        const size_t places = std::min(now.size(), reachableBefore_.size());
        const bool hasDesk =
            gm->cashierInteractableScript && !gm->cashierInteractableScript->customerPlaceHolderDesk.empty();
        const size_t exitAt = gm->killNPC.empty() ? places : (hasDesk ? 1 : 0);
        // The way out lies in the street, and the moved unit's own places lie in front of it
        // wherever it goes: the entrance is blocked when nothing else in the store can be walked
        // to any more.
        const std::vector<Place> where = CustomerPlaces(*gm);
        size_t lost = 0, lostInside = 0, inside = 0;
        for (size_t i = 0; i < places; ++i) {
            if (!reachableBefore_[i]) continue;
            const bool gone = !now[i];
            lost += gone ? 1 : 0;
            if (i == exitAt || (i < where.size() && where[i].unit == root)) continue;
            ++inside;
            lostInside += gone ? 1 : 0;
        }
        auto lostAt = [&](size_t i) { return i < places && reachableBefore_[i] && !now[i]; };
        if (lostInside > 0 && lostInside == inside)
            problem = "it would block the entrance";
        else if (hasDesk && lostAt(0))
            problem = "it would block the counter";
        else if (lostAt(exitAt))
            problem = "it would block the way out";
        else if (lost > 0)
            problem = "it would block the way to a shelf";
    }
    if (!problem.empty()) {
        // Back where it stood, still being moved; the mesh forgets the trial.
        SetPieceColliders(false);
        piece.SetPosition(movedFrom_);
        piece.SetLocalEulerAngles({0, rot.y, 0});
        NavMesh::Rebuild();
    }
    return problem;
}

void InteractableObjects::ReleaseObjectHelper() {
    releasing_ = false;
    GameObject* ghost = highlighted.get();
    GameObject* root = furnitureShelf.get();
    if (!ghost || !root || !instantiated) return;
    const Vector3 g = ghost->transform().position();
    const Quaternion heading = ghost->transform().rotation();
    const std::string problem = PlacementProblem({g.x, kGhostHeight, g.z}, heading);
    if (!problem.empty()) {
        Notice(problem);
        return;
    }

    // 1-2. The ghost goes; the piece shows; the player's outlines and collider return.
    Destroy(ghost);
    highlighted.reset();
    Show(mainObject.get(), true);
    Show(mainCollider.get(), true);
    auto* hands = PlayerInteract::instance.get();
    if (hands && hands->outlineCollider) hands->outlineCollider->SetEnabled(true);
    if (hands && hands->colliderTo) hands->colliderTo->SetActive(false);

    // 3-4. It drops from the ghost's height and settles.
    root->transform().SetPosition({g.x, kGhostHeight, g.z});
    root->transform().SetRotation(heading);
    if (!root->GetComponent<Rigidbody>()) root->AddComponent<Rigidbody>();
    Invoke("DisableRigBody", kSettleTime, [this] { DisableRigBody(); });

    // 5. The buttons go with their handlers.
    BindFurnitureButtons(false);

    // 6. A loose piece joins the store's units (once).
    if (!isBuiltIn)
        if (auto* gm = Gm()) {
            bool known = false;
            for (auto& unit : gm->shelfes) known = known || unit.get() == root;
            if (!known) gm->AddtoShelves(root);
        }

    // 7-8. Its levels, labels and colliders return.
    SetPieceColliders(true);
    for (auto& tag : priceTags) Show(tag.get(), true);
    carried = false;
    instantiated = false;
    toRemove = true;
}

void InteractableObjects::DisableRigBody() {
    GameObject* root = furnitureShelf.get();
    if (!root) {
        EndMoving();
        return;
    }
    if (auto* body = root->GetComponent<Rigidbody>()) Destroy(body);
    // Upright at its heading, on the floor, where the ghost put it: the pose that is saved is
    // exactly the one it stands in.
    Transform& piece = root->transform();
    const Vector3 at = piece.position();
    piece.SetPosition({at.x, FloorUnder(at.x, at.z, movedFrom_.y), at.z});
    piece.SetLocalEulerAngles({0, rot.y, 0});
    NavMesh::Rebuild();

    // Saved once: the contents under the new positions, then the pose, and only then are the
    // contents under the old positions forgotten. A game stopped in between finds the unit at
    // one of its two places with its products there.
    if (!isBuiltIn) {
        SavingData();
        if (auto* gm = Gm())
            SavePose(*gm, GameManager::CleanName(root->name), movedFrom_, piece.position(), piece.rotation());
        ForgetOldPlace();
    } else if (selfpos) {
        SavingData();
        selfpos->SaveInstantiatedObject();
        ForgetOldPlace();
    }
    EndMoving();
}

void InteractableObjects::SavingData() {
    GameObject* root = furnitureShelf.get();
    auto* manager = root ? root->GetComponent<ShelfManager>() : nullptr;
    if (!manager) return;
    for (auto& level : manager->shelfList)
        if (level) level->SaveProducts();
}

void InteractableObjects::ForgetOldPlace() {
    GameObject* root = furnitureShelf.get();
    auto* manager = root ? root->GetComponent<ShelfManager>() : nullptr;
    std::vector<std::string> stems;
    if (manager)
        for (auto& level : manager->shelfList)
            if (level) stems.push_back(level->ShelfStem());
    for (const std::string& old : oldStems_) {
        bool reused = false;
        for (const std::string& s : stems) reused = reused || s == old;
        if (reused) continue;
        keys::Delete(keys::product(old));
        keys::Delete(keys::Count(old));
    }
    oldStems_.clear();
}

void InteractableObjects::EndMoving() {
    if (movingPiece.get() == this) movingPiece.reset();
    reachableBefore_.clear();
}
