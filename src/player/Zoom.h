#pragma once
// Narrows the camera's field of view with the scroll value: 60 degrees at rest, 15 at full zoom.

#include "platform/object.h"

namespace engine {
class Camera;
}

class Zoom : public engine::Component {
public:
    engine::Ref<engine::Camera> camera;
    float defaultFOV = 60;
    float maxZoomFOV = 15;
    float currentZoom = 0;
    float sensitivity = 1;

    void Awake() override;
    void Update() override;
};
