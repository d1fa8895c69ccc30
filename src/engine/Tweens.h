#pragma once
// Placeholder until the service is written.

#include "engine/World.h"

namespace engine {
class TweenService final : public EngineService {};
}  // namespace engine
