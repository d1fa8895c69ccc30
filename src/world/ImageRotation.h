#pragma once
// Turns a sign or label about the vertical axis to face the camera, without tilting.

#include "platform/object.h"
#include "platform/rendering.h"

class ImageRotation : public engine::Component {
public:
    engine::Ref<engine::Camera> mainCamera;  // taken when the component becomes active

    void OnEnable() override;
    void Update() override;
};
