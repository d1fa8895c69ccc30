/*
 * Blends the camera's field of view by a scroll total kept within 0..1.
 */
#include "player/Zoom.h"

#include "platform/input.h"
#include "platform/rendering.h"

using namespace engine;

void Zoom::Awake() {
    camera = GetComponent<Camera>();
    if (camera) defaultFOV = camera->fieldOfView;
}

void Zoom::Update() {
    currentZoom = Mathf::Clamp01(currentZoom + Input::mouseScrollDelta().y * sensitivity * 0.05f);
    // From 60 to 15, a zoom of 0.5 gives 37.5.
    if (camera) camera->fieldOfView = defaultFOV + (maxZoomFOV - defaultFOV) * currentZoom;
}
