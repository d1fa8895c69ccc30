// The store scene's single pieces: counter, computer, main door, sign, plain doors, trash bin
// and the player, each laid out from its entry in store.json.

#include <cmath>
#include <optional>

#include "content/Layers.h"
#include "content/Shapes.h"
#include "content/StoreBuild.h"
#include "content/StoreTemplates.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "player/FirstPersonLook.h"
#include "player/FirstPersonMovement.h"
#include "player/PlayerInteract.h"
#include "player/Zoom.h"
#include "world/DoorBehaviour.h"
#include "world/InteractableObjects.h"
#include "world/TrashBin.h"

using namespace engine;

namespace content::store {

namespace {
const Color kMarker{1.0f, 0.8f, 0.1f, 1};
// The alpha of 0.35 lets the object show through its highlight.
const Color kHighlight{1.0f, 1.0f, 0.4f, 0.35f};
const Color kGlass{0.7f, 0.85f, 0.95f, 0.35f};

// Names are matched exactly, capitals included; any other name gives a sine without a report.
Waveform ReadWave(const std::string& name) {
    if (name == "Square") return Waveform::Square;
    if (name == "Triangle") return Waveform::Triangle;
    if (name == "Sawtooth") return Waveform::Sawtooth;
    if (name == "Noise") return Waveform::Noise;
    return Waveform::Sine;
}

// The pose is read as local to the parent, both in place and in turn.
GameObject& Placed(GameObject& parent, std::string name, const Pose& pose) {
    GameObject& go = Child(parent, std::move(name), pose.position);
    go.transform().SetLocalEulerAngles(pose.euler);
    return go;
}

// The box is 3% larger than the size given, so its faces stand just off the object's own and the
// two don't flicker into each other: a side of 1 m becomes 1.03 m. It starts hidden, and callers
// keep the returned object in their highLight field.
GameObject& Highlight(GameObject& parent, Vector3 center, Vector3 size) {
    GameObject& h = Box(parent, "HighLight", center, size * 1.03f, kHighlight);
    h.SetActive(false);
    return h;
}
}  // namespace

Pose ReadPose(const Json::Value& j, const std::string& where) {
    Pose pose;
    if (j.is_array()) {
        Json::Value wrapper = Json::Value::object();
        wrapper["position"] = j;
        Fields f(wrapper, where);
        std::optional<Vector3> at = f.Position("position");
        pose.position = at.value_or(Vector3{});
        pose.outside = !at;
        return pose;
    }
    Fields f(j, where);
    std::optional<Vector3> at = f.Position("position");
    pose.position = at.value_or(Vector3{});
    pose.outside = !at;
    pose.euler = f.Has("euler") ? f.Vec3("euler") : Vector3{0, f.Number("yaw"), 0};
    return pose;
}

Pose ReadPose(Fields& parent, const char* key, Pose fallback) {
    const Json::Value* j = parent.Raw(key);
    if (!j) return fallback;
    Pose pose = ReadPose(*j, parent.where() + " " + key);
    return pose.outside ? fallback : pose;
}

std::vector<Pose> ReadPoses(Fields& parent, const char* key) {
    std::vector<Pose> out;
    if (const Json::Value* list = parent.Array(key))
        for (size_t i = 0; i < list->size(); ++i) {
            Pose pose = ReadPose((*list)[i], parent.where() + " " + key + "[" + std::to_string(i) + "]");
            if (!pose.outside) out.push_back(pose);
        }
    return out;
}

GameObject& Point(GameObject& parent, std::string name, const Pose& pose) {
    return Placed(parent, std::move(name), pose);
}

// A "notes" array selects the tune and leaves "frequency" and "endFrequency" unread; without it
// the clip is a single tone lasting the whole length. The name passed in is used unless the entry
// has its own.
AudioClip ReadSound(const Json::Value& j, const std::string& name, const std::string& where) {
    Fields f(j, where);
    AudioClip clip;
    clip.name = f.String("name", name);
    const Waveform wave = ReadWave(f.String("wave", "Sine"));
    const float seconds = f.Number("seconds", 0.2f);
    const float gain = f.Number("gain", 0.5f);
    if (const Json::Value* notes = f.Array("notes")) {
        // A tune: the notes share the length evenly.
        const float each = notes->empty() ? seconds : seconds / static_cast<float>(notes->size());
        // Four notes over 0.8 s get 0.2 s each and start at 0, 0.2, 0.4 and 0.6. The start comes
        // from the index, so a note that is skipped leaves a silence and the later ones keep their
        // time.
        for (size_t i = 0; i < notes->size(); ++i) {
            if (!(*notes)[i].is_number()) {
                f.Problem("has a note that is not a number");
                continue;
            }
            AudioTone tone;
            tone.wave = wave;
            tone.frequency = (*notes)[i].get<float>();
            tone.start = each * static_cast<float>(i);
            // A tenth of each share stays silent, so that repeated notes are heard apart: a share
            // of 0.2 s sounds for 0.18 s.
            tone.duration = each * 0.9f;
            tone.gain = gain;
            clip.tones.push_back(tone);
        }
        // The length is set by hand because the last note ends before its share does; the tune
        // keeps its full time, the closing silence included.
        clip.length = seconds;
        return clip;
    }
    AudioTone tone;
    tone.wave = wave;
    tone.frequency = f.Number("frequency", 440);
    tone.endFrequency = f.Number("endFrequency", 0);
    tone.duration = seconds;
    tone.gain = gain;
    clip.tones.push_back(tone);
    return clip;
}

GameObject& BuildCounter(Fields& store, GameObject& parent) {
    Json::Value empty = Json::Value::object();
    const Json::Value* entry = store.Object("counter");
    Fields f(entry ? *entry : empty, store.where() + " counter");
    if (!entry) f.Problem("is missing: the counter stands at the origin");
    Pose pose = ReadPose(*(entry ? entry : &empty), f.where());
    if (pose.outside) pose = {};
    const Vector3 size = f.Size("size", {0.8f, 1.0f, 2.6f});

    GameObject& root = Placed(parent, "Counter", pose);
    root.layer = layers::kInteractable;
    auto& desk = root.AddComponent<InteractableObjects>();
    desk.type = enums::Type::desk;

    // 0: the look.
    GameObject& model = Child(root, "Model");
    Box(model, "Body", {0, size.y * 0.5f - 0.02f, 0}, {size.x, size.y - 0.04f, size.z},
        f.Colour("colour", {0.48f, 0.3f, 0.18f, 1}));
    Box(model, "Top", {0, size.y - 0.02f, 0}, {size.x + 0.06f, 0.04f, size.z + 0.06f}, {0.85f, 0.85f, 0.82f, 1});
    Box(model, "Scanner", {0.25f, size.y + 0.05f, -1.0f}, {0.2f, 0.1f, 0.25f}, {0.15f, 0.15f, 0.15f, 1});
    // 1: where the served customer's products are laid out.
    GameObject& products = Child(root, "ProductSpots");
    int n = 0;
    for (const Pose& p : ReadPoses(f, "counterSpots"))
        desk.productsPlaceHolderDesk.push_back(&Placed(products, "Spot " + std::to_string(++n), p).transform());
    // 2: the queue; spot 0 is the paying place.
    GameObject& queue = Child(root, "QueueSpots");
    n = 0;
    for (const Pose& p : ReadPoses(f, "queueSpots"))
        desk.customerPlaceHolderDesk.push_back(&Placed(queue, "Queue " + std::to_string(++n), p).transform());
    // 3: the camera's docking pose.
    desk.camPoseCashier =
        &Placed(root, "CameraDock", ReadPose(f, "cameraDock", {{0.95f, 1.65f, 0}, {30, 270, 0}})).transform();
    // 4: the tutorial marker, shown once the tutorial's store is open (hidden by the docking).
    Marker(root, "TutorialMarker", {0, size.y + 0.9f, 0}, kMarker, false);
    // 5: where scanned products fly to; 6: the card terminal shown while a customer pays.
    desk.checkOutPose =
        &Placed(root, "CheckOutPoint", ReadPose(f, "checkOutPoint", {{0, size.y, -size.z * 0.45f}, {}})).transform();
    GameObject& terminal = Placed(root, "CardTerminal", ReadPose(f, "cardTerminal", {{0, size.y, size.z * 0.3f}, {}}));
    Box(terminal, "Body", {0, 0.04f, 0}, {0.12f, 0.08f, 0.18f}, {0.1f, 0.1f, 0.12f, 1});
    Box(terminal, "Screen", {0, 0.085f, -0.02f}, {0.09f, 0.01f, 0.07f}, {0.3f, 0.8f, 0.5f, 1});
    desk.cardOnCashier = &terminal;
    // 7: the targeting highlight.
    desk.highLight = &Highlight(root, {0, size.y * 0.5f, 0}, size);

    if (desk.productsPlaceHolderDesk.size() < 3) f.Problem("should have at least 3 counter spots");
    if (desk.customerPlaceHolderDesk.size() < 5) f.Problem("should have at least 5 queue spots");
    Solid(root, size, {0, size.y * 0.5f, 0});
    root.AddComponent<Outline>().SetEnabled(false);
    return root;
}

// The desk and its screen form one interactable object: the parts are only drawn, and one collider
// on the root stands for them all. Without a "computer" entry the default pose is used.
GameObject& BuildComputer(Fields& store, GameObject& parent) {
    GameObject& root = Placed(parent, "Computer", ReadPose(store, "computer"));
    root.layer = layers::kInteractable;
    auto& pc = root.AddComponent<InteractableObjects>();
    pc.type = enums::Type::PC;
    // Children 0-3 the look, 4 the tutorial marker, 5 the highlight.
    Box(root, "Table", {0, 0.37f, 0}, {1.2f, 0.74f, 0.6f}, {0.55f, 0.4f, 0.28f, 1});
    // The monitor reaches from 0.82 to 1.18 m, which the root's 1.3 m collider covers, and the
    // screen sits just before its face on the -z side.
    Box(root, "Monitor", {0, 1.0f, 0.12f}, {0.55f, 0.36f, 0.04f}, {0.1f, 0.1f, 0.12f, 1});
    Box(root, "Keyboard", {0, 0.755f, -0.1f}, {0.42f, 0.02f, 0.14f}, {0.2f, 0.2f, 0.22f, 1});
    Box(root, "Screen", {0, 1.0f, 0.095f}, {0.5f, 0.31f, 0.01f}, {0.3f, 0.6f, 0.9f, 1});
    // The tutorial points at the computer with its own arrow (GameManager.PCArrow).
    Marker(root, "TutorialMarker", {0, 1.9f, 0}, kMarker, false);
    pc.highLight = &Highlight(root, {0, 0.7f, 0}, {1.2f, 1.4f, 0.6f});
    Solid(root, {1.2f, 1.3f, 0.6f}, {0, 0.65f, 0});
    root.AddComponent<Outline>().SetEnabled(false);
    return root;
}

GameObject& BuildMainDoor(Fields& store, GameObject& parent) {
    Json::Value empty = Json::Value::object();
    const Json::Value* entry = store.Object("mainDoor");
    Fields f(entry ? *entry : empty, store.where() + " mainDoor");
    const float width = f.Number("width", 2.4f), height = f.Number("height", 2.2f);
    Pose pose = ReadPose(*(entry ? entry : &empty), f.where());
    if (pose.outside) pose = {};
    GameObject& root = Placed(parent, "Main Door", pose);
    Box(root, "Leaf L", {-width * 0.25f, height * 0.5f, 0}, {width * 0.5f - 0.02f, height, 0.05f}, kGlass);
    Box(root, "Leaf R", {width * 0.25f, height * 0.5f, 0}, {width * 0.5f - 0.02f, height, 0.05f}, kGlass);
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "Main Door";
    controller->states = {{"MainDoorClose", 1.0f, false}, {"MainDoorOpen", 1.0f, false}};
    controller->defaultState = "MainDoorClose";
    root.AddComponent<Animator>().SetController(controller);
    root.AddComponent<DoorBehaviour>();
    // The door opens for whoever walks into this zone; the doorway itself stays passable.
    Solid(root, {width + 0.6f, 2.5f, 3.0f}, {0, 1.25f, 0}, true);
    return root;
}

GameObject& BuildSign(Fields& store, GameObject& parent, GameObject& mainDoor) {
    GameObject& root = Placed(parent, "Sign", ReadPose(store, "sign"));
    root.layer = layers::kInteractable;
    auto& sign = root.AddComponent<InteractableObjects>();
    sign.type = enums::Type::board;
    // The sign holds on to the door's animator, which is why the door must be complete before this
    // call.
    sign.animatorDoor = mainDoor.GetComponent<Animator>();
    // 0 post, 1 board, 2 "open" face, 3 "closed" face, 4 tutorial marker, 5 closed reminder.
    Box(root, "Post", {0, 0.6f, 0}, {0.08f, 1.2f, 0.08f}, {0.3f, 0.3f, 0.3f, 1});
    Box(root, "Board", {0, 1.35f, 0}, {0.9f, 0.5f, 0.05f}, {0.95f, 0.95f, 0.95f, 1});
    // Both faces occupy the same spot on the board, so one of them has to be hidden at a time.
    // Their labels are children and go on and off with them.
    GameObject& open = Box(root, "OpenFace", {0, 1.35f, -0.03f}, {0.8f, 0.4f, 0.01f}, {0.2f, 0.75f, 0.3f, 1});
    WorldText(open, "Text", {0, 0, -0.01f}, "OPEN", Color::white(), 40);
    GameObject& closed = Box(root, "ClosedFace", {0, 1.35f, -0.03f}, {0.8f, 0.4f, 0.01f}, {0.85f, 0.2f, 0.2f, 1});
    WorldText(closed, "Text", {0, 0, -0.01f}, "CLOSED", Color::white(), 40);
    // Starting with the closed face agrees with the main door, whose default state is the closed
    // one.
    open.SetActive(false);
    sign.openBoard = &open;
    sign.closeBoard = &closed;
    // Shown once the tutorial's price is set.
    Marker(root, "TutorialMarker", {0, 2.1f, 0}, kMarker, false);
    GameObject& reminder = Child(root, "ClosedReminder", {0, 1.85f, 0});
    WorldText(reminder, "Text", {}, "open the store", {1, 0.85f, 0.2f, 1}, 28);
    // Hidden on its own, separately from the tutorial marker, so the two can be shown
    // independently.
    reminder.SetActive(false);
    sign.highLight = &Highlight(root, {0, 1.35f, 0}, {0.9f, 0.5f, 0.1f});
    Solid(root, {0.9f, 1.6f, 0.3f}, {0, 0.8f, 0});
    root.AddComponent<Outline>().SetEnabled(false);
    return root;
}

void BuildPlainDoors(Fields& store, GameObject& parent) {
    const Json::Value* list = store.Array("doors");
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string where = store.where() + " doors[" + std::to_string(i) + "]";
        Fields f((*list)[i], where);
        const float width = f.Number("width", 1.0f), height = f.Number("height", 2.1f);
        const Pose pose = ReadPose((*list)[i], where);
        if (pose.outside) continue;
        // The object stands on the hinge, so turning it swings the leaf.
        GameObject& hinge = Placed(parent, f.String("name", "Door"), pose);
        hinge.layer = layers::kInteractable;
        auto& door = hinge.AddComponent<InteractableObjects>();
        door.type = enums::Type::door;
        Box(hinge, "Leaf", {width * 0.5f, height * 0.5f, 0}, {width, height, 0.05f}, {0.6f, 0.45f, 0.3f, 1});
        // A handle on each face of the leaf.
        for (float side : {-0.05f, 0.05f})
            Block(hinge, "Handle", PrimitiveType::Sphere, {width - 0.1f, 1.0f, side}, {0.06f, 0.06f, 0.06f},
                  {0.8f, 0.8f, 0.75f, 1});
        door.highLight = &Highlight(hinge, {width * 0.5f, height * 0.5f, 0}, {width, height, 0.06f});
        Solid(hinge, {width, height, 0.08f}, {width * 0.5f, height * 0.5f, 0});
    }
}

// The root only gathers the parts. The TrashBin component and the solid collider are on the body,
// child 0, where the scene builder fetches the collider by that index.
GameObject& BuildTrashBin(Fields& store, GameObject& parent) {
    GameObject& root = Placed(parent, "Trash Bin", ReadPose(store, "trashBin"));
    // 0 body (the collider boxes land on), 1 lid, 2 lid zone, 3 drop point, 4 tutorial arrow.
    GameObject& body =
        Block(root, "Body", PrimitiveType::Cylinder, {0, 0.5f, 0}, {0.7f, 1.0f, 0.7f}, {0.2f, 0.45f, 0.25f, 1});
    // The body's origin is at half its height, so the box needs no offset: at y 0.5 and 1 m tall
    // it stands on the ground.
    Solid(body, {0.7f, 1.0f, 0.7f});
    auto& bin = body.AddComponent<TrashBin>();
    // The lid's hinge stands turned half round at the bin's back edge; tilting it by -75 about
    // its own x lifts the lid up and over the hinge.
    GameObject& lid = Child(root, "Cap", {0, 1.0f, 0.35f});
    lid.transform().SetLocalEulerAngles({0, 180, 0});
    // Inside the turned hinge +z points back over the bin, so the lid's 0.35 cancels the hinge's
    // own 0.35 and the closed lid is centred on the body.
    Block(lid, "Lid", PrimitiveType::Cylinder, {0, 0.02f, 0.35f}, {0.74f, 0.04f, 0.74f}, {0.15f, 0.35f, 0.2f, 1});
    GameObject& zone = Child(root, "LidZone", {0, 1.0f, 0});
    auto& sphere = zone.AddComponent<SphereCollider>();
    // The zone is a trigger, so it notices what comes within 2 m of the rim without blocking it.
    sphere.radius = 2.0f;
    sphere.isTrigger = true;
    zone.AddComponent<TrasahBinInteraction>().binCap = &lid;
    bin.placeHolder = &Child(root, "PlaceHolder", {0, 0.6f, 0});
    bin.tutorailArrow = &Marker(root, "TutorialArrow", {0, 2.0f, 0}, kMarker, false);
    return root;
}

// Creates the player at the top level of the scene, so the pose is set in world space. The
// children are made in the numbered order below.
GameObject& BuildPlayer(Fields& store) {
    Pose pose = ReadPose(store, "player");
    GameObject& player = GameObject::Create("Player");
    player.tag = tags::kPlayer;
    player.transform().SetPosition(pose.position);
    player.transform().SetEulerAngles(pose.euler);
    auto& capsule = player.AddComponent<CapsuleCollider>();
    capsule.radius = 0.35f;
    capsule.height = 1.8f;
    // Half the height, which puts the object's origin at the feet; the 1.6 m of the camera holder
    // is counted from there.
    capsule.center = {0, 0.9f, 0};
    auto& body = player.AddComponent<Rigidbody>();
    body.mass = 70.0f;
    // Physics may push the body but not tip it over.
    body.freezeRotation = true;
    body.constraints = RigidbodyConstraints::FreezeRotation;
    player.AddComponent<PlayerInteract>();
    player.AddComponent<FirstPersonMovement>();
    auto& steps = player.AddComponent<AudioSource>();
    steps.playOnAwake = false;

    // 0: the camera's normal parent, at eye height; the carry anchor hangs in front of the camera.
    GameObject& holder = Child(player, "CamHolder", {0, 1.6f, 0});
    GameObject& cam = Child(holder, "Main Camera");
    cam.tag = kMainCameraTag;
    cam.AddComponent<Camera>().fieldOfView = 60.0f;
    cam.AddComponent<AudioListener>();
    cam.AddComponent<FirstPersonLook>();
    cam.AddComponent<Zoom>();
    // As a child of the camera the anchor follows the view up and down as well as round, and with
    // it whatever is carried.
    Child(cam, "PlaceHolder", {0, -0.35f, 0.75f});
    // 1: the proximity trigger that lights up nearby objects.
    GameObject& near = Child(player, "OutlineTrigger", {0, 1.0f, 0});
    auto& sphere = near.AddComponent<SphereCollider>();
    sphere.radius = 2.0f;
    sphere.isTrigger = true;
    // 2: the extra collider used while moving furniture.
    GameObject& furniture = Child(player, "FurnitureCollider", {0, 1.2f, 1.0f});
    Solid(furniture, {0.6f, 1.0f, 0.6f}, {}, true);
    // Only this child is switched off, so the body's own capsule goes on colliding while the extra
    // one is out of use.
    furniture.SetActive(false);
    return player;
}

}  // namespace content::store
