#pragma once
// The engine's services, created by every world in this order.

namespace engine {
class World;
void AddEngineServices(World& world);
}  // namespace engine
