#pragma once
// A marker over something the player walks up to: once the view is that close, the marker would
// hang between the eye and the thing it points at, so it is not drawn until the view steps back.
// Only drawing changes; the marker stays shown as far as the game is concerned.

#include "platform/object.h"

class HideNearView : public engine::Component {
public:
    float distance = 1.6f;  // metres between the view and the marker, across the floor

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Draw(bool shown);
    bool drawn_ = true;
};
