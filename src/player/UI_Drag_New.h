#pragma once
// The full-screen look surface behind the joystick and buttons: its drags turn the view.

#include "platform/math.h"
#include "platform/object.h"

class FirstPersonLook;

class UI_Drag_New : public engine::Component {
public:
    // The name of the HUD object that carries it (front ends and scenarios drag it by name).
    static constexpr const char* kObjectName = "LookSurface";

    bool isDraging = false;
    float dragValueDivider = 1;  // pixels of drag per degree
    engine::Vector2 dragValue;
    engine::Ref<FirstPersonLook> FPL;

    void Update() override;
    void OnDrag(const engine::PointerEventData& data) override;
    void OnEndDrag(const engine::PointerEventData& data) override;
};
