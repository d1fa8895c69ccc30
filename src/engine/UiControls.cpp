// Buttons, sliders and toggles.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/ui.h"

namespace engine {

namespace {
constexpr int kPrimaryButton = 0;
}

void Selectable::Select() {
    EventSystem::SetSelectedGameObject(&gameObject());
}

// ---- Button ----

bool Button::Answers(std::string_view action) const {
    for (const std::string& a : actions)
        if (a == action) return true;
    return false;
}

void Button::Press() {
    // A control that is not interactable ignores the press entirely: neither the selection nor the
    // handlers see it.
    if (!IsInteractable()) return;
    // Handlers read the pressed control from the selection (to hide it, to swap its icon).
    Select();
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData& data) {
    if (data.button == kPrimaryButton) Press();
}

// ---- Slider ----

float Slider::Constrain(float v) const {
    // The bounds are put in order first, so a slider whose minValue lies above maxValue still
    // clamps.
    float lo = std::min(minValue, maxValue);
    float hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const {
    // Limits are applied again on reading, because they can change after the value was stored: a
    // stored 8 reads as 5 once maxValue drops to 5.
    return Constrain(value_);
}

void Slider::SetValue(float v) {
    if (std::isnan(v)) {
        Debug::LogError("Slider::SetValue: '" + name() + "' given a value that is not a number; it keeps " +
                        std::to_string(value()));
        return;
    }
    float before = value();
    value_ = Constrain(v);
    // No change? No need to tell anyone.
    if (value_ == before) return;
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    if (std::isnan(v)) return;
    value_ = Constrain(v);
}

float Slider::normalizedValue() const {
    // Equal bounds leave no range to divide by, so the slider reads as empty.
    if (maxValue == minValue) return 0.0f;
    return (value() - minValue) / (maxValue - minValue);
}

// Going through SetValue keeps rounding and notification: with bounds 10 and 20, 0.25 gives 12.5,
// stored as 13 when wholeNumbers is set.
void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(t));
}

void Slider::MoveToPointer(const PointerEventData& data) {
    if (data.button != kPrimaryButton || !IsInteractable()) return;
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->ScreenRect();
    if (r.width <= 0) return;
    SetNormalizedValue((data.position.x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    MoveToPointer(data);
}
void Slider::OnDrag(const PointerEventData& data) {
    MoveToPointer(data);
}

// ---- Toggle ----

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // Stored before the handlers run, so a handler that reads the toggle sees the new state.
    isOn_ = on;
    onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData& data) {
    if (data.button != kPrimaryButton || !IsInteractable()) return;
    Select();
    SetIsOn(!isOn_);
}

}  // namespace engine
