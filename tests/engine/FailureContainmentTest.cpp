// A failure stays in its place: what one piece of game code throws is logged once and the rest
// of the frame, and the frames after it, carry on.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/event.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Throws "boom" from the one callback it is told to fail in.
class Faulty : public Component {
public:
    // Cases that only need a component to own a routine, tween or listener pass no name. The
    // default matches none of the callback names, so such an instance throws nothing by itself.
    explicit Faulty(std::string failIn = {}) : failIn_(std::move(failIn)) {}
    void Awake() override { Fail("Awake"); }
    void OnEnable() override { Fail("OnEnable"); }
    void Start() override { Fail("Start"); }
    void Update() override { Fail("Update"); }
    void FixedUpdate() override { Fail("FixedUpdate"); }
    void LateUpdate() override { Fail("LateUpdate"); }
    void OnDisable() override { Fail("OnDisable"); }
    void OnDestroy() override { Fail("OnDestroy"); }
    void OnPointerDown(const PointerEventData&) override { Fail("OnPointerDown"); }
    void OnDrag(const PointerEventData&) override { Fail("OnDrag"); }
    void OnTriggerEnter(Collider&) override { Fail("OnTriggerEnter"); }
    void OnTriggerStay(Collider&) override { Fail("OnTriggerStay"); }
    void OnCollisionEnter(const Collision&) override { Fail("OnCollisionEnter"); }
    void OnApplicationPause(bool) override { Fail("OnApplicationPause"); }
    void OnApplicationQuit() override { Fail("OnApplicationQuit"); }

private:
    // Each override passes its own name, and std::string compares by content, so an instance fails
    // in the one callback it was given. It throws on every call, not just the first, which is what
    // gives the logged-once checks their meaning.
    void Fail(const char* where) const {
        if (failIn_ == where) throw std::runtime_error("boom");
    }
    std::string failIn_;
};

// A bystander that counts its callbacks.
class Ticker : public Component {
public:
    int updates = 0;
    int lateUpdates = 0;
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
};

// Counts recorded lines that contain the text, not occurrences: a line holding it twice adds one.
// A shorter text casts a wider net, so "Exception in" matches the report of any component while a
// full line matches one.
int LinesContaining(const std::string& text) {
    int n = 0;
    for (const LogLine& l : Debug::Recorded()) n += l.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

using FailureContainmentTest = WorldTest;

TEST_F(FailureContainmentTest, ThrowingUpdateLeavesTheOtherComponentsRunningAndIsLoggedOnce) {
    auto& counter = GameObject::Create("Counter");
    // The thrower is added before the Ticker on the same object, so the sibling's count shows
    // whether a throw cuts off the components behind it.
    counter.AddComponent<Faulty>("Update");
    auto& sameObject = counter.AddComponent<Ticker>();
    auto& elsewhere = GameObject::Create("Shelf").AddComponent<Ticker>();
    auto& otherFaulty = GameObject::Create("Till").AddComponent<Faulty>("Update");

    // One second is 60 frames here, so 'Counter' and 'Till' each throw 60 times and may leave only
    // one line each.
    Run(1.0f);
    EXPECT_EQ(sameObject.updates, 60) << "a sibling after the thrower still updates every frame";
    EXPECT_EQ(elsewhere.updates, 60);
    EXPECT_EQ(elsewhere.lateUpdates, 60);
    EXPECT_EQ(LinesContaining("Exception in Update of 'Counter' (Faulty): boom"), 1) << "once, not every frame";
    EXPECT_EQ(LinesContaining("Exception in Update of 'Till' (Faulty): boom"), 1) << "each component logs its own";
    // The total catches extra lines worded differently from the two above: 1 for 'Counter' plus 1
    // for 'Till' makes 2.
    EXPECT_EQ(LinesContaining("Exception in"), 2);

    // A second run shows that logging once holds for the component's life in this world and not
    // for one call of Run: updates go from 60 to 120 while the lines stay at 2.
    Run(1.0f);
    EXPECT_EQ(elsewhere.updates, 120);
    EXPECT_EQ(LinesContaining("Exception in"), 2);
    EXPECT_TRUE(otherFaulty.isActiveAndEnabled()) << "a failing component is not switched off";
}

TEST_F(FailureContainmentTest, SaveFileStaysIntactWhileAComponentThrowsEveryFrame) {
    const std::string save = Files::PersistentDataPath() + "/store.json";
    const std::string text = R"({"money":125.5,"boxes":[{"id":3,"count":12}]})";
    ASSERT_TRUE(Files::WriteAllText(save, text));

    auto& broken = GameObject::Create("Counter");
    broken.AddComponent<Faulty>("Update");
    broken.AddComponent<Faulty>("LateUpdate");
    broken.AddComponent<Faulty>("FixedUpdate");
    auto& ticker = GameObject::Create("Clock").AddComponent<Ticker>();
    // The frame counter is compared as a difference, so the check doesn't depend on how many
    // frames ran before: 2 seconds must add exactly 120.
    const uint64_t before = Time::frameCount;

    Run(2.0f);
    EXPECT_EQ(Files::ReadAllText(save), text);
    EXPECT_EQ(Time::frameCount, before + 120) << "the world still runs";
    EXPECT_EQ(ticker.updates, 120);
}

// One case of the table: arrange makes something that throws "boom" from one kind of call.
struct ContainedCase {
    // Used only to label a failing case in the trace.
    const char* kind;
    // Runs in a fresh world before any frame of the case. Some cases throw inside this call,
    // others only prepare something that throws in the frames that follow.
    std::function<void()> arrange;
    const char* line;  // the log line it leaves, once
};

// The caller parents its widgets to the returned canvas's transform, which puts them under this
// canvas.
Canvas& MakeCanvas() {
    auto& go = GameObject::Create("Canvas");
    go.AddComponent<RectTransform>();
    return go.AddComponent<Canvas>();
}

// The throw stands behind the co_await so that it surfaces when the routine is resumed, not inside
// the StartRoutine call that begins it.
Routine ThrowNextFrame() {
    co_await NextFrame();
    throw std::runtime_error("boom");
}

// A static event, as the ad layer has: it outlives the objects listening.
Event<> gAdClosed;

// Built on the first call and kept for the whole program. The lambdas capture nothing, so no entry
// holds on to an object of a world that has since been replaced.
const std::vector<ContainedCase>& Cases() {
    static const std::vector<ContainedCase> cases = {
        {"Awake", [] { GameObject::Create("Crate").AddComponent<Faulty>("Awake"); },
         "Exception in Awake of 'Crate' (Faulty): boom"},
        {"OnEnable", [] { GameObject::Create("Crate").AddComponent<Faulty>("OnEnable"); },
         "Exception in OnEnable of 'Crate' (Faulty): boom"},
        {"Start", [] { GameObject::Create("Crate").AddComponent<Faulty>("Start"); },
         "Exception in Start of 'Crate' (Faulty): boom"},
        {"FixedUpdate", [] { GameObject::Create("Crate").AddComponent<Faulty>("FixedUpdate"); },
         "Exception in FixedUpdate of 'Crate' (Faulty): boom"},
        {"LateUpdate", [] { GameObject::Create("Crate").AddComponent<Faulty>("LateUpdate"); },
         "Exception in LateUpdate of 'Crate' (Faulty): boom"},
        {"OnDisable",
         [] {
             auto& go = GameObject::Create("Crate");
             go.AddComponent<Faulty>("OnDisable");
             // The component goes on while the object is active, so that switching the object off
             // has something to disable.
             go.SetActive(false);
         },
         "Exception in OnDisable of 'Crate' (Faulty): boom"},
        {"OnDestroy",
         [] {
             auto& go = GameObject::Create("Crate");
             go.AddComponent<Faulty>("OnDestroy");
             // Destroyed before a single frame has run: OnDestroy is still expected to be called,
             // and its failure reported.
             Destroy(&go);
         },
         "Exception in OnDestroy of 'Crate' (Faulty): boom"},
        {"Invoke",
         [] {
             auto& c = GameObject::Create("Crate").AddComponent<Faulty>();
             // First due at 0.1 s and every 0.1 s after that, so the call comes round several
             // times in the one-second run and must still leave a single line.
             c.InvokeRepeating("Restock", 0.1f, 0.1f, [] { throw std::runtime_error("boom"); });
         },
         "Exception in Invoke of 'Crate' (Faulty): boom"},
        {"routine", [] { GameObject::Create("Crate").AddComponent<Faulty>().StartRoutine(ThrowNextFrame()); },
         "Exception is: boom (in a routine of 'Crate' (Faulty))"},
        {"routine condition",
         [] {
             // Here the awaited condition throws, not the routine's body, yet the log line is the
             // same as for the body. The lambda captures nothing, which matters because a
             // coroutine made from a lambda doesn't keep the closure's captures alive once the
             // closure is gone.
             auto body = []() -> Routine { co_await WaitUntil([]() -> bool { throw std::runtime_error("boom"); }); };
             GameObject::Create("Crate").AddComponent<Faulty>().StartRoutine(body());
         },
         "Exception is: boom (in a routine of 'Crate' (Faulty))"},
        {"tween completion",
         [] {
             auto& go = GameObject::Create("Crate");
             // The move takes 0.2 s and so completes well within the one-second run. No component
             // was added, so the log names the Transform that the tween was started on.
             Tween::Move(go.transform(), {1, 0, 0}, 0.2f).OnComplete([] { throw std::runtime_error("boom"); });
         },
         "Exception in tween completion of 'Crate' (Transform): boom"},
        {"tween update",
         [] {
             auto& c = GameObject::Create("Crate").AddComponent<Faulty>();
             // The setter is called as the tween advances over half a second, so it can throw on
             // many frames but may be logged once.
             Tween::To(c, 0, 1, 0.5f, [](float) { throw std::runtime_error("boom"); });
         },
         "Exception in tween update of 'Crate' (Faulty): boom"},
        {"event listener",
         [] {
             auto& c = GameObject::Create("Crate").AddComponent<Faulty>();
             // Static, so the captureless listener can reach it and it stays valid for as long as
             // the static event may hold that listener.
             static int heard = 0;
             // Leaves just the two listeners below, added in the order the case needs: the thrower
             // first, the counter second.
             gAdClosed.RemoveAllListeners();
             gAdClosed.AddListener(c, [] { throw std::runtime_error("boom"); });
             gAdClosed.AddListener(c, [] { ++heard; });
             heard = 0;
             // Invoked directly from the arrange step, so the throw has to be caught inside
             // Invoke; otherwise it would leave the lambda and end the test before the count is
             // checked.
             gAdClosed.Invoke();
             EXPECT_EQ(heard, 1) << "the listener after the thrower still runs";
         },
         "Exception in event listener of 'Crate' (Faulty): boom"},
        {"button press",
         [] {
             auto& canvas = MakeCanvas();
             auto& go = GameObject::Create("Buy", &canvas.transform());
             go.AddComponent<RectTransform>();
             go.AddComponent<Image>();
             auto& b = go.AddComponent<Button>();
             // The button owns its own listener, which is why the log line names 'Buy' (Button).
             b.onClick.AddListener(b, [] { throw std::runtime_error("boom"); });
             // Queued for a later frame and aimed at the object itself, so the button's place and
             // size on screen play no part.
             Input::QueuePointer(PointerEventKind::Click, go);
         },
         "Exception in event listener of 'Buy' (Button): boom"},
        {"pointer event",
         [] {
             auto& canvas = MakeCanvas();
             auto& go = GameObject::Create("Panel", &canvas.transform());
             // This press is aimed at a screen point, not at an object, so the panel is stretched
             // over its parent to lie under {100, 100}.
             go.AddComponent<RectTransform>().StretchToParent();
             go.AddComponent<Image>();
             go.AddComponent<Faulty>("OnPointerDown");
             Input::QueueScreenPointerDown({100, 100});
         },
         "Exception in OnPointerDown of 'Panel' (Faulty): boom"},
        {"trigger",
         [] {
             auto& zone = GameObject::Create("Zone");
             auto& box = zone.AddComponent<BoxCollider>();
             // Neither object is moved from its starting position, so the crate's box overlaps the
             // zone from the start and the stay callback can repeat while it remains there.
             box.size = {4, 4, 4};
             box.isTrigger = true;
             zone.AddComponent<Faulty>("OnTriggerStay");
             auto& crate = GameObject::Create("Crate");
             crate.AddComponent<BoxCollider>();
             // Kinematic, so that gravity doesn't carry the crate out of the zone.
             crate.AddComponent<Rigidbody>().isKinematic = true;
         },
         "Exception in OnTriggerStay of 'Zone' (Faulty): boom"},
        {"collision",
         [] {
             auto& floor = GameObject::Create("Floor");
             // The floor box is 1 high and centred at -0.5, so its top lies at 0. The crate starts
             // above it and falls, which makes the contact begin during the run.
             floor.transform().SetPosition({0, -0.5f, 0});
             floor.AddComponent<BoxCollider>().size = {20, 1, 20};
             auto& crate = GameObject::Create("Crate");
             crate.transform().SetPosition({0, 0.6f, 0});
             crate.AddComponent<BoxCollider>();
             crate.AddComponent<Rigidbody>();
             crate.AddComponent<Faulty>("OnCollisionEnter");
         },
         "Exception in OnCollisionEnter of 'Crate' (Faulty): boom"},
        {"end-of-frame call", [] { World::Current()->RequestAtEndOfFrame([] { throw std::runtime_error("boom"); }); },
         "Exception in end-of-frame call: boom"},
    };
    return cases;
}

TEST_F(FailureContainmentTest, EveryKindOfCallIntoGameCodeIsContainedAndLoggedOnce) {
    for (const ContainedCase& c : Cases()) {
        SCOPED_TRACE(c.kind);
        // Every case needs its own world: the counts of one below would fail if objects or log
        // lines of the previous case carried over.
        MakeWorld();
        c.arrange();
        // Created after the arrange step and before any frame, so its counts must match the 60
        // frames of the run exactly.
        auto& ticker = GameObject::Create("Clock").AddComponent<Ticker>();
        // Long enough for the slowest case, the half-second tween, to play out.
        Run(1.0f);
        EXPECT_EQ(LinesContaining(c.line), 1) << "logged once as: " << c.line;
        // Searches for the bare word because routines report "Exception is:" and the other calls
        // "Exception in". Together with the check above, the expected line must be the only
        // report.
        EXPECT_EQ(LinesContaining("Exception"), 1) << "and nothing else";
        EXPECT_EQ(ticker.updates, 60) << "every frame ran to its end";
        EXPECT_EQ(ticker.lateUpdates, 60);
    }
    // The event is static and outlives this test's worlds, so its listeners are dropped here by
    // hand.
    gAdClosed.RemoveAllListeners();
}

// The pause and quit handlers are how the game saves: one that throws must not keep the others
// from running.
class Saver : public Component {
public:
    int pauses = 0, quits = 0;
    void OnApplicationPause(bool) override { ++pauses; }
    void OnApplicationQuit() override { ++quits; }
};

TEST_F(FailureContainmentTest, AThrowingPauseOrQuitHandlerLeavesTheOthersToSave) {
    // One object fails on pause and the other on quit, so each signal meets exactly one thrower.
    GameObject::Create("Broken").AddComponent<Faulty>("OnApplicationPause");
    GameObject::Create("Broken Too").AddComponent<Faulty>("OnApplicationQuit");
    auto& saver = GameObject::Create("Saver").AddComponent<Saver>();
    Frame();
    Application::SendPause(true);
    Application::SendQuit();
    // Exactly one each also shows that quitting doesn't send a second pause to the handlers.
    EXPECT_EQ(saver.pauses, 1);
    EXPECT_EQ(saver.quits, 1);
    EXPECT_EQ(LinesContaining("Exception in OnApplicationPause of 'Broken' (Faulty): boom"), 1);
    EXPECT_EQ(LinesContaining("Exception in OnApplicationQuit of 'Broken Too' (Faulty): boom"), 1);
}

}  // namespace
