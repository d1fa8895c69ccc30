#include "app/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "app/autopilot/Change.h"
#include "app/autopilot/Hands.h"
#include "app/autopilot/PathFollower.h"
#include "game/GameManager.h"
#include "game/StoredKeys.h"
#include "npc/Cashier.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "player/PlayerInteract.h"
#include "store/ProductBuy.h"
#include "store/ProductsBuying.h"
#include "world/InteractableObjects.h"

namespace app::autopilot {

using namespace engine;
using Status = Autopilot::Status;
using Step = Autopilot::Step;
using Target = Autopilot::Target;
using Kind = enums::Type;

namespace {
// The hands reach 2 m from the eye and the view tilts down at most 60 degrees: the bot stands where
// the object's middle is this far from the eye, seen at most this steeply.
constexpr float kEyeReach = 1.55f;
constexpr float kSteepest = 52.0f;
constexpr float kEyeHeight = 1.6f;
// A box is let go from this near the bin's side, the view on a point this high above its top.
constexpr float kBinReach = 0.4f;
constexpr float kAboveBin = 0.9f;
// The view turns at most this much per frame while walking, and while aiming.
constexpr float kWalkTurn = 6.0f;
constexpr float kAimTurn = 15.0f;
// A walk that is stuck this many times in a row gives up.
constexpr int kStuckLimit = 6;
// Seconds between two presses of the same kind, so that each is seen by the game.
constexpr float kPressGap = 0.25f;
// A docked bot leaves the counter once nobody has queued for this long.
constexpr float kIdleAtCounter = 4.0f;
constexpr int kBoxUnits = 9;
// A box moving slower than this (m/s) lies still.
constexpr float kLying = 0.2f;
// The longest a rewarded ad keeps the bot waiting for what it brings.
constexpr float kAdSeconds = 15.0f;
// The menu's play button is pressed again only after this long (it loads the store meanwhile).
constexpr double kMenuPatience = 5.0;
// The rewarded offers are taken at most once in this many seconds.
constexpr double kAdEvery = 30.0;
// A modal button is pressed again only this many seconds after it was last pressed.
constexpr double kModalAgain = 2.0;
// The orders of one visit to the computer: at most this many boxes, for at most this share of the cash.
constexpr int kMostBoxes = 6;
constexpr float kCashShare = 0.7f;
// A licence or service is bought when this much cash is left over for stock.
constexpr float kStockReserve = 60.0f;
// The expansion: the second service, its floor west of this x, and where the bot stands to put
// a rack down there.
constexpr int kExpansionService = 2;
constexpr float kExpansionEdge = -8.2f;
constexpr Vector3 kRackSpots[] = {{-9.4f, 0, 2.0f}, {-9.4f, 0, 3.2f}, {-9.4f, 0, 0.8f}};
// Trips to the bin that may fail before an empty box is set down, and the rest from the bin after.
constexpr int kBinTries = 5;
constexpr double kBinRest = 60.0;
// Orders between the morning's come at least this many seconds apart.
constexpr double kOrderEvery = 120.0;
constexpr int kLicenceCards = 7;
// A cashier candidate is walked up to this near, at most once in this many seconds; the one for
// cash only with at least this much cash.
constexpr float kHireReach = 0.9f;
constexpr float kHireEvery = 60.0f;
constexpr float kCashierFloor = 500.0f;
constexpr int kServiceCards = 2;

GameManager* Gm() {
    return GameManager::instance.get();
}
PlayerInteract* Body() {
    return PlayerInteract::instance.get();
}
InteractableObjects* Io(GameObject* go) {
    return go ? go->GetComponent<InteractableObjects>() : nullptr;
}
InteractableObjects* Carried() {
    PlayerInteract* p = Body();
    return p ? Io(p->pickedObject.get()) : nullptr;
}
int Count(const std::vector<Ref<GameObject>>& list) {
    int n = 0;
    for (auto& p : list) n += p ? 1 : 0;
    return n;
}
GameObject* First(const std::vector<Ref<GameObject>>& list) {
    for (auto& p : list)
        if (p) return p.get();
    return nullptr;
}
bool ColliderOn(const GameObject& go) {
    auto* c = go.GetComponent<Collider>();
    return c && c->isActiveAndEnabled();
}
Vector3 PlayerAt() {
    GameObject* p = hands::Player();
    return p ? p->transform().position() : Vector3();
}
bool Docked() {
    PlayerInteract* p = Body();
    return p && p->deskOccupied;
}
float Cash() {
    return keys::Get(keys::PREF_MONEY_COUNT);
}

std::vector<InteractableObjects*> OfKind(Kind kind) {
    std::vector<InteractableObjects*> out;
    for (InteractableObjects* io : FindObjectsOfType<InteractableObjects>())
        if (io->type == kind && io->isActiveAndEnabled()) out.push_back(io);
    return out;
}

// A product's kind by its name: whether it keeps in a fridge (asked of its template once).
bool FridgeProduct(const std::string& name, const Prefab& prefab) {
    static std::map<std::string, bool> known;
    if (auto it = known.find(name); it != known.end()) return it->second;
    bool fridge = false;
    if (prefab)
        Templates::Inspect(prefab, [&](GameObject& root) {
            auto* kind = root.GetComponent<ProductBuy>();
            fridge = kind && kind->isFridgeProduct;
        });
    known[name] = fridge;
    return fridge;
}
bool FridgeProduct(GameObject& product) {
    auto* kind = product.GetComponent<ProductBuy>();
    return kind && kind->isFridgeProduct;
}

int FreeSlots(const InteractableObjects& shelf) {
    return static_cast<int>(shelf.productsPlaceHolderShelf.size()) - Count(shelf.productPlacedShelf);
}

// The shelf level nearest the player that takes this product: one holding it already, else an
// empty one of the right kind (rack or fridge).
InteractableObjects* ShelfFor(GameObject& product) {
    const bool fridge = FridgeProduct(product);
    InteractableObjects* best = nullptr;
    float bestScore = 1e9f;
    const Vector3 at = PlayerAt();
    for (InteractableObjects* s : OfKind(Kind::Shelf)) {
        if (s->isFridge != fridge || FreeSlots(*s) <= 0 || !ColliderOn(s->gameObject())) continue;
        GameObject* first = First(s->productPlacedShelf);
        if (first && first->name != product.name) continue;
        // A shelf that holds the product already comes first.
        float score = FlatDistance(at, s->transform().position()) + (first ? 0.0f : 100.0f);
        if (score < bestScore) bestScore = score, best = s;
    }
    return best;
}

// The store expansion bought and its barricades gone.
bool ExpansionOpen() {
    GameManager* gm = Gm();
    if (!gm || keys::Get(keys::_service(kExpansionService)) != 1 || gm->thingsToDisable.empty()) return false;
    for (auto& b : gm->thingsToDisable)
        if (b && b->activeSelf()) return false;
    return true;
}

GameObject* DescendantNamed(GameObject& root, const std::string& name) {
    Transform& t = root.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (child.name == name) return &child;
        if (GameObject* deeper = DescendantNamed(child, name)) return deeper;
    }
    return nullptr;
}

// The share of the shelves that hold nothing.
float EmptyShelfShare() {
    int shelves = 0, empty = 0;
    for (InteractableObjects* s : OfKind(Kind::Shelf)) {
        ++shelves;
        empty += Count(s->productPlacedShelf) == 0 ? 1 : 0;
    }
    return shelves > 0 ? static_cast<float>(empty) / shelves : 0.0f;
}

bool StoreHasProducts() {
    for (InteractableObjects* s : OfKind(Kind::Shelf))
        if (Count(s->productPlacedShelf) > 0) return true;
    return false;
}

// A box lying in the store (or outside it) that is worth carrying: one whose products have a shelf
// to go to, or an empty one for the bin.
InteractableObjects* BoxToFetch(bool adBoxes, bool empties = true) {
    InteractableObjects* best = nullptr;
    float bestDistance = 1e9f;
    const Vector3 at = PlayerAt();
    for (InteractableObjects* b : OfKind(Kind::box)) {
        if (b->carried || (b->isAdBox && !adBoxes) || !ColliderOn(b->gameObject())) continue;
        // A box still flying or falling is left until it lies still.
        if (auto* body = b->GetComponent<Rigidbody>(); body && body->velocity().magnitude() > kLying) continue;
        if (Body() && Body()->pickedObject.get() == &b->gameObject()) continue;
        GameObject* product = First(b->productPlacedBox);
        if (product && !ShelfFor(*product)) continue;
        if (!product && !empties) continue;
        float d = FlatDistance(at, b->transform().position());
        if (d < bestDistance) bestDistance = d, best = b;
    }
    return best;
}

InteractableObjects* Counter() {
    GameManager* gm = Gm();
    return gm ? gm->cashierInteractableScript.get() : nullptr;
}
int Queued() {
    InteractableObjects* c = Counter();
    return c ? Count(c->customersDesk) : 0;
}

// A product laid out on the counter for scanning.
GameObject* ProductOnCounter() {
    InteractableObjects* c = Counter();
    if (!c) return nullptr;
    for (auto& spot : c->productsPlaceHolderDesk) {
        if (!spot) continue;
        for (int i = 0; i < spot->childCount(); ++i) {
            GameObject& go = spot->GetChild(i)->gameObject();
            if (go.activeInHierarchy() && go.GetComponent<ProductBuy>() && ColliderOn(go)) return &go;
        }
    }
    return nullptr;
}

// The computer takes the player's clicks (the tutorial keeps it locked until its step).
bool ComputerUnlocked() {
    GameManager* gm = Gm();
    if (!gm) return false;
    bool unlocked = gm->pc.empty();
    for (auto& c : gm->pc) unlocked = unlocked || (c && c->isActiveAndEnabled());
    return unlocked;
}

// ---- Steps ----

Step Call(std::string what, std::function<void()> fn) {
    return {std::move(what), 1, [fn = std::move(fn)](float, float) {
                fn();
                return Status::Done;
            }};
}

Step Wait(float seconds) {
    return {"wait", seconds + 1, [seconds](float, float elapsed) {
                hands::Walk({});
                return elapsed >= seconds ? Status::Done : Status::Running;
            }};
}

// Presses the button once it takes a click, waiting for it up to `within` seconds; a gap after the
// press lets the game see it before the next step.
Step Press(std::string name, float within = 3) {
    auto pressed = std::make_shared<float>(-1);
    return {"press " + name, within + 2, [name, within, pressed](float, float elapsed) {
                if (*pressed >= 0) return elapsed - *pressed >= kPressGap ? Status::Done : Status::Running;
                if (hands::Press(name)) {
                    *pressed = elapsed;
                    return Status::Running;
                }
                return elapsed >= within ? Status::Failed : Status::Running;
            }};
}

// Turns the view by look drags, at most `limit` degrees a frame.
void TurnBy(float yaw, float pitch, float limit) {
    const float ppd = hands::DragPixelsPerDegree();
    yaw = std::clamp(yaw, -limit, limit);
    pitch = std::clamp(pitch, -limit, limit);
    if (std::fabs(yaw) < 0.05f && std::fabs(pitch) < 0.05f) return;
    hands::Drag(yaw * ppd, -pitch * ppd);
}

// How far across the floor from an object's middle the bot stands to act on it.
float ReachFor(GameObject& target) {
    const float drop = std::max(0.0f, PlayerAt().y + kEyeHeight - hands::AimPoint(target).y);
    const float flat = std::sqrt(std::max(0.0f, kEyeReach * kEyeReach - drop * drop));
    return std::max(flat, drop / std::tan(kSteepest * Mathf::Deg2Rad));
}

// Where a walk goes and how near it must come; false when the goal is gone.
using Goal = std::function<bool(Vector3& aim, float& want)>;

// Walks a way planned on the mesh until the goal is its `want` away across the floor, or steps back
// when nearer than `least`.
Step WalkToward(Goal goal, float least = 0) {
    struct State {
        PathFollower path;
        float replan = 0;
        int stuck = 0;
        float sidestep = 0;
        Vector3 side;
        float straight = 0;
        Vector3 straightFrom;
    };
    auto s = std::make_shared<State>();
    return {"walk", 60, [goal, least, s](float dt, float) {
                Vector3 aim;
                float want = 0;
                if (!goal(aim, want)) return Status::Failed;
                const Vector3 at = PlayerAt();
                if (least > 0 && FlatDistance(at, aim) < least) {
                    // Too near to see it: a step back.
                    Vector3 away{at.x - aim.x, 0, at.z - aim.z};
                    hands::Walk(away.sqrMagnitude() > 1e-6f ? away.normalized() : Vector3{0, 0, -1});
                    return Status::Running;
                }
                if (FlatDistance(at, aim) <= want) {
                    hands::Walk({});
                    return Status::Done;
                }
                if (s->sidestep > 0) {
                    s->sidestep -= dt;
                    hands::Walk(s->side);
                    return Status::Running;
                }
                s->replan -= dt;
                if (s->path.stuck()) {
                    if (++s->stuck > kStuckLimit) return Status::Failed;
                    // Something is in the way: a step aside, then a new plan.
                    Vector3 d = s->path.end() - at;
                    Vector3 flat{d.z, 0, -d.x};
                    s->side = flat.sqrMagnitude() > 1e-6f ? flat.normalized() : Vector3{1, 0, 0};
                    if (s->stuck % 2 == 0) s->side = s->side * -1.0f;
                    s->sidestep = 0.4f;
                    s->replan = 0;
                    s->path.Follow({});
                    return Status::Running;
                }
                if (s->replan <= 0 || s->path.corners().empty()) {
                    if (!s->path.Plan(at, aim)) return Status::Failed;
                    s->replan = 2.0f;
                }
                Vector3 dir = s->path.Steer(at, dt);
                if (dir.sqrMagnitude() < 1e-6f) {
                    // The way ends short of the reach (the mesh keeps clear of the object): the
                    // last steps straight at it, until near enough or it stands in the way.
                    if (FlatDistance(at, aim) > want + 1.5f) return Status::Failed;
                    if (s->straight == 0) s->straightFrom = at;
                    s->straight += dt;
                    if (s->straight >= 0.5f) {
                        if (FlatDistance(at, s->straightFrom) < 0.05f) {
                            hands::Walk({});
                            return Status::Done;
                        }
                        s->straight = 0;
                    }
                    Vector3 flat{aim.x - at.x, 0, aim.z - at.z};
                    dir = flat.normalized();
                }
                hands::Walk(dir);
                float yaw = 0, pitch = 0;
                if (hands::ViewError(at + dir * 5.0f + Vector3{0, 1.6f, 0}, yaw, pitch)) TurnBy(yaw, pitch, kWalkTurn);
                return Status::Running;
            }};
}

// Walks until the object's middle is `reach` away across the floor (a `reach` of 0: the reach
// for the object), or steps back when nearer than `least`.
Step WalkTo(Target target, float reach, float least = 0) {
    return WalkToward(
        [target, reach](Vector3& aim, float& want) {
            GameObject* go = target();
            if (!go) return false;
            aim = hands::AimPoint(*go);
            want = reach > 0 ? reach : ReachFor(*go);
            return true;
        },
        least);
}

Step WalkToPoint(Vector3 point, float reach) {
    return WalkToward([point, reach](Vector3& aim, float& want) {
        aim = point;
        want = reach;
        return true;
    });
}

// Turns the view towards a point, until within a degree.
Step LookToward(Vector3 point) {
    return {"look", 3, [point](float, float) {
                float yaw = 0, pitch = 0;
                if (!hands::ViewError(point, yaw, pitch)) return Status::Failed;
                if (std::fabs(yaw) < 1 && std::fabs(pitch) < 1) return Status::Done;
                TurnBy(yaw, pitch, kAimTurn);
                return Status::Running;
            }};
}

// Turns the view until its centre rests on the object (with `hit`: until the hands' ray finds it).
Step Face(Target target, bool hit) {
    auto still = std::make_shared<float>(0);
    return {"face", 4, [target, still, hit](float dt, float) {
                GameObject* go = target();
                if (!go) return Status::Failed;
                hands::Walk({});
                if (hands::LookingAt(*go)) return Status::Done;
                float yaw = 0, pitch = 0;
                if (!hands::ViewError(hands::AimPoint(*go), yaw, pitch)) return Status::Failed;
                if (std::fabs(yaw) < 0.5f && std::fabs(pitch) < 0.5f) {
                    if (!hit) return Status::Done;
                    *still += dt;
                    return *still > 0.3f ? Status::Failed : Status::Running;
                }
                TurnBy(yaw, pitch, kAimTurn);
                return Status::Running;
            }};
}

Target Named(std::string name) {
    return [name] { return hands::FindActive(name); };
}
Target Object(GameObject& go) {
    Ref<GameObject> ref(go);
    return [ref] { return ref.get(); };
}
}  // namespace

std::unique_ptr<Autopilot> ForRun(bool on, bool ads) {
    if (!on) return nullptr;
    return std::make_unique<Autopilot>(Options{ads});
}

Autopilot::Autopilot(Options options) : options_(options) {}
Autopilot::~Autopilot() = default;

void Autopilot::Approach(const std::string& what, Target target, bool hit, float reach) {
    // Near, then aimed at; once more from closer when the view does not reach it from there.
    struct State {
        Step now;
        int phase = 0;  // 0 walk, 1 aim, 2 walk closer, 3 aim again
        float started = 0;
    };
    auto s = std::make_shared<State>();
    s->now = WalkTo(target, reach);
    Then({"reach " + what, 90, [s, target, hit](float dt, float elapsed) {
              const float in = elapsed - s->started;
              Status r = in > s->now.timeout ? Status::Failed : s->now.run(dt, in);
              if (r == Status::Running) return r;
              if (r == Status::Failed && s->phase != 1) {
                  GameObject* go = target();
                  Vector3 at = PlayerAt(), aim = go ? hands::AimPoint(*go) : Vector3();
                  Debug::Log("autopilot: " + s->now.what + " failed at (" + std::to_string(at.x) + ", " +
                             std::to_string(at.z) + "), the target at (" + std::to_string(aim.x) + ", " +
                             std::to_string(aim.y) + ", " + std::to_string(aim.z) + ")");
                  return Status::Failed;
              }
              if (r == Status::Done && (s->phase == 1 || s->phase == 3)) return Status::Done;
              ++s->phase;
              s->started = elapsed;
              if (s->phase == 2) {
                  // Once more from the reach for it: nearer, or a step back when too near to see it.
                  GameObject* go = target();
                  const float reach = go ? ReachFor(*go) : 1.0f;
                  s->now = WalkTo(target, reach - 0.3f, reach - 0.2f);
              } else {
                  s->now = Face(target, hit);
              }
              return Status::Running;
          }});
}

bool Autopilot::PressModal() {
    // The buttons a player answers before anything else: the welcome pictures, the day's end and
    // the next day, and closing what would hold up the store. One that was pressed a moment ago
    // and is still there did nothing: it waits, and the bot gets on with the store.
    auto press = [this](const std::string& name) {
        if (Time::time - lastModal_ < kModalAgain && name == lastModalName_) return false;
        if (!hands::Press(name)) return false;
        lastModal_ = Time::time;
        lastModalName_ = name;
        return true;
    };
    static const char* const kAlways[] = {"StartButton", "ContinueButton"};
    for (const char* name : kAlways)
        if (press(name)) return true;
    if (options_.ads) {
        for (const char* name : {"SkipButton", "SecondSkipButton"})
            if (press(name)) return true;
        // The double speed and the deliveries brought at once, each for an ad, now and then.
        if (Time::time - lastAd_ >= kAdEvery && !Docked())
            for (const char* name : {"X2Button", "AdButton"})
                if (hands::Press(name)) {
                    lastAd_ = Time::time;
                    Debug::Log(std::string("autopilot: takes the offer ") + name);
                    return true;
                }
    }
    // The day is ended once nobody is left at the counter (the game refuses it before).
    if (!Docked() && Queued() == 0 && press("DayEndButton")) return true;
    // A hiring panel opened by walking past a candidate: not now.
    if (hands::FindActive("HiringPanel") && press("HiringPanel/CloseButton")) return true;
    return false;
}

void Autopilot::Tick() {
    const double now = Time::time;
    const float dt = last_ < 0 ? 0.0f : static_cast<float>(std::max(0.0, now - last_));
    last_ = now;
    GameManager* gm = Gm();
    if (!gm || !Body() || !hands::Player()) {
        // Not in the store yet (the splash, the menu): a player presses play, once while it loads.
        if (now - lastPlay_ >= kMenuPatience && hands::Press("PlayButton")) lastPlay_ = now;
        return;
    }
    if (dt <= 0) {
        // The game stands still under a dialog: the star rating is answered "later".
        hands::Press("LaterButton");
        return;
    }
    if (steps_.empty()) {
        if (PressModal()) {
            rest_ = kPressGap;
            return;
        }
        if (rest_ > 0) {
            rest_ -= dt;
            hands::Walk({});
            return;
        }
        Plan();
        elapsed_ = 0;
        if (steps_.empty()) return;
    }
    Step& step = steps_.front();
    elapsed_ += dt;
    Status s = elapsed_ > step.timeout ? Status::Failed : step.run(dt, elapsed_);
    if (s == Status::Running) return;
    if (s == Status::Failed) {
        Debug::Log("autopilot: " + job_ + ": could not " + step.what + "; thinking again");
        steps_.clear();
        hands::Walk({});
        rest_ = 0.5f;
    } else {
        steps_.pop_front();
    }
    elapsed_ = 0;
}

void Autopilot::Plan() {
    GameManager* gm = Gm();
    PlayerInteract* body = Body();
    hands::Walk({});
    auto job = [this](const char* name) {
        job_ = name;
        Debug::Log(std::string("autopilot: ") + name);
    };

    if (Docked()) {
        job("serve at the counter");
        Serve();
        return;
    }
    // The tutorial's hints: look around, then walk a moment.
    if (gm->isTutorial && gm->draggingRightLeft && gm->draggingRightLeft->activeSelf()) {
        job("look around");
        Then(Call("drag", [] { hands::Drag(200, 0); }));
        Then(Wait(0.3f));
        Then(Call("drag", [] { hands::Drag(-200, 0); }));
        Then(Wait(0.3f));
        return;
    }
    if (gm->isTutorial && gm->movingRightLeft && gm->movingRightLeft->activeSelf()) {
        job("walk a moment");
        Then({"walk on", 2, [](float, float elapsed) {
                  GameObject* p = hands::Player();
                  if (p) hands::Walk(p->transform().forward());
                  return elapsed >= 0.6f ? Status::Done : Status::Running;
              }});
        Then(Wait(0.2f));
        return;
    }
    // The intro videos play before the tutorial begins.
    if (gm->isTutorial && keys::Get(keys::firstTuts) != 1) {
        job_ = "wait";
        Then(Wait(0.5f));
        return;
    }
    // A rack in the hands: put down in the store's expansion.
    if (InteractableObjects::movingPiece) {
        job("put the rack down");
        PlaceRack();
        return;
    }
    // A box in the hands: onto the shelves, or into the bin once empty.
    if (InteractableObjects* box = Carried()) {
        job(First(box->productPlacedBox) ? "stock the shelves" : "throw the box away");
        Stock();
        return;
    }
    // The tutorial's price step.
    if (gm->isTutorial && gm->tutorialPricing) {
        InteractableObjects* stocked = nullptr;
        for (InteractableObjects* s : OfKind(Kind::Shelf))
            if (Count(s->productPlacedShelf) > 0) stocked = s;
        if (stocked) {
            job("set the price");
            Approach("the shelf", Object(stocked->gameObject()));
            Then(Press("PriceButton"));
            Then(Press("PlusButton"));
            Then(Press("OKButton"));
            return;
        }
    }
    // Customers waiting at the counter come first.
    InteractableObjects* counter = Counter();
    const bool counterOpen = counter && ColliderOn(counter->gameObject()) && !gm->isCashier;
    if (counterOpen && (Queued() > 0 || (gm->isTutorial && gm->storeState == enums::StoreState::open))) {
        job("go to the counter");
        // Round to the till's side, where the player stands to serve, clear of the queue.
        if (Transform* dock = counter->transform().Find("CameraDock")) {
            Ref<GameObject> till(dock->gameObject());
            Then(WalkTo([till] { return till.get(); }, 0.4f));
        }
        Approach("the counter", Object(counter->gameObject()));
        Then(Press("InteractButton"));
        Then({"dock", 3, [](float, float) { return Docked() ? Status::Done : Status::Running; }});
        return;
    }
    // A cashier candidate waiting to be hired: the one for an ad when ads are taken, the one for
    // cash when the fee leaves enough for stock; each asked at most once a minute.
    if (!body->pickedObject && Time::time - lastHire_ >= kHireEvery) {
        for (Cashier* candidate : FindObjectsOfType<Cashier>()) {
            if (!candidate->Waiting() || (candidate->onAd && !options_.ads)) continue;
            if (!candidate->onAd && Cash() < kCashierFloor) continue;
            lastHire_ = Time::time;
            job("hire a cashier");
            const bool byAd = candidate->onAd;
            // Up to its waiting spot, inside its hiring zone.
            Step walk = WalkTo(Named(candidate->gameObject().name + " Waiting"), kHireReach);
            walk.what = "walk to the candidate";
            Then(walk);
            Then({"hire", 4, [byAd](float, float) {
                      if (!hands::FindActive("HiringPanel")) return Status::Running;
                      GameObject* feeText = hands::FindActive("HiringPanel/FeeText");
                      auto* text = feeText ? feeText->GetComponent<Text>() : nullptr;
                      const float fee = text ? static_cast<float>(std::atof(text->text.c_str())) : 0.0f;
                      if (byAd || Cash() - fee >= kStockReserve) {
                          Debug::Log("autopilot: hires the cashier");
                          hands::Press("HireButton");
                      } else {
                          hands::Press("HiringPanel/CloseButton");
                      }
                      return Status::Done;
                  }});
            Then(Wait(kPressGap));
            return;
        }
    }
    // The expansion open: the first rack is moved into it, once.
    if (!rackMoved_ && !body->pickedObject && ExpansionOpen() && !gm->shelfes.empty() && gm->shelfes[0]) {
        GameObject& rack = *gm->shelfes[0];
        if (rack.transform().position().x < kExpansionEdge) {
            rackMoved_ = true;
        } else if (GameObject* level = DescendantNamed(rack, "Shelf 1")) {
            job("move a rack into the expansion");
            Approach("the rack", Object(*level));
            Then(Press("FurnitureButton"));
            Then(Wait(0.5f));
            return;
        }
    }
    // Open the store once there is something to sell.
    if (gm->board && gm->storeState == enums::StoreState::closed && gm->clockRunning && ColliderOn(*gm->board) &&
        StoreHasProducts()) {
        job("open the store");
        Approach("the sign", Object(*gm->board));
        Then(Press("InteractButton"));
        return;
    }
    // A box lying about.
    if (InteractableObjects* box = BoxToFetch(options_.ads, Time::time >= binRestUntil_)) {
        // The free box is picked up after a rewarded ad.
        const bool free = box->isAdBox;
        job(free ? "fetch the free box" : "fetch a box");
        Approach("the box", Object(box->gameObject()));
        Then(Press("InteractButton"));
        Then({"hold", free ? kAdSeconds : 2.0f,
              [](float, float) { return Carried() ? Status::Done : Status::Running; }});
        return;
    }
    // The computer: the tutorial's first order, and each day's orders.
    if (body && !body->pickedObject) {
        GameObject* computer = nullptr;
        for (InteractableObjects* pc : OfKind(Kind::PC))
            if (ComputerUnlocked()) computer = &pc->gameObject();
        if (gm->isTutorial && computer) {
            job("order on the computer");
            Approach("the computer", Object(*computer));
            Then(Press("InteractButton"));
            Then(Press("BuyButton"));
            Then(Press("ComputerPanel/CloseButton"));
            Then(Press("EnergyButton", 8));
            return;
        }
        // Each morning, and again whenever half the shelves have sold out with nothing on its way.
        const int day = keys::Get(keys::daycounter);
        const bool restock = Time::time - lastOrder_ >= kOrderEvery && EmptyShelfShare() >= 0.5f &&
                             !BoxToFetch(false) && gm->timeOfDay == enums::TimeOfDayGame::day;
        if (!gm->isTutorial && computer && gm->clockRunning && (orderedDay_ != day || restock) &&
            gm->productsRef.empty()) {
            orderedDay_ = day;
            lastOrder_ = Time::time;
            job("order on the computer");
            Approach("the computer", Object(*computer));
            Then(Press("InteractButton"));
            Then(Wait(0.3f));
            Order();
            return;
        }
    }
    job_ = "wait";
    Then(Wait(0.5f));
}

void Autopilot::PlaceRack() {
    // Stood inside the expansion looking further in, so that the rack floats over its floor;
    // a release that is refused is tried from the next place.
    const Vector3 spot = kRackSpots[placeTries_ % (sizeof kRackSpots / sizeof kRackSpots[0])];
    ++placeTries_;
    Step walk = WalkToPoint(spot, 0.3f);
    walk.what = "walk into the expansion";
    Then(walk);
    Then(LookToward({spot.x - 5, spot.y + kEyeHeight, spot.z}));
    Then(Press("Release", 4));
    Then(Wait(InteractableObjects::kReleaseDelay + InteractableObjects::kSettleTime + 0.5f));
    Then(Call("check", [this] {
        if (!InteractableObjects::movingPiece) {
            rackMoved_ = true;
            Debug::Log("autopilot: the rack stands in the expansion");
        }
    }));
}

void Autopilot::Stock() {
    InteractableObjects* box = Carried();
    if (!box) return;
    GameObject* product = First(box->productPlacedBox);
    if (!product) {
        GameObject* bin = hands::FindActive("Trash Bin/Body");
        if (!bin) {
            Then(Wait(1));
            return;
        }
        // The bin out of reach trip after trip (its way blocked): the box is set down here, and
        // the bin left alone for a while.
        if (++binTries_ > kBinTries) {
            binTries_ = 0;
            binRestUntil_ = Time::time + kBinRest;
            Debug::Log("autopilot: the bin is out of reach; the empty box is set down for later");
            if (PlayerInteract* body = Body(); body && body->open) Then(Press("CloseBoxButton"));
            Then(Press("ThrowButton"));
            Then(Wait(1));
            return;
        }
        // The box is let go over the bin: the bot walks up to it and looks up a little, so that
        // the box in its hands hangs above the bin and drops onto it.
        Step walk = WalkTo(Named("Trash Bin/Body"), kBinReach);
        walk.what = "walk to the bin";
        Then(walk);
        Then({"hold the box over the bin", 3, [](float, float) {
                  GameObject* bin = hands::FindActive("Trash Bin/Body");
                  auto* c = bin ? bin->GetComponent<Collider>() : nullptr;
                  if (!c) return Status::Failed;
                  Bounds b = c->bounds();
                  float yaw = 0, pitch = 0;
                  if (!hands::ViewError(b.center + Vector3{0, b.extents.y + kAboveBin, 0}, yaw, pitch))
                      return Status::Failed;
                  if (std::fabs(yaw) < 1 && std::fabs(pitch) < 1) return Status::Done;
                  TurnBy(yaw, pitch, kAimTurn);
                  return Status::Running;
              }});
        Then(Press("ThrowButton"));
        Then({"let go", 2, [this](float, float) {
                  if (Carried()) return Status::Running;
                  binTries_ = 0;
                  return Status::Done;
              }});

        return;
    }
    InteractableObjects* shelf = ShelfFor(*product);
    if (!shelf) {
        // Nowhere to put it now: it is set down where the player stands, for later.
        if (PlayerInteract* body = Body(); body && body->open) Then(Press("CloseBoxButton"));
        Then(Press("ThrowButton"));
        Then(Wait(1));
        return;
    }
    if (!box->open) Then(Press("OpenBoxButton"));
    Approach("a shelf", Object(shelf->gameObject()));
    Ref<InteractableObjects> target(*shelf);
    auto last = std::make_shared<float>(-1);
    Then({"fill the shelf", 30, [target, last](float, float elapsed) {
              InteractableObjects* carried = Carried();
              InteractableObjects* s = target.get();
              if (!carried || !s || !First(carried->productPlacedBox) || FreeSlots(*s) <= 0) return Status::Done;
              if (!hands::LookingAt(s->gameObject())) return Status::Done;  // looked away: think again
              if (elapsed - *last < kPressGap) return Status::Running;
              *last = elapsed;
              return hands::Press("InteractButton") || elapsed < 2 ? Status::Running : Status::Done;
          }});
}

void Autopilot::Serve() {
    struct State {
        std::deque<std::string> presses;
        float next = 0;
        float idle = 0;
    };
    auto s = std::make_shared<State>();
    Then({"serve", 600, [s](float, float elapsed) {
              GameManager* gm = Gm();
              if (!gm || !Docked()) return Status::Done;
              if (elapsed < s->next) return Status::Running;
              s->next = elapsed + kPressGap;
              if (!s->presses.empty()) {
                  std::string name = s->presses.front();
                  s->presses.pop_front();
                  if (!hands::Press(name)) s->presses.clear();
                  return Status::Running;
              }
              // The change counted out, then confirmed.
              if (hands::FindActive("CashChangePanel") && gm->_recieved > 0) {
                  int cents = static_cast<int>(std::lround(gm->_change * 100.0f));
                  int given = static_cast<int>(std::lround(gm->_give * 100.0f));
                  Debug::Log("autopilot: counts out " + std::to_string(cents) + " cents of change");
                  if (given > 0) s->presses.push_back("CashChangePanel/ResetButton");
                  for (std::string& press :
                       CountOut(cents, [](const std::string& button) { return hands::PressableButton(button); }))
                      s->presses.push_back(std::move(press));
                  s->presses.push_back("CashChangePanel/ConfirmButton");
                  return Status::Running;
              }
              // The card's amount keyed in, then confirmed.
              if (hands::FindActive("CardPanel") && gm->_total > 0) {
                  char amount[32];
                  std::snprintf(amount, sizeof amount, "%.2f", static_cast<double>(gm->_total));
                  Debug::Log(std::string("autopilot: keys in ") + amount + " on the card terminal");
                  s->presses.push_back("CardPanel/ResetButton");
                  for (const char* c = amount; *c; ++c) s->presses.push_back(std::string("Key ") + *c);
                  s->presses.push_back("CardPanel/ConfirmButton");
                  return Status::Running;
              }
              if (GameObject* product = ProductOnCounter()) {
                  hands::Tap(*product);
                  s->idle = 0;
                  return Status::Running;
              }
              for (const char* payment : {"Cash", "Card"})
                  if (GameObject* held = hands::FindActive(payment, /*tappable=*/true)) {
                      hands::Tap(*held);
                      s->idle = 0;
                      return Status::Running;
                  }
              if (Queued() > 0) {
                  s->idle = 0;
                  return Status::Running;
              }
              s->idle += kPressGap;
              // Nobody left to serve: back to the store (in the tutorial once the game lets go).
              if (s->idle >= kIdleAtCounter && (!gm->isTutorial || !StoreHasProducts()) && hands::Press("LeaveButton"))
                  return Status::Running;
              return Status::Running;
          }});
}

// The boxes to order now: for each shelf with room for a box, the product it holds; for each
// empty one, of the products the licences allow (racks and fridges each their own kind), the one
// least on the shelves. Read off the computer's open page.
std::vector<std::string> BoxesToOrder() {
    // What the shelves have room for: the product a shelf holds, or for an empty one the products
    // the licences allow, racks and fridges each their own kind.
    struct Offer {
        ProductsBuying* item;
        bool fridge;
    };
    std::vector<Offer> offers;
    for (ProductsBuying* item : FindObjectsOfType<ProductsBuying>()) {
        if (item->isFurniture || !item->buyButton || !item->buyButton->IsInteractable()) continue;
        offers.push_back({item, FridgeProduct(item->ProductName(), item->product)});
    }
    std::vector<std::string> wanted;
    std::map<std::string, int> onShelves;
    std::vector<bool> emptyKinds;
    for (InteractableObjects* s : OfKind(Kind::Shelf)) {
        GameObject* first = First(s->productPlacedShelf);
        if (first) {
            if (FreeSlots(*s) >= kBoxUnits) wanted.push_back(first->name);
            onShelves[first->name]++;
        } else {
            emptyKinds.push_back(s->isFridge);
        }
    }
    size_t nextOffer = 0;
    for (bool fridge : emptyKinds) {
        // The product least on the shelves first, so that the store sells a spread.
        const Offer* pick = nullptr;
        for (size_t i = 0; i < offers.size(); ++i) {
            const Offer& o = offers[(nextOffer + i) % offers.size()];
            if (o.fridge != fridge) continue;
            if (!pick || onShelves[o.item->ProductName()] < onShelves[pick->item->ProductName()]) pick = &o;
        }
        if (!pick) continue;
        ++nextOffer;
        onShelves[pick->item->ProductName()]++;
        wanted.push_back(pick->item->ProductName());
    }
    // A box of the product already in the store (delivered, lying about, in the hands) fills
    // that room: the boxes of a product nobody shelves would otherwise pile up day after day.
    std::map<std::string, int> inStore;
    for (InteractableObjects* b : OfKind(Kind::box))
        if (GameObject* product = First(b->productPlacedBox)) inStore[product->name]++;
    std::vector<std::string> order;
    float budget = Cash() * kCashShare;
    int boxes = 0;
    for (const std::string& name : wanted) {
        if (boxes >= kMostBoxes) break;
        if (int& waiting = inStore[name]; waiting > 0) {
            --waiting;
            continue;
        }
        auto it =
            std::find_if(offers.begin(), offers.end(), [&](const Offer& o) { return o.item->ProductName() == name; });
        if (it == offers.end()) continue;
        float price = it->item->OrderPrice();
        if (price > budget) continue;
        budget -= price;
        ++boxes;
        order.push_back(name);
    }
    Debug::Log("autopilot: " + std::to_string(offers.size()) + " products on offer, " + std::to_string(wanted.size()) +
               " boxes wanted, " + std::to_string(boxes) + " ordered");
    return order;
}

// The licence or service card to buy now: the first whose buy button is offered and whose price
// leaves enough cash for a day's stock; "" when none.
std::string CardToBuy() {
    std::vector<std::string> cards;
    for (int n = 1; n <= kLicenceCards; ++n) cards.push_back("Licence " + std::to_string(n));
    for (int n = 1; n <= kServiceCards; ++n) cards.push_back("Service " + std::to_string(n));
    for (const std::string& card : cards) {
        if (!hands::PressableButton(card + "/BuyButton")) continue;
        GameObject* priceText = hands::FindActive(card + "/Price");
        auto* text = priceText ? priceText->GetComponent<Text>() : nullptr;
        if (!text) continue;
        const float price = static_cast<float>(std::atof(text->text.c_str()));
        if (price > 0 && Cash() - price >= kStockReserve) return card;
    }
    return "";
}

void Autopilot::Order() {
    // The licences and services first, on their page, as many as leave cash for stock.
    Then(Press("Tab 2"));
    Then(Wait(0.3f));
    auto nextBuy = std::make_shared<float>(0);
    Then({"buy licences", 10, [nextBuy](float, float elapsed) {
              if (elapsed < *nextBuy) return Status::Running;
              std::string card = CardToBuy();
              if (card.empty()) return Status::Done;
              Debug::Log("autopilot: buys " + card);
              hands::Press(card + "/BuyButton");
              *nextBuy = elapsed + 2 * kPressGap;
              return Status::Running;
          }});
    Then(Press("Tab 0"));
    Then(Wait(0.3f));
    // Chosen once the page is open (its items are shown only then), each box added to the cart
    // in turn, then the order placed and the panel closed.
    struct State {
        std::vector<std::string> order;
        bool chosen = false;
        size_t next = 0;
        float at = 0;
    };
    auto s = std::make_shared<State>();
    Then({"order", 30, [s](float, float elapsed) {
              if (!s->chosen) {
                  if (elapsed < 0.3f) return Status::Running;
                  s->order = BoxesToOrder();
                  s->chosen = true;
                  s->at = elapsed;
              }
              if (s->next >= s->order.size()) return Status::Done;
              if (elapsed < s->at) return Status::Running;
              hands::Press(s->order[s->next] + "/Add");
              ++s->next;
              s->at = elapsed + ProductsBuying::kLockSeconds + 0.1f;
              return Status::Running;
          }});
    Then({"place the order", 3, [s](float, float) {
              if (!s->order.empty()) hands::Press("OrderButton");
              return Status::Done;
          }});
    Then(Wait(kPressGap));
    Then(Press("ComputerPanel/CloseButton"));
}

}  // namespace app::autopilot
