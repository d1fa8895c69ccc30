#include "npc/PedestrianWalker.h"

#include <algorithm>

#include "platform/animation.h"
#include "platform/math.h"
#include "platform/time.h"

using namespace engine;

namespace {
// The limbs swing while a walker's animator reads walking.
constexpr float kWalkingSpeedParameter = 4.0f;

Vector3 Flat(Vector3 v) {
    v.y = 0.0f;
    return v;
}

// To the right of a heading on the ground (y up, left-handed).
Vector3 RightOf(Vector3 heading) {
    Vector3 h = Flat(heading);
    if (h.sqrMagnitude() < 1e-8f) return {};
    h = h.normalized();
    return {h.z, 0.0f, -h.x};
}
}  // namespace

bool PedestrianWalker::Target(int i, Vector3& out) const {
    Transform* here = chain_[static_cast<size_t>(i)].get();
    if (!here) return false;
    // The legs in and out of this waypoint (at either end, its one leg).
    Vector3 before = here->position(), after = here->position();
    for (int k = i - 1; k >= 0; --k)
        if (Transform* t = chain_[static_cast<size_t>(k)].get()) {
            before = t->position();
            break;
        }
    for (int k = i + 1; k < static_cast<int>(chain_.size()); ++k)
        if (Transform* t = chain_[static_cast<size_t>(k)].get()) {
            after = t->position();
            break;
        }
    Vector3 in = RightOf(here->position() - before), on = RightOf(after - here->position());
    if (in.sqrMagnitude() == 0.0f) in = on;
    if (on.sqrMagnitude() == 0.0f) on = in;
    // The corner's mitre: the point `side_` from both legs, so the walker keeps its distance
    // from the line all the way; a hairpin's is held to a few times the side.
    const float cosTurn = std::max(Vector3::Dot(in, on), -0.6f);
    out = here->position() + (in + on) * (side_ / (1.0f + cosTurn));
    return true;
}

void PedestrianWalker::Refresh() {
    targets_.assign(chain_.size(), Vector3{});
    Transform* parent = transform().parent();
    for (size_t i = 0; i < chain_.size(); ++i)
        if (Target(static_cast<int>(i), targets_[i]) && parent)
            targets_[i] = parent->InverseTransformPoint(targets_[i]);
    const float scale = parent ? parent->lossyScale().x : 1.0f;
    unitsPerMetre_ = scale > 1e-6f ? 1.0f / scale : 1.0f;
}

void PedestrianWalker::Face(Vector3 heading) {
    heading = Flat(heading);
    if (heading.sqrMagnitude() < 1e-8f) return;
    heading = heading.normalized();
    // Along a straight leg the heading stays: the walker is not turned again for nothing.
    if (Vector3::Dot(heading, facing_) > 0.999999f) return;
    facing_ = heading;
    transform().SetLocalRotation(Quaternion::LookRotation(heading));
}

void PedestrianWalker::Begin(std::vector<Ref<Transform>> chain, float walkingSpeed, float side, float along) {
    chain_ = std::move(chain);
    speed_ = std::max(0.0f, walkingSpeed);
    pace_ = speed_;
    side_ = side;
    next_ = 0;
    arrived_ = false;
    facing_ = {};
    travelled_ = 0.0f;
    Refresh();
    if (auto* animator = GetComponent<Animator>()) animator->SetFloat("Speed", kWalkingSpeedParameter);
    // Start on the first waypoint there is, then walk `along` metres at once.
    while (next_ < static_cast<int>(chain_.size()) && !chain_[static_cast<size_t>(next_)]) ++next_;
    position_ = transform().localPosition();
    if (next_ < static_cast<int>(targets_.size())) position_ = targets_[static_cast<size_t>(next_)];
    transform().SetLocalPosition(position_);
    Walk(std::max(0.0f, along));
}

void PedestrianWalker::Update() {
    Walk(pace_ * Time::deltaTime);
}

void PedestrianWalker::Walk(float metres) {
    if (arrived_) return;
    float left = metres * unitsPerMetre_;
    Vector3 position = position_;
    Vector3 heading;
    const int n = static_cast<int>(chain_.size());
    while (next_ < n) {
        if (!chain_[static_cast<size_t>(next_)]) {  // a waypoint that is gone is passed over
            Refresh();
            ++next_;
            continue;
        }
        const Vector3 target = targets_[static_cast<size_t>(next_)];
        const Vector3 to = target - position;
        const float d = to.magnitude();
        if (d > left) {
            if (d > 1e-6f) heading = to / d;
            position = position + heading * left;
            left = 0.0f;
            break;
        }
        if (d > 1e-6f) heading = to / d;
        position = target;
        left -= d;
        ++next_;
    }
    travelled_ += metres - left / unitsPerMetre_;
    position_ = position;
    transform().SetLocalPosition(position);
    Face(heading);
    if (next_ >= n) arrived_ = true;
}
