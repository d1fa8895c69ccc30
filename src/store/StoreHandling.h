#pragma once
// The store computer's ordering panel. Behaviour comes with the ordering work.

#include "platform/object.h"

class StoreHandling : public engine::Component {
public:
    static inline engine::Ref<StoreHandling> instance;
    void Awake() override {
        if (!instance) instance = this;
    }
};
