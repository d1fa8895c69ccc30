#include "engine/Services.h"

#include "engine/InputService.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Presentation.h"
#include "engine/Scenes.h"
#include "engine/Templates.h"
#include "engine/Tweens.h"
#include "engine/World.h"

namespace engine {

// The order is the order of the hooks inside each step of a frame. The outside services (the
// SDKs) are not the engine's: the front end adds them after these, so they come last.
void AddEngineServices(World& world) {
    world.AddService<TemplateRegistry>();
    world.AddService<SceneService>();
    world.AddService<PresentationService>();
    world.AddService<InputService>();
    world.AddService<PhysicsService>();
    world.AddService<NavigationService>();
    world.AddService<TweenService>();
}

}  // namespace engine
