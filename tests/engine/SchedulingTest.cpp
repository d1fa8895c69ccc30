// Scheduled calls by name and resumable routines.

#include <gtest/gtest.h>

#include <vector>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/time.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Adds nothing to Component; the tests need just some component to schedule calls and routines on.
class Host : public Component {};

using SchedulingTest = WorldTest;

TEST_F(SchedulingTest, InvokeRunsOnceAfterItsDelayAndCanBeCancelledByName) {
    auto& host = GameObject::Create("h").AddComponent<Host>();
    int fired = 0, other = 0;
    host.Invoke("Fire", 1.0f, [&] { ++fired; });
    host.Invoke("Other", 1.0f, [&] { ++other; });
    EXPECT_TRUE(host.IsInvoking("Fire"));
    // 0.9 s and then 0.2 s step over the delay of 1 s with a tenth to spare on both sides, so
    // rounding to whole frames does not decide the result.
    Run(0.9f);
    EXPECT_EQ(fired, 0);
    host.CancelInvoke("Other");
    EXPECT_FALSE(host.IsInvoking("Other"));
    EXPECT_TRUE(host.IsInvoking("Fire"));
    Run(0.2f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(host.IsInvoking("Fire"));
    Run(2.0f);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulingTest, InvokeRepeatingRepeatsUntilCancelled) {
    auto& host = GameObject::Create("h").AddComponent<Host>();
    int ticks = 0;
    // The first number is the delay before the first call, the second the time between calls.
    host.InvokeRepeating("Tick", 0.5f, 1.0f, [&] { ++ticks; });
    Run(2.6f);
    EXPECT_EQ(ticks, 3);  // 0.5, 1.5, 2.5
    // Without a name it cancels whatever the component has scheduled.
    host.CancelInvoke();
    Run(2.0f);
    EXPECT_EQ(ticks, 3);
}

TEST_F(SchedulingTest, InvokeFollowsTimeScaleAndRunsOnInactiveObjects) {
    auto& go = GameObject::Create("h");
    auto& host = go.AddComponent<Host>();
    int fired = 0;
    host.Invoke("Fire", 2.0f, [&] { ++fired; });
    go.SetActive(false);
    // Set after the call was scheduled, so the delay must be counted in scaled time as it passes:
    // 0.9 s gives 1.8 of the 2 s, 1.1 s gives 2.2.
    Time::timeScale = 2.0f;
    Run(0.9f);
    EXPECT_EQ(fired, 0);
    Run(0.2f);
    EXPECT_EQ(fired, 1) << "two seconds of scaled time at double speed";
}

TEST_F(SchedulingTest, DestroyedComponentDropsItsScheduledCalls) {
    auto& go = GameObject::Create("h");
    auto& host = go.AddComponent<Host>();
    int fired = 0;
    host.Invoke("Fire", 0.5f, [&] { ++fired; });
    // The object is destroyed, not the component, so the calls have to go along with the
    // components it holds.
    Destroy(&go);
    Run(1.0f);
    EXPECT_EQ(fired, 0);
}

// `marks` is a plain pointer kept in the coroutine's frame, so the vector must outlive the
// routine.
Routine CountSeconds(std::vector<float>* marks) {
    for (int i = 0; i < 3; ++i) {
        co_await Wait(1.0f);
        marks->push_back(Time::time);
    }
}

TEST_F(SchedulingTest, RoutineRunsToFirstWaitAtOnceAndResumesAfterEachWait) {
    auto& host = GameObject::Create("h").AddComponent<Host>();
    std::vector<float> marks;
    bool began = false;
    // Takes its pointers as parameters, not captures: parameters are copied into the coroutine's
    // frame, while captures stay in the lambda object, which a suspended routine may outlive.
    auto body = [](bool* b, std::vector<float>* m) -> Routine {
        *b = true;
        co_await Wait(1.0f);
        m->push_back(Time::time);
    };
    host.StartRoutine(body(&began, &marks));
    EXPECT_TRUE(began);
    host.StartRoutine(CountSeconds(&marks));
    Run(3.5f, 0.1f);
    // One mark from `body` and three from CountSeconds.
    ASSERT_EQ(marks.size(), 4u);
    // The distance from the whole second just reached. Adding 0.05 lets 1.98 count as 2 (off by
    // -0.02) instead of 1; a resume can come up to one frame of 0.1 s late.
    for (float m : marks) EXPECT_NEAR(m - std::floor(m + 0.05f), 0.0f, 0.11f);
    EXPECT_NEAR(marks.back(), 3.0f, 0.11f);
}

TEST_F(SchedulingTest, RoutineStopsWhenItsObjectIsDeactivatedButNotWhenTheComponentIsDisabled) {
    auto& go = GameObject::Create("h");
    auto& host = go.AddComponent<Host>();
    std::vector<float> marks;
    host.StartRoutine(CountSeconds(&marks));
    host.SetEnabled(false);
    Run(1.05f);
    EXPECT_EQ(marks.size(), 1u) << "a disabled component keeps its routines";
    // Off and on again with no frame between: the stop has to happen in SetActive itself, not at a
    // check in the next frame.
    go.SetActive(false);
    go.SetActive(true);
    // Long enough for the two marks still due, had the routine lived on.
    Run(3.0f);
    EXPECT_EQ(marks.size(), 1u) << "deactivation stopped it for good";
}

TEST_F(SchedulingTest, StopRoutineStopsOnlyThatRoutine) {
    auto& host = GameObject::Create("h").AddComponent<Host>();
    std::vector<float> a, b;
    auto first = host.StartRoutine(CountSeconds(&a));
    host.StartRoutine(CountSeconds(&b));
    // Stopped within its first wait, before it could push a mark, so `a` stays empty.
    host.StopRoutine(first);
    Run(3.5f);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b.size(), 3u);
}

TEST_F(SchedulingTest, RoutineThatDeactivatesItsOwnObjectEndsSafely) {
    auto& go = GameObject::Create("h");
    auto& host = go.AddComponent<Host>();
    int after = 0;
    auto body = [](GameObject* g, int* n) -> Routine {
        co_await NextFrame();
        g->SetActive(false);  // stops this very routine
        // Still runs, because stopping cannot cut off code that is executing; the routine ends at
        // the next co_await and the second increment is not reached.
        ++*n;
        co_await Wait(0.1f);
        ++*n;
    };
    host.StartRoutine(body(&go, &after));
    Run(1.0f);
    EXPECT_EQ(after, 1);
}

TEST_F(SchedulingTest, WaitRealtimeIgnoresTimeScaleAndWaitDoesNot) {
    auto& host = GameObject::Create("h").AddComponent<Host>();
    bool real = false, scaled = false;
    auto r = [](bool* f) -> Routine {
        co_await WaitRealtime(0.5f);
        *f = true;
    };
    auto s = [](bool* f) -> Routine {
        co_await Wait(0.5f);
        *f = true;
    };
    host.StartRoutine(r(&real));
    host.StartRoutine(s(&scaled));
    // Changed after both waits began, so they must follow the clocks as they move and not an end
    // time worked out at the start.
    Time::timeScale = 0.0f;
    Run(1.0f);
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled) << "a paused game holds scaled waits";
}

TEST_F(SchedulingTest, RoutineOnInactiveObjectIsRefusedWithALogLine) {
    auto& go = GameObject::Create("sleeping");
    auto& host = go.AddComponent<Host>();
    go.SetActive(false);
    std::vector<float> marks;
    // The routine handed back converts to false when the start is refused.
    EXPECT_FALSE(host.StartRoutine(CountSeconds(&marks)));
    EXPECT_TRUE(Debug::LogContains("sleeping"));
}

TEST_F(SchedulingTest, ExceptionInARoutineIsLoggedAndEndsOnlyThatRoutine) {
    auto& host = GameObject::Create("h").AddComponent<Host>();
    auto bad = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("shelf exploded");
    };
    std::vector<float> marks;
    // Started before the healthy routine, so an exception that escaped the scheduler would keep
    // the other from reaching its three marks.
    host.StartRoutine(bad());
    host.StartRoutine(CountSeconds(&marks));
    Run(3.5f);
    EXPECT_TRUE(Debug::LogContains("Exception is: shelf exploded"));
    EXPECT_EQ(marks.size(), 3u);
}

TEST_F(SchedulingTest, InvokeRealtimeRunsWhileTheGameIsPausedAndIsCancelledByName) {
    auto& host = GameObject::Create("h").AddComponent<Host>();
    int closed = 0, hint = 0, scaled = 0;
    host.InvokeRealtime("CloseDialog", 0.5f, [&] { ++closed; });
    host.InvokeRealtime("ShowHint", 0.5f, [&] { ++hint; });
    host.Invoke("Restock", 0.5f, [&] { ++scaled; });
    // From here real time passes and scaled time stands still, which separates the two kinds of
    // scheduled call.
    Time::timeScale = 0.0f;
    EXPECT_TRUE(host.IsInvoking("CloseDialog"));
    host.CancelInvoke("ShowHint");
    EXPECT_FALSE(host.IsInvoking("ShowHint"));
    Run(0.4f);
    EXPECT_EQ(closed, 0);
    Run(0.2f);
    EXPECT_EQ(closed, 1) << "half a second of real time, the game paused";
    EXPECT_EQ(hint, 0);
    EXPECT_EQ(scaled, 0) << "a paused game holds scaled calls";
    EXPECT_FALSE(host.IsInvoking("CloseDialog"));
    Time::timeScale = 1.0f;
    // The scaled call still has its whole 0.5 s to wait, since none of it passed during the pause.
    Run(0.6f);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(SchedulingTest, WaitUntilResumesOnTheFirstFrameAfterTheConditionHolds) {
    auto& host = GameObject::Create("h").AddComponent<Host>();
    bool doorOpen = false;
    int asked = 0;
    uint64_t resumedOn = 0;
    auto body = [](bool* open, int* n, uint64_t* on) -> Routine {
        // Captures the two pointers by value; the condition then reads `doorOpen` as it is at the
        // moment of asking.
        co_await WaitUntil([=] {
            ++*n;
            return *open;
        });
        *on = Time::frameCount;
    };
    host.StartRoutine(body(&doorOpen, &asked, &resumedOn));
    EXPECT_EQ(asked, 0) << "never on the frame it started";
    Run(10 / 60.0f);
    EXPECT_EQ(asked, 10) << "asked once a frame";
    EXPECT_EQ(resumedOn, 0u);
    doorOpen = true;
    // One Frame() follows, so the routine must resume on exactly the next frame number; that
    // asking is the eleventh and last.
    const uint64_t opened = Time::frameCount;
    Time::timeScale = 0.0f;
    Frame();
    EXPECT_EQ(resumedOn, opened + 1) << "runs while paused, too";
    Run(0.5f);
    EXPECT_EQ(asked, 11) << "no longer asked once resumed";
}

TEST_F(SchedulingTest, WaitUntilOfARoutineStoppedMeanwhileIsNotAskedAgain) {
    auto& go = GameObject::Create("h");
    auto& host = go.AddComponent<Host>();
    int asked = 0;
    auto body = [](int* n) -> Routine {
        co_await WaitUntil([=] {
            ++*n;
            return false;
        });
    };
    host.StartRoutine(body(&asked));
    Run(0.1f);
    // Must be above zero, or an unchanged count afterwards would prove nothing.
    const int before = asked;
    go.SetActive(false);
    Run(0.5f);
    EXPECT_GT(before, 0);
    EXPECT_EQ(asked, before);
}

}  // namespace
