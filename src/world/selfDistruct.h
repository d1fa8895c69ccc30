#pragma once
// Hides its object a set time after each activation (pop-ups and effects).

#include "platform/object.h"

class selfDistruct : public engine::Component {
public:
    float timeTaken = 0;  // seconds the object stays shown

    const engine::FieldTable* BindableFields() const override;
    void OnEnable() override;
};
