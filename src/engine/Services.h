#pragma once
// The engine's services, created by every world in this order. The outside services (src/sdk)
// are added by whoever makes the world, after these.

namespace engine {
class World;
void AddEngineServices(World& world);
}  // namespace engine
