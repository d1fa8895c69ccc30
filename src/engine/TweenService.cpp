// Tweens over transforms and values; the curves come from tweeny's easing functions.

#include <algorithm>
#include <cstdint>

// tweeny uses the fixed-width integers without including them itself.
// clang-format off
#include <tweeny/tweeny.h>
// clang-format on

#include "engine/Tweens.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace engine {

namespace {

// Frame times add up in float steps; a sum that falls a hair short still completes.
constexpr double kCompletionSlack = 1e-6;

TweenService* Service() {
    World* w = World::Current();
    return w ? w->FindService<TweenService>() : nullptr;
}

// For the calls that make tweens, which log when there is no service; the handle's methods use
// Service() and quietly do nothing.
TweenService* RequireService(const char* what) {
    TweenService* s = Service();
    if (!s) Debug::LogError(std::string(what) + " called with no world; the tween was not made");
    return s;
}

// The fraction is not clamped: a negative one, as InBack gives near its start, goes back behind a.
// From 0 to 10 at -0.1 gives -1.
Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}

// Each axis goes the shorter way round, as the common tweening library's fast rotate mode does.
Vector3 ShorterWayRound(Vector3 from, Vector3 to) {
    // From 350 to 10 the difference is 20, so the end becomes 370 and the turn passes through 360
    // instead of going back 340 degrees. From 0 to 360 the difference is 0 and nothing turns.
    return {from.x + Mathf::DeltaAngle(from.x, to.x), from.y + Mathf::DeltaAngle(from.y, to.y),
            from.z + Mathf::DeltaAngle(from.z, to.z)};
}

// Only the end is stored here; Begin reads the start from the target when the tween first runs.
TweenHandle MakeTransformTween(TweenService::Kind kind, Transform& target, Vector3 end, float duration, Ease ease,
                               const char* what) {
    TweenService* s = RequireService(what);
    if (!s) return {};
    auto& t = s->Add(kind, duration, ease);
    t.target = Ref<Transform>(&target);
    t.targetKey = &target;
    t.end = end;
    return TweenHandle(t.id);
}

}  // namespace

// ---- the service ----

TweenService::TweenState& TweenService::Add(Kind kind, float duration, Ease ease) {
    // Each state has its own heap allocation, so a reference to it stays valid when the vector
    // grows, for example when a completion handler makes a tween while AfterRoutines is working on
    // this one.
    auto t = std::make_unique<TweenState>();
    t->id = ++lastId_;
    t->kind = kind;
    // A negative duration becomes 0, and such a tween completes on its first step.
    t->duration = std::max(0.0f, duration);
    t->ease = ease;
    World* w = World::Current();
    t->createdFrame = w ? w->frame() : 0;
    tweens_.push_back(std::move(t));
    return *tweens_.back();
}

// A tween whose owner or target is gone is skipped and later erased without its completion handler
// being called.
bool TweenService::Alive(const TweenState& t) const {
    return t.kind == Kind::Value ? static_cast<bool>(t.owner) : static_cast<bool>(t.target);
}

// Finished and dead tweens count as not found, so a handle kept past the end of its tween does
// nothing.
TweenService::TweenState* TweenService::Find(uint64_t id) {
    if (id == 0) return nullptr;
    for (auto& t : tweens_)
        if (t->id == id) return t->finished || !Alive(*t) ? nullptr : t.get();
    return nullptr;
}

// Runs when the delay is over, not when the tween is made, so the motion starts from wherever the
// target is by then.
void TweenService::Begin(TweenState& t) {
    t.started = true;
    Transform* tr = t.target.get();
    switch (t.kind) {
        case Kind::Move:
            t.start = tr->position();
            break;
        case Kind::MoveLocal:
            t.start = tr->localPosition();
            break;
        case Kind::AnchorPos:
            t.start = tr->localPosition();
            // The end came from a 2D position with z 0; taking the current z keeps the target at
            // its depth.
            t.end.z = t.start.z;
            break;
        case Kind::Scale:
            t.start = tr->localScale();
            break;
        case Kind::Rotate:
            t.start = tr->eulerAngles();
            break;
        case Kind::LocalRotate:
            t.start = tr->localEulerAngles();
            break;
        case Kind::Value:
            break;  // start and end were given
    }
    // The end itself stays as given, since the last step writes it; only the interpolation uses
    // the end that may lie past a full turn.
    t.endForLerp = (t.kind == Kind::Rotate || t.kind == Kind::LocalRotate) ? ShorterWayRound(t.start, t.end) : t.end;
}

// Takes a fraction that is already eased. Value tweens keep their number in x and pass it to the
// setter; the others write to the transform.
void TweenService::Apply(TweenState& t, float fraction) {
    if (t.kind == Kind::Value) {
        float v = fraction >= 1.0f ? t.end.x : Mathf::LerpUnclamped(t.start.x, t.end.x, fraction);
        if (t.setter) CallContained("tween update", t.owner.get(), [&] { t.setter(v); });
        return;
    }
    Transform* tr = t.target.get();
    if (!tr) return;
    // At the end the exact target is written, not the last interpolated value.
    bool atEnd = fraction >= 1.0f;
    Vector3 v = atEnd ? t.end : LerpUnclamped(t.start, t.endForLerp, fraction);
    switch (t.kind) {
        case Kind::Move:
            tr->SetPosition(v);
            break;
        case Kind::MoveLocal:
        case Kind::AnchorPos:
            tr->SetLocalPosition(v);
            break;
        case Kind::Scale:
            tr->SetLocalScale(v);
            break;
        case Kind::Rotate:
            tr->SetRotation(Quaternion::Euler(v));
            break;
        case Kind::LocalRotate:
            tr->SetLocalRotation(Quaternion::Euler(v));
            break;
        case Kind::Value:
            break;
    }
}

void TweenService::Finish(TweenState& t) {
    // A tween completed during its delay has not begun yet. Without this, an AnchorPos tween would
    // write z 0 instead of the target's own z.
    if (!t.started) Begin(t);
    Apply(t, 1.0f);
    // Set before the handler runs, so a handler that kills this tween through its handle no longer
    // finds it and cannot complete it twice.
    t.finished = true;
    // Moved out first: the handler may make new tweens (the vector may grow) or kill this one.
    auto fn = std::move(t.onComplete);
    t.onComplete = nullptr;
    const Component* owner = t.kind == Kind::Value ? t.owner.get() : t.target.get();
    if (fn) CallContained("tween completion", owner, fn);
}

// Without complete, the target stays where it is and the handler is dropped. Completing jumps to
// the end and calls the handler, unless the owner or target is gone.
void TweenService::Kill(TweenState& t, bool complete) {
    if (t.finished) return;
    if (complete && Alive(t)) {
        Finish(t);
    } else {
        // Only marked here; AfterRoutines erases it after its loop, so a kill from a callback does
        // not shift the vector being walked.
        t.finished = true;
        t.onComplete = nullptr;
    }
}

int TweenService::KillOn(const Transform& target, bool complete) {
    // The ids are gathered first because completing a tween runs handlers that may add tweens or
    // kill others. Each id is looked up again before its kill, so the count leaves out those a
    // handler ended, and tweens made by the handlers are not touched.
    std::vector<uint64_t> ids;
    for (auto& t : tweens_) {
        if (t->finished || !Alive(*t)) continue;
        // A value tween belongs to the transform of its owner component, so killing by transform
        // also reaches the tweens made with Tween::To.
        const Transform* on = t->kind == Kind::Value ? &t->owner->transform() : t->targetKey;
        if (on == &target) ids.push_back(t->id);
    }
    int killed = 0;
    for (uint64_t id : ids) {
        if (TweenState* t = Find(id)) {
            Kill(*t, complete);
            ++killed;
        }
    }
    return killed;
}

int TweenService::ActiveOn(const Transform& target) const {
    int n = 0;
    for (auto& t : tweens_) {
        if (t->finished || !Alive(*t)) continue;
        const Transform* on = t->kind == Kind::Value ? &t->owner->transform() : t->targetKey;
        if (on == &target) ++n;
    }
    return n;
}

void TweenService::AfterRoutines(float dt) {
    // With no current world the frame is 0, which is not past any creation frame, so no tween
    // advances.
    const uint64_t frame = World::Current() ? World::Current()->frame() : 0;
    // Tweens made by an OnComplete below are appended and wait for the next frame.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        TweenState& t = *tweens_[i];
        if (t.finished || !Alive(t)) continue;
        // A tween made in frame 7 takes its first step in frame 8, whether it was made before or
        // after this call.
        if (frame <= t.createdFrame) continue;
        double step = t.unscaled ? Time::unscaledDeltaTime : dt;
        if (!t.started) {
            if (t.delay > 0) {
                // With 0.1 of delay left and a step of 0.25, the delay falls to -0.15 and the
                // tween begins with 0.15 already elapsed, so a delay does not round up to whole
                // frames.
                t.delay -= static_cast<float>(step);
                if (t.delay > kCompletionSlack) continue;
                step = std::max(0.0f, -t.delay);  // the part of this frame left after the delay
                t.delay = 0;
            }
            Begin(t);
        }
        t.elapsed += step;
        // Also catches a duration of 0 before the division below.
        if (t.elapsed + kCompletionSlack >= t.duration) {
            Finish(t);
        } else {
            // The linear share of the time: 0.5 of 2 seconds is 0.25, which InQuad then turns into
            // 0.0625.
            float fraction = static_cast<float>(t.elapsed / t.duration);
            Apply(t, Tween::Evaluate(t.ease, fraction));
        }
    }
    // Erased only after the loop, which goes by index.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [this](auto& t) { return t->finished || !Alive(*t); }),
                  tweens_.end());
}

// ---- the handle ----

TweenHandle TweenHandle::OnComplete(std::function<void()> fn) const {
    // A second handler replaces the first.
    if (TweenService* s = Service())
        if (auto* t = s->Find(id_)) t->onComplete = std::move(fn);
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    // Ignored once the tween has begun. A new delay replaces the old one, and a negative one
    // counts as 0.
    if (TweenService* s = Service())
        if (auto* t = s->Find(id_); t && !t->started) t->delay = std::max(0.0f, seconds);
    return *this;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    // May be changed while the tween runs; the next step then uses the new curve at the same
    // elapsed time, so the value can jump.
    if (TweenService* s = Service())
        if (auto* t = s->Find(id_)) t->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetUpdate(bool unscaledTime) const {
    if (TweenService* s = Service())
        if (auto* t = s->Find(id_)) t->unscaled = unscaledTime;
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    if (TweenService* s = Service())
        if (auto* t = s->Find(id_)) s->Kill(*t, complete);
}

// True during the delay as well, since a waiting tween is neither finished nor dead.
bool TweenHandle::IsActive() const {
    TweenService* s = Service();
    return s && s->Find(id_) != nullptr;
}

// ---- the calls game code makes ----

TweenHandle Tween::Move(Transform& target, Vector3 position, float duration, Ease ease) {
    return MakeTransformTween(TweenService::Kind::Move, target, position, duration, ease, "Tween::Move");
}
TweenHandle Tween::MoveLocal(Transform& target, Vector3 localPosition, float duration, Ease ease) {
    return MakeTransformTween(TweenService::Kind::MoveLocal, target, localPosition, duration, ease, "Tween::MoveLocal");
}
TweenHandle Tween::Rotate(Transform& target, Vector3 eulerAngles, float duration, Ease ease) {
    return MakeTransformTween(TweenService::Kind::Rotate, target, eulerAngles, duration, ease, "Tween::Rotate");
}
TweenHandle Tween::LocalRotate(Transform& target, Vector3 localEulerAngles, float duration, Ease ease) {
    return MakeTransformTween(TweenService::Kind::LocalRotate, target, localEulerAngles, duration, ease,
                              "Tween::LocalRotate");
}
TweenHandle Tween::Scale(Transform& target, Vector3 localScale, float duration, Ease ease) {
    return MakeTransformTween(TweenService::Kind::Scale, target, localScale, duration, ease, "Tween::Scale");
}
TweenHandle Tween::AnchorPos(RectTransform& target, Vector2 anchoredPosition, float duration, Ease ease) {
    return MakeTransformTween(TweenService::Kind::AnchorPos, target.transform(),
                              {anchoredPosition.x, anchoredPosition.y, 0.0f}, duration, ease, "Tween::AnchorPos");
}

// The setter is not called here but first when the tween steps in a later frame, so the starting
// value is not applied at once.
TweenHandle Tween::To(Component& owner, float from, float to, float duration, std::function<void(float)> setter,
                      Ease ease) {
    TweenService* s = RequireService("Tween::To");
    if (!s) return {};
    auto& t = s->Add(TweenService::Kind::Value, duration, ease);
    t.owner = Ref<Component>(&owner);
    t.start = {from, 0, 0};
    t.end = {to, 0, 0};
    t.setter = std::move(setter);
    return TweenHandle(t.id);
}

int Tween::Kill(Transform& target, bool complete) {
    TweenService* s = Service();
    return s ? s->KillOn(target, complete) : 0;
}

int Tween::ActiveOn(const Transform& target) {
    TweenService* s = Service();
    return s ? s->ActiveOn(target) : 0;
}

float Tween::Evaluate(Ease ease, float t) {
    using E = tweeny::easing;
    // The ends are answered without the curve, so they come out as exactly 0 and 1.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return E::linear.run(t, 0.0f, 1.0f);
        case Ease::InSine:
            return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::OutSine:
            return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::InOutSine:
            return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::InQuad:
            return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuad:
            return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuad:
            return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::InCubic:
            return E::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::OutCubic:
            return E::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCubic:
            return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Ease::InBack:
            return E::backIn.run(t, 0.0f, 1.0f);
        case Ease::OutBack:
            return E::backOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBack:
            return E::backInOut.run(t, 0.0f, 1.0f);
    }
    // Reached only by a value outside the cases above, which is then treated as linear.
    return t;
}

}  // namespace engine
