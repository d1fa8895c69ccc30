#pragma once
// The autopilot: a bot that plays the store with the player's own controls. It walks by following
// ways planned on the navigation mesh, turns the view with look drags, clicks the HUD's buttons and
// taps what lies on the counter, as a player does, and never writes the game's state or settings.
// On a fresh data folder it plays the tutorial through; then it runs the store day after day: it
// orders what the licences allow on the computer, carries the boxes in, fills the racks and
// fridges, opens the store, serves every customer at the counter by cash and by card, throws the
// empty boxes in the bin and ends each day.
//
// Tick it once per frame, before the world's frame.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace app::autopilot {

struct Options {
    bool ads = false;  // take the rewarded offers (skipping the intro videos) through the ad stand-ins
};

class Autopilot {
public:
    explicit Autopilot(Options options = {});
    ~Autopilot();
    void Tick();

    enum class Status { Running, Done, Failed };
    // One thing the bot is doing; `run` is called once per frame with the frame's game seconds and
    // the seconds the step has run so far.
    struct Step {
        std::string what;
        float timeout = 20;
        std::function<Status(float dt, float elapsed)> run;
    };
    using Target = std::function<engine::GameObject*()>;

    // What the bot does next, when it has nothing queued: the first rule whose `when` holds names
    // the job (`job`, as the log tells it) and `what` queues its steps. Asked in this order, so an
    // earlier rule wins (Rules.cpp).
    struct Rule {
        const char* job;
        std::function<bool(const Autopilot&)> when;
        std::function<void(Autopilot&)> what;
    };
    static const std::vector<Rule>& Rules();
    // The job the rules give now, without taking it up; "" outside the store.
    std::string NextJob() const;

private:
    void Plan();
    bool PressModal();
    // The night's work is done (or has taken long enough): the boxes for the morning are
    // ordered, delivered and shelved, and the day may be ended.
    bool NightDone();
    // Hurries the delivery on its way with energy when the shelves run empty while customers shop.
    bool Hurry();
    void Then(Step step) { steps_.push_back(std::move(step)); }
    // Walks near the object (`reach` across the floor from its middle; 0: as near as the hands
    // need) and turns the view onto it (`hit`: until the hands' ray finds it).
    void Approach(const std::string& what, Target target, bool hit = true, float reach = 0);
    void Serve();
    void Stock();
    void Order();
    void PlaceRack();

    Options options_;
    std::deque<Step> steps_;
    float elapsed_ = 0;
    float rest_ = 0;  // seconds before the next plan after a failure
    double last_ = -1;
    std::string job_;
    int orderedDay_ = 0;
    int nightOrdered_ = 0;      // the day whose night's order was placed
    double nightSince_ = -1;    // when the night's work began, -1 by day
    double lastHurry_ = -1e9;   // when a delivery was last hurried with energy
    float lastSales_ = 0;       // the takings of the last day ended
    float lastCash_ = 0;        // the cash when it was ended
    float cashBefore_ = 0;      // the cash at the end of the day before it
    int hiredOn_ = 0;           // the day the cashier was last hired for cash
    int endedDay_ = 0;          // the last day ended
    // The cashier is hired for cash unless the last day had one and the cash fell over it: its
    // fee then comes out of the store's growth, and the bot serves the next day itself.
    bool FeePays() const { return hiredOn_ != endedDay_ || lastCash_ >= cashBefore_; }
    double queueSince_ = 0;     // since when customers have queued at the counter
    double lastHire_ = -1e9;
    double lastPlay_ = -1e9;
    double lastOrder_ = -1e9;
    double lastAd_ = -1e9;
    double lastModal_ = -1e9;
    double lastDialog_ = -1e9;  // when a dialog's close button was last pressed
    std::string lastModalName_;
    bool rackMoved_ = false;
    // Trips to the bin with an empty box that came to nothing (its way blocked); after a few the
    // box is set down and the bin left alone for a while, so that the day goes on.
    int binTries_ = 0;
    double binRestUntil_ = -1e9;
    int placeTries_ = 0;
    std::map<std::string, int> priced_;  // the day each product's price was last keyed in
};

// The run's autopilot when the command line asks for one, else null.
std::unique_ptr<Autopilot> ForRun(bool on, bool ads);

}  // namespace app::autopilot
