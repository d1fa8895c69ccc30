#pragma once
// A relay that runs the scene's actions on its object's lifecycle and on the player's trigger
// contacts, and the two tutorial steps such actions call: the start after the welcome pictures
// and the way on once the tutorial's empty box is gone. The action lists are bound by the
// content that builds the scene.

#include <functional>
#include <vector>

#include "platform/object.h"

class EnablerDisabler : public engine::Component {
public:
    using Actions = std::vector<std::function<void()>>;

    Actions DisableEvent;       // when the component is disabled (or its object destroyed while active)
    Actions StartEvent;         // when the component starts
    Actions EnableEvent;        // each time the component becomes active
    Actions TriggerEnterEvent;  // when the player enters its trigger
    Actions TriggerStayEvent;   // each physics step the player stays in its trigger

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    // The tutorial's start: "pick the box", and the main door held open for the player while
    // the store stays closed.
    static void ShowAfterSecondImage();
    // The tutorial's empty box is gone: the way back to the rack to set its price.
    static void ShowAfterDestruction();

private:
    static void Fire(const Actions& actions);
};
