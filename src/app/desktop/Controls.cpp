#include "app/desktop/Controls.h"

#include <SDL.h>

#include <algorithm>

#include "app/desktop/DesktopSettings.h"
#include "app/desktop/Window.h"
#include "game/Tags.h"
#include "npc/CreditCard.h"
#include "npc/Money.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "player/UI_Drag_New.h"
#include "store/ProductBuy.h"

namespace desktop {

using namespace engine;

namespace {

// The full-screen HUD object the game's look component listens on.
constexpr const char* kLookSurface = UI_Drag_New::kObjectName;
// Pixels a left press may travel and still count as a click on the world.
constexpr float kClickTravel = 10.0f;
// Frames without mouse movement that end a captured mouse-look drag.
constexpr int kLookIdleFrames = 3;

bool IsLookSurface(const GameObject* go) {
    return go && go->name == kLookSurface;
}

// The control a screen point's press would reach, or null over no HUD (or the look surface).
const GameObject* HudTargetAt(Vector2 p) {
    Graphic* hit = Ui::RaycastTopmost(p);
    if (!hit) return nullptr;
    GameObject* target = Ui::PointerTargetFor(hit->gameObject());
    return IsLookSurface(target) ? nullptr : target;
}

// The topmost active button of that name that can be pressed now, or null.
Button* FindPressable(const char* name) {
    auto order = Ui::DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject& go = (*it)->gameObject();
        if (go.name != name) continue;
        if (auto* b = go.GetComponent<Button>(); b && b->IsInteractable()) return b;
    }
    return nullptr;
}

bool IsPlayer(const GameObject& go) {
    const Transform* root = &go.transform();
    while (root->parent()) root = root->parent();
    return root->gameObject().CompareTag(tags::kPlayer);
}

// The small things a tap is for but that must push nothing - the products laid out on the
// counter, the customer's cash and card - have trigger colliders; every other trigger is a zone
// that a tap passes through.
bool TakesTaps(const Collider& collider) {
    if (!collider.isTrigger) return true;
    GameObject& go = collider.gameObject();
    return go.GetComponent<ProductBuy>() || go.GetComponent<Money>() || go.GetComponent<CreditCard>();
}

}  // namespace

const std::vector<KeyBinding>& KeyBindings() {
    static const std::vector<KeyBinding> kBindings = {
        {SDLK_e, "E", {"InteractButton"}},
        {SDLK_f, "F", {"FurnitureButton"}},
        {SDLK_q, "Q", {"ThrowButton"}},
        {SDLK_o, "O", {"OpenBoxButton"}},
        {SDLK_c, "C", {"CloseBoxButton"}},
        {SDLK_t, "T", {"TakeBackButton"}},
        {SDLK_p, "P", {"PriceButton"}},
        {SDLK_z, "Z", {"RotateLeft"}},
        {SDLK_x, "X", {"RotateRight"}},
        {SDLK_r, "R", {"Release"}},
        {SDLK_RETURN, "Enter", {"OKButton", "ConfirmButton", "ContinueButton", "StartButton"}},
        {SDLK_BACKSPACE, "Del", {"DeleteButton"}},
        {SDLK_ESCAPE, "Esc", {"LeaveButton", "CloseButton", "SkipButton", "SecondSkipButton"}},
    };
    return kBindings;
}

Controls::Controls(Window& window, Hud& hud, DesktopSettings& settings)
    : window_(window), hud_(hud), settings_(settings) {}

Vector2 Controls::ToModel(int x, int y) const {
    float s = window_.pixelScale();
    return {static_cast<float>(x) * s, static_cast<float>(Screen::height) - static_cast<float>(y) * s};
}

void Controls::Handle(const SDL_Event& e) {
    const bool imguiMouse = hud_.WantsMouse() && !mouseLook_;
    switch (e.type) {
        case SDL_KEYDOWN: {
            if (e.key.repeat) break;
            SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_F11) {
                window_.ToggleFullscreen();
                settings_.fullscreen = window_.fullscreen();
                settings_.Save();
                break;
            }
            if (k == SDLK_F12) {
                screenshotRequested = true;
                break;
            }
            if (k == SDLK_ESCAPE) {
                Escape();
                break;
            }
            if (hud_.WantsKeyboard() || settingsOpen) break;
            if (k == SDLK_TAB) {
                SetMouseLook(!mouseLook_);
                break;
            }
            if (k == SDLK_SPACE) Input::SetButton("Jump", true);
            if (k == SDLK_e) Input::SetButton("Interact", true);
            // The card keypad's keys by their digits.
            if ((k >= SDLK_0 && k <= SDLK_9) || k == SDLK_PERIOD) {
                std::string name = std::string("Key ") + static_cast<char>(k);
                PressNamed(name.c_str());
                break;
            }
            for (const KeyBinding& b : KeyBindings())
                if (b.key == k) PressButtonsOf(b);
            break;
        }
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_SPACE) Input::SetButton("Jump", false);
            if (e.key.keysym.sym == SDLK_e) Input::SetButton("Interact", false);
            break;
        case SDL_MOUSEMOTION: {
            if (mouseLook_ || (looking_ && !leftDown_)) {
                float k = settings_.mouseSensitivity;
                lookDelta_ += Vector2{static_cast<float>(e.motion.xrel) * k,
                                      static_cast<float>(-e.motion.yrel) * k * (settings_.invertLook ? -1.0f : 1.0f)};
                break;
            }
            mouse_ = ToModel(e.motion.x, e.motion.y);
            Input::SetMousePosition(mouse_);
            if (leftDown_) {
                pressTravel_ = std::max(pressTravel_, (mouse_ - pressAt_).magnitude());
                moveToSend_ = true;
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            if (imguiMouse) break;
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            Input::SetMouseButton(button, true);
            Vector2 at =
                mouseLook_ ? Vector2{Screen::width * 0.5f, Screen::height * 0.5f} : ToModel(e.button.x, e.button.y);
            if (button == 0) LeftDown(at);
            if (button == 1 && !mouseLook_ && !leftDown_) BeginLook(at, 1);
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            Input::SetMouseButton(button, false);
            Vector2 at =
                mouseLook_ ? Vector2{Screen::width * 0.5f, Screen::height * 0.5f} : ToModel(e.button.x, e.button.y);
            if (button == 0 && leftDown_) LeftUp(at);
            if (button == 1 && looking_ && !mouseLook_) EndLook();
            break;
        }
        case SDL_MOUSEWHEEL:
            if (imguiMouse) break;
            // Over a scroll view the wheel scrolls it; elsewhere it is the game's scroll (the zoom).
            Input::QueueScreenScroll(mouseLook_ ? Vector2{Screen::width * 0.5f, Screen::height * 0.5f} : mouse_,
                                     {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && looking_ && !mouseLook_) EndLook();
            break;
        default:
            break;
    }
}

void Controls::UpdateAxes() {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    bool typing = hud_.WantsKeyboard() || settingsOpen;
    auto held = [&](SDL_Scancode a, SDL_Scancode b) { return !typing && (keys[a] || keys[b]); };
    float h = (held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) ? 1.0f : 0.0f) -
              (held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT) ? 1.0f : 0.0f);
    float v =
        (held(SDL_SCANCODE_W, SDL_SCANCODE_UP) ? 1.0f : 0.0f) - (held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN) ? 1.0f : 0.0f);
    // Only changes are sent, so a scenario's own axis steps are not overwritten every frame.
    if (!axesSet_ || h != axisH_ || v != axisV_) {
        Input::SetAxis("Horizontal", h);
        Input::SetAxis("Vertical", v);
        axisH_ = h;
        axisV_ = v;
        axesSet_ = true;
    }
}

void Controls::BeginFrame() {
    UpdateAxes();
    if (moveToSend_) {
        Input::QueueScreenPointerMove(mouse_);
        moveToSend_ = false;
    }
    if (mouseLook_ && !looking_ && lookDelta_ != Vector2::zero()) BeginLook(mouse_, 1);
    if (looking_) {
        GameObject* target = lookTarget_.get();
        if (lookDelta_ != Vector2::zero()) {
            idleLookFrames_ = 0;
            if (target) {
                PointerEventData d;
                d.position = mouse_;
                d.delta = lookDelta_;
                d.button = 1;
                Input::QueuePointer(PointerEventKind::Drag, *target, d);
            }
        } else if (mouseLook_ && ++idleLookFrames_ >= kLookIdleFrames) {
            EndLook();
        }
    }
    lookDelta_ = {};
}

HudInput Controls::hudInput() const {
    HudInput in;
    in.keyboardMove = {axisH_, axisV_};
    in.pressing = leftDown_;
    if (!mouseLook_ && !hud_.WantsMouse()) in.hovered = HudTargetAt(mouse_);
    for (const KeyBinding& b : KeyBindings()) {
        for (const char* name : b.buttons)
            if (Button* button = FindPressable(name)) {
                in.badges.push_back({&button->gameObject(), b.label});
                break;
            }
    }
    return in;
}

bool Controls::PressNamed(const char* name) {
    Button* b = FindPressable(name);
    if (!b) return false;
    RectTransform* rt = b->GetComponent<RectTransform>();
    Vector2 centre = rt ? rt->ScreenRect().center() : Vector2{};
    // A click where the button shows, as the mouse would give; a button under something else
    // is pressed directly, as a scenario's press step does.
    if (rt && HudTargetAt(centre) == &b->gameObject())
        Input::QueueScreenClick(centre);
    else
        Input::QueuePointer(PointerEventKind::Click, b->gameObject());
    return true;
}

void Controls::PressButtonsOf(const KeyBinding& binding) {
    for (const char* name : binding.buttons)
        if (PressNamed(name)) return;
}

void Controls::Escape() {
    if (settingsOpen) {
        settingsOpen = false;
        return;
    }
    if (mouseLook_) SetMouseLook(false);
    for (const KeyBinding& b : KeyBindings())
        if (b.key == SDLK_ESCAPE)
            for (const char* name : b.buttons)
                if (PressNamed(name)) return;
    settingsOpen = true;
}

void Controls::LeftDown(Vector2 at) {
    leftDown_ = true;
    pressAt_ = at;
    pressTravel_ = 0;
    mouse_ = at;
    pressOverHud_ = HudTargetAt(at) != nullptr;
    Input::SetMousePosition(at);
    Input::QueueScreenPointerDown(at, 0);
}

void Controls::LeftUp(Vector2 at) {
    leftDown_ = false;
    if (moveToSend_) {
        Input::QueueScreenPointerMove(mouse_);
        moveToSend_ = false;
    }
    Input::QueueScreenPointerUp(at, 0);
    if (!pressOverHud_ && pressTravel_ < kClickTravel) TapWorld(at);
}

void Controls::TapWorld(Vector2 at) {
    if (!screenRay) return;
    Ray ray = screenRay(at);
    const int mask = ~layers::Bit(layers::kIgnoreRaycast);
    for (const RaycastHit& hit : Physics::RaycastAll(ray, Physics::kInfinity, mask, QueryTriggerInteraction::Collide)) {
        if (!hit.collider || !TakesTaps(*hit.collider)) continue;
        GameObject& go = hit.collider->gameObject();
        if (IsPlayer(go)) continue;
        Input::QueueWorldTap(go);
        return;
    }
}

void Controls::BeginLook(Vector2 at, int button) {
    looking_ = true;
    idleLookFrames_ = 0;
    lookTarget_ = Ref<GameObject>(FindByName(kLookSurface));
    if (!mouseLook_) SDL_SetRelativeMouseMode(SDL_TRUE);
    if (GameObject* target = lookTarget_.get()) {
        PointerEventData d;
        d.position = at;
        d.button = button;
        Input::QueuePointer(PointerEventKind::Down, *target, d);
    }
}

void Controls::EndLook() {
    looking_ = false;
    if (!mouseLook_) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (GameObject* target = lookTarget_.get()) {
        PointerEventData d;
        d.position = mouse_;
        d.button = 1;
        Input::QueuePointer(PointerEventKind::Up, *target, d);
        Input::QueuePointer(PointerEventKind::EndDrag, *target, d);
    }
    lookTarget_.reset();
}

void Controls::SetMouseLook(bool on) {
    if (looking_) EndLook();
    mouseLook_ = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

}  // namespace desktop
