#include "app/autopilot/Steps.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/autopilot/Hands.h"
#include "app/autopilot/PathFollower.h"
#include "app/autopilot/Sight.h"
#include "platform/time.h"

namespace app::autopilot {

using namespace engine;

namespace {
// The hands reach 2 m from the eye and the view tilts down at most 60 degrees: the bot stands where
// the object's middle is this far from the eye, seen at most this steeply.
constexpr float kEyeReach = 1.55f;
constexpr float kSteepest = 52.0f;
// The view turns at most this much per frame while walking.
constexpr float kWalkTurn = 6.0f;
// A walk that is stuck this many times in a row gives up.
constexpr int kStuckLimit = 6;
}  // namespace

Step Call(std::string what, std::function<void()> fn) {
    return {std::move(what), 1, [fn = std::move(fn)](float, float) {
                fn();
                return Status::Done;
            }};
}

Step Wait(float seconds) {
    return {"wait", seconds + 1, [seconds](float, float elapsed) {
                hands::Walk({});
                return elapsed >= seconds ? Status::Done : Status::Running;
            }};
}

Step Press(std::string name, float within) {
    auto pressed = std::make_shared<float>(-1);
    return {"press " + name, within + 2, [name, within, pressed](float, float elapsed) {
                if (*pressed >= 0) return elapsed - *pressed >= kPressGap ? Status::Done : Status::Running;
                if (hands::Press(name)) {
                    *pressed = elapsed;
                    return Status::Running;
                }
                return elapsed >= within ? Status::Failed : Status::Running;
            }};
}

void TurnBy(float yaw, float pitch, float limit) {
    const float ppd = hands::DragPixelsPerDegree();
    yaw = std::clamp(yaw, -limit, limit);
    pitch = std::clamp(pitch, -limit, limit);
    if (std::fabs(yaw) < 0.05f && std::fabs(pitch) < 0.05f) return;
    hands::Drag(yaw * ppd, -pitch * ppd);
}

float ReachFor(GameObject& target) {
    const float drop = std::max(0.0f, PlayerAt().y + kEyeHeight - hands::AimPoint(target).y);
    const float flat = std::sqrt(std::max(0.0f, kEyeReach * kEyeReach - drop * drop));
    return std::max(flat, drop / std::tan(kSteepest * Mathf::Deg2Rad));
}

namespace {

// Where a walk goes and how near it must come; false when the goal is gone.
using Goal = std::function<bool(Vector3& aim, float& want)>;

// Walks a way planned on the mesh until the goal is its `want` away across the floor, or steps back
// when nearer than `least`.
Step WalkToward(Goal goal, float least = 0) {
    struct State {
        PathFollower path;
        float replan = 0;
        int stuck = 0;
        float sidestep = 0;
        Vector3 side;
        float straight = 0;
        Vector3 straightFrom;
    };
    auto s = std::make_shared<State>();
    return {"walk", 60, [goal, least, s](float dt, float) {
                Vector3 aim;
                float want = 0;
                if (!goal(aim, want)) return Status::Failed;
                const Vector3 at = PlayerAt();
                if (least > 0 && FlatDistance(at, aim) < least) {
                    // Too near to see it: a step back.
                    Vector3 away{at.x - aim.x, 0, at.z - aim.z};
                    hands::Walk(away.sqrMagnitude() > 1e-6f ? away.normalized() : Vector3{0, 0, -1});
                    return Status::Running;
                }
                if (FlatDistance(at, aim) <= want) {
                    hands::Walk({});
                    return Status::Done;
                }
                if (s->sidestep > 0) {
                    s->sidestep -= dt;
                    hands::Walk(s->side);
                    return Status::Running;
                }
                s->replan -= dt;
                if (s->path.stuck()) {
                    if (++s->stuck > kStuckLimit) return Status::Failed;
                    // Something is in the way: a step aside, then a new plan.
                    Vector3 d = s->path.end() - at;
                    Vector3 flat{d.z, 0, -d.x};
                    s->side = flat.sqrMagnitude() > 1e-6f ? flat.normalized() : Vector3{1, 0, 0};
                    if (s->stuck % 2 == 0) s->side = s->side * -1.0f;
                    s->sidestep = 0.4f;
                    s->replan = 0;
                    s->path.Follow({});
                    return Status::Running;
                }
                if (s->replan <= 0 || s->path.corners().empty()) {
                    if (!s->path.Plan(at, aim)) return Status::Failed;
                    s->replan = 2.0f;
                }
                Vector3 dir = s->path.Steer(at, dt);
                if (dir.sqrMagnitude() < 1e-6f) {
                    // The way ends short of the reach (the mesh keeps clear of the object): the
                    // last steps straight at it, until near enough or it stands in the way.
                    if (FlatDistance(at, aim) > want + 1.5f) return Status::Failed;
                    if (s->straight == 0) s->straightFrom = at;
                    s->straight += dt;
                    if (s->straight >= 0.5f) {
                        if (FlatDistance(at, s->straightFrom) < 0.05f) {
                            hands::Walk({});
                            return Status::Done;
                        }
                        s->straight = 0;
                    }
                    Vector3 flat{aim.x - at.x, 0, aim.z - at.z};
                    dir = flat.normalized();
                }
                hands::Walk(dir);
                float yaw = 0, pitch = 0;
                if (hands::ViewError(at + dir * 5.0f + Vector3{0, 1.6f, 0}, yaw, pitch)) TurnBy(yaw, pitch, kWalkTurn);
                return Status::Running;
            }};
}

}  // namespace

Step WalkTo(Target target, float reach, float least) {
    return WalkToward(
        [target, reach](Vector3& aim, float& want) {
            GameObject* go = target();
            if (!go) return false;
            aim = hands::AimPoint(*go);
            want = reach > 0 ? reach : ReachFor(*go);
            return true;
        },
        least);
}

Step WalkToPoint(Vector3 point, float reach) {
    return WalkToward([point, reach](Vector3& aim, float& want) {
        aim = point;
        want = reach;
        return true;
    });
}

Step LookToward(Vector3 point) {
    return {"look", 3, [point](float, float) {
                float yaw = 0, pitch = 0;
                if (!hands::ViewError(point, yaw, pitch)) return Status::Failed;
                if (std::fabs(yaw) < 1 && std::fabs(pitch) < 1) return Status::Done;
                TurnBy(yaw, pitch, kAimTurn);
                return Status::Running;
            }};
}

Step Face(Target target, bool hit) {
    auto still = std::make_shared<float>(0);
    return {"face", 4, [target, still, hit](float dt, float) {
                GameObject* go = target();
                if (!go) return Status::Failed;
                hands::Walk({});
                if (hands::LookingAt(*go)) return Status::Done;
                float yaw = 0, pitch = 0;
                if (!hands::ViewError(hands::AimPoint(*go), yaw, pitch)) return Status::Failed;
                if (std::fabs(yaw) < 0.5f && std::fabs(pitch) < 0.5f) {
                    if (!hit) return Status::Done;
                    *still += dt;
                    return *still > 0.3f ? Status::Failed : Status::Running;
                }
                TurnBy(yaw, pitch, kAimTurn);
                return Status::Running;
            }};
}

Target Named(std::string name) {
    return [name] { return hands::FindActive(name); };
}
Target Object(GameObject& go) {
    Ref<GameObject> ref(go);
    return [ref] { return ref.get(); };
}

}  // namespace app::autopilot
