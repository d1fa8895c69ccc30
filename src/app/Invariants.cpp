#include "app/Invariants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "game/GameManager.h"
#include "game/Pref.h"
#include "game/StoredKeys.h"
#include "game/Tags.h"
#include "npc/NpcCustomer.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "world/InteractableObjects.h"

namespace app {

using namespace engine;

namespace {
// Cash is kept in a float: the ledger books what the stored value went through, so the two
// agree to well under a cent.
constexpr double kCashTolerance = 0.005;

std::string Fixed(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return buffer;
}

std::string Where(Vector3 p) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return buffer;
}

std::string Named(const GameObject& go) {
    return "'" + go.name + "' #" + std::to_string(go.GetInstanceID());
}

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A tag compared by its length first: most objects are "Untagged", which no watched tag matches.
bool Tagged(const GameObject& go, std::string_view tag) {
    return go.tag.size() == tag.size() && std::string_view(go.tag) == tag;
}

bool IsProduct(const GameObject& go) {
    return go.layer == layers::kProduct;
}

// The object is one of the pool's customers at work in the store.
NpcCustomer* CustomerAtWork(GameObject& go) {
    if (!go.activeInHierarchy()) return nullptr;
    auto* npc = go.GetComponent<NpcCustomer>();
    return npc && npc->inGame ? npc : nullptr;
}
}  // namespace

void Invariants::Break(const std::string& invariant, uint64_t frame, const std::string& what) {
    if (broken_) return;
    broken_ = BrokenInvariant{invariant, frame, Time::time, what};
}

std::string Invariants::Message() const {
    if (!broken_) return {};
    return "invariant \"" + broken_->invariant + "\" broken at frame " + std::to_string(broken_->frame) +
           " (game time " + Fixed(broken_->gameTime) + " s): " + broken_->what;
}

void Invariants::StartOver() {
    products_.clear();
    holders_.clear();
    names_.clear();
    boxes_.clear();
    npcs_.clear();
    players_.clear();
    lastId_ = 0;
    filledBoxes_.clear();
    stockedShelves_.clear();
    customerSince_.clear();
    cashKnown_ = false;
    ground_ = {};
    started_ = false;
    rebase_ = false;
}

namespace {
uint64_t settingsWrites = 0;
}  // namespace

void NoteSettingsWritten() {
    ++settingsWrites;
}

bool CheckAfterFrame(Invariants& checks, uint64_t frame, int& exitCode) {
    if (checks.Check(frame)) return true;
    std::fprintf(stderr, "cornershop: %s\n", checks.Message().c_str());
    exitCode = kBrokenInvariantExit;
    return false;
}

bool Invariants::Check(uint64_t frame) {
    if (broken_) return false;
    if (settingsWrites != settingsSeen_) {
        settingsSeen_ = settingsWrites;
        rebase_ = true;
    }
    // A new scene builds its store from the saves: what it holds then is where the count starts.
    GameManager* gm = GameManager::instance.get();
    const int store = gm ? gm->gameObject().GetInstanceID() : 0;
    if (std::string scene = SceneManager::GetActiveSceneName(); scene != scene_ || store != store_) {
        scene_ = scene;
        store_ = store;
        StartOver();
    }
    if (rebase_) {
        products_.clear();
        boxes_.clear();
        npcs_.clear();
        players_.clear();
        lastId_ = 0;
        cashKnown_ = false;
        rebase_ = false;
        started_ = false;
    }
    const bool ok = CheckObjects(frame) && CheckNumbers(frame) && CheckCash(frame) && CheckBoxRecords(frame);
    started_ = true;
    return ok;
}

bool Invariants::CheckNumbers(uint64_t frame) {
    if (keys::Has(keys::PREF_MONEY_COUNT) && !std::isfinite(keys::Get(keys::PREF_MONEY_COUNT))) {
        Break("numbers", frame, "the stored cash is not a finite number");
        return false;
    }
    for (const auto* key : {&keys::amountused, &keys::productsselling})
        if (keys::Has(*key) && !std::isfinite(keys::Get(*key))) {
            Break("numbers", frame, "the stored " + std::string(key->name) + " is not a finite number");
            return false;
        }
    if (GameManager* gm = GameManager::instance.get()) {
        const std::pair<const char*, float> sale[] = {
            {"total", gm->_total}, {"received", gm->_recieved}, {"change", gm->_change}, {"give", gm->_give}};
        for (auto [name, value] : sale)
            if (!std::isfinite(value)) {
                Break("numbers", frame, std::string("the sale's ") + name + " is not a finite number");
                return false;
            }
    }
    return true;
}

Invariants::HolderOf Invariants::HolderFor(Transform* parent) {
    // Kept from look to look by the parent's id (never reused in a run), and trusted while the
    // holder found is still up its line: the walk then compares pointers only.
    auto [it, made] = holders_.try_emplace(parent->gameObject().GetInstanceID());
    CachedHolder& cached = it->second;
    if (!made && cached.checked == generation_) return cached.of;
    if (!made && cached.at)
        for (const Transform* up = parent; up; up = up->parent())
            if (up == cached.at) {
                if (up->gameObject().GetInstanceID() != cached.of.id) break;
                cached.checked = generation_;
                return cached.of;
            }
    cached = CachedHolder{};
    cached.checked = generation_;
    for (Transform* up = parent; up; up = up->parent()) {
        GameObject& holder = up->gameObject();
        Holder kind = Holder::None;
        if (Tagged(holder, tags::kNpc) && holder.GetComponent<NpcCustomer>()) {
            kind = Holder::Customer;
        } else if (auto* io = holder.GetComponent<InteractableObjects>()) {
            kind = io->type == enums::Type::box     ? Holder::Box
                   : io->type == enums::Type::Shelf ? Holder::Shelf
                   : io->type == enums::Type::desk  ? Holder::Counter
                                                    : Holder::None;
        } else {
            continue;
        }
        cached.of = {kind, holder.GetInstanceID()};
        cached.at = up;
        if (!names_.count(holder.GetInstanceID())) names_.emplace(holder.GetInstanceID(), Named(holder));
        break;
    }
    return cached.of;
}

std::string Invariants::HolderName(int id) const {
    auto it = names_.find(id);
    return it == names_.end() ? "#" + std::to_string(id) : it->second;
}

bool Invariants::FiniteTransform(GameObject& go, uint64_t frame) {
    // Local values: a world pose is made of them, so it is finite when they all are.
    const Transform& t = go.transform();
    if (Finite(t.localPosition()) && Finite(t.localRotation()) && Finite(t.localScale())) return true;
    Break("numbers", frame, "the transform of " + Named(go) + " holds a number that is not finite");
    return false;
}

bool Invariants::Watched(GameObject& go, uint64_t frame) {
    if (!FiniteTransform(go, frame)) return false;
    const Vector3 p = go.transform().position();
    if (!Finite(p)) {
        // Named after the parent whose own values are not finite.
        for (Transform* up = go.transform().parent(); up; up = up->parent())
            if (!FiniteTransform(up->gameObject(), frame)) {
                broken_->what += " (" + Named(go) + " is under it)";
                return false;
            }
        Break("numbers", frame, "the position of " + Named(go) + " is not finite");
        return false;
    }
    return !ground_.known || OnGround(go, frame);
}

bool Invariants::CheckObjects(uint64_t frame) {
    ++generation_;
    // Parents gone for a minute of frames are forgotten.
    if (generation_ % 3600 == 0)
        std::erase_if(holders_, [this](const auto& h) { return h.second.checked + 3600 < generation_; });
    const double now = Time::time;
    // The store's ground is taken from the first frame its scene stands in (a scene without
    // solid colliders, as the splash, has none to leave).
    if (!ground_.known) FindGround();

    // Objects are listed in the order they were made and ids only grow: what is new since the
    // last look is at the end of the list. The products, boxes, customers and the player found
    // there are followed from then on; the first look takes them all.
    const std::vector<GameObject*>& all = AllGameObjects();
    size_t from = all.size();
    while (from > 0 && all[from - 1]->GetInstanceID() > lastId_) --from;
    std::vector<std::string> appeared;
    // The holders products came to this look; a box filling or a shelf restoring takes all of
    // its products in the one frame.
    std::vector<HolderOf> reached;
    auto fillingNow = [&](const HolderOf& h) {
        return std::any_of(reached.begin(), reached.end(),
                           [&](const HolderOf& r) { return r.kind == h.kind && r.id == h.id; });
    };
    for (size_t i = from; i < all.size(); ++i) {
        GameObject& go = *all[i];
        lastId_ = std::max(lastId_, go.GetInstanceID());
        if (IsProduct(go)) {
            Product& p = products_[go.GetInstanceID()];
            p.name = go.name;
            p.object = Ref<GameObject>(&go);
            p.fresh = true;
        }
        if (Tagged(go, tags::kBox)) boxes_[go.GetInstanceID()] = Ref<GameObject>(&go);
        if (Tagged(go, tags::kNpc)) npcs_.emplace_back(&go);
        if (Tagged(go, tags::kPlayer)) players_.emplace_back(&go);
    }

    std::vector<std::pair<int, Product>> vanished;
    for (auto it = products_.begin(); it != products_.end();) {
        Product& p = it->second;
        GameObject* go = p.object.get();
        if (!go) {
            auto box = boxes_.find(p.holderId);
            const bool boxGone = p.holder == Holder::Box && (box == boxes_.end() || !box->second);
            // Sold or gone with a customer, or gone with its box (the bin, an offer that ran out).
            if (!p.withCustomer && !boxGone) vanished.emplace_back(it->first, p);
            it = products_.erase(it);
            continue;
        }
        const HolderOf h = go->transform().parent() ? HolderFor(go->transform().parent()) : HolderOf{};
        if (p.fresh && started_) {
            // A box is filled once, all at once; a shelf restores its saved products once.
            const bool boxFilling = h.kind == Holder::Box && (!filledBoxes_.count(h.id) || fillingNow(h));
            const bool shelfRestoring = h.kind == Holder::Shelf && (!stockedShelves_.count(h.id) || fillingNow(h));
            if (!boxFilling && !shelfRestoring)
                appeared.push_back(Named(*go) + (h.kind == Holder::None ? "" : " in " + HolderName(h.id)) + " at " +
                                   Where(go->transform().position()));
        }
        if (p.fresh || p.holder != h.kind || p.holderId != h.id) {
            // Whatever holds a product has had its one filling (the first look counts too).
            if (!fillingNow(h)) reached.push_back(h);
            p.holder = h.kind;
            p.holderId = h.id;
        }
        p.fresh = false;
        p.withCustomer = p.withCustomer || h.kind == Holder::Customer || h.kind == Holder::Counter;
        if (go->activeInHierarchy() && !Watched(*go, frame)) return false;
        ++it;
    }
    for (const HolderOf& h : reached) {
        if (h.kind == Holder::Box) filledBoxes_.insert(h.id);
        if (h.kind == Holder::Shelf) stockedShelves_.insert(h.id);
    }
    if (!appeared.empty()) {
        std::string list;
        for (auto& a : appeared) list += (list.empty() ? "" : ", ") + a;
        Break("products", frame, "products appeared outside a delivery: " + list);
        return false;
    }
    if (!vanished.empty()) {
        std::sort(vanished.begin(), vanished.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string list;
        for (auto& [id, p] : vanished)
            list += (list.empty() ? "'" : ", '") + p.name + "' #" + std::to_string(id) +
                    (p.holder == Holder::None ? "" : " from " + HolderName(p.holderId));
        Break("products", frame, "products vanished without a sale or the bin: " + list);
        return false;
    }
    std::erase_if(boxes_, [](const auto& b) { return !b.second; });
    for (auto& [id, box] : boxes_)
        if (box->activeInHierarchy() && !Watched(*box, frame)) return false;
    std::erase_if(players_, [](const Ref<GameObject>& p) { return !p; });
    for (auto& player : players_)
        if (player->activeInHierarchy() && !Watched(*player, frame)) return false;

    std::erase_if(npcs_, [](const Ref<GameObject>& n) { return !n; });
    for (auto& ref : npcs_) {
        GameObject& go = *ref;
        NpcCustomer* customer = CustomerAtWork(go);
        if (!customer) {
            customerSince_.erase(go.GetInstanceID());
            continue;
        }
        // At the checkout the clock stands: the player takes the time the payment takes.
        CustomerClock& clock = customerSince_.try_emplace(go.GetInstanceID(), CustomerClock{now}).first->second;
        if (customer->customerState == enums::CustomerState::CheckOut) clock.since = now;
        if (now - clock.since > kCustomerLimit) {
            Break("customer", frame,
                  Named(go) + " has been in the store away from the checkout for " + Fixed(now - clock.since) +
                      " s (the limit is " + Fixed(kCustomerLimit) + " s), at " + Where(go.transform().position()));
            return false;
        }
        if (!Watched(go, frame)) return false;
    }
    // Furniture: every shelf unit customers shop in stands on the store's ground.
    if (GameManager* gm = GameManager::instance.get(); gm && ground_.known)
        for (auto& unit : gm->shelfes)
            if (unit && unit->activeInHierarchy() && !Watched(*unit, frame)) return false;

    // Every other transform is looked at in turns, a sixteenth of the objects a frame, so each
    // one within 16 frames (a quarter of a second).
    const size_t share = std::max<size_t>(kSweepAtLeast, all.size() / kSweepFrames);
    for (size_t n = 0; n < share && !all.empty(); ++n) {
        if (sweep_ >= all.size()) sweep_ = 0;
        if (!FiniteTransform(*all[sweep_++], frame)) return false;
    }
    return true;
}

bool Invariants::CheckCash(uint64_t frame) {
    if (!keys::Has(keys::PREF_MONEY_COUNT)) return true;  // the store has not begun yet
    const double cash = keys::Get(keys::PREF_MONEY_COUNT);
    const double in = Prefs::Pref::CashTakenIn(), out = Prefs::Pref::CashPaidOut();
    if (!cashKnown_) {
        cashKnown_ = true;
        cashStart_ = cash;
        inStart_ = in;
        outStart_ = out;
        return true;
    }
    const double expected = cashStart_ + (in - inStart_) - (out - outStart_);
    if (std::fabs(cash - expected) > kCashTolerance) {
        Break("cash", frame,
              "the cash is " + Fixed(cash) + " but the start " + Fixed(cashStart_) + " plus sales and rewards " +
                  Fixed(in - inStart_) + " less payments " + Fixed(out - outStart_) + " is " + Fixed(expected));
        return false;
    }
    return true;
}

bool Invariants::CheckBoxRecords(uint64_t frame) {
    GameManager* gm = GameManager::instance.get();
    // While the saves are rebuilt the records are ahead of the boxes; the tutorial's box is no
    // loose box of the store and the tutorial empties the save at its start.
    if (!gm || !gm->boxesRebuilt || gm->isTutorial) return true;
    BoxRecords& known = boxRecords_;
    const int store = gm->gameObject().GetInstanceID();
    if (known.store != store || known.writes != gm->gameDataWrites) {
        known.store = store;
        known.writes = gm->gameDataWrites;
        known.records.clear();
        const std::vector<int>& skipped = gm->recordsSkipped;
        for (const InstantiatedObjectData& r : gm->LoadGameData().instantiatedObjects) {
            auto [it, made] = known.isBox.try_emplace(r.prefabName, false);
            if (made) it->second = GameManager::IsBoxRecord(r);
            if (!it->second || std::find(skipped.begin(), skipped.end(), r.id) != skipped.end()) continue;
            known.records[r.id] = {r.prefabName, r.quantity};
        }
    }
    auto record = [&](int id) {
        auto it = known.records.find(id);
        return "record " + std::to_string(id) + " ('" + it->second.first + "', " + std::to_string(it->second.second) +
               ")";
    };
    std::set<int> accounted;
    for (const auto& to : gm->boxesToCome) accounted.insert(to.record);
    for (auto& [id, ref] : boxes_) {
        GameObject* go = ref.get();
        auto* box = go && go->activeInHierarchy() ? go->GetComponent<InteractableObjects>() : nullptr;
        if (!box || box->type != enums::Type::box || box->isAdBox) continue;
        const bool holds = box->AwaitsFilling() || box->BoxCount() > 0;
        if (!holds && box->savedRecord == 0) continue;
        if (holds && box->savedRecord == 0) {
            Break("boxes", frame, Named(*go) + " holds " + std::to_string(box->BoxCount()) + " '" + box->BoxProduct() +
                                      "' but has no record in " + GameManager::kGameDataFile);
            return false;
        }
        auto it = known.records.find(box->savedRecord);
        if (it == known.records.end()) {
            Break("boxes", frame,
                  Named(*go) + " has record " + std::to_string(box->savedRecord) + ", which the file does not hold");
            return false;
        }
        if (!accounted.insert(box->savedRecord).second) {
            Break("boxes", frame, Named(*go) + " shares " + record(box->savedRecord) + " with another box");
            return false;
        }
        if (!box->AwaitsFilling() && it->second.second != box->BoxCount()) {
            Break("boxes", frame,
                  Named(*go) + " holds " + std::to_string(box->BoxCount()) + " but its " + record(it->first) + " says");
            return false;
        }
    }
    for (auto& [id, r] : known.records)
        if (!accounted.count(id)) {
            Break("boxes", frame, record(id) + " is no box in the store and none on its way");
            return false;
        }
    return true;
}

void Invariants::FindGround() {
    Bounds all;
    bool any = false;
    for (GameObject* go : AllGameObjects()) {
        for (Collider* c : go->GetComponents<Collider>()) {
            if (c->isTrigger || c->attachedRigidbody()) continue;
            const Bounds b = c->bounds();
            if (!Finite(b.center) || !Finite(b.extents)) continue;
            if (!any) {
                all = b;
                any = true;
            } else {
                all.Encapsulate(b);
            }
        }
    }
    if (!any) return;
    ground_.known = true;
    ground_.min = all.min() - Vector3{kBoundsMargin, kBelowFloor, kBoundsMargin};
    ground_.max = all.max() + Vector3{kBoundsMargin, kAboveTop, kBoundsMargin};
}

bool Invariants::OnGround(GameObject& go, uint64_t frame) {
    const Vector3 p = go.transform().position();
    if (p.y < ground_.min.y) {
        Break("bounds", frame,
              Named(go) + " is below the floor at " + Where(p) + " (the floor ends at y " + Fixed(ground_.min.y) + ")");
        return false;
    }
    if (p.x < ground_.min.x || p.z < ground_.min.z || p.x > ground_.max.x || p.z > ground_.max.z ||
        p.y > ground_.max.y) {
        Break("bounds", frame,
              Named(go) + " is outside the store at " + Where(p) + " (the store spans " + Where(ground_.min) + " to " +
                  Where(ground_.max) + ")");
        return false;
    }
    return true;
}

}  // namespace app
