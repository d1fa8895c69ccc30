#pragma once
// What a left click on the 3D view taps: the nearest solid collider under the mouse, or the
// nearest trigger of a product, cash or card (the things tapped at the counter); the player's own
// colliders, zones and sensors let it through. A click just beside a product, cash or card (within
// aim::kNearMiss) takes it rather than the counter under it.

#include "platform/math.h"

namespace engine {
class GameObject;
}

namespace desktop {

engine::GameObject* WorldTapTarget(const engine::Ray& ray);

}  // namespace desktop
