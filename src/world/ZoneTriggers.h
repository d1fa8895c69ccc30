#pragma once
// Small zone components: a tutorial-only hint that removes itself in normal play, a trigger
// that reveals an object when the player walks in, and the outdoor zone, which marks the player
// as outside the store and shows the snow.

#include "platform/object.h"

class AutoDisabler : public engine::Component {
public:
    void OnEnable() override;
};

class TriggerBeahvior : public engine::Component {
public:
    engine::Ref<engine::GameObject> objectToDisable;  // despite its name, shown when the player walks in

    void OnTriggerEnter(engine::Collider& other) override;
};

class collisionCheck : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
