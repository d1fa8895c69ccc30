#include "content/Street.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/Shapes.h"
#include "content/StoreBuild.h"
#include "content/StoreTemplates.h"
#include "npc/CarMoving.h"
#include "npc/PedestrianSpawner.h"
#include "npc/PedestrianWalker.h"
#include "platform/animation.h"

namespace content {

using namespace engine;

namespace {

const Color kPedestrianSkin{0.86f, 0.7f, 0.56f, 1};
const Color kPedestrianTrousers{0.22f, 0.22f, 0.28f, 1};

// Only "Speed": the desktop view swings the limbs while it is up.
std::shared_ptr<const AnimatorController> PedestrianAnimator() {
    // A controller without states makes SetController enter none, so the Animator only holds the
    // number. Since the parameter list is not empty, setting a name other than "Speed" is refused
    // with a warning.
    auto c = std::make_shared<AnimatorController>();
    c->name = "Pedestrian";
    c->parameters = {{"Speed", AnimatorParameterType::Float}};
    return c;
}

// A passer-by: body (recoloured for each walk), head, hair, eyes, then the legs and arms that
// swing.
// No collider: it walks through nothing and nothing finds it.
void BuildPedestrian(GameObject& root) {
    Block(root, "Body", PrimitiveType::Capsule, {0, 1.1f, 0}, {0.44f, 0.78f, 0.28f}, {0.6f, 0.3f, 0.3f, 1});
    Block(root, "Head", PrimitiveType::Sphere, {0, 1.62f, 0}, {0.27f, 0.29f, 0.27f}, kPedestrianSkin);
    Block(root, "Hair", PrimitiveType::Sphere, {0, 1.7f, -0.03f}, {0.28f, 0.19f, 0.28f}, {0.2f, 0.14f, 0.1f, 1});
    // Eyes: which way a passer-by faces, seen from the store.
    const Color eyes{0.08f, 0.08f, 0.1f, 1};
    // The eyes lie at positive z and the hair is set slightly back, so the figure looks along its
    // local +z.
    Block(root, "Eye L", PrimitiveType::Sphere, {-0.055f, 1.66f, 0.12f}, {0.05f, 0.05f, 0.03f}, eyes);
    Block(root, "Eye R", PrimitiveType::Sphere, {0.055f, 1.66f, 0.12f}, {0.05f, 0.05f, 0.03f}, eyes);
    // The limb names come from the shared table, whose order is left leg, right leg, left arm,
    // right arm; the positions here must follow that order, left being negative x.
    Block(root, kLimbNames[0], PrimitiveType::Cylinder, {-0.11f, 0.4f, 0}, {0.15f, 0.8f, 0.15f}, kPedestrianTrousers);
    Block(root, kLimbNames[1], PrimitiveType::Cylinder, {0.11f, 0.4f, 0}, {0.15f, 0.8f, 0.15f}, kPedestrianTrousers);
    Block(root, kLimbNames[2], PrimitiveType::Cylinder, {-0.29f, 1.15f, 0}, {0.1f, 0.6f, 0.1f}, kPedestrianSkin);
    Block(root, kLimbNames[3], PrimitiveType::Cylinder, {0.29f, 1.15f, 0}, {0.1f, 0.6f, 0.1f}, kPedestrianSkin);
    root.AddComponent<Animator>().SetController(PedestrianAnimator());
    root.AddComponent<PedestrianWalker>();
}

}  // namespace

void RegisterStreetTemplates() {
    Templates::Register(kPedestrianTemplate, BuildPedestrian);
}

namespace {
// One parsed part of a car model. The defaults matter: a part whose shape can't be read stays a
// Cube.
struct CarPart {
    std::string name;
    PrimitiveType shape = PrimitiveType::Cube;
    Vector3 position, size{1, 1, 1}, euler;
    Color colour;
};

// Matches the exact spelling, case included. On failure `out` is left untouched, so the caller's
// default survives.
bool ReadShape(const std::string& text, PrimitiveType& out) {
    static const std::pair<const char*, PrimitiveType> kShapes[] = {{"Cube", PrimitiveType::Cube},
                                                                    {"Sphere", PrimitiveType::Sphere},
                                                                    {"Capsule", PrimitiveType::Capsule},
                                                                    {"Cylinder", PrimitiveType::Cylinder}};
    for (auto& [name, shape] : kShapes)
        if (text == name) {
            out = shape;
            return true;
        }
    return false;
}
}  // namespace

// The key is "Car", a space and the model's name, so "Van" is looked up as "Car Van".
// RegisterCarModels must build its key the same way.
Prefab CarModel(const std::string& name) {
    return Templates::Find(std::string(kCarTemplate) + " " + name);
}

int RegisterCarModels(Fields& scene) {
    const Json::Value* models = scene.Array("carModels");
    if (!models) return 0;
    int registered = 0;
    for (size_t i = 0; i < models->size(); ++i) {
        Fields m((*models)[i], scene.where() + " carModels[" + std::to_string(i) + "]");
        const std::string name = m.String("name");
        if (name.empty()) {
            m.Problem("needs a \"name\"");
            continue;
        }
        std::vector<CarPart> parts;
        bool body = false;
        if (const Json::Value* list = m.Array("parts"))
            for (size_t k = 0; k < list->size(); ++k) {
                Fields p((*list)[k], m.where() + " parts[" + std::to_string(k) + "]");
                CarPart part;
                part.name = p.String("name", "Part " + std::to_string(k + 1));
                const std::string shape = p.String("shape", "Cube");
                if (!ReadShape(shape, part.shape))
                    p.Problem("shape \"" + shape + "\" is not Cube, Sphere, Capsule or Cylinder");
                std::optional<Vector3> at = p.Position("position");
                if (!at) continue;
                part.position = *at;
                part.size = p.Size("size", {1, 1, 1});
                part.euler = p.Vec3("euler");
                part.colour = p.Colour("colour", {0.1f, 0.1f, 0.1f, 1});
                body = body || part.name == "Body";
                parts.push_back(std::move(part));
            }
        if (!body) {
            m.Problem("needs a part named \"Body\": it takes each car's colour");
            continue;
        }
        Templates::Register(std::string(kCarTemplate) + " " + name, [parts](GameObject& root) {
            for (const CarPart& part : parts)
                Block(root, part.name, part.shape, part.position, part.size, part.colour)
                    .transform()
                    .SetLocalEulerAngles(part.euler);
            root.AddComponent<CarMoving>();
        });
        ++registered;
    }
    return registered;
}

void BuildPedestrians(Fields& scene, GameObject& parent) {
    const Json::Value* entry = scene.Object("pedestrians");
    if (!entry) return;
    Fields p(*entry, scene.where() + " pedestrians");
    GameObject& root = Child(parent, "Pedestrians");
    auto& crowd = root.AddComponent<PedestrianSpawner>();
    crowd.walkerTemplate = Templates::Find(kPedestrianTemplate);
    crowd.maxWalkers = p.Int("maxWalkers", crowd.maxWalkers);
    crowd.startWalkers = p.Int("startWalkers", crowd.startWalkers);
    crowd.spawnInterval = p.Number("spawnInterval", crowd.spawnInterval);
    const Vector2 speed = p.Vec2("speed", {crowd.minSpeed, crowd.maxSpeed});
    crowd.minSpeed = speed.x;
    crowd.maxSpeed = speed.y;
    crowd.laneWidth = p.Number("laneWidth", crowd.laneWidth);
    crowd.seed = static_cast<uint32_t>(p.Int("seed", 1));
    if (crowd.maxWalkers < 0 || crowd.startWalkers < 0 || !(crowd.spawnInterval > 0) || !(crowd.minSpeed >= 0) ||
        crowd.maxSpeed < crowd.minSpeed)
        p.Problem("needs walker counts of 0 or more, a spawn interval above 0 and speeds [slowest, fastest]");
    if (const Json::Value* volumes = p.Array("spawnVolumes"))
        for (size_t i = 0; i < volumes->size(); ++i) {
            Fields v((*volumes)[i], p.where() + " spawnVolumes[" + std::to_string(i) + "]");
            if (std::optional<Vector3> at = v.Position("position"))
                crowd.spawnVolumes.push_back({*at, v.Size("size", {1, 1, 1})});
        }
    if (const Json::Value* walks = p.Array("walks")) {
        GameObject& points = Child(root, "Walks");
        for (size_t i = 0; i < walks->size(); ++i) {
            const std::string name = "walks[" + std::to_string(i) + "]";
            GameObject& walk = Child(points, "Walk " + std::to_string(i + 1));
            std::vector<Ref<Transform>> chain;
            const Json::Value& list = (*walks)[i];
            for (size_t k = 0; list.is_array() && k < list.size(); ++k) {
                const Json::Value& point = list[k];
                const std::string at = name + "[" + std::to_string(k) + "]";
                if (!point.is_array() && !point.is_object()) {
                    p.Problem(at + " should be a waypoint [x, y, z]; the walk goes on without it");
                    continue;
                }
                const store::Pose pose = store::ReadPose(point, p.where() + " " + at);
                if (pose.outside) continue;
                chain.emplace_back(&store::Point(walk, "Waypoint " + std::to_string(k + 1), pose).transform());
            }
            if (chain.size() < 2) {
                p.Problem(name + " needs two waypoints or more; nobody walks it");
                continue;
            }
            crowd.chains.push_back(std::move(chain));
        }
    }
    if (const Json::Value* colours = p.Array("clothes"))
        for (auto& c : *colours) {
            Color colour;
            if (c.is_string() && ParseColour(c.get<std::string>(), colour))
                crowd.clothes.push_back(colour);
            else
                p.Problem("clothes: \"#rrggbb\" colours only");
        }
}

}  // namespace content
