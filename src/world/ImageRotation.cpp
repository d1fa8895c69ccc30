/*
 * Aims the object at the main camera every frame, then keeps only the yaw.
 */
#include "world/ImageRotation.h"

using namespace engine;

void ImageRotation::OnEnable() {
    mainCamera = Camera::main();
}

void ImageRotation::Update() {
    if (!mainCamera) return;
    transform().LookAt(mainCamera->transform().position());
    transform().SetEulerAngles({0, transform().eulerAngles().y, 0});
}
