#pragma once
// The trash bin outside the store: a box that hits its body is removed from the world and from
// the save game. The lid swings open while the player is near (TrasahBinInteraction).

#include "platform/object.h"
#include "platform/tween.h"

class TrashBin : public engine::Component {
public:
    engine::Ref<engine::GameObject> placeHolder;    // drop point inside the bin
    engine::Ref<engine::GameObject> tutorailArrow;  // the tutorial's arrow pointing at the bin
    engine::Ref<engine::GameObject> collided;       // the last box that hit the bin
    static inline engine::Ref<TrashBin> instance;   // the first bin created

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

// The bin lid's proximity zone.
class TrasahBinInteraction : public engine::Component {
public:
    engine::Ref<engine::GameObject> binCap;  // the lid

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    // A new swing takes over from the lid's current rotation.
    void SwingLid(engine::Vector3 euler);
    engine::TweenHandle swing_;
};
