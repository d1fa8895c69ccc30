// Street pedestrians walking a loop of waypoints.

#include <cmath>
#include <iterator>

#include "platform/crowd.h"
#include "platform/log.h"
#include "platform/rendering.h"
#include "platform/time.h"

namespace engine {

namespace {
// Clothes colours, cycled by walker; no draw from the game's random generator, so the
// scenery never shifts the game's own random sequence.
constexpr Color kClothes[] = {
    {0.80f, 0.25f, 0.22f}, {0.20f, 0.40f, 0.75f}, {0.25f, 0.60f, 0.30f}, {0.85f, 0.70f, 0.20f},
    {0.50f, 0.30f, 0.60f}, {0.90f, 0.55f, 0.30f}, {0.30f, 0.30f, 0.35f}, {0.60f, 0.75f, 0.80f},
};
constexpr float kWalkerHeight = 1.7f;
constexpr float kWalkerWidth = 0.45f;

// The length of the closed loop through the points.
float LoopLength(const std::vector<Vector3>& points) {
    float length = 0.0f;
    // The modulo joins the last point back to the first. Two points 10 apart therefore give 20,
    // out and back, and a single point gives 0.
    for (size_t i = 0; i < points.size(); ++i) length += Vector3::Distance(points[i], points[(i + 1) % points.size()]);
    return length;
}
}  // namespace

// Waypoints whose reference yields null are skipped, so the loop closes over the remaining ones.
std::vector<Vector3> PedestrianCrowd::Points() const {
    std::vector<Vector3> points;
    for (auto& w : waypoints)
        if (Transform* t = w.get()) points.push_back(t->position());
    return points;
}

void PedestrianCrowd::Start() {
    std::vector<Vector3> points = Points();
    if (points.empty()) {
        Debug::LogWarning("PedestrianCrowd on '" + name() + "' has no waypoints; no pedestrians walk");
        return;
    }
    float loopLength = LoopLength(points);
    for (int i = 0; i < count; ++i) {
        GameObject& walker = GameObject::Create("Pedestrian " + std::to_string(i), &transform());
        auto& body = walker.AddComponent<MeshRenderer>();
        body.shape = PrimitiveType::Capsule;
        // The walker's origin is at its feet; the capsule is 2 tall at size 1.
        body.center = {0.0f, kWalkerHeight * 0.5f, 0.0f};
        // Half of 1.7 is a size of 0.85, which makes the capsule 1.7 tall; centred at 0.85, it
        // spans from the feet at 0 to 1.7.
        body.size = {kWalkerWidth, kWalkerHeight * 0.5f, kWalkerWidth};
        // Each new renderer starts with a default material of its own, so colouring the shared one
        // affects this walker only.
        body.sharedMaterial().SetColor(kClothes[static_cast<size_t>(i) % std::size(kClothes)]);
        walkers_.emplace_back(&walker);
        // Spreads the walkers evenly: 4 on a loop of 40 start at 0, 10, 20 and 30.
        distance_.push_back(count > 0 ? loopLength * static_cast<float>(i) / static_cast<float>(count) : 0.0f);
        Place(walkers_.size() - 1, distance_.back(), points, loopLength);
    }
}

// points must not be empty; both callers return early when it is. With one point, or all points in
// the same place, walkers stand at the first.
void PedestrianCrowd::Place(size_t walker, float distance, const std::vector<Vector3>& points, float loopLength) {
    GameObject* go = walkers_[walker].get();
    if (!go) return;
    if (points.size() < 2 || loopLength <= 0.0f) {
        go->transform().SetPosition(points.front());
        return;
    }
    float d = std::fmod(distance, loopLength);
    for (size_t i = 0; i < points.size(); ++i) {
        Vector3 a = points[i];
        Vector3 b = points[(i + 1) % points.size()];
        float leg = Vector3::Distance(a, b);
        // Uses up whole legs until the distance falls within one. On a square with sides of 10,
        // distance 25 passes two legs and leaves 5, halfway along the third.
        if (d > leg) {
            d -= leg;
            continue;
        }
        go->transform().SetPosition(leg > 0.0f ? Vector3::Lerp(a, b, d / leg) : a);
        Vector3 heading = b - a;
        // Walkers turn only about the vertical, staying upright on slopes. A leg with no
        // horizontal extent keeps the previous rotation, as it gives no direction to face.
        heading.y = 0.0f;
        if (heading.sqrMagnitude() > 1e-8f) go->transform().SetRotation(Quaternion::LookRotation(heading));
        return;
    }
}

void PedestrianCrowd::Update() {
    if (walkers_.empty()) return;
    // Read afresh on each update, so walkers follow waypoints that move or disappear.
    std::vector<Vector3> points = Points();
    if (points.empty()) return;
    float loopLength = LoopLength(points);
    for (size_t i = 0; i < walkers_.size(); ++i) {
        distance_[i] += speed * Time::deltaTime;
        // Wrapping keeps the running total small, so float precision does not fade over a long
        // run.
        if (loopLength > 0.0f) distance_[i] = std::fmod(distance_[i], loopLength);
        Place(i, distance_[i], points, loopLength);
    }
}

}  // namespace engine
