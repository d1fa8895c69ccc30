/*
 * Adds to its own copy of the angles and writes all three back at each Update, so rotation applied
 * elsewhere after Start is overwritten.
 */
#include "world/Rotate.h"

#include "platform/time.h"

using namespace engine;

namespace {
constexpr float kDegreesPerSecond = 100.0f;
}

void Rotate::Start() {
    angle = transform().eulerAngles();
}

void Rotate::Update() {
    angle.y += kDegreesPerSecond * Time::deltaTime;
    transform().SetEulerAngles(angle);
}
