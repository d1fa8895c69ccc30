#pragma once
// The street's crowd of pedestrians: walkers come on at the ends of the street, inside its spawn
// volumes, walk a chain of waypoints along the pavement and leave at its other end, up to a
// maximum number at once. Walkers that leave are kept, hidden, and sent out again later. Nobody
// walks through anybody: a walker that comes up behind a slower one in its line (about a body's
// width across the walk) falls in behind it at its pace, and nobody comes on where one in its
// line still stands. They step round the player: none of them ever stands in the player's body.
// Scenery: the crowd never touches the store, and it draws from its own random sequence, so
// the game's own random draws are the same with or without it.

#include <cstdint>
#include <random>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

class PedestrianWalker;

// A box of the street, axis-aligned: where walkers may come on.
struct PedestrianVolume {
    engine::Vector3 center;
    engine::Vector3 size{1, 1, 1};
    bool Contains(engine::Vector3 p) const;
};

class PedestrianSpawner : public engine::Component {
public:
    // Each chain runs from one end of the street to the other: walkers come on at its first
    // waypoint, which must lie inside a spawn volume, and leave at its last.
    std::vector<std::vector<engine::Ref<engine::Transform>>> chains;
    std::vector<PedestrianVolume> spawnVolumes;
    engine::Prefab walkerTemplate;  // carries a PedestrianWalker
    int maxWalkers = 30;            // on the street at once
    int startWalkers = 12;          // already on their way when the street starts
    float spawnInterval = 1.2f;     // seconds between walkers coming on
    float minSpeed = 1.0f;          // walking speeds, metres per second
    float maxSpeed = 1.6f;
    float laneWidth = 1.0f;              // how wide the walkers of one chain spread across it
    std::vector<engine::Color> clothes;  // the walkers' clothes, one picked for each walk
    uint32_t seed = 1;
    // The body every walker keeps clear of (the player), its radius on the ground, and how far
    // a walker's arms reach from its middle: their middles stay the two apart.
    engine::Ref<engine::Transform> keepClearOf;
    float keepClearRadius = 0.35f;
    float bodyRadius = 0.35f;

    // The walkers on the street now.
    int count() const;
    std::vector<engine::GameObject*> walking() const;

    void Start() override;
    void Update() override;

private:
    // The chains whose first waypoint lies in a spawn volume.
    std::vector<size_t> SpawnChains() const;
    // Sends a walker (a hidden one, or a new copy) out on a chain, `along` metres from its start,
    // unless one in its line stands there; false then.
    bool SendOut(size_t chain, float along);
    // Slows each walker that has come up behind another in its line.
    void KeepApart();
    float Length(size_t chain) const;
    float Uniform(float from, float to);

    struct Walker {
        engine::Ref<engine::GameObject> object;
        engine::Ref<PedestrianWalker> walk;
        size_t chain = 0;
    };
    std::vector<Walker> walkers_;  // every walker made, on the street or hidden
    struct InLine {
        PedestrianWalker* walk;
        size_t chain;
        float travelled;
    };
    std::vector<InLine> line_;  // KeepApart's working list, kept to spare its allocation
    std::vector<size_t> spawnChains_;
    float untilNext_ = 0.0f;
    std::mt19937 random_;
    bool started_ = false;
};
