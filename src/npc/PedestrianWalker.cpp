#include "npc/PedestrianWalker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/animation.h"
#include "platform/math.h"
#include "platform/time.h"

using namespace engine;

namespace {
// The limbs swing while a walker's animator reads walking.
constexpr float kWalkingSpeedParameter = 4.0f;
// A body nearer its way than the clearance and this much more is stepped round, once it is less
// than kLookAhead metres ahead; the step aside goes at most kMostDodge metres, at kSideStep
// metres a second (a walker 2.5 m off has time to step a body's width aside at a walking pace).
constexpr float kMargin = 0.1f;
constexpr float kLookAhead = 2.5f;
constexpr float kMostDodge = 1.5f;
constexpr float kSideStep = 1.0f;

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
    dodge_ = 0.0f;
    Refresh();
    if (auto* animator = GetComponent<Animator>()) animator->SetFloat("Speed", kWalkingSpeedParameter);
    // Start on the first waypoint there is, then walk `along` metres at once.
    while (next_ < static_cast<int>(chain_.size()) && !chain_[static_cast<size_t>(next_)]) ++next_;
    position_ = transform().localPosition();
    if (next_ < static_cast<int>(targets_.size())) position_ = targets_[static_cast<size_t>(next_)];
    transform().SetLocalPosition(position_);
    Walk(std::max(0.0f, along));
}

void PedestrianWalker::KeepClearOf(Ref<Transform> body, float clearance) {
    body_ = std::move(body);
    clearance_ = std::max(0.0f, clearance);
}

bool PedestrianWalker::BodyAt(Vector3& out) const {
    Transform* body = body_.get();
    if (!body || clearance_ <= 0.0f || !body->gameObject().activeInHierarchy()) return false;
    Transform* parent = transform().parent();
    // The whole crowd keeps clear of one body from one parent: the body's place in the parent's
    // space is worked out again only when the body or the parent has moved (a transform's
    // version covers its parents and is new with every change).
    struct Seen {
        const Transform* parent = nullptr;
        uint64_t parentVersion = 0;
        Vector3 world, local;
    };
    static Seen seen;
    const Vector3 world = body->position();
    const uint64_t parentVersion = parent ? parent->version() : 0;
    if (seen.parent != parent || seen.parentVersion != parentVersion || !(seen.world == world) || !seen.parent)
        seen = {parent, parentVersion, world, parent ? parent->InverseTransformPoint(world) : world};
    out = seen.local;
    out.y = position_.y;
    return true;
}

float PedestrianWalker::ShortOfBody(Vector3 body, float metres) const {
    const Vector3 heading = Flat(facing_);
    if (heading.sqrMagnitude() < 1e-8f) return metres;
    const Vector3 d = Flat(body - position_);
    const float ahead = Vector3::Dot(d, heading);
    const float beside = Vector3::Dot(d, RightOf(heading)) - dodge_;
    const float c = clearance_ * unitsPerMetre_;
    // Only a body ahead, in the way of where it stands across now, stops it at the body's edge.
    if (ahead <= 0.0f || std::fabs(beside) >= c) return metres;
    const float edge = ahead - std::sqrt(c * c - beside * beside);
    return std::clamp(edge / unitsPerMetre_, 0.0f, metres);
}

void PedestrianWalker::StepAside(Vector3 body, float seconds) {
    const Vector3 heading = Flat(facing_);
    if (heading.sqrMagnitude() < 1e-8f) return;
    const Vector3 right = RightOf(heading);
    const Vector3 d = Flat(body - position_);
    const float ahead = Vector3::Dot(d, heading), beside = Vector3::Dot(d, right);
    const float c = clearance_ * unitsPerMetre_;
    // Where across its way it wants to be: beside the body, on the side it is on already, while
    // the body stands in its way; on its way again once the body is behind it or out of the way.
    float wanted = 0.0f;
    if (ahead > -c && ahead < kLookAhead * unitsPerMetre_ && std::fabs(beside) < c + kMargin * unitsPerMetre_) {
        const bool bodyOnTheRight = beside > dodge_ || (beside == dodge_ && side_ < 0.0f);
        const float off = c + kMargin * unitsPerMetre_;
        wanted = bodyOnTheRight ? beside - off : beside + off;
        wanted = std::clamp(wanted, -kMostDodge * unitsPerMetre_, kMostDodge * unitsPerMetre_);
    }
    const float most = kSideStep * unitsPerMetre_ * seconds;
    dodge_ += std::clamp(wanted - dodge_, -most, most);
    // Too near (the body came up to it, or it stepped back too soon): pushed aside at once.
    const float gap = beside - dodge_;
    if (ahead * ahead + gap * gap < c * c) {
        const float need = std::sqrt(std::max(0.0f, c * c - ahead * ahead));
        dodge_ = gap > 0.0f || (gap == 0.0f && side_ < 0.0f) ? beside - need : beside + need;
    }
}

void PedestrianWalker::Place() {
    transform().SetLocalPosition(position_ + RightOf(facing_) * dodge_);
}

void PedestrianWalker::Update() {
    float metres = pace_ * Time::deltaTime;
    Vector3 body;
    bool keepingClear = !arrived_ && BodyAt(body);
    if (keepingClear) {
        // A body this far off neither stops it nor moves it aside, before or after this step:
        // it only steps back to its way, as with nobody about.
        const float u = unitsPerMetre_, c = clearance_ * u;
        const float reach = kLookAhead * u + 2.0f * c + kMargin * u + std::fabs(dodge_) + 2.0f * metres * u;
        if (Flat(body - position_).sqrMagnitude() > reach * reach) keepingClear = false;
    }
    if (keepingClear) metres = ShortOfBody(body, metres);
    Walk(metres);
    if (keepingClear) {
        StepAside(body, Time::deltaTime);
        Place();
    } else if (dodge_ != 0.0f) {
        // Back to its way when nobody is about.
        const float most = kSideStep * unitsPerMetre_ * Time::deltaTime;
        dodge_ -= std::clamp(dodge_, -most, most);
        Place();
    }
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
    Face(heading);
    Place();
    if (next_ >= n) arrived_ = true;
}
