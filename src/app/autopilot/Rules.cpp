// What the bot does when it has nothing queued: a table of rules, asked in order, the first whose
// condition holds giving the job. Conditions only read the game; the jobs queue steps.

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/Hands.h"
#include "app/autopilot/Sight.h"
#include "app/autopilot/Steps.h"
#include "game/GameManager.h"
#include "game/StoredKeys.h"
#include "npc/Cashier.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "game/UIManager.h"
#include "player/PlayerInteract.h"
#include "store/ProductLIst.h"
#include "world/InteractableObjects.h"

namespace app::autopilot {

using namespace engine;
using Kind = enums::Type;

namespace {

// The longest a rewarded ad keeps the bot waiting for what it brings.
constexpr float kAdSeconds = 15.0f;
// Orders between the morning's come at least this many seconds apart.
constexpr double kOrderEvery = 40.0;
// A cashier candidate is walked up to this near, at most once in this many seconds.
constexpr float kHireReach = 0.9f;
constexpr float kHireEvery = 60.0f;
// The cashier is hired in the morning only: a shift lasts a day's opening hours from the hire.
constexpr float kHireBefore = 10.0f;
// Prices: the first five visitors of each round of ten buy at most a cent above the market price,
// the later ones at any price; the bot asks this much over the market, which the later visitors
// pay and the first ones leave (so that the shelves last the day and the counter moves).
constexpr float kOverMarket = 1.5f;
// A customer or two at the counter wait at most this long while the bot stocks the shelves.
constexpr double kLongestQueue = 30.0;
// The expansion's floor lies west of this x.
constexpr float kExpansionEdge = -8.2f;

bool Tutorial() {
    return Gm()->isTutorial;
}
bool Shown(const Ref<GameObject>& hint) {
    return hint && hint->activeSelf();
}
bool HandsFree() {
    return !Body()->pickedObject;
}

// The last shelf that holds products (the tutorial's price step is taken there).
InteractableObjects* StockedShelf() {
    InteractableObjects* stocked = nullptr;
    for (InteractableObjects* s : OfKind(Kind::Shelf))
        if (Count(s->productPlacedShelf) > 0) stocked = s;
    return stocked;
}

// A hired cashier on its way to the counter or standing at it: the till is left to it (the bot
// standing there would bar its way to the table).
bool CashierHired() {
    GameManager* gm = Gm();
    if (gm->isCashier || (gm->cashierStanding && gm->cashierStanding->activeInHierarchy())) return true;
    for (Cashier* candidate : FindObjectsOfType<Cashier>())
        if (candidate->gameObject().activeInHierarchy() && candidate->Hired()) return true;
    return false;
}

// The counter while the player serves at it (no hired cashier does).
InteractableObjects* OpenCounter() {
    InteractableObjects* counter = Counter();
    return counter && ColliderOn(counter->gameObject()) && !CashierHired() ? counter : nullptr;
}

// What is kept in cash for stock when a cashier's fee is paid, after a day that took `sales`.
float StockAfterFee(float sales) {
    return std::max(kStockReserve, sales * kStockShare / 2);
}

// A cashier candidate waiting to be hired: the one for an ad when ads are taken; the one for cash
// in the morning (its shift then covers the day), when the cash is there for its fee and the
// day's stock and the fee did not eat into the cash the day before (`feePays`).
Cashier* CandidateToHire(bool ads, float sales, bool feePays) {
    for (Cashier* candidate : FindObjectsOfType<Cashier>()) {
        if (!candidate->Waiting() || (candidate->onAd && !ads)) continue;
        const bool morning = !Night() && Gm()->clockHours < kHireBefore;
        if (!candidate->onAd && (!feePays || !morning || Cash() < kCashierFee + StockAfterFee(sales))) continue;
        return candidate;
    }
    return nullptr;
}

// A level of the first rack, which goes into the opened expansion once; null when it stands
// there already.
GameObject* RackToMove() {
    GameManager* gm = Gm();
    if (!ExpansionOpen() || gm->shelfes.empty() || !gm->shelfes[0]) return nullptr;
    GameObject& rack = *gm->shelfes[0];
    if (rack.transform().position().x < kExpansionEdge) return nullptr;
    return DescendantNamed(rack, "Shelf 1");
}

// The computer when it takes clicks.
GameObject* Computer() {
    GameObject* computer = nullptr;
    for (InteractableObjects* pc : OfKind(Kind::PC))
        if (ComputerUnlocked()) computer = &pc->gameObject();
    return computer;
}

// A box in the hands, with products or empty.
bool CarryingFull() {
    InteractableObjects* box = Carried();
    return box && First(box->productPlacedBox);
}
bool CarryingEmpty() {
    InteractableObjects* box = Carried();
    return box && !First(box->productPlacedBox);
}

// The selling price the bot asks for a product, in cents, read off the catalogue as the price
// panel shows it; -1 when its price is that already.
int PriceWanted(const std::string& name) {
    UIManager* ui = UIManager::instance.get();
    if (!ui || !ui->ProductLIst) return -1;
    const float market = ui->ProductLIst->GetProductMarketPrice(name);
    const int cents = static_cast<int>(std::lround(market * kOverMarket * 100.0f));
    const float now = ui->ProductLIst->GetProductPickedPrice(name);
    return std::fabs(now * 100.0f - static_cast<float>(cents)) < 0.5f ? -1 : cents;
}

// A stocked shelf whose product is not yet priced where the bot sells it, and not tried today
// (a price the panel does not take is not asked again and again).
InteractableObjects* ShelfToPrice(const std::map<std::string, int>& priced) {
    const int day = keys::Get(keys::daycounter);
    for (InteractableObjects* s : OfKind(Kind::Shelf))
        if (GameObject* first = First(s->productPlacedShelf); first && PriceWanted(first->name) >= 0) {
            auto it = priced.find(first->name);
            if (it == priced.end() || it->second != day) return s;
        }
    return nullptr;
}

}  // namespace

const std::vector<Autopilot::Rule>& Autopilot::Rules() {
    // The box worth fetching now (a free one only when ads are taken; an empty one only when the
    // bin is not resting).
    static const auto boxToFetch = [](const Autopilot& a) {
        return BoxToFetch(a.options_.ads, Time::time >= a.binRestUntil_);
    };
    // To the computer, to order what the shelves lack.
    static const auto order = [](Autopilot& a) {
        a.orderedDay_ = keys::Get(keys::daycounter);
        if (Night()) a.nightOrdered_ = a.orderedDay_;
        a.lastOrder_ = Time::time;
        a.Approach("the computer", Object(*Computer()));
        a.Then(Press("InteractButton"));
        a.Then(Wait(0.3f));
        a.Order();
    };
    static const std::vector<Rule> rules = {
        {"serve at the counter", [](const Autopilot&) { return Docked(); }, [](Autopilot& a) { a.Serve(); }},
        // The tutorial's hints: look around, then walk a moment.
        {"look around", [](const Autopilot&) { return Tutorial() && Shown(Gm()->draggingRightLeft); },
         [](Autopilot& a) {
             a.Then(Call("drag", [] { hands::Drag(200, 0); }));
             a.Then(Wait(0.3f));
             a.Then(Call("drag", [] { hands::Drag(-200, 0); }));
             a.Then(Wait(0.3f));
         }},
        {"walk a moment", [](const Autopilot&) { return Tutorial() && Shown(Gm()->movingRightLeft); },
         [](Autopilot& a) {
             a.Then({"walk on", 2, [](float, float elapsed) {
                         GameObject* p = hands::Player();
                         if (p) hands::Walk(p->transform().forward());
                         return elapsed >= 0.6f ? Status::Done : Status::Running;
                     }});
             a.Then(Wait(0.2f));
         }},
        // The intro videos play before the tutorial begins.
        {"wait", [](const Autopilot&) { return Tutorial() && keys::Get(keys::firstTuts) != 1; },
         [](Autopilot& a) { a.Then(Wait(0.5f)); }},
        // A rack in the hands: put down in the store's expansion.
        {"put the rack down", [](const Autopilot&) { return static_cast<bool>(InteractableObjects::movingPiece); },
         [](Autopilot& a) { a.PlaceRack(); }},
        // A box in the hands: onto the shelves, or into the bin once empty.
        {"stock the shelves", [](const Autopilot&) { return CarryingFull(); }, [](Autopilot& a) { a.Stock(); }},
        {"throw the box away", [](const Autopilot&) { return CarryingEmpty(); }, [](Autopilot& a) { a.Stock(); }},
        // The tutorial's price step.
        {"set the price", [](const Autopilot&) { return Tutorial() && Gm()->tutorialPricing && StockedShelf(); },
         [](Autopilot& a) {
             a.Approach("the shelf", Object(StockedShelf()->gameObject()));
             a.Then(Press("PriceButton"));
             a.Then(Press("PlusButton"));
             a.Then(Press("OKButton"));
         }},
        // Customers waiting at the counter come first, unless a delivered box waits for shelves
        // that have room while only a customer or two queue (queued customers wait for the
        // player; those who find an empty shelf go home), for half a minute at most, and never at
        // night (the day ends only once nobody queues).
        {"go to the counter",
         [](const Autopilot& a) {
             if (!OpenCounter()) return false;
             if (Tutorial()) return Queued() > 0 || Gm()->storeState == enums::StoreState::open;
             return Queued() >= kServeAt ||
                    (Queued() > 0 && (Night() || Time::time - a.queueSince_ >= kLongestQueue || !boxToFetch(a)));
         },
         [](Autopilot& a) {
             InteractableObjects* counter = OpenCounter();
             // Round to the till's side, where the player stands to serve, clear of the queue.
             if (Transform* dock = counter->transform().Find("CameraDock")) {
                 Ref<GameObject> till(dock->gameObject());
                 a.Then(WalkTo([till] { return till.get(); }, 0.4f));
             }
             a.Approach("the counter", Object(counter->gameObject()));
             a.Then(Press("InteractButton"));
             a.Then({"dock", 3, [](float, float) { return Docked() ? Status::Done : Status::Running; }});
         }},
        // A cashier candidate waiting to be hired, each asked at most once a minute; the one for
        // cash in the morning, when the fee leaves enough for stock. With the cashier at the till
        // the bot stocks all day.
        {"hire a cashier",
         [](const Autopilot& a) {
             return HandsFree() && Time::time - a.lastHire_ >= kHireEvery && CandidateToHire(a.options_.ads, a.lastSales_, a.FeePays());
         },
         [](Autopilot& a) {
             Cashier* candidate = CandidateToHire(a.options_.ads, a.lastSales_, a.FeePays());
             a.lastHire_ = Time::time;
             const bool byAd = candidate->onAd;
             const float sales = a.lastSales_;
             // Up to its waiting spot, inside its hiring zone.
             Step walk = WalkTo(Named(candidate->gameObject().name + " Waiting"), kHireReach);
             walk.what = "walk to the candidate";
             a.Then(walk);
             a.Then({"hire", 4, [&a, byAd, sales](float, float) {
                         if (!hands::FindActive("HiringPanel")) return Status::Running;
                         GameObject* feeText = hands::FindActive("HiringPanel/FeeText");
                         auto* text = feeText ? feeText->GetComponent<Text>() : nullptr;
                         const float fee = text ? static_cast<float>(std::atof(text->text.c_str())) : 0.0f;
                         // The fee paid only when it leaves cash for the day's stock.
                         if (byAd || Cash() - fee >= StockAfterFee(sales)) {
                             Debug::Log("autopilot: hires the cashier");
                             if (!byAd) a.hiredOn_ = keys::Get(keys::daycounter);
                             hands::Press("HireButton");
                         } else {
                             hands::Press("HiringPanel/CloseButton");
                         }
                         return Status::Done;
                     }});
             a.Then(Wait(kPressGap));
         }},
        // The expansion open: the first rack is moved into it, once.
        {"move a rack into the expansion",
         [](const Autopilot& a) { return !a.rackMoved_ && HandsFree() && RackToMove(); },
         [](Autopilot& a) {
             a.Approach("the rack", Object(*RackToMove()));
             a.Then(Press("FurnitureButton"));
             a.Then(Wait(0.5f));
         }},
        // Open the store once there is something to sell.
        {"open the store",
         [](const Autopilot&) {
             GameManager* gm = Gm();
             return gm->board && gm->storeState == enums::StoreState::closed && gm->clockRunning &&
                    ColliderOn(*gm->board) && StoreHasProducts();
         },
         [](Autopilot& a) {
             a.Approach("the sign", Object(*Gm()->board));
             a.Then(Press("InteractButton"));
         }},
        // A product on the shelves not priced yet: its price keyed in on the price panel.
        {"set a price", [](const Autopilot& a) { return HandsFree() && !Tutorial() && ShelfToPrice(a.priced_); },
         [](Autopilot& a) {
             InteractableObjects* shelf = ShelfToPrice(a.priced_);
             const std::string name = First(shelf->productPlacedShelf)->name;
             a.priced_[name] = keys::Get(keys::daycounter);
             const int cents = PriceWanted(name);
             a.Approach("the shelf", Object(shelf->gameObject()));
             a.Then(Press("PriceButton"));
             char typed[32];
             std::snprintf(typed, sizeof typed, "%d.%02d", cents / 100, cents % 100);
             for (const char* c = typed; *c; ++c) a.Then(Press(std::string("Price Key ") + *c));
             a.Then(Press("PricePanel/OKButton"));
         }},
        // The deliveries have run out while the shelves run short: more is ordered before the
        // boxes lying about are carried in, so that the next box is on its way meanwhile.
        {"order before the deliveries run out",
         [](const Autopilot& a) {
             GameManager* gm = Gm();
             if (!HandsFree() || Tutorial() || !Computer() || !gm->clockRunning) return false;
             return a.orderedDay_ == keys::Get(keys::daycounter) && Time::time - a.lastOrder_ >= kOrderEvery &&
                    BoxesComing() == 0 && BoxesShort() >= 2;
         },
         order},
        // A box lying about; the free box is picked up after a rewarded ad.
        {"fetch the free box",
         [](const Autopilot& a) {
             InteractableObjects* box = boxToFetch(a);
             return box && box->isAdBox;
         },
         [](Autopilot& a) {
             a.Approach("the box", Object(boxToFetch(a)->gameObject()));
             a.Then(Press("InteractButton"));
             a.Then({"hold", kAdSeconds, [](float, float) { return Carried() ? Status::Done : Status::Running; }});
         }},
        {"fetch a box",
         [](const Autopilot& a) {
             InteractableObjects* box = boxToFetch(a);
             return box && !box->isAdBox;
         },
         [](Autopilot& a) {
             a.Approach("the box", Object(boxToFetch(a)->gameObject()));
             a.Then(Press("InteractButton"));
             a.Then({"hold", 2.0f, [](float, float) { return Carried() ? Status::Done : Status::Running; }});
         }},
        // The computer: the tutorial's first order.
        {"order on the computer", [](const Autopilot&) { return HandsFree() && Tutorial() && Computer(); },
         [](Autopilot& a) {
             a.Approach("the computer", Object(*Computer()));
             a.Then(Press("InteractButton"));
             a.Then(Press("BuyButton"));
             a.Then(Press("ComputerPanel/CloseButton"));
             a.Then(Press("EnergyButton", 8));
         }},
        // Each day's orders: each morning, again whenever the shelves run short with at most a box
        // on its way, and each night, before the day is ended, for the next morning.
        {"order on the computer",
         [](const Autopilot& a) {
             GameManager* gm = Gm();
             if (!HandsFree() || Tutorial() || !Computer()) return false;
             const int day = keys::Get(keys::daycounter);
             if (Night()) return a.nightOrdered_ != day && BoxesShort() > 0;
             if (!gm->clockRunning) return false;
             if (a.orderedDay_ != day) return true;
             return Time::time - a.lastOrder_ >= kOrderEvery && BoxesComing() <= 1 &&
                    BoxesShort() >= (EmptyShelfShare() > 0 ? 1 : 2);
         },
         order},
        {"wait", [](const Autopilot&) { return true; }, [](Autopilot& a) { a.Then(Wait(0.5f)); }},
    };
    return rules;
}

std::string Autopilot::NextJob() const {
    if (!Gm() || !Body() || !hands::Player()) return "";
    for (const Rule& rule : Rules())
        if (rule.when(*this)) return rule.job;
    return "";
}

void Autopilot::Plan() {
    hands::Walk({});
    for (const Rule& rule : Rules()) {
        if (!rule.when(*this)) continue;
        job_ = rule.job;
        // Waiting comes every half second: the log is left to the jobs.
        if (job_ != "wait") Debug::Log("autopilot: " + job_);
        rule.what(*this);
        return;
    }
}

}  // namespace app::autopilot
