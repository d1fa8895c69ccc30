#pragma once
// A hint that names the controls the player plays with: its text (the first Text at or under
// its object) is the touch screen's, the keys' and mouse's, or the pad's wording, after the
// device last used (Input::lastDevice).

#include <string>

#include "platform/input.h"
#include "platform/object.h"

class ControlsHint : public engine::Component {
public:
    std::string touchText;  // empty: the text as authored
    std::string keysText;   // empty: the touch screen's
    std::string padText;    // empty: the keys'

    const engine::FieldTable* BindableFields() const override;
    void OnEnable() override;
    void Update() override;

    // The wording for a device, after the fall-backs above.
    std::string TextFor(engine::InputDevice device) const;

private:
    void Apply();
    bool applied_ = false;
    engine::InputDevice shown_ = engine::InputDevice::Touch;
};
