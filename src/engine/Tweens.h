#pragma once
// The running tweens of a world, advanced after the routines (step 4 of a frame).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/World.h"
#include "platform/tween.h"

namespace engine {

class TweenService final : public EngineService {
public:
    enum class Kind { Move, MoveLocal, Rotate, LocalRotate, Scale, AnchorPos, Value };

    struct TweenState {
        uint64_t id = 0;
        Kind kind = Kind::Move;
        Ref<Transform> target;
        Ref<Component> owner;                  // value tweens only
        const Transform* targetKey = nullptr;  // for Kill(target) once the handle reads empty
        Vector3 start;
        Vector3 end;
        Vector3 endForLerp;  // rotations: the end turned the shorter way round
        std::function<void(float)> setter;
        float duration = 0;
        float delay = 0;
        double elapsed = 0;
        Ease ease = kDefaultEase;
        bool unscaled = false;
        bool started = false;
        bool finished = false;
        uint64_t createdFrame = 0;
        std::function<void()> onComplete;
    };

    // Makes a tween; the caller fills in what its kind needs.
    TweenState& Add(Kind kind, float duration, Ease ease);
    // The live tween with that id, or null.
    TweenState* Find(uint64_t id);
    void Kill(TweenState& t, bool complete);
    int KillOn(const Transform& target, bool complete);
    int ActiveOn(const Transform& target) const;

    void AfterRoutines(float dt) override;

private:
    bool Alive(const TweenState& t) const;
    void Begin(TweenState& t);
    void Apply(TweenState& t, float fraction);
    void Finish(TweenState& t);

    std::vector<std::unique_ptr<TweenState>> tweens_;
    uint64_t lastId_ = 0;
};

}  // namespace engine
