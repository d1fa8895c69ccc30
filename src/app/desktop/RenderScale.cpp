#include "app/desktop/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {
// Steps of a tenth stay on round figures (0.7, not 0.70000005).
float Hundredths(float x) {
    return std::round(x * 100.0f) / 100.0f;
}
}  // namespace

float ClampRenderScale(float scale) {
    if (!std::isfinite(scale)) return std::isinf(scale) && scale < 0 ? kMinRenderScale : kMaxRenderScale;
    return std::clamp(scale, kMinRenderScale, kMaxRenderScale);
}

void RenderScaleRule::SetCeiling(float scale) {
    ceiling_ = ClampRenderScale(scale);
    scale_ = std::min(scale_, ceiling_);
    StartWindow();
    overWindows_ = roomWindows_ = 0;
}

void RenderScaleRule::SetAutomatic(bool on) {
    if (on == automatic_) return;
    automatic_ = on;
    // Turned on, the rule starts from the player's scale.
    scale_ = ceiling_;
    StartWindow();
    overWindows_ = roomWindows_ = 0;
}

void RenderScaleRule::StartWindow() {
    windowSeconds_ = 0;
    windowFrames_ = 0;
}

float RenderScaleRule::Add(float frameSeconds) {
    if (!automatic_) return ceiling_;
    if (!(frameSeconds >= 0.0f) || frameSeconds >= kHitchSeconds) return scale_;
    windowSeconds_ += frameSeconds;
    ++windowFrames_;
    if (windowSeconds_ < kWindowSeconds) return scale_;

    const float mean = windowSeconds_ / static_cast<float>(windowFrames_);
    StartWindow();
    const float up = std::min(Hundredths(scale_ + kStep), ceiling_);
    const bool over = mean > kBudgetSeconds;
    const bool room = up > scale_ && mean * (up * up) / (scale_ * scale_) < kBudgetSeconds * kRoomShare;
    overWindows_ = over ? overWindows_ + 1 : 0;
    roomWindows_ = room ? roomWindows_ + 1 : 0;
    if (overWindows_ >= kOverWindows && scale_ > kMinRenderScale) {
        scale_ = std::max(Hundredths(scale_ - kStep), kMinRenderScale);
        overWindows_ = roomWindows_ = 0;
    } else if (roomWindows_ >= kRoomWindows) {
        scale_ = up;
        overWindows_ = roomWindows_ = 0;
    }
    return scale_;
}

}  // namespace desktop
