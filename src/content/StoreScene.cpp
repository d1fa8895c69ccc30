#include "content/StoreScene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/AdNotices.h"
#include "content/Binding.h"
#include "content/Hud.h"
#include "content/Layers.h"
#include "content/PauseMenu.h"
#include "content/Shapes.h"
#include "content/StoreBuild.h"
#include "content/StoreTemplates.h"
#include "content/Street.h"
#include "game/GameManager.h"
#include "game/SelfPosition.h"
#include "game/SoundManager.h"
#include "game/UIManager.h"
#include "npc/CarMoving.h"
#include "npc/Cashier.h"
#include "npc/CashierStanding.h"
#include "npc/KillNPC.h"
#include "npc/NPCEntering.h"
#include "npc/NpcCustomer.h"
#include "npc/PedestrianSpawner.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "player/FirstPersonLook.h"
#include "player/PlayerInteract.h"
#include "player/UI_Drag_New.h"
#include "store/ProductLIst.h"
#include "store/StoreHandling.h"
#include "world/EnablerDisabler.h"
#include "world/InteractableObjects.h"
#include "world/ShelfManager.h"
#include "world/TrashBin.h"
#include "world/ZoneTriggers.h"

using namespace engine;
using content::store::Pose;

namespace content {

namespace {

// The zones on either side of the store's entrance.
constexpr const char* kStoreEntranceZone = "Store Entrance";
constexpr const char* kOutdoorZone = "Outdoor Zone";
// A shelf unit's child that points at it in the tutorial.
constexpr int kUnitTutorialMarker = 5;
// The floor arrows of one leg of a tutorial path, one about every metre, at most.
constexpr int kMostArrowsPerLeg = 100;

// Coloured boxes of the layout; floors are the ground and carry its tag.
// Bounds are solid but unseen, and rays pass through them: the edges of the world the player
// walks in.
enum class BlockKind { Ground, Wall, Decor, Bound };

void BuildBlocks(Fields& s, const char* key, GameObject& parent, Color fallback, BlockKind kind) {
    const Json::Value* list = s.Array(key);
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        Fields b((*list)[i], s.where() + " " + key + "[" + std::to_string(i) + "]");
        std::optional<Vector3> at = b.Position("position");
        if (!at) continue;
        Vector3 size = b.Size("size", {1, 1, 1});
        GameObject& go = Child(parent, b.String("name", key), *at);
        if (kind == BlockKind::Bound) {
            go.layer = layers::kIgnoreRaycast;
        } else {
            Look(go, PrimitiveType::Cube, size, b.Colour("colour", fallback));
        }
        if (kind == BlockKind::Ground) go.tag = tags::kGround;
        if (kind != BlockKind::Decor) Solid(go, size);
    }
}

// One piece of the roof: the world box it covers, from its ceiling's underside to its top.
struct RoofPiece {
    Vector3 min, max;
    bool Covers(float x, float z) const { return x >= min.x && x <= max.x && z >= min.z && z <= max.z; }
};

// The roof, resting on the walls: each piece is a ceiling board seen from inside over the roof's
// body seen from the street. It is looks only, with no collider: nothing walks on it, the
// navigation mesh and the targeting rays never meet it, and the rooms under it are lit by the
// same sun, ambient light and lamps as before.
std::vector<RoofPiece> BuildRoof(Fields& s, GameObject& parent) {
    std::vector<RoofPiece> out;
    const Json::Value* j = s.Object("roof");
    if (!j) return out;
    Fields roof(*j, s.where() + " roof");
    const Color ceiling = roof.Colour("ceilingColour", {0.95f, 0.94f, 0.91f, 1});
    const Color grid = roof.Colour("gridColour", {0.8f, 0.78f, 0.74f, 1});
    const Color top = roof.Colour("colour", {0.35f, 0.36f, 0.38f, 1});
    float tile = roof.Number("tileSize", 1.2f);
    if (!(tile >= 0.3f && tile <= 10.0f)) {
        roof.Problem("tileSize should be 0.3 to 10 metres; 1.2 is used");
        tile = 1.2f;
    }
    constexpr float kCeilingBoard = 0.04f;
    constexpr float kGridWidth = 0.04f;
    // A ceiling faces away from the sun: it is lit by the light the room gives back, which the
    // shading of a face that looks down leaves out; this much of its own colour stands for it.
    constexpr float kBounce = 0.45f;
    auto lit = [](GameObject& go, Color colour) {
        go.GetComponent<MeshRenderer>()->sharedMaterial().SetEmission(
            {colour.r * kBounce, colour.g * kBounce, colour.b * kBounce, 1});
    };
    GameObject& group = Child(parent, "Roof");
    const Json::Value* list = roof.Array("pieces");
    for (size_t i = 0; list && i < list->size(); ++i) {
        Fields piece((*list)[i], roof.where() + " pieces[" + std::to_string(i) + "]");
        std::optional<Vector3> at = piece.Position("position");
        if (!at) continue;
        const Vector3 size = piece.Size("size", {1, 0.3f, 1});
        if (!(size.x > 0 && size.z > 0 && size.y > kCeilingBoard)) {
            piece.Problem("needs a size [width, thickness, depth] thicker than its ceiling board; it is left out");
            continue;
        }
        // `position` is the middle of the ceiling's underside.
        GameObject& go = Child(group, piece.String("name", "Roof " + std::to_string(i + 1)), *at);
        lit(Box(go, "Ceiling", {0, kCeilingBoard * 0.5f, 0}, {size.x, kCeilingBoard, size.z}, ceiling), ceiling);
        // The tiles' grid just under it: the strips across x 6 mm deep, those across z 2 mm
        // lower, so that where they cross no two faces lie in one plane.
        // However large the piece, its grid has at most kMostStrips strips each way: larger tiles.
        constexpr float kMostStrips = 100;
        GameObject& tiles = Child(go, "Ceiling Grid");
        const float tileX = std::max(tile, size.x / kMostStrips), tileZ = std::max(tile, size.z / kMostStrips);
        const int acrossX = static_cast<int>(std::floor(size.z / tileZ)), acrossZ = static_cast<int>(std::floor(size.x / tileX));
        for (int k = 1; k <= acrossX; ++k) {
            const float z = -size.z * 0.5f + tileZ * static_cast<float>(k);
            if (size.z * 0.5f - z < tileZ * 0.5f) break;
            lit(Box(tiles, "Strip X " + std::to_string(k), {0, -0.003f, z}, {size.x, 0.006f, kGridWidth}, grid), grid);
        }
        for (int k = 1; k <= acrossZ; ++k) {
            const float x = -size.x * 0.5f + tileX * static_cast<float>(k);
            if (size.x * 0.5f - x < tileX * 0.5f) break;
            lit(Box(tiles, "Strip Z " + std::to_string(k), {x, -0.005f, 0}, {kGridWidth, 0.006f, size.z}, grid), grid);
        }
        Box(go, "Roof Top", {0, kCeilingBoard + (size.y - kCeilingBoard) * 0.5f, 0},
            {size.x, size.y - kCeilingBoard, size.z}, top);
        out.push_back({{at->x - size.x * 0.5f, at->y, at->z - size.z * 0.5f},
                       {at->x + size.x * 0.5f, at->y + size.y, at->z + size.z * 0.5f}});
    }
    return out;
}

// A sky that is missing is reported and replaced by the fallback, so the four times of day each
// have a texture.
Cubemap ReadSky(Fields& sky, const char* key, Cubemap fallback) {
    const Json::Value* j = sky.Object(key);
    if (!j) {
        sky.Problem(std::string("has no \"") + key + "\"");
        return fallback;
    }
    Fields f(*j, sky.where() + " " + key);
    return Texture::Sky(key, f.Colour("top"), f.Colour("horizon"), f.Colour("bottom"));
}

void BuildSky(Fields& s, GameManager& gm) {
    Json::Value empty = Json::Value::object();
    const Json::Value* j = s.Object("sky");
    Fields sky(j ? *j : empty, s.where() + " sky");
    const Cubemap grey = Texture::Sky("sky", Color::gray(), Color::white(), Color::gray());
    gm.sunRise = ReadSky(sky, "sunRise", grey);
    gm.day = ReadSky(sky, "day", grey);
    gm.sunSet = ReadSky(sky, "sunSet", grey);
    gm.night = ReadSky(sky, "night", grey);
    gm.skyMaterial = Material("Sky");
    // The scene opens with the day sky whatever the starting time; the texture is in place before
    // the material becomes the skybox.
    gm.skyMaterial.SetTexture(kSkyTextureProperty, gm.day);
    RenderSettings::SetSkybox(gm.skyMaterial);
    RenderSettings::SetAmbientLight(s.Colour("ambient", RenderSettings::kDefaultAmbientLight));

    Json::Value noSun = Json::Value::object();
    const Json::Value* sj = s.Object("sun");
    Fields sun(sj ? *sj : noSun, s.where() + " sun");
    GameObject& go = GameObject::Create("Sun");
    // The default tilts the light 50 degrees downward and turns it 30 degrees to one side, so
    // shadows fall at a slant.
    go.transform().SetEulerAngles(sun.Vec3("euler", {50, -30, 0}));
    auto& light = go.AddComponent<Light>();
    light.type = LightType::Directional;
    light.intensity = sun.Number("intensity", 1.0f);
    light.color = sun.Colour("colour", Color::white());
    // The same light serves as the renderer's sun and as the controller's directionalLight.
    RenderSettings::SetSun(&light);
    gm.directionalLight = &light;
}

// The ceiling lamps: a fitting each, always there, hung from the ceiling above it by two rods,
// and under it the glowing panel, which the day cycle switches on at night (they start off, as
// by day). The lamps listed in "withLight" also cast light: every point light costs each lit
// pixel, so a few of them light the store.
void BuildCeilingLamps(Fields& s, GameObject& parent, GameManager& gm, const std::vector<RoofPiece>& roof) {
    const Json::Value* j = s.Object("ceilingLamps");
    if (!j) return;
    Fields lamps(*j, s.where() + " ceilingLamps");
    const float height = lamps.Number("height", 3.0f);
    const Color glow = lamps.Colour("colour", {1.0f, 0.95f, 0.84f, 1});
    const float intensity = lamps.Number("intensity", 1.0f);
    const float range = lamps.Number("range", 8.0f);
    const Vector3 size = lamps.Size("size", {1.2f, 0.06f, 0.4f});
    const Json::Value* list = lamps.Array("positions");
    if (!list) return;
    std::vector<bool> withLight(list->size(), false);
    if (const Json::Value* lit = lamps.Array("withLight"))
        for (const Json::Value& n : *lit) {
            if (n.is_number_integer() && n.get<int>() >= 0 && static_cast<size_t>(n.get<int>()) < list->size())
                withLight[n.get<int>()] = true;
            else
                lamps.Problem("withLight names " + n.dump() + ", which is not the index of a lamp");
        }
    GameObject& group = Child(parent, "Ceiling Lamps");
    for (size_t i = 0; i < list->size(); ++i) {
        const Json::Value& p = (*list)[i];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
            lamps.Problem("positions[" + std::to_string(i) + "] is not an [x, z] pair");
            continue;
        }
        const double x = p[0].get<double>(), z = p[1].get<double>();
        if (!(std::fabs(x) <= kWorldReach && std::fabs(z) <= kWorldReach && std::fabs(height) <= kWorldHeight)) {
            lamps.Problem("positions[" + std::to_string(i) + "] " + p.dump() +
                          " is outside the store's world; the lamp is left out");
            continue;
        }
        GameObject& lamp =
            Child(group, "Ceiling Lamp " + std::to_string(i + 1), {static_cast<float>(x), height, static_cast<float>(z)});
        const Color fitting{0.85f, 0.85f, 0.82f, 1};
        // Lit from below by the room as the ceiling is (its glowing panel is off by day).
        Look(lamp, PrimitiveType::Cube, size, fitting).sharedMaterial().SetEmission({0.3f, 0.3f, 0.29f, 1});
        // The rods up to the lowest ceiling over the lamp.
        const float fittingTop = height + size.y * 0.5f;
        std::optional<float> ceiling;
        for (const RoofPiece& piece : roof)
            if (piece.Covers(static_cast<float>(x), static_cast<float>(z)) && piece.min.y > fittingTop &&
                (!ceiling || piece.min.y < *ceiling))
                ceiling = piece.min.y;
        if (ceiling) {
            const float rod = *ceiling - fittingTop;
            for (int side : {-1, 1})
                Block(lamp, side < 0 ? "Hanger L" : "Hanger R", PrimitiveType::Cylinder,
                      {size.x * 0.4f * static_cast<float>(side), size.y * 0.5f + rod * 0.5f, 0}, {0.02f, rod, 0.02f},
                      fitting);
        }
        GameObject& lit = Child(lamp, "Glow", {0, -size.y * 0.5f - 0.01f, 0});
        Look(lit, PrimitiveType::Cube, {size.x * 0.9f, 0.02f, size.z * 0.8f}, glow).sharedMaterial().SetEmission(glow);
        if (withLight[i]) {
            auto& light = lit.AddComponent<Light>();
            light.type = LightType::Point;
            light.color = glow;
            light.intensity = intensity;
            light.range = range;
            light.shadows = false;
        }
        lit.SetActive(false);
        gm.nightLights.push_back(&lit);
    }
}

// Without the entry the sound fields keep the values they were created with, and the build carries
// on.
void BuildSounds(Fields& s, SoundManager& sounds) {
    const Json::Value* j = s.Object("sounds");
    if (!j) {
        s.Problem("has no \"sounds\": the game plays silence");
        return;
    }
    Binder().BindValues(*j, s.where() + " sounds", sounds);
}

// Makes a named, numbered point for each pose and returns the transforms in file order; the names
// start at 1, the vector at 0.
std::vector<Ref<Transform>> Points(Fields& s, const char* key, GameObject& parent, const std::string& stem) {
    std::vector<Ref<Transform>> out;
    int n = 0;
    for (const Pose& p : store::ReadPoses(s, key))
        out.push_back(&store::Point(parent, stem + " " + std::to_string(++n), p).transform());
    return out;
}

// Logs a missing template and returns an empty prefab. Callers that create from it at once test it
// first; others store it as it is.
Prefab Require(const std::string& name, const std::string& why) {
    Prefab p = Templates::Find(name);
    if (!p) Debug::LogError("Content: no template \"" + name + "\" for " + why);
    return p;
}

void BuildUnits(Fields& s, const FurnitureCatalogue& furniture, GameObject& parent, GameManager& gm) {
    const Json::Value* list = s.Array("units");
    if (!list) return;
    bool savedOne = false;
    std::map<std::string, int> sameName;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string where = s.where() + " units[" + std::to_string(i) + "]";
        Fields u((*list)[i], where);
        std::string name = u.String("furniture");
        const FurnitureDef* def = furniture.Find(name);
        if (!def) {
            u.Problem("names unknown furniture \"" + name + "\"");
            continue;
        }
        Pose pose = store::ReadPose((*list)[i], where);
        // Each fitting has a name of its own in the store, which keys its saved pose: the second
        // unit of a kind is "<kind> 2", the third "<kind> 3" (one left out keeps its number, so
        // the others keep their names and poses).
        const int nth = ++sameName[def->name];
        if (pose.outside) continue;
        GameObject& unit = store::Point(parent, nth == 1 ? def->name : def->name + " " + std::to_string(nth), pose);
        BuildShelfUnit(*def, unit, true);
        auto& self = unit.AddComponent<SelfPosition>();
        self.pieceName = unit.name;
        // The unit whose pose a pose file of a single record holds (files from before every
        // fitting had its own record).
        if (u.Bool("savesPose")) {
            if (savedOne)
                u.Problem("also kept the single saved pose; only the first built-in unit that asks did");
            else
                self.keepsFirstRecord = savedOne = true;
        }
        for (auto& level : unit.GetComponent<ShelfManager>()->shelfList) level->selfpos = &self;
        gm.shelfes.push_back(&unit);
    }
}

void BuildCustomers(Fields& s, GameObject& parent, GameManager& gm) {
    Prefab customer = Require(kCustomerTemplate, "the customer pool");
    if (!customer) return;
    constexpr int kDefaultPool = 10, kLargestPool = 200;
    int count = s.Int("customerPool", kDefaultPool);
    if (count < 0 || count > kLargestPool) {
        s.Problem("member \"customerPool\" " + std::to_string(count) + " is not a pool of 0 to " +
                  std::to_string(kLargestPool) + " customers; " + std::to_string(kDefaultPool) + " is used");
        count = kDefaultPool;
    }
    std::vector<Color> colours;
    if (const Json::Value* list = s.Array("customerColours"))
        for (auto& c : *list) {
            Color colour;
            if (c.is_string() && ParseColour(c.get<std::string>(), colour)) colours.push_back(colour);
        }
    // The customers' own voices: a frown, a rejected price, a thank-you.
    AudioClip angry, disapproving, approval;
    if (const Json::Value* j = s.Object("customerSounds")) {
        Fields v(*j, s.where() + " customerSounds");
        if (const Json::Value* a = v.Object("angrySound"))
            angry = store::ReadSound(*a, "Angry", v.where() + ".angrySound");
        if (const Json::Value* a = v.Object("disapprovingSound"))
            disapproving = store::ReadSound(*a, "Disapproving", v.where() + ".disapprovingSound");
        if (const Json::Value* a = v.Object("approvalSound"))
            approval = store::ReadSound(*a, "Approval", v.where() + ".approvalSound");
    }
    Vector3 at = gm.customerSpawnPose.empty() ? Vector3{} : gm.customerSpawnPose[0]->position();
    for (int i = 0; i < count; ++i) {
        GameObject& c = Instantiate(customer, at, {}, &parent.transform());
        c.name = "Customer " + std::to_string(i + 1);
        if (!colours.empty()) Tint(c, colours[static_cast<size_t>(i) % colours.size()]);
        if (auto* npc = c.GetComponent<NpcCustomer>()) {
            npc->angrySound = angry;
            npc->disapprovingSound = disapproving;
            npc->approvalSound = approval;
        }
        gm.customersObjectPooling.push_back(&c);
    }
}

// Places the cashier behind the counter and two candidates, one hired for a fee and one on an ad.
// Either template may be missing; the matching controller fields then get no cashier.
void BuildCashiers(Fields& s, GameObject& parent, GameManager& gm) {
    Json::Value empty = Json::Value::object();
    const Json::Value* j = s.Object("cashiers");
    Fields f(j ? *j : empty, s.where() + " cashiers");
    Prefab candidate = Require(kCashierTemplate, "the cashier candidates");
    Prefab standing = Require(kStandingCashierTemplate, "the standing cashier");
    GameObject& spots = Child(parent, "Cashier Spots");
    // One table spot is shared by both candidates as their targetTable.
    GameObject& table = store::Point(spots, "Cashier Table", store::ReadPose(f, "table"));
    GameObject* standingCashier = nullptr;
    if (standing) {
        Pose pose = store::ReadPose(f, "standing");
        GameObject& st = Instantiate(standing, pose.position, pose.rotation(), &parent.transform());
        st.name = "Cashier Standing";
        if (Transform* body = st.transform().Find("Body"))
            if (auto* look = body->gameObject().GetComponent<MeshRenderer>())
                st.GetComponent<CashierStanding>()->material = look->material();
        gm.cashierStanding = &st;
        standingCashier = &st;
    }
    // The candidates stand inactive until the game sends for them.
    auto make = [&](const char* key, const char* name, bool onAd) -> GameObject* {
        Json::Value none = Json::Value::object();
        const Json::Value* e = f.Object(key);
        Fields c(e ? *e : none, f.where() + " " + key);
        Pose start = store::ReadPose(c, "start");
        // Start and waiting place are objects of their own under the spots, so they stay put when
        // the candidate walks away from them.
        GameObject& from = store::Point(spots, std::string(name) + " Start", start);
        GameObject& waiting = store::Point(spots, std::string(name) + " Waiting", store::ReadPose(c, "waiting"));
        if (!candidate) return nullptr;
        GameObject& go = Instantiate(candidate, start.position, start.rotation(), &parent.transform());
        go.name = name;
        const Color look = c.Colour("colour", {0.2f, 0.6f, 0.35f, 1});
        Tint(go, look);
        auto* cashier = go.GetComponent<Cashier>();
        cashier->startPos = &from.transform();
        cashier->target = &waiting.transform();
        cashier->targetTable = &table.transform();
        // This is null when the standing cashier could not be made.
        cashier->cashierStanding = standingCashier;
        if (Transform* marker = go.transform().Find("HireImage")) cashier->hireImage = &marker->gameObject();
        // The colour is kept on the component as well as painted on the figure.
        cashier->materialTex = look;
        cashier->onAd = onAd;
        return &go;
    };
    GameObject* cash = make("cash", "Cashier", false);
    if (cash) {
        constexpr float kDefaultFee = 400;
        float fee = f.Number("cost", kDefaultFee);
        // The finite test is needed beside the comparison, because NaN is not less than 0 and
        // would pass it. A fee of 0 is allowed.
        if (!std::isfinite(fee) || fee < 0) {
            f.Problem("has a cost that is not a fee (0 or more): 400 is used");
            fee = kDefaultFee;
        }
        cash->GetComponent<Cashier>()->cost = fee;
    }
    GameObject* ad = make("ad", "Cashier On Ad", true);
    // The two are linked both ways, and only if both exist, so each can reach the other.
    if (cash && ad) {
        cash->GetComponent<Cashier>()->secondCashier = ad;
        ad->GetComponent<Cashier>()->secondCashier = cash;
    }
    gm.cashier = cash;
    gm.cashierOnAd = ad;
    if (ad) gm._cashier = ad->GetComponent<Cashier>();
}

void BuildTraffic(Fields& s, GameObject& parent, GameManager& gm) {
    GameObject& traffic = Child(parent, "Traffic Cars");
    gm.TrafficCars = &traffic;
    std::vector<std::vector<Ref<Transform>>> loops;
    if (const Json::Value* list = s.Array("streetLoops")) {
        GameObject& waypoints = Child(parent, "Street Loops");
        for (size_t i = 0; i < list->size(); ++i) {
            GameObject& loop = Child(waypoints, "Loop " + std::to_string(i + 1));
            std::vector<Ref<Transform>> points;
            if ((*list)[i].is_array())
                for (size_t k = 0; k < (*list)[i].size(); ++k) {
                    const Pose at = store::ReadPose((*list)[i][k], s.where() + " streetLoops[" + std::to_string(i) +
                                                                       "][" + std::to_string(k) + "]");
                    if (at.outside) continue;
                    points.push_back(&store::Point(loop, "Waypoint " + std::to_string(k + 1), at).transform());
                }
            loops.push_back(std::move(points));
        }
    }
    Prefab car = Require(kCarTemplate, "the traffic");
    RegisterCarModels(s);
    const Json::Value* cars = s.Array("cars");
    if (!car || !cars) return;
    for (size_t i = 0; i < cars->size(); ++i) {
        Fields c((*cars)[i], s.where() + " cars[" + std::to_string(i) + "]");
        int loop = c.Int("loop");
        if (loop < 0 || loop >= static_cast<int>(loops.size())) {
            c.Problem("drives an unknown loop " + std::to_string(loop));
            continue;
        }
        const std::string model = c.String("model");
        Prefab look = model.empty() ? car : CarModel(model);
        if (!look) {
            c.Problem("is an unknown car model \"" + model + "\"");
            continue;
        }
        std::optional<Vector3> at = c.Position("position");
        if (!at) continue;
        GameObject& go = Instantiate(look, *at, {}, &traffic.transform());
        go.name = "Car " + std::to_string(i + 1);
        Tint(go, c.Colour("colour", {0.8f, 0.15f, 0.15f, 1}));
        auto* driving = go.GetComponent<CarMoving>();
        driving->waypoints = loops[static_cast<size_t>(loop)];
        driving->speed = c.Number("speed", driving->speed);
        driving->currentWaypointIndex = c.Int("waypoint", 0);
        if (!driving->waypoints.empty()) {
            const int n = static_cast<int>(driving->waypoints.size());
            driving->currentWaypointIndex = ((driving->currentWaypointIndex % n) + n) % n;
            Vector3 to = driving->waypoints[static_cast<size_t>(driving->currentWaypointIndex)]->position() -
                         go.transform().position();
            if (to.sqrMagnitude() > 1e-6f) go.transform().SetRotation(Quaternion::LookRotation(to.normalized()));
        }
    }
}

void BuildOutdoors(Fields& s, GameObject& parent, GameManager& gm) {
    // The snow over the street, switched by the entrance zones.
    Json::Value none = Json::Value::object();
    const Json::Value* sj = s.Object("snow");
    Fields snow(sj ? *sj : none, s.where() + " snow");
    const Vector3 snowAt{0, 9, -14};
    GameObject& flakes = Child(parent, "Snow", snow.Position("position", snowAt).value_or(snowAt));
    auto& ps = flakes.AddComponent<ParticleSystem>();
    ps.kind = ParticleKind::Snow;
    ps.shapeSize = snow.Size("area", {60, 0, 12});
    ps.emissionRate = snow.Number("rate", 60);
    ps.startSpeed = 1.2f;
    ps.startLifetime = 8.0f;
    gm.snowParticles = &flakes;

    const Json::Value* pj = s.Object("pedestrianZone");
    Fields ped(pj ? *pj : none, s.where() + " pedestrianZone");
    const Vector3 walkersAt{0, 1, -10};
    GameObject& walkers =
        Child(parent, "Pedestrian Collider", ped.Position("position", walkersAt).value_or(walkersAt));
    Solid(walkers, ped.Size("size", {60, 2, 2}), {}, true);
    gm.padestrianCollider = &walkers;

    GameObject* entrance = nullptr;
    GameObject* outdoorZone = nullptr;
    if (const Json::Value* zones = s.Array("zones"))
        for (size_t i = 0; i < zones->size(); ++i) {
            Fields z((*zones)[i], s.where() + " zones[" + std::to_string(i) + "]");
            std::optional<Vector3> at = z.Position("position");
            if (!at) continue;
            GameObject& zone = Child(parent, z.String("name", "Zone"), *at);
            Solid(zone, z.Size("size", {1, 1, 1}), {}, true);
            if (zone.name == kStoreEntranceZone) {
                zone.AddComponent<NPCEntering>();
                entrance = &zone;
            } else if (zone.name == kOutdoorZone) {
                zone.AddComponent<collisionCheck>();
                outdoorZone = &zone;
            }
        }
    if (!entrance) s.Problem(std::string("has no \"") + kStoreEntranceZone + "\" zone: customers never enter");
    // A player who starts on the store's side of the entrance is inside without passing it.
    if (auto* hands = gm._playerInteract.get(); hands && gm.player) {
        bool inside = true;
        if (entrance && outdoorZone) {
            const Vector3 in = entrance->transform().position() - outdoorZone->transform().position();
            inside = Vector3::Dot(gm.player->transform().position() - entrance->transform().position(), in) > 0;
        }
        hands->enter = inside;
    }
}

// A row of flat arrows on the floor along the points, one about every metre, hidden until the
// tutorial shows the way.
GameObject& PathArrows(GameObject& parent, const std::string& name, const std::vector<Vector3>& points) {
    GameObject& path = Child(parent, name);
    const Color colour{1.0f, 0.8f, 0.1f, 1};
    int n = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Vector3 from{points[i].x, 0.02f, points[i].z}, to{points[i + 1].x, 0.02f, points[i + 1].z};
        const Vector3 leg = to - from;
        const float length = leg.magnitude();
        if (length < 0.1f) continue;
        const Quaternion facing = Quaternion::LookRotation(leg / length);
        // A leg longer than the most arrows cover spreads them out: nothing here grows with the
        // distance between the points.
        const int wanted = std::max(0, static_cast<int>(std::ceil(length - 0.5f)));
        const int count = std::min(wanted, kMostArrowsPerLeg);
        for (int k = 0; k < count; ++k) {
            const float d = wanted > kMostArrowsPerLeg ? length * (static_cast<float>(k) + 0.5f) / static_cast<float>(count)
                                                       : 0.5f + static_cast<float>(k);
            GameObject& arrow = Child(path, "Arrow " + std::to_string(++n), from + leg * (d / length));
            arrow.transform().SetRotation(facing);
            Box(arrow, "Shaft", {0, 0, -0.1f}, {0.1f, 0.02f, 0.4f}, colour);
            GameObject& tip = Box(arrow, "Tip", {0, 0, 0.12f}, {0.22f, 0.02f, 0.22f}, colour);
            tip.transform().SetLocalEulerAngles({0, 45, 0});
        }
    }
    path.SetActive(false);
    return path;
}

// The path follows its marker: shown with it, hidden with it. Both are tutorial-only.
void FollowMarker(GameObject& marker, GameObject& path) {
    auto& relay = marker.AddComponent<EnablerDisabler>();
    // The handlers hold a Ref and test it on each call, so a path that is gone by then is simply
    // passed over.
    Ref<GameObject> way(path);
    relay.EnableEvent.push_back([way] {
        if (GameObject* p = way.get()) p->SetActive(true);
    });
    relay.DisableEvent.push_back([way] {
        if (GameObject* p = way.get()) p->SetActive(false);
    });
    marker.AddComponent<AutoDisabler>();
    path.AddComponent<AutoDisabler>();
}

// The rack's marker shows the way to the rack from where the player is: from the tutorial box's
// spot while the box is still to be shelved, from the bin once it has been thrown away.
void FollowRackMarker(GameObject& marker, GameObject& fromBox, GameObject* fromBin, GameManager& gm) {
    auto& relay = marker.AddComponent<EnablerDisabler>();
    Ref<GameObject> first(fromBox), back(fromBin);
    Ref<GameManager> game(gm);
    relay.EnableEvent.push_back([first, back, game] {
        GameManager* g = game.get();
        // Decided each time the marker appears and not when the scene is built, because the same
        // marker serves both steps. While the controller still has tutorialBoxGiven, or if there
        // is no way back from the bin, the path from the box is shown.
        const bool boxLeft = g && g->tutorialBoxGiven.get();
        GameObject* way = boxLeft || !back.get() ? first.get() : back.get();
        if (way) way->SetActive(true);
    });
    relay.DisableEvent.push_back([first, back] {
        // Both paths are hidden, since the box may have gone between showing and hiding and the
        // choice would then come out differently.
        for (GameObject* p : {first.get(), back.get()})
            if (p) p->SetActive(false);
    });
    marker.AddComponent<AutoDisabler>();
    fromBox.AddComponent<AutoDisabler>();
    if (fromBin) fromBin->AddComponent<AutoDisabler>();
}

// The tutorial's way: the spot of its box in front of the player, arrows from there to the first
// rack, from the rack out to the bin, and from the bin back to the rack for the price.
void BuildTutorialWay(Fields& s, GameObject& parent, GameManager& gm, TrashBin* bin) {
    const Vector3 boxSpot{-0.8f, 0.5f, -0.8f};
    const Vector3 boxAt = s.Position("tutorialBoxPoint", boxSpot).value_or(boxSpot);
    gm.tutorialBoxPosition = &Child(parent, "Tutorial Box Spot", boxAt).transform();
    if (gm.shelfes.empty() || !gm.shelfes[0]) return;
    GameObject& rack = *gm.shelfes[0];
    const Vector3 rackAt = rack.transform().position();
    const Vector3 rackFront = rackAt - rack.transform().forward() * 1.2f;
    Vector3 entrance = gm.player ? gm.player->transform().position() : Vector3{0, 0, -4.2f};
    GameObject* binBack = nullptr;
    if (bin && bin->tutorailArrow) {
        const Vector3 binAt = bin->transform().position();
        std::vector<Vector3> way{rackFront,
                                 {entrance.x, 0, entrance.z},
                                 {entrance.x, 0, binAt.z + 0.6f},
                                 {binAt.x - 0.8f, 0, binAt.z + 0.6f}};
        GameObject& toBin = PathArrows(parent, "Trash Path", way);
        FollowMarker(*bin->tutorailArrow, toBin);
        binBack = &PathArrows(parent, "Price Path", {way.rbegin(), way.rend()});
    }
    if (Transform* marker = rack.transform().GetChild(kUnitTutorialMarker)) {
        GameObject& toRack = PathArrows(parent, "Rack Path", {boxAt, rackFront});
        FollowRackMarker(marker->gameObject(), toRack, binBack, gm);
    }
}

// The welcome pictures closed in the tutorial start it: the notice, the open door, the box.
void WireTutorialStart(GameManager& gm) {
    // The HUD fills this field, so the call has to come after BuildHud.
    if (!gm.lastImage) {
        Debug::LogError("Content: the HUD has no lastImage; the tutorial cannot start");
        return;
    }
    auto& relay = gm.lastImage->AddComponent<EnablerDisabler>();
    Ref<GameManager> self(gm);
    // On the next frame: closing the pictures withdraws the intro's notice after hiding them.
    relay.DisableEvent.push_back([self] {
        // Disabling can also come from the scene being taken down, and nothing may be scheduled on
        // a controller that is going with it.
        if (GameManager* g = self.get(); g && !g->gameObject().destroying())
            g->Invoke("ShowAfterSecondImage", 0.0f, [self] {
                EnablerDisabler::ShowAfterSecondImage();
                // Looked up again, because the controller may have gone between the scheduling and
                // the call.
                if (GameManager* m = self.get()) m->GiveTutorialBox();
            });
    });
    // Both fields are optional here; the tutorial start works without them.
    if (gm.tutorialBox) gm.tutorialBox->AddComponent<AutoDisabler>();
    if (gm.PCArrow) gm.PCArrow->AddComponent<AutoDisabler>();
}

// The HUD's full-screen look surface turns the player's view when dragged.
void WireLookSurface(GameObject& hud, GameObject& player) {
    Transform* surface = nullptr;
    // Walks the tree with a stack of its own and compares names, which reaches inactive objects
    // too. It ends at the first match.
    std::vector<Transform*> stack{&hud.transform()};
    while (!stack.empty() && !surface) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject().name == UI_Drag_New::kObjectName) surface = t;
        for (Transform* c : t->children()) stack.push_back(c);
    }
    if (!surface) {
        Debug::LogError(std::string("Content: the HUD has no ") + UI_Drag_New::kObjectName +
                        "; the view cannot be turned");
        return;
    }
    auto& drag = surface->gameObject().AddComponent<UI_Drag_New>();
    // The look component sits on the camera, two levels below the player; the true includes
    // objects that are not active yet.
    drag.FPL = player.GetComponentInChildren<FirstPersonLook>(true);
}

}  // namespace

// Loads both catalogues before registering the templates made from them, and returns them because
// the scene still needs the definitions for the units and the product list.
StoreContent RegisterStoreContent() {
    NameLayers();
    StoreContent content;
    content.catalogue = LoadCatalogue(DataPath(kCatalogueFile));
    content.furniture = LoadFurniture(DataPath(kFurnitureFile));
    RegisterProductTemplates(content.catalogue);
    RegisterFurnitureTemplates(content.furniture);
    RegisterStoreTemplates();
    RegisterStreetTemplates();
    return content;
}

void BuildStoreScene() {
    StoreContent content = RegisterStoreContent();
    const std::string path = DataPath(kStoreFile);
    std::optional<Json::Value> file = ReadDataFile(path);
    Json::Value layout = file ? *file : Json::Value::object();
    UnknownMemberCheck check(layout, path);
    Fields s(layout, path);

    // The controller first, so every piece below can be handed to it.
    GameObject& controller = GameObject::Create("GameManager");
    auto& gm = controller.AddComponent<GameManager>();
    auto& oneShots = controller.AddComponent<AudioSource>();
    oneShots.playOnAwake = false;
    gm.audioSource = &oneShots;
    GameObject& soundObject = GameObject::Create("SoundManager");
    auto& sounds = soundObject.AddComponent<SoundManager>();
    BuildSounds(s, sounds);
    gm.soundManager = &sounds;
    // Background ambience on its own source (muted while the intro videos play); the music is
    // the HUD's, which starts it a few seconds in.
    AudioClip music, ambience;
    if (const Json::Value* j = s.Object("backgroundSounds")) {
        Fields bg(*j, path + " backgroundSounds");
        if (const Json::Value* m = bg.Object("music")) music = store::ReadSound(*m, "Music", bg.where() + ".music");
        if (const Json::Value* a = bg.Object("ambience"))
            ambience = store::ReadSound(*a, "Ambience", bg.where() + ".ambience");
    }
    GameObject& bg = GameObject::Create("Background Music");
    auto& bgSource = bg.AddComponent<AudioSource>();
    bgSource.clip = ambience;
    bgSource.loop = true;
    bgSource.volume = 0.3f;
    bgSource.playOnAwake = static_cast<bool>(ambience);
    gm.BGMusicAudioSource = &bgSource;
    gm.startingTime = s.Number("startingTime", 7);
    BuildSky(s, gm);

    // The building and the street.
    GameObject& environment = GameObject::Create("Environment");
    BuildBlocks(s, "floors", environment, {0.8f, 0.8f, 0.8f, 1}, BlockKind::Ground);
    BuildBlocks(s, "walls", environment, s.Colour("wallColour", {0.95f, 0.93f, 0.88f, 1}), BlockKind::Wall);
    BuildBlocks(s, "decor", environment, Color::gray(), BlockKind::Decor);
    BuildBlocks(s, "bounds", environment, {}, BlockKind::Bound);
    const std::vector<RoofPiece> roof = BuildRoof(s, environment);

    GameObject& player = store::BuildPlayer(s);
    gm.player = &player;
    gm._playerInteract = player.GetComponent<PlayerInteract>();

    GameObject& storeRoot = GameObject::Create("Store");
    GameObject& counter = store::BuildCounter(s, storeRoot);
    gm.cashierInteractableScript = counter.GetComponent<InteractableObjects>();
    gm.desk.push_back(counter.GetComponent<Collider>());
    GameObject& computer = store::BuildComputer(s, storeRoot);
    gm.pc.push_back(computer.GetComponent<Collider>());
    GameObject& pcArrow = Marker(storeRoot, "PC Arrow", computer.transform().position() + Vector3{0, 2.2f, 0},
                                 {0.2f, 0.8f, 1.0f, 1}, false);
    gm.PCArrow = &pcArrow;
    GameObject& door = store::BuildMainDoor(s, storeRoot);
    GameObject& sign = store::BuildSign(s, storeRoot, door);
    gm.board = &sign;
    store::BuildPlainDoors(s, storeRoot);
    BuildUnits(s, content.furniture, storeRoot, gm);
    BuildCeilingLamps(s, storeRoot, gm, roof);

    GameObject& barricades = Child(storeRoot, "Barricades");
    if (const Json::Value* list = s.Array("barricades"))
        for (size_t i = 0; i < list->size(); ++i) {
            Fields b((*list)[i], path + " barricades[" + std::to_string(i) + "]");
            std::optional<Vector3> at = b.Position("position");
            if (!at) continue;
            Vector3 size = b.Size("size", {1, 1, 1});
            GameObject& go = Child(barricades, b.String("name", "Barricade"), *at);
            Look(go, PrimitiveType::Cube, size, b.Colour("colour", {0.95f, 0.75f, 0.1f, 1}));
            Solid(go, size);
            gm.thingsToDisable.push_back(&go);
        }

    // Outside: the bin, the drop points and the spots of the free offers.
    GameObject& outdoor = GameObject::Create("Outdoor");
    GameObject& bin = store::BuildTrashBin(s, outdoor);
    gm.trashCan = bin.transform().GetChild(0)->gameObject().GetComponent<Collider>();
    GameObject& drops = Child(outdoor, "Delivery Points");
    gm.deliveryPoints.push_back(&store::Point(drops, "Box Drop", store::ReadPose(s, "boxDropPoint")).transform());
    for (auto& p : Points(s, "furnitureDropPoints", drops, "Furniture Drop")) gm.deliveryPoints.push_back(p);
    if (gm.deliveryPoints.size() < 2) s.Problem("needs a box drop point and at least one furniture drop point");
    GameObject& freeBox = store::Point(outdoor, "Free Box Spot", store::ReadPose(s, "freeBoxPoint"));
    Marker(freeBox, "Marker", {0, 1.2f, 0}, {0.9f, 0.3f, 0.7f, 1}, false);
    gm.randomlyInstantiatedPosition = &freeBox.transform();
    GameObject& freeFurniture = store::Point(outdoor, "Free Furniture Spot", store::ReadPose(s, "freeFurniturePoint"));
    Marker(freeFurniture, "Marker", {0, 2.6f, 0}, {0.9f, 0.3f, 0.7f, 1}, false);
    gm.deliveryPosOnAd = &freeFurniture.transform();
    GameObject& people = Child(outdoor, "Customer Points");
    gm.customerSpawnPose = Points(s, "customerSpawnPoints", people, "Spawn");
    gm.killNPC = Points(s, "customerExitPoints", people, "Exit");
    for (auto& exit : gm.killNPC) {
        Solid(exit->gameObject(), {1.5f, 2.0f, 3.0f}, {0, 1, 0}, true);
        exit->gameObject().AddComponent<KillNPC>();
    }
    if (gm.customerSpawnPose.empty() || gm.killNPC.empty()) s.Problem("needs customer spawn and exit points");
    BuildOutdoors(s, outdoor, gm);
    // It does not snow under the roof: from below the floor up to the roof's top.
    if (gm.snowParticles)
        if (auto* snow = gm.snowParticles->GetComponent<ParticleSystem>())
            for (const RoofPiece& piece : roof)
                snow->shelters.push_back({{piece.min.x, -1.0f, piece.min.z}, piece.max});
    // The bin is not awake yet (the scene wakes when it is built): it is passed in.
    BuildTutorialWay(s, outdoor, gm, bin.GetComponentInChildren<TrashBin>(true));

    // Templates the controller creates from.
    gm.boxPrefab = Require(kBoxTemplate, "deliveries");
    gm.randomlyInstantiatedBox = Require(kFreeBoxTemplate, "the free box");
    gm.waitingProductForInstantiat = Require(kWaitingWidgetTemplate, "waiting orders");
    for (const ProductDef& p : content.catalogue.products)
        if (Prefab prefab = Templates::Find(p.name)) gm.product.push_back(prefab);
    if (const Json::Value* offers = s.Object("freeOffers")) {
        Fields o(*offers, path + " freeOffers");
        if (const Json::Value* list = o.Array("products"))
            for (auto& n : *list)
                if (n.is_string())
                    if (Prefab p = Require(n.get<std::string>(), "the free box"))
                        gm.randomlyInstantiatingProducts.push_back(p);
        if (const Json::Value* list = o.Array("furniture"))
            for (auto& n : *list)
                if (n.is_string())
                    if (Prefab p = Require(n.get<std::string>(), "the free furniture")) gm.randomFurniture.push_back(p);
    }
    gm.productList = BuildProductList(content.catalogue);

    // People.
    GameObject& npcs = GameObject::Create("Characters");
    BuildCustomers(s, npcs, gm);
    BuildCashiers(s, npcs, gm);
    BuildTraffic(s, outdoor, gm);
    BuildPedestrians(s, outdoor);
    // Passers-by step round the player's body.
    if (auto* crowd = outdoor.GetComponentInChildren<PedestrianSpawner>(true)) {
        crowd->keepClearOf = &player.transform();
        if (auto* body = player.GetComponent<CapsuleCollider>()) crowd->keepClearRadius = body->radius;
    }

    // The HUD last: it fills fields of both controllers.
    GameObject& hud = GameObject::Create("HUD");
    hud.AddComponent<Canvas>();
    auto& hudAudio = hud.AddComponent<AudioSource>();
    hudAudio.clip = music;
    hudAudio.playOnAwake = false;
    hudAudio.loop = true;
    auto& ui = hud.AddComponent<UIManager>();
    ui.audioSource = &hudAudio;
    ui.ProductLIst = gm.productList;
    ui.savingFailedNotice = SavingFailedNotice();
    BuildHud(DataPath(kHudFile), hud, ui, gm);
    WireLookSurface(hud, player);
    WireTutorialStart(gm);
    BuildPauseMenu(GameObject::Create("Pause Menu"));
    if (auto* handling = hud.GetComponentInChildren<StoreHandling>(true))
        gm._storeHandling = handling;
    else
        Debug::LogError("Content: the HUD has no StoreHandling for the computer's panel");
}

}  // namespace content
