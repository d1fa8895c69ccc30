#pragma once
// Placeholder until the service is written.

#include "engine/World.h"

namespace engine {
class PhysicsService final : public EngineService {};
}  // namespace engine
