#pragma once
// Tweens: move, rotate or scale a transform to a target over a duration with an ease.
//
//   Tween::Move(product.transform(), checkoutPos, 0.7f).OnComplete([] { ... });
//
// Tweens advance in step 4 of the frame (after the routines) in scaled time, from the frame
// after the one they were made in; the start value is read when a tween begins (after its
// delay), so a new tween starts from wherever the target is. At completion the target is set
// to the end value exactly and OnComplete runs once. A tween dies silently, without OnComplete,
// when its target object is destroyed. Several tweens on one target all run; the one made
// last writes last.

#include <cstdint>
#include <functional>

#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class RectTransform;

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
};

// The ease of a tween made without one, as in the common tweening library.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// A handle on a running tween; every call on a finished or killed tween does nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(uint64_t id) : id_(id) {}

    // Runs fn once when the tween completes (replacing an earlier one).
    TweenHandle OnComplete(std::function<void()> fn) const;
    // Waits this long before starting (set it right after making the tween).
    TweenHandle SetDelay(float seconds) const;
    TweenHandle SetEase(Ease ease) const;
    // True: advance in unscaled time, so the tween runs while the game is paused.
    TweenHandle SetUpdate(bool unscaledTime) const;

    // Stops the tween; with complete, first sets the end value and runs OnComplete.
    void Kill(bool complete = false) const;
    // Sets the end value now, runs OnComplete and ends the tween.
    void Complete() const { Kill(true); }
    // True until the tween completes or is killed (or its target is destroyed).
    bool IsActive() const;

    uint64_t id() const { return id_; }
    bool operator==(const TweenHandle&) const = default;

private:
    uint64_t id_ = 0;
};

namespace Tween {
// To a world position.
TweenHandle Move(Transform& target, Vector3 position, float duration, Ease ease = kDefaultEase);
TweenHandle MoveLocal(Transform& target, Vector3 localPosition, float duration, Ease ease = kDefaultEase);
// To world Euler angles, each axis turning the shorter way round.
TweenHandle Rotate(Transform& target, Vector3 eulerAngles, float duration, Ease ease = kDefaultEase);
TweenHandle LocalRotate(Transform& target, Vector3 localEulerAngles, float duration, Ease ease = kDefaultEase);
TweenHandle Scale(Transform& target, Vector3 localScale, float duration, Ease ease = kDefaultEase);
// A UI element to an anchored position.
TweenHandle AnchorPos(RectTransform& target, Vector2 anchoredPosition, float duration, Ease ease = kDefaultEase);
// Any value from `from` to `to`, handed to setter every frame; it lives as long as owner.
TweenHandle To(Component& owner, float from, float to, float duration, std::function<void(float)> setter,
               Ease ease = kDefaultEase);

// Kills every tween on the target (and value tweens owned by its components); returns how many.
int Kill(Transform& target, bool complete = false);
// The number of running tweens on the target.
int ActiveOn(const Transform& target);

// The eased fraction for t in 0 ... 1 (0 at 0, 1 at 1; OutBack overshoots in between).
float Evaluate(Ease ease, float t);
}  // namespace Tween

}  // namespace engine
