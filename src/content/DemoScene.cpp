/*
 * Builds a small scene in code: a sun, a camera, a floor, a box that falls under its Rigidbody and
 * a capsule moved by a NavMeshAgent. BuildDemoScene creates the objects and then hands the box,
 * the agent and the goal to a DemoWatcher. The watcher's Start sends the walker off, and its
 * Update polls both positions and logs each event once.
 */
#include "content/DemoScene.h"

#include "game/Tags.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"

namespace content {

using namespace engine;

namespace {

// Returns the renderer so that the caller can go on to adjust it, as the walker does with its
// centre and size.
MeshRenderer& Paint(GameObject& go, PrimitiveType shape, Color colour) {
    auto& r = go.AddComponent<MeshRenderer>();
    r.shape = shape;
    r.sharedMaterial().SetColor(colour);
    return r;
}

// Reports when the box lands and the walker arrives, so a headless run shows both happened.
class DemoWatcher : public Component {
public:
    Ref<Transform> box;
    Ref<NavMeshAgent> walker;
    Vector3 goal;
    bool landed = false, arrived = false;

    void Start() override {
        if (walker) walker->SetDestination(goal);
    }
    void Update() override {
        // The floor's top is at y = 0, so a box one metre high rests with its centre near 0.5. The
        // limit of 0.75 leaves room for a small bounce or an uneven rest.
        if (!landed && box && box->position().y < 0.75f) {
            landed = true;
            Debug::Log("demo: the box landed on the floor");
        }
        if (!arrived && walker) {
            Vector3 p = walker->transform().position();
            // Height is left out, so it does not matter how far above the floor the agent is
            // carried.
            if (p.x == goal.x && p.z == goal.z) {
                arrived = true;
                Debug::Log("demo: the walker arrived at its point");
            }
        }
    }
};

}  // namespace

void BuildDemoScene() {
    auto& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    auto& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    light.intensity = 2.5f;  // a clear day's sun
    RenderSettings::SetSun(&light);
    RenderSettings::SetAmbientLight({0.53f, 0.57f, 0.65f, 1});

    auto& camera = GameObject::Create("Camera");
    camera.tag = kMainCameraTag;
    camera.transform().SetPosition({0, 6, -12});
    camera.transform().SetEulerAngles({25, 0, 0});
    camera.AddComponent<Camera>();

    auto& floor = GameObject::Create("Floor");
    floor.tag = tags::kGround;
    // Half the thickness of 0.2 below zero, which puts the floor's top at y = 0, the height of the
    // walker's start and goal.
    floor.transform().SetPosition({0, -0.1f, 0});
    floor.transform().SetLocalScale({20, 0.2f, 20});
    floor.AddComponent<BoxCollider>();
    Paint(floor, PrimitiveType::Cube, Color{0.55f, 0.55f, 0.5f});

    auto& box = GameObject::Create("FallingBox");
    box.tag = tags::kBox;
    box.transform().SetPosition({0, 5, 0});
    box.AddComponent<BoxCollider>();
    box.AddComponent<Rigidbody>();
    Paint(box, PrimitiveType::Cube, Color{0.8f, 0.6f, 0.3f});

    auto& walker = GameObject::Create("Walker");
    walker.tag = tags::kNpc;
    walker.transform().SetPosition({-5, 0, -5});
    auto& agent = walker.AddComponent<NavMeshAgent>();
    // The walker's origin is at its feet.
    auto& look = Paint(walker, PrimitiveType::Capsule, Color{0.2f, 0.4f, 0.9f});
    look.center = {0, 0.9f, 0};
    look.size = {0.6f, 0.9f, 0.6f};

    // Start reads walker and goal, so these fields must be filled in before the watcher's first
    // frame.
    auto& watcher = GameObject::Create("DemoWatcher").AddComponent<DemoWatcher>();
    watcher.box = &box.transform();
    watcher.walker = &agent;
    watcher.goal = {4, 0, 6};
}

}  // namespace content
