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
#include "app/autopilot/Sight.h"
#include "app/autopilot/Steps.h"
#include "game/GameManager.h"
#include "game/StoredKeys.h"
#include "game/UIManager.h"
#include "npc/Cashier.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "player/PlayerInteract.h"
#include "store/ProductBuy.h"
#include "store/ProductLIst.h"
#include "store/ProductsBuying.h"
#include "store/StoreHandling.h"
#include "world/InteractableObjects.h"

namespace app::autopilot {

using namespace engine;
using Kind = enums::Type;

namespace {
// A docked bot leaves the counter once nobody has queued for this long.
constexpr float kIdleAtCounter = 4.0f;
// The menu's play button is pressed again only after this long (it loads the store meanwhile).
constexpr double kMenuPatience = 5.0;
// The rewarded offers are taken at most once in this many seconds.
constexpr double kAdEvery = 30.0;
// A modal button is pressed again only this many seconds after it was last pressed.
constexpr double kModalAgain = 2.0;
// The orders of one visit to the computer: at most this many boxes, for at most this share of the cash.
constexpr int kMostBoxes = 12;
constexpr int kMostBoxesAtNight = 14;
constexpr float kNightKeep = 150.0f;
constexpr float kCashShare = 0.85f;
// A box is let go from this near the bin's side, the view on a point this high above its top.
constexpr float kBinReach = 0.4f;
constexpr float kAboveBin = 0.9f;
// Where the bot stands to put a rack down in the expansion.
constexpr Vector3 kRackSpots[] = {{-9.4f, 0, 2.0f}, {-9.4f, 0, 3.2f}, {-9.4f, 0, 0.8f}};
// A licence is bought when the trade pays it back within this many days; any card when this
// much cash is left after it.
constexpr float kPaybackDays = 3.0f;
constexpr float kPlentyOfCash = 1500.0f;
constexpr float kCheapShare = 0.34f;
// The night's work ends the day after this long at the latest (a day and its night are over
// within 24 minutes of play).
constexpr double kLongestNight = 240.0;
// A delivery is hurried with energy at most once in this many seconds, and only while the energy
// lasts for one more after it.
constexpr double kHurryEvery = 45.0;
constexpr int kHurryEnergy = 4;
// Trips to the bin that may fail before an empty box is set down, and the rest from the bin after.
constexpr int kBinTries = 5;
constexpr double kBinRest = 60.0;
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
        if (!hands::PressKept(name)) return false;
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
    // The day is ended once nobody is left at the counter (the game refuses it before) and the
    // night's work is done; its takings are read off the summary first.
    if (!Docked() && Queued() == 0 && hands::PressableKept("DayEndButton") && NightDone() &&
        press("DayEndButton")) {
        lastSales_ = keys::Get(keys::productsselling);
        cashBefore_ = lastCash_;
        lastCash_ = Cash();
        endedDay_ = keys::Get(keys::daycounter);
        Debug::Log("autopilot: ends the day (night " + std::to_string(Night()) + ", ordered for day " +
                   std::to_string(nightOrdered_) + ", short " + std::to_string(BoxesShort()) + ")");
        return true;
    }
    // A price panel left open by a job that came to nothing is confirmed as it stands.
    if (hands::KeptActive("PricePanel") && press("PricePanel/OKButton")) return true;
    // A hiring panel opened by walking past a candidate: not now.
    if (hands::KeptActive("HiringPanel") && press("HiringPanel/CloseButton")) return true;
    return false;
}

bool Autopilot::NightDone() {
    if (!Night()) return true;
    if (nightSince_ < 0) nightSince_ = Time::time;
    if (Time::time - nightSince_ >= kLongestNight) return true;
    if (Carried() || InteractableObjects::movingPiece || !steps_.empty()) return false;
    const bool ordered = nightOrdered_ == keys::Get(keys::daycounter) || BoxesShort() == 0;
    return ordered && BoxesComing() == 0 && !BoxToFetch(options_.ads, Time::time >= binRestUntil_);
}

bool Autopilot::Hurry() {
    GameManager* gm = Gm();
    if (!gm || gm->isTutorial || Night() || gm->storeState != enums::StoreState::open) return false;
    if (Time::time - lastHurry_ < kHurryEvery || BoxesComing() == 0 || gm->timeWaitingDelivery <= 2) return false;
    if (keys::Get(keys::energy) < kHurryEnergy || gm->customers.empty() || EmptyShelfShare() <= 0) return false;
    if (!hands::Press("EnergyButton")) return false;
    lastHurry_ = Time::time;
    Debug::Log("autopilot: hurries the delivery with energy");
    return true;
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
    // A dialog that opens in the middle of a job (the level reached, the tutorial's end, too
    // little energy) is closed at once, as a player would: the world's controls stay hidden under
    // it until then.
    for (const char* dialog : {"LevelCompleteCredentials", "TutorialEndPanel", "LowEnergyPopUp"})
        if (hands::KeptActive(dialog) && now - lastDialog_ >= kPressGap &&
            hands::PressKept(std::string(dialog) + "/CloseButton")) {
            lastDialog_ = now;
            return;
        }
    if (!Night()) nightSince_ = -1;
    if (Queued() == 0) queueSince_ = now;
    Hurry();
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
              if (hands::KeptActive("CashChangePanel") && gm->_recieved > 0) {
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
              if (hands::KeptActive("CardPanel") && gm->_total > 0) {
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
              // A delivered box waits for shelves with room: the bot goes to stock them while
              // only a customer or two are on their way to the counter.
              const bool stock = !gm->isTutorial && Queued() < kServeAt && BoxToFetch(false, false);
              if (Queued() > 0 && !stock) {
                  s->idle = 0;
                  return Status::Running;
              }
              s->idle += kPressGap;
              // Nobody left to serve: back to the store (in the tutorial once the game lets go).
              const float idle = stock ? kPressGap : kIdleAtCounter;
              if (s->idle >= idle && (!gm->isTutorial || !StoreHasProducts()) && hands::Press("LeaveButton"))
                  return Status::Running;
              return Status::Running;
          }});
}

// A product's profit per box at its market price, read off the catalogue as the price panel shows it.
float MarginPerBox(const std::string& name) {
    UIManager* ui = UIManager::instance.get();
    if (!ui || !ui->ProductLIst) return 0;
    const ProductLIst& list = *ui->ProductLIst;
    return kBoxUnits * (list.GetProductMarketPrice(name) - list.GetProductOriginalPrice(name));
}

// The boxes to order now, the most pressing first: for each product on the shelves, what fills
// its shelves again and keeps a box of it in reserve, less what lies in boxes in the store and
// what is on its way; for each empty level, of the products the licences allow (racks and
// fridges each their own kind), one of the most profitable, the one least on the shelves. At
// most twelve boxes (fourteen at night), for at most 85% of the cash (at night of what is over 150). Read off the computer's open page.
std::vector<std::string> BoxesToOrder() {
    struct Offer {
        ProductsBuying* item;
        bool fridge;
        float margin;
    };
    std::vector<Offer> offers;
    for (ProductsBuying* item : FindObjectsOfType<ProductsBuying>()) {
        if (item->isFurniture || !item->buyButton || !item->buyButton->IsInteractable()) continue;
        offers.push_back({item, FridgeProduct(item->ProductName(), item->product), MarginPerBox(item->ProductName())});
    }
    // The most profitable first; the catalogue's order between equals.
    std::stable_sort(offers.begin(), offers.end(), [](const Offer& x, const Offer& y) { return x.margin > y.margin; });
    auto offer = [&](const std::string& name) {
        return std::find_if(offers.begin(), offers.end(), [&](const Offer& o) { return o.item->ProductName() == name; });
    };
    struct Want {
        std::string name;
        int stock;  // units of it in the store now: the fewer, the sooner
    };
    std::vector<Want> wanted;
    std::map<std::string, int> levels, onShelves;
    for (InteractableObjects* s : OfKind(Kind::Shelf))
        if (GameObject* first = First(s->productPlacedShelf)) {
            levels[first->name]++;
            onShelves[first->name] += Count(s->productPlacedShelf);
        }
    // What is left over of a kind (boxes beyond the room of their own shelves) fills its empty levels.
    int spare[2] = {0, 0};
    for (const auto& [name, count] : levels) {
        const int stock = onShelves[name] + UnitsInBoxes(name);
        const int need = RoomFor(name) + ReserveBoxes() * kBoxUnits - UnitsInBoxes(name) -
                         kBoxUnits * BoxesComing(name);
        auto it = offer(name);
        if (need < 0 && it != offers.end()) spare[it->fridge] += -need / kBoxUnits;
        for (int n = need; n >= kBoxUnits / 2 + 1; n -= kBoxUnits) wanted.push_back({name, stock});
    }
    for (const Offer& o : offers)
        if (!levels.count(o.item->ProductName())) {
            const int boxes = static_cast<int>(UnitsInBoxes(o.item->ProductName()) / kBoxUnits) +
                              BoxesComing(o.item->ProductName());
            spare[o.fridge] += boxes;
        }
    std::stable_sort(wanted.begin(), wanted.end(), [](const Want& x, const Want& y) { return x.stock < y.stock; });
    for (bool fridge : {false, true}) {
        for (int empty = EmptyLevels(fridge) - spare[fridge]; empty > 0; --empty) {
            // Of the three most profitable of the kind, the one on the fewest levels.
            const Offer* pick = nullptr;
            int seen = 0;
            for (const Offer& o : offers) {
                if (o.fridge != fridge || seen++ >= 3) continue;
                if (!pick || levels[o.item->ProductName()] < levels[pick->item->ProductName()]) pick = &o;
            }
            if (!pick) break;
            levels[pick->item->ProductName()]++;
            wanted.push_back({pick->item->ProductName(), kBoxUnits * 100});
        }
    }
    std::vector<std::string> order;
    // The night's order, for the morning, leaves some cash over for the day.
    float budget = std::max(0.0f, Cash() - (Night() ? kNightKeep : 0.0f)) * kCashShare;
    int boxes = 0;
    const int most = Night() ? kMostBoxesAtNight : kMostBoxes;
    for (const Want& want : wanted) {
        if (boxes >= most) break;
        auto it = offer(want.name);
        if (it == offers.end()) continue;
        float price = it->item->OrderPrice();
        if (price > budget) continue;
        budget -= price;
        ++boxes;
        order.push_back(want.name);
    }
    Debug::Log("autopilot: " + std::to_string(offers.size()) + " products on offer, " + std::to_string(wanted.size()) +
               " boxes wanted, " + std::to_string(boxes) + " ordered");
    return order;
}

// The licence or service card to buy now: the first, in the computer's order, whose buy button is
// offered and that is worth its price, `sales` being the last day's takings and `kept` the cash
// the store keeps by it (what it had at that day's end: cards are paid from what the day brings
// beyond that, so that the cash grows day by day): a
// licence that the trade pays back within a few days; the cashiers' service as soon as it leaves
// cash for stock; a cheap licence (a third of the cash or less); any card when the
// cash left after it is plenty. "" when none. The
// cards are the computer's own, as many as its data gives.
std::string CardToBuy(float sales, float kept) {
    StoreHandling* computer = StoreHandling::instance.get();
    if (!computer) return "";
    enum class Kind { Licence, Cashiers, Other };
    struct Card {
        std::string name;
        Kind kind;
    };
    std::vector<Card> cards;
    for (const Ref<GameObject>& card : computer->licenses)
        if (card) cards.push_back({card->name, Kind::Licence});
    for (size_t i = 0; i < computer->serviceButtons.size(); ++i)
        if (const Ref<GameObject>& card = computer->serviceButtons[i])
            cards.push_back({card->name, i == 0 ? Kind::Cashiers : Kind::Other});
    const float trade = sales * kTradeShare;
    kept = std::max(kept, kStockReserve);
    for (const Card& card : cards) {
        if (!hands::PressableButton(card.name + "/BuyButton")) continue;
        GameObject* priceText = hands::FindActive(card.name + "/Price");
        auto* text = priceText ? priceText->GetComponent<Text>() : nullptr;
        if (!text) continue;
        const float price = static_cast<float>(std::atof(text->text.c_str()));
        if (price <= 0) continue;
        const float left = Cash() - price;
        if (left >= kPlentyOfCash) return card.name;
        if (card.kind == Kind::Licence && price <= kCheapShare * Cash() && left >= kStockReserve) return card.name;
        // The cashiers' service as soon as it leaves cash for stock: the cashier serves while the
        // bot stocks, which is what keeps the shelves full.
        if (card.kind == Kind::Cashiers && left >= kStockReserve) return card.name;
        if (left < kept) continue;
        if (card.kind == Kind::Licence && price <= kPaybackDays * trade) return card.name;
    }
    return "";
}

void Autopilot::Order() {
    // The licences and services first, on their page, as many as leave cash for stock.
    Then(Press("Tab 2"));
    Then(Wait(0.3f));
    auto nextBuy = std::make_shared<float>(0);
    const float sales = lastSales_, kept = lastCash_;
    Then({"buy licences", 10, [nextBuy, sales, kept](float, float elapsed) {
              if (elapsed < *nextBuy) return Status::Running;
              std::string card = CardToBuy(sales, kept);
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
