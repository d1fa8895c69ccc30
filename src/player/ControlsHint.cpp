#include "player/ControlsHint.h"

#include "platform/fields.h"
#include "platform/ui.h"

using namespace engine;

STORE_COMPONENT(ControlsHint)

const FieldTable* ControlsHint::BindableFields() const {
    static const FieldTable table(
        "ControlsHint", {Field("touchText", &ControlsHint::touchText), Field("keysText", &ControlsHint::keysText),
                         Field("padText", &ControlsHint::padText)});
    return &table;
}

std::string ControlsHint::TextFor(InputDevice device) const {
    const std::string& keys = keysText.empty() ? touchText : keysText;
    switch (device) {
        case InputDevice::Pad:
            return padText.empty() ? keys : padText;
        case InputDevice::KeysAndMouse:
            return keys;
        case InputDevice::Touch:
            break;
    }
    return touchText;
}

void ControlsHint::OnEnable() {
    Apply();
}

void ControlsHint::Update() {
    if (!applied_ || Input::lastDevice() != shown_) Apply();
}

void ControlsHint::Apply() {
    Text* text = GetComponentInChildren<Text>();
    if (!text) return;
    if (touchText.empty()) touchText = text->text;  // the authored wording is the touch screen's
    shown_ = Input::lastDevice();
    applied_ = true;
    text->text = TextFor(shown_);
}
