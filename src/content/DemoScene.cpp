#include "content/DemoScene.h"

#include "platform/object.h"

namespace content {

using namespace engine;

void BuildDemoScene() {
    auto& floor = GameObject::Create("Floor");
    floor.tag = "Ground";
    floor.transform().SetLocalScale({20, 0.2f, 20});
    auto& box = GameObject::Create("FallingBox");
    box.tag = "Box";
    box.transform().SetPosition({0, 5, 0});
    auto& walker = GameObject::Create("Walker");
    walker.tag = "NPC";
    walker.transform().SetPosition({-5, 0.1f, -5});
}

}  // namespace content
