#pragma once
// Street pedestrians: scenery that walks a loop of waypoints. They never touch the store.

#include <vector>

#include "platform/object.h"

namespace engine {

// Creates `count` walkers as children when it starts (capsules in varied colours, spaced
// evenly along the loop) and walks them around the waypoints at `speed` in scaled time,
// each facing where it goes. Waypoints that are destroyed are skipped.
class PedestrianCrowd final : public Component {
public:
    std::vector<Ref<Transform>> waypoints;
    int count = 6;
    float speed = 1.2f;  // metres per second

    // The walkers made so far (children named "Pedestrian 0", "Pedestrian 1", ...).
    const std::vector<Ref<GameObject>>& walkers() const { return walkers_; }

    void Start() override;
    void Update() override;

private:
    std::vector<Vector3> Points() const;
    void Place(size_t walker, float distance, const std::vector<Vector3>& points, float loopLength);

    std::vector<Ref<GameObject>> walkers_;
    std::vector<float> distance_;  // how far along the loop each walker is
};

}  // namespace engine
