#include "app/desktop/Pad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace desktop {

using engine::Vector2;

namespace {

// The part of a stick's travel that reads as rest (worn sticks do not centre exactly).
constexpr float kDeadZone = 0.2f;
// How far a trigger goes down before it counts as pressed.
constexpr int kTriggerPress = 16000;

constexpr size_t Index(PadButton b) {
    return static_cast<size_t>(b);
}

}  // namespace

const char* PadButtonLabel(PadButton b) {
    switch (b) {
        case PadButton::A:
            return "A";
        case PadButton::B:
            return "B";
        case PadButton::X:
            return "X";
        case PadButton::Y:
            return "Y";
        case PadButton::LeftShoulder:
            return "LB";
        case PadButton::RightShoulder:
            return "RB";
        case PadButton::LeftTrigger:
            return "LT";
        case PadButton::RightTrigger:
            return "RT";
        case PadButton::Back:
            return "Back";
        case PadButton::Start:
            return "Start";
        case PadButton::DpadUp:
            return "Up";
        case PadButton::DpadDown:
            return "Down";
        case PadButton::DpadLeft:
            return "Left";
        case PadButton::DpadRight:
            return "Right";
        case PadButton::Count:
            break;
    }
    return "";
}

const std::vector<const char*>& PadButtonTargets(PadButton b) {
    static const std::vector<const char*> kNone;
    static const std::vector<const char*> kA = {"InteractButton"};
    // Back out of what is open: the counter, a panel, the intro pictures.
    static const std::vector<const char*> kB = {"LeaveButton", "CloseButton", "SkipButton", "SecondSkipButton"};
    static const std::vector<const char*> kX = {"OpenBoxButton", "CloseBoxButton"};
    static const std::vector<const char*> kY = {"FurnitureButton", "Release"};
    static const std::vector<const char*> kLB = {"RotateLeft", "TakeBackButton"};
    static const std::vector<const char*> kRB = {"RotateRight", "PriceButton"};
    static const std::vector<const char*> kLT = {"TakeBackButton"};
    static const std::vector<const char*> kRT = {"ThrowButton"};
    static const std::vector<const char*> kBack = {"OKButton", "ConfirmButton", "ContinueButton", "StartButton"};
    switch (b) {
        case PadButton::A:
            return kA;
        case PadButton::B:
            return kB;
        case PadButton::X:
            return kX;
        case PadButton::Y:
            return kY;
        case PadButton::LeftShoulder:
            return kLB;
        case PadButton::RightShoulder:
            return kRB;
        case PadButton::LeftTrigger:
            return kLT;
        case PadButton::RightTrigger:
            return kRT;
        case PadButton::Back:
            return kBack;
        default:
            return kNone;
    }
}

Vector2 StickValue(int x, int y) {
    Vector2 v{std::clamp(static_cast<float>(x) / 32767.0f, -1.0f, 1.0f),
              std::clamp(static_cast<float>(y) / 32767.0f, -1.0f, 1.0f)};
    float m = v.magnitude();
    if (m <= kDeadZone) return {};
    float scaled = std::min((m - kDeadZone) / (1.0f - kDeadZone), 1.0f);
    return v * (scaled / m);
}

int NextInDirection(const std::vector<Vector2>& centres, int current, Vector2 direction, Vector2 middle) {
    if (centres.empty()) return -1;
    const int n = static_cast<int>(centres.size());
    if (current < 0 || current >= n) {
        int nearest = 0;
        for (int i = 1; i < n; ++i)
            if ((centres[i] - middle).magnitude() < (centres[nearest] - middle).magnitude()) nearest = i;
        return nearest;
    }
    int best = current;
    float bestScore = 0;
    for (int i = 0; i < n; ++i) {
        if (i == current) continue;
        Vector2 d = centres[i] - centres[current];
        float along = d.x * direction.x + d.y * direction.y;
        if (along <= 1.0f) continue;  // not that way (or beside it on the same line)
        float across = std::fabs(d.x * direction.y - d.y * direction.x);
        float score = along + 2.0f * across;
        if (best == current || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

bool Pad::Init() {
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

void Pad::Shutdown() {
    for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
    pads_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

void Pad::OpenDevice(int deviceIndex) {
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
        Vector2 look = StickValue(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_RIGHTX),
                                  -SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_RIGHTY));
        if (f.move == Vector2::zero()) f.move = move;
        if (f.look == Vector2::zero()) f.look = look;
    }
    for (size_t i = 0; i < f.held.size(); ++i) {
        if (f.held[i] && !wasHeld_[i]) f.pressed.push_back(static_cast<PadButton>(i));
        if (f.held[i]) f.used = true;
    }
    wasHeld_ = f.held;
    if (f.move != Vector2::zero() || f.look != Vector2::zero()) f.used = true;
    return f;
}

}  // namespace desktop
