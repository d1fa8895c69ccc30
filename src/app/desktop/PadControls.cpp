#include "app/desktop/PadControls.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "app/desktop/HudPress.h"
#include "content/HudActions.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace desktop {

using namespace engine;

namespace {

// The part of a stick's travel that reads as rest (worn sticks do not centre exactly).
constexpr float kDeadZone = 0.2f;
// A d-pad press on a slider moves it by this part of its range.
constexpr float kSliderStep = 0.1f;

// A button (or slider) a press can reach now, where it shows on screen.
struct OnScreen {
    // Borrowed: the list is built afresh for each move and dropped at its end.
    GameObject* go;
    Vector2 centre;
};

// Collects interactable buttons and sliders that are the topmost HUD target at their own centre.
// The component has to sit on the same object as the drawn graphic; a button with its graphic only
// on a child is not found.
std::vector<OnScreen> ReachableControls() {
    std::vector<OnScreen> out;
    for (Graphic* g : Ui::DrawOrder()) {
        GameObject& go = g->gameObject();
        Selectable* b = go.GetComponent<Button>();
        if (!b) b = go.GetComponent<Slider>();
        auto* rt = go.GetComponent<RectTransform>();
        if (!b || !rt || !b->IsInteractable()) continue;
        Vector2 c = rt->ScreenRect().center();
        if (HudTargetAt(c) != &go) continue;  // under something else (a panel over the HUD)
        out.push_back({&go, c});
    }
    return out;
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
        // Not a real button; it falls through to the empty label, so callers get a valid string
        // for it too.
        case PadButton::Count:
            break;
    }
    return "";
}

const std::vector<const char*>& PadButtonActions(PadButton b) {
    // Read once from the actions' table, which names the pad buttons by their hints.
    static const std::vector<std::vector<const char*>> kActions = [] {
        std::vector<std::vector<const char*>> out(static_cast<size_t>(PadButton::Count));
        for (const content::HudAction& a : content::HudActions())
            for (const char* pad : a.pad)
                for (size_t i = 0; i < out.size(); ++i)
                    if (std::string_view(pad) == PadButtonLabel(static_cast<PadButton>(i))) out[i].push_back(a.id);
        return out;
    }();
    static const std::vector<const char*> kNone;
    const auto i = static_cast<size_t>(b);
    return i < kActions.size() ? kActions[i] : kNone;
}

// The dead zone is a circle on the stick's length, not a band on each axis, so a slight sideways
// lean survives while the stick is pushed far forward.
Vector2 StickValue(int x, int y) {
    // -32768 / 32767 lies just beyond -1, hence the clamp.
    Vector2 v{std::clamp(static_cast<float>(x) / 32767.0f, -1.0f, 1.0f),
              std::clamp(static_cast<float>(y) / 32767.0f, -1.0f, 1.0f)};
    float m = v.magnitude();
    // Also keeps m away from zero for the division below.
    if (m <= kDeadZone) return {};
    // Starts from 0 at the edge of the dead zone, so there is no jump: a length of 0.6 gives (0.6
    // - 0.2) / 0.8 = 0.5. A diagonal can be longer than 1 and is capped.
    float scaled = std::min((m - kDeadZone) / (1.0f - kDeadZone), 1.0f);
    return v * (scaled / m);
}

int NextInDirection(const std::vector<Vector2>& centres, int current, Vector2 direction, Vector2 middle) {
    if (centres.empty()) return -1;
    const int n = static_cast<int>(centres.size());
    // An index past the end is treated like no current button. On equal distances the earlier
    // button wins.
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
        // With a direction of length 1, `along` and `across` are both distances on screen: how far
        // that way, and how far off the line.
        float along = d.x * direction.x + d.y * direction.y;
        if (along <= 1.0f) continue;  // not that way (or beside it on the same line)
        float across = std::fabs(d.x * direction.y - d.y * direction.x);
        // Pressing right, a button 100 straight to the right scores 100, while one 40 right and 50
        // up scores 40 + 2 × 50 = 140, so the straight one wins although it is farther.
        float score = along + 2.0f * across;
        // `best == current` means no candidate yet, so the starting score of 0 is not compared
        // against.
        if (best == current || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

void PadControls::Apply(const PadFrame& f, bool& settingsOpen) {
    for (PadButton b : f.pressed) {
        // The desktop's settings window is the mouse's and the keyboard's; B or Start closes it.
        if (settingsOpen) {
            if (b == PadButton::B || b == PadButton::Start) settingsOpen = false;
            continue;
        }
        switch (b) {
            case PadButton::Start:
                // A scene without a pause menu (the main menu) has the desktop's settings. A pause
                // button under an open dialog (the rating) is not reached: Start waits.
                if (!PressFirstAction(PadButtonActions(b)) && !AnyAnswers("pause")) settingsOpen = true;
                break;
            case PadButton::DpadUp:
                MoveHighlight({0, 1});
                break;
            case PadButton::DpadDown:
                MoveHighlight({0, -1});
                break;
            case PadButton::DpadLeft:
                MoveHighlight({-1, 0});
                break;
            case PadButton::DpadRight:
                MoveHighlight({1, 0});
                break;
            case PadButton::A:
                if (!PressHighlighted()) PressFirstAction(PadButtonActions(b));
                break;
            case PadButton::B:
                highlight_.reset();
                PressFirstAction(PadButtonActions(b));
                break;
            default:
                PressFirstAction(PadButtonActions(b));
                break;
        }
    }
}

// An inactive object reads as no highlight, but highlight_ keeps it, so it shows again if the
// object is reactivated.
GameObject* PadControls::highlight() const {
    GameObject* h = highlight_.get();
    return h && h->activeInHierarchy() ? h : nullptr;
}

void PadControls::MoveHighlight(Vector2 direction) {
    // Left and right on a slider move its value.
    if (GameObject* h = highlight(); h && direction.y == 0.0f)
        if (auto* slider = h->GetComponent<Slider>(); slider && slider->IsInteractable()) {
            // On a slider from 0 to 20 one press moves the value by 2. Up and down skip this
            // branch and leave the slider.
            slider->SetValue(slider->value() + direction.x * kSliderStep * (slider->maxValue - slider->minValue));
            return;
        }
    const std::vector<OnScreen> controls = ReachableControls();
    // Runs parallel to `controls`, so the index NextInDirection returns is valid for both.
    std::vector<Vector2> centres;
    // Stays -1 when the highlighted control can no longer be reached; the search then starts from
    // the middle of the screen.
    int current = -1;
    for (const OnScreen& c : controls) {
        if (c.go == highlight_.get()) current = static_cast<int>(centres.size());
        centres.push_back(c.centre);
    }
    const int next = NextInDirection(centres, current, direction, {Screen::width * 0.5f, Screen::height * 0.5f});
    if (next < 0)
        highlight_.reset();
    else
        highlight_ = Ref<GameObject>(controls[static_cast<size_t>(next)].go);
}

// True means the highlight took the press; false lets the caller fall back to A's target list.
bool PadControls::PressHighlighted() {
    GameObject* h = highlight();
    if (!h) return false;
    Selectable* b = h->GetComponent<Button>();
    // Also points b at the slider when there is no button, so the checks below serve both kinds.
    const bool slider = !b && (b = h->GetComponent<Slider>()) != nullptr;
    auto* rt = h->GetComponent<RectTransform>();
    if (!b || !rt || !b->IsInteractable() || HudTargetAt(rt->ScreenRect().center()) != h) {
        highlight_.reset();  // gone, or under a panel that opened since
        return false;
    }
    if (!slider) Input::QueueScreenClick(rt->ScreenRect().center());  // a slider moves by the d-pad
    return true;
}

}  // namespace desktop
