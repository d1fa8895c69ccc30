#pragma once
// The player's hands: targeting and carrying. Behaviour comes with the interaction work.

#include "platform/object.h"

class PlayerInteract : public engine::Component {
public:
    static inline engine::Ref<PlayerInteract> instance;
    void Awake() override {
        if (!instance) instance = this;
    }
};
