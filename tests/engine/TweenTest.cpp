// Tweens: timing in scaled time, eases, exact ends, completion and lifetime.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Steps a test world by sixtieths of a second and reads transforms, callback counters and tween
// handles between the steps. A typical test creates an object, starts a tween on its transform,
// advances with Frames and compares the result, so frame counts stand for durations: 30 frames are
// half a second at time scale 1. Values read in mid-flight are compared with a tolerance, since
// they come from summed frame times, while end values are mostly compared exactly. Callbacks
// capture locals by reference, which works because the frames run inside the test body.
class TweenTest : public WorldTest {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame(1.0f / 60.0f);
    }
};

TEST_F(TweenTest, MoveEndsExactlyOnItsTargetAfterItsDurationInScaledTime) {
    struct Case {
        float timeScale;
        // The tween needs 1 s of scaled time. At scale 2 a frame adds 2/60 s, so 30 frames are
        // enough.
        int framesToEnd;  // of 1/60 s real time, for a 1 s tween
    };
    for (Case c : {Case{1.0f, 60}, Case{2.0f, 30}}) {
        SCOPED_TRACE(c.timeScale);
        MakeWorld();
        Time::timeScale = c.timeScale;
        auto& box = GameObject::Create("Product");
        box.transform().SetPosition({0.3f, 1.0f, -2.0f});
        // Decimals like these have no exact binary form. Interpolating up to them could miss by a
        // rounding error, so the exact compare below needs the end to be the target itself.
        const Vector3 target{1.1f, 2.3f, -7.7f};
        int completed = 0;
        auto tween = Tween::Move(box.transform(), target, 1.0f, Ease::InOutSine).OnComplete([&] { ++completed; });

        // Stops one frame short: at scale 1 this is 59/60 of the way. Together with the single
        // frame after it, this pins the end to one exact frame.
        Frames(c.framesToEnd - 1);
        EXPECT_TRUE(tween.IsActive());
        EXPECT_NE(box.transform().position(), target);
        Frames(1);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_EQ(box.transform().position(), target);
        // Running on past the end shows that the callback does not fire again and that the
        // position is left alone.
        Frames(30);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(box.transform().position(), target);
    }
}

TEST_F(TweenTest, EasedTweensKeepTheirCurveAtMidTime) {
    struct Case {
        Ease ease;
        // With t = 0.5, ease-in gives t * t = 0.25 and ease-out gives 1 - 0.5 * 0.5 = 0.75.
        float midFraction;  // of the way at half the duration
    };
    const Case cases[] = {
        {Ease::Linear, 0.5f},
        {Ease::InQuad, 0.25f},
        {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},
    };
    // Filled in the order of cases, so the same index finds a mover and its expected fraction.
    std::vector<GameObject*> movers;
    for (const Case& c : cases) {
        auto& go = GameObject::Create("Mover");
        Tween::MoveLocal(go.transform(), {10, 0, 0}, 1.0f, c.ease);
        movers.push_back(&go);
    }
    Frames(30);
    for (size_t i = 0; i < movers.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(cases[i].ease));
        EXPECT_NEAR(movers[i]->transform().localPosition().x, 10 * cases[i].midFraction, 1e-3f);
    }
    // The quadratic ease-in of the docking camera lags behind a linear move.
    EXPECT_LT(movers[1]->transform().localPosition().x, movers[0]->transform().localPosition().x);
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
    auto& go = GameObject::Create("Lid");
    Tween::MoveLocal(go.transform(), {4, 0, 0}, 1.0f);
    Frames(30);
    // Half way with OutQuad is 0.75 * 4 = 3. A linear default would give 2 and InQuad would give
    // 1.
    EXPECT_NEAR(go.transform().localPosition().x, 3.0f, 1e-3f);
}

TEST_F(TweenTest, EveryEaseRunsFromZeroToOne) {
    for (Ease e :
         {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad,
          Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InBack, Ease::OutBack, Ease::InOutBack}) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_EQ(Tween::Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Tween::Evaluate(e, 1.0f), 1.0f);
        // Input outside 0 to 1 is held at the nearer end, so a frame that overshoots the duration
        // can't push a value past its target.
        EXPECT_EQ(Tween::Evaluate(e, -1.0f), 0.0f);
        EXPECT_EQ(Tween::Evaluate(e, 2.0f), 1.0f);
    }
    EXPECT_GT(Tween::Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots before settling
}

TEST_F(TweenTest, RotateTurnsTheShorterWayRoundAndEndsOnTheTargetAngles) {
    auto& lid = GameObject::Create("Lid");
    lid.transform().SetEulerAngles({0, 350, 0});
    // From 350 to 10 is 20 degrees through 0, or 340 degrees the other way, which would pass 180
    // at half time.
    auto t = Tween::Rotate(lid.transform(), {0, 10, 0}, 1.0f, Ease::Linear);
    Frames(30);
    float yaw = lid.transform().eulerAngles().y;
    // A yaw near 0 may read as 0.01 or 359.99. Shifting by 180 and wrapping turns these into
    // 180.01 and 179.99, so both pass.
    EXPECT_NEAR(std::fmod(yaw + 180.0f, 360.0f), 180.0f, 0.05f) << "half way is 0, not 180; got " << yaw;
    Frames(30);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(lid.transform().rotation(), Quaternion::Euler(0, 10, 0).Normalized());

    // Local rotation under a turned parent, to angles written below 0.
    auto& bin = GameObject::Create("Bin");
    bin.transform().SetEulerAngles({0, 90, 0});
    auto& top = GameObject::Create("Top", &bin.transform());
    Tween::LocalRotate(top.transform(), {-75, 180, 0}, 1.0f);
    Frames(60);
    // Compared as quaternions, because one rotation can be written as several sets of Euler
    // angles.
    EXPECT_EQ(top.transform().localRotation(), Quaternion::Euler(-75, 180, 0).Normalized());
}

TEST_F(TweenTest, ATweenOnADestroyedObjectStopsQuietly) {
    auto& product = GameObject::Create("Product");
    int completed = 0;
    auto t = Tween::Move(product.transform(), {5, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
    Frames(20);
    Destroy(&product);
    // Together with the 20 frames before, this runs well past the tween's 60, so a callback that
    // was still pending would have fired.
    Frames(60);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completed, 0);
    // Calls on the dead handle do nothing.
    t.Kill(true);
    t.SetDelay(1).OnComplete([&] { ++completed; });
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, KillStopsWhereItIsUnlessAskedToComplete) {
    auto& a = GameObject::Create("A");
    auto& b = GameObject::Create("B");
    int completedA = 0, completedB = 0;
    auto ta = Tween::MoveLocal(a.transform(), {8, 0, 0}, 1.0f, Ease::Linear).OnComplete([&] { ++completedA; });
    auto tb = Tween::MoveLocal(b.transform(), {8, 0, 0}, 1.0f, Ease::Linear).OnComplete([&] { ++completedB; });
    // A quarter of the duration: a linear move to 8 is at 2.
    Frames(15);
    ta.Kill();
    tb.Kill(true);
    // The second call checks that completing twice still runs the callback once.
    tb.Kill(true);
    Frames(60);
    EXPECT_NEAR(a.transform().localPosition().x, 2.0f, 1e-3f);
    EXPECT_EQ(completedA, 0);
    EXPECT_EQ(b.transform().localPosition().x, 8.0f);
    EXPECT_EQ(completedB, 1);
}

TEST_F(TweenTest, KillOnATargetEndsAllItsTweens) {
    auto& cam = GameObject::Create("Camera");
    auto& other = GameObject::Create("Other");
    Tween::Move(cam.transform(), {1, 2, 3}, 0.7f, Ease::InQuad);
    Tween::Rotate(cam.transform(), {10, 20, 0}, 0.7f, Ease::InQuad);
    auto keep = Tween::Scale(other.transform(), {2, 2, 2}, 0.7f);
    EXPECT_EQ(Tween::ActiveOn(cam.transform()), 2);
    // No frame has run since the tweens were made, so the camera can only reach its target through
    // this call.
    EXPECT_EQ(Tween::Kill(cam.transform(), true), 2);
    EXPECT_EQ(cam.transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(Tween::ActiveOn(cam.transform()), 0);
    EXPECT_TRUE(keep.IsActive());
}

TEST_F(TweenTest, DelayUnscaledTimeAndPausedGame) {
    auto& delayed = GameObject::Create("Delayed");
    auto& paused = GameObject::Create("Paused");
    auto& realtime = GameObject::Create("Realtime");
    // The delay takes 30 frames and the move another 30, so 45 frames in it is half way.
    Tween::MoveLocal(delayed.transform(), {1, 0, 0}, 0.5f, Ease::Linear).SetDelay(0.5f);
    Frames(30);
    EXPECT_NEAR(delayed.transform().localPosition().x, 0.0f, 1e-4f);
    Frames(15);
    EXPECT_NEAR(delayed.transform().localPosition().x, 0.5f, 1e-3f);

    Time::timeScale = 0;  // a dialog pauses the game
    Tween::MoveLocal(paused.transform(), {1, 0, 0}, 0.5f, Ease::Linear);
    // SetUpdate(true) puts the tween on unscaled time, so its 30 frames still add up to 0.5 s
    // while the scale is 0.
    Tween::MoveLocal(realtime.transform(), {1, 0, 0}, 0.5f, Ease::Linear).SetUpdate(true);
    Frames(30);
    EXPECT_EQ(paused.transform().localPosition().x, 0.0f);
    EXPECT_EQ(realtime.transform().localPosition().x, 1.0f);
}

TEST_F(TweenTest, ANewTweenStartsFromWhereTheTargetIs) {
    auto& lid = GameObject::Create("Lid");
    Tween::MoveLocal(lid.transform(), {10, 0, 0}, 1.0f, Ease::Linear);
    Frames(30);  // at 5
    Tween::Kill(lid.transform());
    // Starts from 5, so half way back is 2.5. Starting from the old target, 10, would give 5.
    auto back = Tween::MoveLocal(lid.transform(), {0, 0, 0}, 1.0f, Ease::Linear);
    Frames(30);
    EXPECT_NEAR(lid.transform().localPosition().x, 2.5f, 1e-3f);
    Frames(30);
    EXPECT_EQ(lid.transform().localPosition().x, 0.0f);
    EXPECT_FALSE(back.IsActive());
}

TEST_F(TweenTest, OfTwoTweensOnOneTargetTheLaterOneWins) {
    auto& lid = GameObject::Create("Lid");
    Tween::LocalRotate(lid.transform(), {-75, 180, 0}, 1.0f);
    Frames(30);
    // The player walks away half way: the closing tween runs alongside and writes last.
    Tween::LocalRotate(lid.transform(), {0, 180, 0}, 1.0f);
    // The first tween ends after 30 of these frames and the second after 60, so both have finished
    // before the final check.
    Frames(90);
    EXPECT_EQ(lid.transform().localRotation(), Quaternion::Euler(0, 180, 0).Normalized());
    EXPECT_EQ(Tween::ActiveOn(lid.transform()), 0);
}

TEST_F(TweenTest, OnCompleteMayStartTheNextTween) {
    auto& box = GameObject::Create("Box");
    std::vector<int> done;
    Tween::MoveLocal(box.transform(), {1, 0, 0}, 0.5f).OnComplete([&] {
        done.push_back(1);
        Tween::MoveLocal(box.transform(), {1, 1, 0}, 0.5f).OnComplete([&] { done.push_back(2); });
    });
    // Two moves of 30 frames, and one spare because the second starts inside the first one's
    // completion.
    Frames(61);
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
    EXPECT_EQ(box.transform().localPosition(), Vector3(1, 1, 0));
}

TEST_F(TweenTest, UiAndValueTweens) {
    auto& notice = GameObject::Create("Information");
    auto& rt = notice.AddComponent<RectTransform>();
    rt.SetAnchoredPosition({0, -200});
    Tween::AnchorPos(rt, {0, 120}, 1.0f);
    auto& image = notice.AddComponent<Image>();
    image.SetFillAmount(0);
    Tween::To(
        image, 0.0f, 1.0f, 0.5f, [&](float v) { image.SetFillAmount(v); }, Ease::Linear);
    Frames(60);
    EXPECT_EQ(rt.anchoredPosition(), Vector2(0, 120));
    EXPECT_EQ(image.fillAmount(), 1.0f);

    // A value tween dies with its owner.
    int calls = 0;
    auto& holder = GameObject::Create("Holder");
    auto& owner = holder.AddComponent<Image>();
    auto t = Tween::To(owner, 0.0f, 1.0f, 1.0f, [&](float) { ++calls; });
    Frames(5);
    Destroy(&holder);
    // Lets the destruction take effect before the count is taken.
    Frames(1);
    int before = calls;
    // Only 16 of the tween's 60 frames have passed by the end of this, so it can't have stopped by
    // running out.
    Frames(10);
    EXPECT_EQ(calls, before);
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
