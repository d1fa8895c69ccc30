#pragma once
// One walker of the street's crowd: walks its chain of waypoints from the first to the last at
// its own pace, a little beside the chain's line, facing where it goes. The waypoints stand still
// while it walks (a waypoint destroyed is passed over). Scenery: it has no collider and never
// touches the store; it steps round the one body it is told to keep clear of (the player).

#include <vector>

#include "platform/object.h"

class PedestrianWalker : public engine::Component {
public:
    // Sets the walker off on a chain: `along` metres from its first waypoint, `side` metres to
    // the right of the chain's line (negative: to the left).
    void Begin(std::vector<engine::Ref<engine::Transform>> chain, float walkingSpeed, float side, float along = 0.0f);

    // Whether it has walked the whole chain: its crowd then takes it off the street.
    bool arrived() const { return arrived_; }
    // Its own walking speed, and the pace it walks at now (its speed unless its crowd holds it
    // back behind a slower walker).
    float speed() const { return speed_; }
    float pace() const { return pace_; }
    void SetPace(float metresPerSecond) { pace_ = metresPerSecond < 0.0f ? 0.0f : metresPerSecond; }
    float side() const { return side_; }
    // Metres walked along the chain since its first waypoint (the start part-way included).
    float travelled() const { return travelled_; }
    int nextWaypoint() const { return next_; }

    // Keeps its middle at least `clearance` metres from the body's (on the ground: the body's
    // height does not count). A body ahead near its way: it steps aside to pass it, and waits
    // before it while it has not stepped far enough; a body that walks into it pushes it aside
    // at once. Once past, it steps back to its way.
    void KeepClearOf(engine::Ref<engine::Transform> body, float clearance);
    // Metres it has stepped aside, to the right of its way (negative: to the left).
    float dodge() const { return dodge_ / unitsPerMetre_; }
    // Where it walks across its way now: its side offset and its step aside together.
    float across() const { return side_ + dodge(); }

    void Update() override;

private:
    // Where the walker crosses waypoint i: beside it by the side offset, square to the way on.
    bool Target(int i, engine::Vector3& out) const;
    // Works out where it crosses each waypoint: when it sets off, and when a waypoint has gone.
    void Refresh();
    void Face(engine::Vector3 heading);
    // Walks on along the chain by that many metres, round its waypoints.
    void Walk(float metres);
    // The body to keep clear of, in its parent's space, on the ground; false without one.
    bool BodyAt(engine::Vector3& out) const;
    // How far it may walk on before it would come too near the body, from `metres`.
    float ShortOfBody(engine::Vector3 body, float metres) const;
    // Steps aside (or back) for the body, and is pushed off it when it stands too near.
    void StepAside(engine::Vector3 body, float seconds);
    // Stands where it walks, beside its way by its step aside.
    void Place();

    std::vector<engine::Ref<engine::Transform>> chain_;
    // Where it crosses each waypoint of the chain, in its parent's space (the crowd's object, which
    // stands still): it walks and turns in that space, without working out world places.
    std::vector<engine::Vector3> targets_;
    float unitsPerMetre_ = 1.0f;
    float speed_ = 1.3f;
    float pace_ = 1.3f;
    float side_ = 0.0f;
    float travelled_ = 0.0f;
    engine::Vector3 position_;  // where it walks, in its parent's space: only it moves itself
    engine::Vector3 facing_;    // the heading it was last turned to, in that space
    int next_ = 0;
    bool arrived_ = true;
    engine::Ref<engine::Transform> body_;
    float clearance_ = 0.0f;  // metres
    float dodge_ = 0.0f;      // in its parent's units, to the right of its heading
};
