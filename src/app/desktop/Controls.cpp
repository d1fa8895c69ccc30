#include "app/desktop/Controls.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/desktop/AdScreenKeys.h"
#include "app/desktop/DesktopSettings.h"
#include "app/desktop/HudPress.h"
#include "app/desktop/KeyMap.h"
#include "app/desktop/Window.h"
#include "app/desktop/WorldTap.h"
#include "content/HudActions.h"
#include "game/Tags.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "player/UI_Drag_New.h"

namespace desktop {

using namespace engine;

namespace {

// The full-screen HUD object the game's look component listens on.
constexpr const char* kLookSurface = UI_Drag_New::kObjectName;
// Pixels a left press may travel and still count as a click on the world.
constexpr float kClickTravel = 10.0f;
// Frames without mouse movement that end a captured mouse-look drag.
constexpr int kLookIdleFrames = 3;
// How fast the right stick, fully over, turns the view (the look drag's units, degrees with the
// default divider).
constexpr float kPadLookPerSecond = 180.0f;

}  // namespace

Controls::Controls(Window& window, Hud& hud, DesktopSettings& settings)
    : window_(window), hud_(hud), settings_(settings) {
    fingers_.tapWorld = [this](Vector2 at) { TapWorld(at); };
}

Vector2 Controls::FingerToModel(float x, float y) const {
    return {x * static_cast<float>(Screen::width), (1.0f - y) * static_cast<float>(Screen::height)};
}

// Scales window units to model pixels and flips y, as SDL counts down from the top. With a scale
// of 2 and a height of 1440, the point (50, 100) becomes (100, 1240).
Vector2 Controls::ToModel(int x, int y) const {
    float s = window_.pixelScale();
    return {static_cast<float>(x) * s, static_cast<float>(Screen::height) - static_cast<float>(y) * s};
}

void Controls::Handle(const SDL_Event& e) {
    const bool imguiMouse = hud_.WantsMouse() && !mouseLook_;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            pad_.Handle(e);
            break;
        case SDL_KEYDOWN: {
            if (e.key.repeat) break;
            SDL_Keycode k = e.key.keysym.sym;
            padLastUsed_ = false;
            Input::SetLastDevice(InputDevice::KeysAndMouse);
            // The settings window waits for a key to give an action: Esc gives up, a key that
            // keeps its own meaning is not taken.
            if (KeyMap& map = settings_.keys; map.capturing >= 0) {
                if (k == SDLK_ESCAPE) {
                    map.capturing = -1;
                } else if (map.Rebind(content::HudActions()[static_cast<size_t>(map.capturing)].id, k)) {
                    map.capturing = -1;
                }
                break;
            }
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
            if (GiveKeyToAd(k)) break;  // nothing reaches the game hidden under a full-screen ad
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
            if (k == settings_.keys.KeyOf("interact")) Input::SetButton("Interact", true);
            PressKey(k);
            break;
        }
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_SPACE) Input::SetButton("Jump", false);
            if (e.key.keysym.sym == settings_.keys.KeyOf("interact")) Input::SetButton("Interact", false);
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
            padLastUsed_ = false;
            // A finger on a touch screen comes as the mouse too: the hints then speak of touches.
            Input::SetLastDevice(e.button.which == SDL_TOUCH_MOUSEID ? InputDevice::Touch : InputDevice::KeysAndMouse);
            if (imguiMouse) {
                // The right button pressed on a full-screen ad looks around once the ad is gone.
                if (e.button.button == SDL_BUTTON_RIGHT && FullScreenAdShowing()) lookAfterAd_ = true;
                break;
            }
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
        // SDL turns the first finger down into the mouse until it lifts; every other finger
        // presses and drags on its own, so one thumb walks while the other looks.
        case SDL_FINGERDOWN:
            padLastUsed_ = false;
            Input::SetLastDevice(InputDevice::Touch);
            if (!mouseFingerDown_) {
                mouseFingerDown_ = true;
                mouseFinger_ = e.tfinger.fingerId;
            } else {
                fingers_.Down(e.tfinger.fingerId, FingerToModel(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_FINGERMOTION:
            if (!mouseFingerDown_ || e.tfinger.fingerId != mouseFinger_)
                fingers_.Move(e.tfinger.fingerId, FingerToModel(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (mouseFingerDown_ && e.tfinger.fingerId == mouseFinger_)
                mouseFingerDown_ = false;
            else
                fingers_.Up(e.tfinger.fingerId, FingerToModel(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && looking_ && !mouseLook_) EndLook();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) fingers_.Cancel();
            break;
        default:
            break;
    }
}

void Controls::UpdateAxes() {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    bool typing = hud_.WantsKeyboard() || settingsOpen;
    const KeyMap& map = settings_.keys;
    auto held = [&](const char* action, SDL_Scancode arrow) {
        return !typing && (keys[SDL_GetScancodeFromKey(map.KeyOf(action))] || keys[arrow]);
    };
    float h = (held("right", SDL_SCANCODE_RIGHT) ? 1.0f : 0.0f) - (held("left", SDL_SCANCODE_LEFT) ? 1.0f : 0.0f);
    float v = (held("forward", SDL_SCANCODE_UP) ? 1.0f : 0.0f) - (held("backward", SDL_SCANCODE_DOWN) ? 1.0f : 0.0f);
    // The left stick walks when it is out of its dead zone (the keys otherwise).
    if (padMove_ != Vector2::zero() && !typing) {
        h = padMove_.x;
        v = padMove_.y;
    }
    // Only changes are sent, so a scenario's own axis steps are not overwritten every frame.
    if (!axesSet_ || h != axisH_ || v != axisV_) {
        Input::SetAxis("Horizontal", h);
        Input::SetAxis("Vertical", v);
        axisH_ = h;
        axisV_ = v;
        axesSet_ = true;
    }
}

void Controls::BeginFrame(float dt) {
    if (lookAfterAd_ && !FullScreenAdShowing()) {
        lookAfterAd_ = false;
        if ((SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK) && !looking_ && !mouseLook_ && !leftDown_)
            BeginLook(mouse_, 1);
    }
    PadFrameStep(pad_.Poll(), dt);
    UpdateAxes();
    if (moveToSend_) {
        Input::QueueScreenPointerMove(mouse_);
        moveToSend_ = false;
    }
    if (mouseLook_ && !looking_ && lookDelta_ != Vector2::zero()) BeginLook(mouse_, 1);
    if (padLook_ && !looking_ && lookDelta_ != Vector2::zero()) BeginLook(mouse_, 1);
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
        } else if ((mouseLook_ || padLook_) && ++idleLookFrames_ >= kLookIdleFrames) {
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
    const auto order = Ui::ReachableOrder();  // once for all the badges; none under an open panel
    // A key or pad button's hint goes on the element it would press: the first of its actions
    // that an element answers.
    auto badge = [&](const std::vector<const char*>& actions, const std::string& label) {
        for (const char* action : actions)
            if (Button* button = FindAnswering(order, action)) {
                in.badges.push_back({&button->gameObject(), label});
                return;
            }
    };
    if (padLastUsed_) {
        // The pad's hints, and the highlighted button as if under the mouse.
        for (int i = 0; i < static_cast<int>(PadButton::Count); ++i) {
            auto b = static_cast<PadButton>(i);
            badge(PadButtonActions(b), PadButtonLabel(b));
        }
        if (GameObject* h = padControls_.highlight()) {
            in.hovered = h;
            in.badges.push_back({h, "A"});
        }
        return in;
    }
    // Played with fingers: the buttons carry no key names until a key is pressed.
    if (Input::lastDevice() == InputDevice::Touch) return in;
    const auto& actions = content::HudActions();
    std::vector<int> shown;
    for (size_t i = 0; i < actions.size(); ++i) {
        const int key = settings_.keys.keys()[i];
        if (actions[i].kind == content::ActionKind::Walk || std::find(shown.begin(), shown.end(), key) != shown.end())
            continue;
        shown.push_back(key);
        badge(ActionsOf(key), KeyLabel(key));
    }
    return in;
}

std::vector<const char*> Controls::ActionsOf(int key) const {
    std::vector<const char*> out;
    for (size_t i : settings_.keys.ActionsOfKey(key)) out.push_back(content::HudActions()[i].id);
    return out;
}

bool Controls::PressKey(int key) {
    return PressFirstAction(ActionsOf(key));
}

void Controls::Escape() {
    if (settingsOpen) {
        settingsOpen = false;
        return;
    }
    // Does not return: the same Esc that frees the mouse also goes on to close something or open
    // the pause menu.
    if (mouseLook_) SetMouseLook(false);
    PauseOrBack();
}

// Esc: out of what is open (a page of the pause menu, the menu, the counter, a panel), else into
// the pause menu; a scene without one has the settings window.
void Controls::PauseOrBack() {
    if (PressKey(SDLK_ESCAPE)) return;
    // A pause button shown under an open dialog (the rating) waits for the dialog's answer.
    if (AnyAnswers("pause")) return;
    settingsOpen = true;
}

void Controls::PadFrameStep(const PadFrame& f, float dt) {
    if (f.used) {
        padLastUsed_ = true;
        Input::SetLastDevice(InputDevice::Pad);
    }
    padMove_ = f.move;
    if (f.look != Vector2::zero() && !settingsOpen) {
        if (!looking_) padLook_ = true;
        const float step = kPadLookPerSecond * dt;
        lookDelta_ += Vector2{f.look.x * step, f.look.y * step * (settings_.invertLook ? -1.0f : 1.0f)};
    }
    if (pad_.connected() > 0) {
        const bool key = SDL_GetKeyboardState(nullptr)[SDL_GetScancodeFromKey(settings_.keys.KeyOf("interact"))] != 0;
        Input::SetButton("Interact", f.held[static_cast<size_t>(PadButton::A)] || key);
    }
    // The pad's buttons press nothing hidden under a full-screen ad; its sticks go on counting.
    if (!FullScreenAdShowing()) padControls_.Apply(f, settingsOpen);
}

void Controls::LeftDown(Vector2 at) {
    leftDown_ = true;
    pressAt_ = at;
    pressTravel_ = 0;
    mouse_ = at;
    // Remembered from the press, so that a press begun on the HUD and released beside it does not
    // tap the world.
    pressOverHud_ = HudTargetAt(at) != nullptr;
    Input::SetMousePosition(at);
    Input::QueueScreenPointerDown(at, 0);
}

void Controls::LeftUp(Vector2 at) {
    leftDown_ = false;
    // The waiting move has to go out before the release, or the release would arrive ahead of the
    // movement that led to it.
    if (moveToSend_) {
        Input::QueueScreenPointerMove(mouse_);
        moveToSend_ = false;
    }
    Input::QueueScreenPointerUp(at, 0);
    if (!pressOverHud_ && pressTravel_ < kClickTravel) TapWorld(at);
}

void Controls::TapWorld(Vector2 at) {
    if (!screenRay) return;
    if (GameObject* target = WorldTapTarget(screenRay(at))) Input::QueueWorldTap(*target);
}

void Controls::BeginLook(Vector2 at, int button) {
    looking_ = true;
    idleLookFrames_ = 0;
    // Looked up once per drag, so that the moves and the release go to the object that got the
    // press. Without one, looking_ is still set and the later sends are skipped.
    lookTarget_ = Ref<GameObject>(FindByName(kLookSurface));
    // The right stick's drag leaves the mouse as it is.
    if (!mouseLook_ && !padLook_) SDL_SetRelativeMouseMode(SDL_TRUE);
    if (GameObject* target = lookTarget_.get()) {
        PointerEventData d;
        d.position = at;
        d.button = button;
        Input::QueuePointer(PointerEventKind::Down, *target, d);
    }
}

void Controls::EndLook() {
    looking_ = false;
    // Has to be tested before padLook_ is cleared, otherwise the end of a stick drag would change
    // the mouse mode. Captured mouse look stays captured between its drags.
    if (!mouseLook_ && !padLook_) SDL_SetRelativeMouseMode(SDL_FALSE);
    padLook_ = false;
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
    // The open drag ends while mouseLook_ still has its old value, which EndLook needs to decide
    // about the mouse mode; the new mode is set last and so wins.
    if (looking_) EndLook();
    mouseLook_ = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

}  // namespace desktop
