#pragma once
// The run's invariants (--check), looked at after every frame: what the game may never do,
// whatever the player does.
//
//   products  a product appears only in a delivered box (its one filling) or on a shelf restoring
//             its saved contents, and vanishes only with its box (the bin, an offer that ran
//             out) or after a customer took it (a sale, or a customer leaving without paying);
//   cash      the stored cash is the cash at the start plus every amount booked in (sales,
//             rewards) less every amount booked out (orders, licences, fees);
//   numbers   no transform, no amount of the sale in progress and no stored amount is not a
//             finite number (the followed objects' at once, the others' in turns);
//   customer  no customer stays in the store, away from the checkout, longer than its time
//             limits allow (a minute to shop, a minute to walk out, and a minute of slack);
//   bounds    no box, product, customer, shelf unit or the player is outside the store's
//             ground (its solid colliders with a margin), flung high above it, or below its floor;
//   boxes     once the saved boxes stand rebuilt, outside the tutorial, the box records of
//             "gamedata.json" are exactly the boxes in the store that hold products (lying about
//             or carried; the free box on offer is none) and the ordered boxes still to come, each
//             box's record holding its count (records the rebuild skipped aside).
//
// The first broken invariant stops the run: the runner exits with kBrokenInvariantExit and
// prints Message(), which names the invariant, the frame and the objects.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace app {

inline constexpr int kBrokenInvariantExit = 7;

struct BrokenInvariant {
    std::string invariant;  // products, cash, numbers, customer, bounds, boxes
    uint64_t frame = 0;
    double gameTime = 0;
    std::string what;  // the objects and the figures
};

class Invariants {
public:
    // A customer away from the checkout longer than this (game seconds) breaks "customer".
    static constexpr double kCustomerLimit = 180.0;
    // Metres the store's ground is widened by on every side, and how far below its floor an
    // object may sink (physics settling, a thrown box's bounce) before it counts as fallen.
    static constexpr float kBoundsMargin = 1.5f;
    static constexpr float kBelowFloor = 0.5f;
    // Metres above the highest solid collider an object may be (a box dropped from a height, a
    // throw's arc) before it counts as flung out of the scene.
    static constexpr float kAboveTop = 10.0f;
    // Transforms of objects that are not followed are looked at in turns: each within this many
    // frames, at least this many a frame.
    static constexpr size_t kSweepFrames = 16;
    static constexpr size_t kSweepAtLeast = 64;

    // Looks at the world after frame `frame`; false once an invariant is broken (broken() says
    // which). After the first break it returns false without looking again.
    bool Check(uint64_t frame);
    // A scenario step wrote stored settings: the cash and the products start over from what
    // there is now.
    void Rebase() { rebase_ = true; }

    const std::optional<BrokenInvariant>& broken() const { return broken_; }
    // "invariant \"cash\" broken at frame 120 (game time 2.00 s): ..."
    std::string Message() const;

private:
    enum class Holder { None, Box, Shelf, Customer, Counter };
    struct HolderOf {
        Holder kind = Holder::None;
        int id = 0;  // the holder's object
    };
    struct Product {
        std::string name;
        engine::Ref<engine::GameObject> object;
        bool fresh = true;  // found new in this look
        Holder holder = Holder::None;
        int holderId = 0;
        bool withCustomer = false;  // a customer has taken it (a basket, the counter)
    };
    struct CustomerClock {
        double since = 0;  // game time since which it has been away from the checkout
    };
    struct Ground {
        bool known = false;
        engine::Vector3 min, max;
    };

    void Break(const std::string& invariant, uint64_t frame, const std::string& what);
    void StartOver();
    bool CheckNumbers(uint64_t frame);
    // Products, boxes, customers, the player and the shelf units, followed from the look that
    // found them; every other transform in turns.
    bool CheckObjects(uint64_t frame);
    bool FiniteTransform(engine::GameObject& go, uint64_t frame);
    // A followed object: its transform and world position finite, on the ground.
    bool Watched(engine::GameObject& go, uint64_t frame);
    bool CheckCash(uint64_t frame);
    // The box records against the boxes (read again from the file whenever the game wrote it).
    bool CheckBoxRecords(uint64_t frame);
    bool OnGround(engine::GameObject& go, uint64_t frame);
    void FindGround();
    // What holds the products under that parent (looked up once a look).
    HolderOf HolderFor(engine::Transform* parent);
    std::string HolderName(int id) const;

    std::optional<BrokenInvariant> broken_;
    bool started_ = false;
    bool rebase_ = false;
    uint64_t settingsSeen_ = 0;
    uint64_t generation_ = 0;  // the looks taken
    std::string scene_;
    int store_ = 0;  // the game controller's object: a new one is a new store
    // Products by instance id, the boxes that have had their filling and the shelves that have
    // restored (or been given) their products; the boxes seen, by the look that saw them last.
    std::unordered_map<int, Product> products_;
    std::set<int> filledBoxes_;
    std::set<int> stockedShelves_;
    std::map<int, engine::Ref<engine::GameObject>> boxes_;
    std::vector<engine::Ref<engine::GameObject>> npcs_, players_;
    int lastId_ = 0;                    // the newest object seen
    size_t sweep_ = 0;                  // where the turns of the other transforms are
    std::map<int, std::string> names_;  // holders' names, for messages
    struct CachedHolder {
        HolderOf of;
        const engine::Transform* at = nullptr;  // the holder's transform, null without one
        uint64_t checked = 0;                   // the look that last found it right
    };
    std::unordered_map<int, CachedHolder> holders_;  // by the parent's instance id
    // The cash when the count started and the ledger's figures then.
    bool cashKnown_ = false;
    double cashStart_ = 0, inStart_ = 0, outStart_ = 0;
    std::map<int, CustomerClock> customerSince_;
    Ground ground_;
    // The box records as last read: by the game controller and its count of writes.
    struct BoxRecords {
        int store = 0;
        uint64_t writes = ~uint64_t{0};
        std::map<int, std::pair<std::string, int>> records;  // id: product, quantity
        std::map<std::string, bool> isBox;                   // record names: a product's or not
    };
    BoxRecords boxRecords_;
};

// The runner's call after each frame of a --check run: false once an invariant is broken (the
// message printed, `exitCode` kBrokenInvariantExit).
bool CheckAfterFrame(Invariants& checks, uint64_t frame, int& exitCode);
// A scenario step has written stored settings (the checks start over from them).
void NoteSettingsWritten();

}  // namespace app
