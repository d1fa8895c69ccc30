#include "content/StoreTemplates.h"

#include "content/Layers.h"
#include "content/Shapes.h"
#include "npc/CarMoving.h"
#include "npc/Cashier.h"
#include "npc/CashierStanding.h"
#include "npc/CreditCard.h"
#include "npc/Money.h"
#include "npc/NpcCustomer.h"
#include "platform/audio.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/ui.h"
#include "store/ProductWaitingSlider.h"
#include "world/HideNearView.h"
#include "world/InteractableObjects.h"

using namespace engine;

namespace content {

namespace {
const Color kCardboard{0.72f, 0.55f, 0.35f, 1};
const Color kMarkerColour{1.0f, 0.8f, 0.1f, 1};
const Color kDeliveryMarkerColour{0.2f, 0.85f, 0.45f, 1};
const Color kHighlight{1.0f, 1.0f, 0.4f, 0.35f};
const Color kSkin{0.93f, 0.78f, 0.64f, 1};
// The carton, lid hinges, label height, highlight and collider are all worked out from this size.
// The product slots are not: their offsets are plain numbers that fit this box, reaching 0.18 of
// the 0.3 half width and 0.13 of the 0.225 half depth, so a new size means new slot offsets.
constexpr Vector3 kBoxSize{0.6f, 0.4f, 0.45f};

// If and IfNot test a bool parameter, so the threshold of 0 plays no part. The name has to match
// an entry in the controller's parameter list exactly.
AnimatorCondition If(const char* p) {
    return {AnimatorConditionMode::If, p, 0};
}
AnimatorCondition IfNot(const char* p) {
    return {AnimatorConditionMode::IfNot, p, 0};
}
// Moving and Standing share the limit 0.1 and both leave it out. At a Speed of exactly 0.1 neither
// holds and the character keeps its current state; at 0.05 it goes to Idle, at 2.2 to Walk.
AnimatorCondition Moving() {
    return {AnimatorConditionMode::Greater, "Speed", 0.1f};
}
AnimatorCondition Standing() {
    return {AnimatorConditionMode::Less, "Speed", 0.1f};
}

// A transition driven by its conditions. States are given by name, so a misspelt one still
// compiles; compare with the controller's state list when changing either.
AnimatorTransition Go(const char* from, const char* to, std::vector<AnimatorCondition> when) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.conditions = std::move(when);
    return t;
}
// A transition without conditions, taken when the state reaches its exit time. It suits states
// that play once and then return by themselves.
AnimatorTransition Back(const char* from, const char* to) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.hasExitTime = true;
    return t;
}

void BuildBox(GameObject& root, bool freeOffer) {
    NameLayers();
    root.tag = tags::kBox;
    root.layer = layers::kInteractable;
    auto& box = root.AddComponent<InteractableObjects>();
    box.type = enums::Type::box;
    box.isAdBox = freeOffer;

    // 0: the look, with two lid flaps the "Open" clip lifts.
    GameObject& model = Child(root, "Model");
    Box(model, "Carton", {0, 0, 0}, kBoxSize, freeOffer ? Color{0.85f, 0.45f, 0.75f, 1} : kCardboard);
    // Each flap hangs from a hinge on its outer edge, which the clips turn; the tape is on one.
    const Color flap = Color::Lerp(kCardboard, Color::black(), 0.15f);
    GameObject& hingeL = Child(model, "Lid L", {-kBoxSize.x * 0.5f, kBoxSize.y * 0.5f + 0.01f, 0});
    Box(hingeL, "Flap", {kBoxSize.x * 0.25f, 0, 0}, {kBoxSize.x * 0.5f, 0.01f, kBoxSize.z}, flap);
    Box(hingeL, "Tape", {kBoxSize.x * 0.5f - 0.03f, 0.006f, 0}, {0.06f, 0.004f, kBoxSize.z}, {0.9f, 0.85f, 0.6f, 1});
    GameObject& hingeR = Child(model, "Lid R", {kBoxSize.x * 0.5f, kBoxSize.y * 0.5f + 0.01f, 0});
    Box(hingeR, "Flap", {-kBoxSize.x * 0.25f, 0, 0}, {kBoxSize.x * 0.5f, 0.01f, kBoxSize.z}, flap);

    // 1: nine slots, three by three, on the box's floor.
    GameObject& slots = Child(root, "Slots");
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            GameObject& slot =
                Child(slots, "Slot " + std::to_string(r * 3 + c + 1), {-0.18f + 0.18f * c, -0.05f, -0.13f + 0.13f * r});
            box.productsPlaceHolderBox.push_back(&slot.transform());
        }

    // 2: the label, lying on the closed lid so that it shows from every side of a box on the
    // floor, read from the front.
    const Vector3 front{0, kBoxSize.y * 0.5f + 0.025f, 0};
    if (freeOffer) {
        GameObject& label = Child(root, kFreeBoxLabelName, {0, kBoxSize.y * 0.5f + 0.35f, 0});
        WorldImage(label, "Background", {}, Sprite::Solid("free box", {0.1f, 0.1f, 0.1f, 0.7f}), {40, 14});
        box.adsRemainingTimeText = &WorldText(label, "Countdown", {0, 0, -0.01f}, "01:00", Color::white(), 32);
        WorldText(label, "Caption", {0, 0.12f, -0.01f}, "free with an ad", Color::white(), 18);
    } else {
        GameObject& label = Child(root, "Canvas", front);
        label.transform().SetLocalEulerAngles({90, 0, 0});
        WorldImage(label, "Background", {}, Sprite::Solid("box label", {1, 1, 1, 0.9f}), {40, 22});
        // The picture takes its sprite's own size (a product icon is 100 pixels square), shown
        // 10 cm square at the left end of the label, beside the name and the count.
        Image& picture = WorldImage(label, "Picture", {-0.13f, 0, -0.005f}, {}, Sprite::kDefaultSize);
        picture.transform().SetLocalScale(Vector3::one() * 0.1f);
        WorldText(label, "Name", {0.055f, 0.05f, -0.005f}, "", Color::black(), 20).rectTransform()->sizeDelta = {27, 9};
        WorldText(label, "Count", {0.055f, -0.05f, -0.005f}, "", Color::black(), 28).rectTransform()->sizeDelta = {27,
                                                                                                                   9};
    }

    // 3: the tutorial's marker; 4: the targeting highlight.
    // Not drawn once the player stands over the box: it would hang between the eye and the box.
    Marker(root, "TutorialMarker", {0, kBoxSize.y * 0.5f + 0.6f, 0}, kMarkerColour, false).AddComponent<HideNearView>();
    GameObject& highlight = Box(root, "HighLight", {}, kBoxSize * 1.05f, kHighlight);
    highlight.SetActive(false);
    box.highLight = &highlight;
    // 5: the marker of a box just delivered, until it is picked up (the free box has its offer's).
    if (!freeOffer)
        Marker(root, InteractableObjects::kDeliveryMarker, {0, kBoxSize.y * 0.5f + 0.6f, 0}, kDeliveryMarkerColour,
               false)
            .AddComponent<HideNearView>();

    auto& anim = root.AddComponent<Animation>();
    anim.playAutomatically = false;
    anim.AddClip("Open", 0.4f, false, {{"Model/Lid L", {0, 0, 120}}, {"Model/Lid R", {0, 0, -120}}});
    anim.AddClip("Close", 0.4f, false, {{"Model/Lid L", {0, 0, 0}}, {"Model/Lid R", {0, 0, 0}}});
    box.anim = &anim;

    Solid(root, kBoxSize);
    auto& body = root.AddComponent<Rigidbody>();
    body.mass = 3.0f;
    root.AddComponent<Outline>().SetEnabled(false);
}

void BuildWaitingWidget(GameObject& root) {
    auto& rect = root.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = {0, 1};
    rect.pivot = {0, 1};
    rect.sizeDelta = {320, 90};
    root.AddComponent<Image>().color = {0.1f, 0.12f, 0.16f, 0.85f};
    auto& widget = root.AddComponent<ProductWaitingSlider>();
    auto place = [](GameObject& go, Vector2 pos, Vector2 size) {
        auto& r = go.AddComponent<RectTransform>();
        r.anchorMin = r.anchorMax = r.pivot = {0, 0};
        r.sizeDelta = size;
        r.SetAnchoredPosition(pos);
        return &r;
    };
    GameObject& slider = Child(root, "Slider");
    place(slider, {12, 12}, {180, 22});
    slider.AddComponent<Image>().color = {0.25f, 0.25f, 0.3f, 1};
    auto& s = slider.AddComponent<Slider>();
    s.interactable = false;
    GameObject& fill = Child(slider, "Fill");
    fill.AddComponent<RectTransform>().StretchToParent();
    auto& fillImage = fill.AddComponent<Image>();
    fillImage.color = {0.3f, 0.8f, 0.4f, 1};
    fillImage.type = ImageType::Filled;
    fillImage.raycastTarget = false;

    GameObject& time = Child(root, "TimeText");
    place(time, {12, 44}, {180, 36});
    auto& t = time.AddComponent<Text>();
    t.text = "00:30";
    t.fontSize = 28;
    t.color = Color::white();
    widget.timeText = &t;

    // The energy button: 0 the price, 1 the energy mark, 2 the caption, 3 the tutorial's hint.
    GameObject& energy = Child(root, "EnergyButton");
    place(energy, {200, 48}, {110, 34});
    energy.AddComponent<Image>().color = {0.95f, 0.75f, 0.15f, 1};
    widget.energyButton = &energy.AddComponent<Button>();
    GameObject& energyText = Child(energy, "EnergyText");
    place(energyText, {4, 0}, {40, 34});
    auto& et = energyText.AddComponent<Text>();
    et.text = "2";
    et.fontSize = 24;
    et.alignment = TextAnchor::MiddleCenter;
    et.raycastTarget = false;
    widget.energyText = &et;
    GameObject& mark = Child(energy, "EnergyMark");
    place(mark, {46, 9}, {16, 16});
    auto& markImage = mark.AddComponent<Image>();
    markImage.color = {0.2f, 0.6f, 0.95f, 1};
    markImage.raycastTarget = false;
    GameObject& caption = Child(energy, "Caption");
    place(caption, {62, 0}, {46, 34});
    auto& ct = caption.AddComponent<Text>();
    ct.text = "now";
    ct.fontSize = 18;
    ct.alignment = TextAnchor::MiddleCenter;
    ct.raycastTarget = false;
    GameObject& hint = Child(energy, "Hint");
    place(hint, {90, 24}, {24, 24});
    auto& hintImage = hint.AddComponent<Image>();
    hintImage.color = {1.0f, 0.83f, 0.16f, 1};
    hintImage.raycastTarget = false;
    hint.SetActive(false);

    GameObject& ad = Child(root, "AdButton");
    place(ad, {200, 8}, {110, 34});
    ad.AddComponent<Image>().color = {0.85f, 0.3f, 0.65f, 1};
    widget.adButton = &ad.AddComponent<Button>();
    GameObject& adText = Child(ad, "Label");
    adText.AddComponent<RectTransform>().StretchToParent();
    auto& at = adText.AddComponent<Text>();
    at.text = "AD";
    at.fontSize = 24;
    at.alignment = TextAnchor::MiddleCenter;

    // A HUD element, as the dump and the layout checks find them.
    std::vector<Transform*> todo{&root.transform()};
    while (!todo.empty()) {
        Transform* t = todo.back();
        todo.pop_back();
        t->gameObject().layer = layers::kUI;
        for (Transform* c : t->children()) todo.push_back(c);
    }
}

// Body and head of a walking character, 1.8 m tall, standing on its origin.
void BuildFigure(GameObject& root, Color clothes) {
    // The body spans 0 to 1.5 and the head 1.47 to 1.77, a small overlap that leaves no gap at the
    // neck. Tint finds the body by its name.
    Block(root, "Body", PrimitiveType::Capsule, {0, 0.75f, 0}, {0.5f, 1.5f, 0.35f}, clothes);
    Block(root, "Head", PrimitiveType::Sphere, {0, 1.62f, 0}, {0.3f, 0.3f, 0.3f}, kSkin);
}

// Eyes and hair on a head at `headY`: they say which way a figure faces. Added after the parts
// that code reaches by index.
void Face(GameObject& root, float headY) {
    const Color eyes{0.08f, 0.08f, 0.1f, 1}, hair{0.25f, 0.17f, 0.1f, 1};
    // The eyes lie on the positive z side, which makes that the front of the figure. The hair is
    // shifted slightly back so that it leaves them uncovered.
    Block(root, "Eye L", PrimitiveType::Sphere, {-0.055f, headY + 0.04f, 0.125f}, {0.05f, 0.05f, 0.03f}, eyes);
    Block(root, "Eye R", PrimitiveType::Sphere, {0.055f, headY + 0.04f, 0.125f}, {0.05f, 0.05f, 0.03f}, eyes);
    Block(root, "Hair", PrimitiveType::Sphere, {0, headY + 0.08f, -0.03f}, {0.3f, 0.2f, 0.29f}, hair);
}

// Gives a character its path-finding agent and its animator. The agent's radius of 0.3 and height
// of 1.8 equal the customer's capsule collider; change them together, or the customer will path
// through gaps its collider doesn't fit.
void AddWalker(GameObject& root, float speed, std::shared_ptr<const AnimatorController> controller) {
    auto& agent = root.AddComponent<NavMeshAgent>();
    agent.speed = speed;
    agent.radius = 0.3f;
    agent.height = 1.8f;
    root.AddComponent<Animator>().SetController(std::move(controller));
}

// A shopper: 0 body, 1 head, 2 basket, 3 cash, 4 card, then legs and arms that swing as it
// walks, and the marks of its mood over its head.
void BuildCustomer(GameObject& root) {
    root.tag = tags::kNpc;
    const Color clothes{0.3f, 0.5f, 0.8f, 1};
    const Color trousers{0.18f, 0.2f, 0.26f, 1};
    // The body starts at 0.71 while the legs reach up to 0.8, so the hips stay closed as the legs
    // swing.
    Block(root, "Body", PrimitiveType::Capsule, {0, 1.1f, 0}, {0.46f, 0.78f, 0.3f}, clothes);
    Block(root, "Head", PrimitiveType::Sphere, {0, 1.63f, 0}, {0.28f, 0.3f, 0.28f}, kSkin);
    // 2: the basket; slots 0 to 2 for the products, 3 its filled look.
    GameObject& basket = Child(root, "Basket", {0.32f, 0.8f, 0.15f});
    Child(basket, "Slot 1", {-0.08f, 0.08f, 0});
    Child(basket, "Slot 2", {0, 0.08f, 0});
    Child(basket, "Slot 3", {0.08f, 0.08f, 0});
    Box(basket, "Filled", {0, 0.1f, 0}, {0.28f, 0.06f, 0.18f}, {0.9f, 0.5f, 0.2f, 1}).SetActive(false);
    Box(basket, "Frame", {0, 0, 0}, {0.32f, 0.18f, 0.22f}, {0.8f, 0.1f, 0.1f, 1});
    // 3 and 4: what the customer holds out to pay in front of it, found by a tap.
    // Held up at chest height and facing the counter, big enough to see and click across it.
    GameObject& cash = Box(root, "Cash", {0.1f, 1.25f, 0.42f}, {0.26f, 0.13f, 0.012f}, {0.4f, 0.75f, 0.4f, 1});
    cash.AddComponent<Money>();
    // The tap area is larger than the note, 0.12 deep against 0.012, which makes a thin object
    // easier to hit. Cash and card share one position and both start hidden.
    Solid(cash, {0.34f, 0.2f, 0.12f}, {}, true);
    Marker(cash, "Hint", {0, 0.35f, 0}, kMarkerColour, false);
    cash.SetActive(false);
    GameObject& card = Box(root, "Card", {0.1f, 1.25f, 0.42f}, {0.18f, 0.115f, 0.01f}, {0.2f, 0.3f, 0.7f, 1});
    card.AddComponent<CreditCard>();
    Solid(card, {0.26f, 0.18f, 0.12f}, {}, true);
    card.SetActive(false);
    // The limbs hang from their hip or shoulder: the renderer swings them about their top.
    Block(root, kLimbNames[0], PrimitiveType::Cylinder, {-0.11f, 0.4f, 0}, {0.16f, 0.8f, 0.16f}, trousers);
    Block(root, kLimbNames[1], PrimitiveType::Cylinder, {0.11f, 0.4f, 0}, {0.16f, 0.8f, 0.16f}, trousers);
    Block(root, kLimbNames[2], PrimitiveType::Cylinder, {-0.3f, 1.15f, 0}, {0.1f, 0.6f, 0.1f}, kSkin);
    Block(root, kLimbNames[3], PrimitiveType::Cylinder, {0.3f, 1.15f, 0}, {0.1f, 0.6f, 0.1f}, kSkin);
    Marker(root, NpcCustomer::kAngryMark, {0, 1.98f, 0}, {0.9f, 0.15f, 0.1f, 1}, false);
    Marker(root, NpcCustomer::kApprovalMark, {0, 1.98f, 0}, {0.2f, 0.85f, 0.3f, 1}, false);
    Face(root, 1.63f);

    auto& npc = root.AddComponent<NpcCustomer>();
    npc.shoppingBasket = &basket;
    // Index 0 is cash and 1 is card, the same order as the children.
    npc.methodPayemet[0] = &cash;
    npc.methodPayemet[1] = &card;
    AddWalker(root, 2.2f, CustomerAnimator());
    auto& voice = root.AddComponent<AudioSource>();
    voice.playOnAwake = false;
    auto& capsule = root.AddComponent<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    capsule.center = {0, 0.9f, 0};
    auto& body = root.AddComponent<Rigidbody>();
    // Kinematic and without gravity, so that physics forces don't compete with the agent over the
    // customer's position.
    body.isKinematic = true;
    body.useGravity = false;
}

void BuildCashier(GameObject& root) {
    root.tag = tags::kNpc;
    BuildFigure(root, {0.2f, 0.6f, 0.35f, 1});
    Marker(root, "HireImage", {0, 2.3f, 0}, {0.3f, 0.9f, 0.4f, 1}, false);
    root.AddComponent<Cashier>();
    AddWalker(root, 2.0f, CashierAnimator());
    // The hiring zone: the player walking into it opens the hiring panel.
    auto& zone = root.AddComponent<SphereCollider>();
    // The sphere is centred 0.9 above the floor, so at floor level it reaches about 1.32 from the
    // cashier, not the full 1.6. Being a trigger, it detects the player without blocking the way.
    zone.radius = 1.6f;
    zone.center = {0, 0.9f, 0};
    zone.isTrigger = true;
    auto& body = root.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
}

// Shares the look and animator of the cashier above but has no agent, collider or hiring zone. The
// text over its head is handed to the component, and "14:00" is just its starting content.
void BuildStandingCashier(GameObject& root) {
    BuildFigure(root, {0.2f, 0.6f, 0.35f, 1});
    auto& standing = root.AddComponent<CashierStanding>();
    standing.timeText = &WorldText(root, "TimeText", {0, 2.15f, 0}, "14:00", Color::white(), 32);
    root.AddComponent<Animator>().SetController(CashierAnimator());
}

void BuildCar(GameObject& root) {
    const Color paint{0.8f, 0.15f, 0.15f, 1};
    Box(root, "Body", {0, 0.6f, 0}, {1.8f, 0.7f, 4.2f}, paint);
    Box(root, "Cabin", {0, 1.2f, -0.2f}, {1.6f, 0.55f, 2.2f}, {0.6f, 0.75f, 0.85f, 1});
    for (int i = 0; i < 4; ++i) {
        // The lowest bit of i picks the side and i < 2 the front pair: wheel 3 (i = 2) lands at x
        // = -0.85, z = -1.35. The centre height of 0.35 is half the 0.7 diameter, so the wheels
        // touch the ground.
        float x = (i % 2 == 0) ? -0.85f : 0.85f, z = (i < 2) ? 1.35f : -1.35f;
        GameObject& wheel = Block(root, "Wheel " + std::to_string(i + 1), PrimitiveType::Cylinder, {x, 0.35f, z},
                                  {0.7f, 0.25f, 0.7f}, {0.1f, 0.1f, 0.1f, 1});
        // A cylinder's axis is vertical by default; this turns it across the car so that the wheel
        // stands on its rim.
        wheel.transform().SetLocalEulerAngles({0, 0, 90});
    }
    root.AddComponent<CarMoving>();
}
}  // namespace

// Idle is the hub: every listed transition starts or ends there. A walking customer who turns
// angry must first slow below 0.1, and one who is angry, paying or grinning can't walk until that
// bool is cleared. Each call creates a new controller.
std::shared_ptr<const AnimatorController> CustomerAnimator() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Customer";
    c->parameters = {{"Speed", AnimatorParameterType::Float},
                     {"angry", AnimatorParameterType::Bool},
                     {"HandMoney", AnimatorParameterType::Bool},
                     {"Grin", AnimatorParameterType::Bool},
                     {"approval", AnimatorParameterType::Bool}};
    // The two states marked false are the ones that leave through Back. No transition leads into
    // "Pick Up Medium", so code has to play it by name. "Approval" returns to Idle by itself but
    // starts again if "approval" is still set, so the bool must be cleared in the meantime.
    c->states = {{"Idle", 2.0f, true},     {"Walk", 1.0f, true},      {"Pick Up Medium", 1.2f, false},
                 {"Angry", 1.0f, true},    {"HandMoney", 1.0f, true}, {"Grin", 1.0f, true},
                 {"Approval", 1.5f, false}};
    c->defaultState = "Idle";
    c->transitions = {
        Go("Idle", "Walk", {Moving()}),
        Go("Walk", "Idle", {Standing()}),
        Go("Idle", "Angry", {If("angry")}),
        Go("Angry", "Idle", {IfNot("angry")}),
        Go("Idle", "HandMoney", {If("HandMoney")}),
        Go("HandMoney", "Idle", {IfNot("HandMoney")}),
        Go("Idle", "Grin", {If("Grin")}),
        Go("Grin", "Idle", {IfNot("Grin")}),
        Go("Idle", "Approval", {If("approval")}),
        Back("Approval", "Idle"),
        Back("Pick Up Medium", "Idle"),
    };
    return c;
}

// A smaller version of the customer's controller, with the same names for Speed and HandMoney.
// Paying again starts from Idle only, so a cashier has to stop walking first.
std::shared_ptr<const AnimatorController> CashierAnimator() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Cashier";
    c->parameters = {{"Speed", AnimatorParameterType::Float}, {"HandMoney", AnimatorParameterType::Bool}};
    c->states = {{"Idle", 2.0f, true}, {"Walk", 1.0f, true}, {"HandMoney", 1.0f, true}};
    c->defaultState = "Idle";
    c->transitions = {
        Go("Idle", "Walk", {Moving()}),
        Go("Walk", "Idle", {Standing()}),
        Go("Idle", "HandMoney", {If("HandMoney")}),
        Go("HandMoney", "Idle", {IfNot("HandMoney")}),
    };
    return c;
}

// Recolours only the child called "Body"; head, limbs and hair keep their colours. If that child
// or its renderer is absent, nothing happens and no error is raised.
void Tint(GameObject& character, Color colour) {
    if (Transform* body = character.transform().Find("Body"))
        if (auto* look = body->gameObject().GetComponent<MeshRenderer>()) look->material().SetColor(colour);
}

// Has to run before anything is created from these template names. The lambdas are there because a
// builder receives only the root, while BuildBox also needs to know which kind of box to make.
void RegisterStoreTemplates() {
    NameLayers();
    Templates::Register(kBoxTemplate, [](GameObject& root) { BuildBox(root, false); });
    Templates::Register(kFreeBoxTemplate, [](GameObject& root) { BuildBox(root, true); });
    Templates::Register(kWaitingWidgetTemplate, BuildWaitingWidget);
    Templates::Register(kCustomerTemplate, BuildCustomer, false);
    Templates::Register(kCashierTemplate, BuildCashier, false);
    Templates::Register(kStandingCashierTemplate, BuildStandingCashier, false);
    Templates::Register(kCarTemplate, BuildCar);
}

}  // namespace content
