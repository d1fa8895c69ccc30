#pragma once
// Clicks when its object appears and hides it two seconds later.

#include "platform/object.h"

class SelfDisable : public engine::Component {
public:
    void OnEnable() override;
};
