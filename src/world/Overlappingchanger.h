#pragma once
// The overlap indicator on a moving piece's ghost: it counts what the ghost's trigger overlaps
// (the moved piece itself, the floor and the player's own colliders aside), colours the ghost
// green while nothing is in the way and red while something is, and offers the rotate and
// release buttons only while it is green.

#include <vector>

#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"

class Overlappingchanger : public engine::Component {
public:
    template <class T>
    using Ref = engine::Ref<T>;

    // The ghost's material, recoloured; its renderers share it.
    engine::Material objectMat;
    // The moved piece's root (set by the mover).
    Ref<engine::GameObject> mainObject;
    // The object tagged "Ground", found at start.
    Ref<engine::GameObject> ground;
    engine::Color enterColor{1, 0, 0, 1};
    engine::Color outColor{0, 1, 0, 1};
    // The player body's collider, the hands' furniture collider and the pedestrians' collider,
    // found at start; the ghost never collides with them.
    Ref<engine::Collider> player, playerChild, colliderpadestrian;
    int numOfObjects = 0;
    std::vector<Ref<engine::GameObject>> enteredObjects;

    // The colours' alpha is divided by this at start (0.4 with the defaults).
    static constexpr float kAlphaDivisor = 2.5f;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Whether the ghost overlaps nothing that counts.
    bool Free() const { return numOfObjects <= 0; }
    // Whether a collider's object is one the ghost may overlap: the moved piece and what is under
    // it, the floor, the player's own parts, and objects named "Collider".
    bool Ignored(const engine::GameObject& other) const;

    // The count and colour.
    void DescribeState(nlohmann::ordered_json& out) const override;

private:
    void ShowButtons(bool visible);
    bool started_ = false;
};
