/*
 * Keeps a list of opened SDL controllers in step with what is plugged in and merges their state
 * into one PadFrame per poll. Init has to succeed before Handle or Poll do anything. Handle feeds
 * plug and unplug events into the list; Poll reads the listed pads and compares the merged buttons
 * with those of the poll before to find new presses.
 */
#include "app/desktop/Pad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace desktop {

using engine::Vector2;

namespace {

// How far a trigger goes down before it counts as pressed.
constexpr int kTriggerPress = 16000;

constexpr size_t Index(PadButton b) {
    return static_cast<size_t>(b);
}

}  // namespace

bool Pad::Init() {
    // A second call must not start the subsystem again: SDL counts the starts, and Shutdown quits
    // once.
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "cornershop: game pads are not available (%s)\n", SDL_GetError());
        return false;
    }
    started_ = true;
    // The pads plugged in at the start also arrive as "added" events; opening them here too
    // lets a frame read them before the events are pumped (OpenDevice skips a second open).
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) OpenDevice(i);
    return true;
}

// Runs again from the destructor after an explicit call; by then the list is empty and started_ is
// false, so nothing is closed or quit twice. The pads are closed while the subsystem is still up.
void Pad::Shutdown() {
    for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
    pads_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

void Pad::OpenDevice(int deviceIndex) {
    // A device index shifts as pads come and go, while the instance id stays with a pad until it
    // is unplugged, so duplicates are found by id.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* p : pads_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) return;
    if (SDL_GameController* p = SDL_GameControllerOpen(deviceIndex)) {
        pads_.push_back(p);
        std::printf("game pad: %s plugged in\n", SDL_GameControllerName(p) ? SDL_GameControllerName(p) : "a pad");
    }
}

void Pad::Handle(const SDL_Event& e) {
    if (!started_) return;
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        // For an added pad `which` is a device index, not an instance id as on removal.
        OpenDevice(e.cdevice.which);
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        // `which` is the instance id of the pad that went.
        auto gone = std::find_if(pads_.begin(), pads_.end(), [&](SDL_GameController* p) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == e.cdevice.which;
        });
        if (gone != pads_.end()) {
            SDL_GameControllerClose(*gone);
            pads_.erase(gone);
            std::printf("game pad: pulled out\n");
        }
    }
}

PadFrame Pad::Poll() {
    PadFrame f;
    if (!started_) return f;
    // Refreshes the state here, so the readings do not depend on events having been pumped first.
    SDL_GameControllerUpdate();
    static constexpr std::pair<PadButton, SDL_GameControllerButton> kButtons[] = {
        {PadButton::A, SDL_CONTROLLER_BUTTON_A},
        {PadButton::B, SDL_CONTROLLER_BUTTON_B},
        {PadButton::X, SDL_CONTROLLER_BUTTON_X},
        {PadButton::Y, SDL_CONTROLLER_BUTTON_Y},
        {PadButton::LeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
        {PadButton::RightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
        {PadButton::Back, SDL_CONTROLLER_BUTTON_BACK},
        {PadButton::Start, SDL_CONTROLLER_BUTTON_START},
        {PadButton::DpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {PadButton::DpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {PadButton::DpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {PadButton::DpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    };
    // Buttons are combined over the pads: while one pad holds A, pressing A on another is no new
    // press.
    for (SDL_GameController* p : pads_) {
        for (auto [button, sdl] : kButtons)
            if (SDL_GameControllerGetButton(p, sdl)) f.held[Index(button)] = true;
        if (SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerPress)
            f.held[Index(PadButton::LeftTrigger)] = true;
        if (SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerPress)
            f.held[Index(PadButton::RightTrigger)] = true;
        // SDL's stick y grows downward; forward and up are positive here.
        Vector2 move = StickValue(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTX),
                                  -SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTY));
        // The axis value widens to int before the minus, so -32768 becomes 32768 without overflow
        // and StickValue clamps it.
        Vector2 look = StickValue(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_RIGHTX),
                                  -SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_RIGHTY));
        // StickValue gives an exact zero inside the dead zone, so this comparison is reliable.
        // Each stick is chosen separately: move may come from one pad and look from another.
        if (f.move == Vector2::zero()) f.move = move;
        if (f.look == Vector2::zero()) f.look = look;
    }
    for (size_t i = 0; i < f.held.size(); ++i) {
        // A button held over three polls is reported in the first only.
        if (f.held[i] && !wasHeld_[i]) f.pressed.push_back(static_cast<PadButton>(i));
        if (f.held[i]) f.used = true;
    }
    wasHeld_ = f.held;
    if (f.move != Vector2::zero() || f.look != Vector2::zero()) f.used = true;
    return f;
}

}  // namespace desktop
