#pragma once
// The 3D view's render scale: the view is drawn into a framebuffer of this fraction of the
// window's width and height and stretched over it, while the HUD stays at full resolution. The
// player picks the largest scale in the settings (or --render-scale); with the automatic rule on,
// the game lowers it by itself while frames stay over their budget and raises it again, up to
// the player's, once there is room.

namespace desktop {

inline constexpr float kMinRenderScale = 0.5f, kMaxRenderScale = 1.0f;

// Within kMinRenderScale ... kMaxRenderScale; what is not a number is the full scale.
float ClampRenderScale(float scale);

class RenderScaleRule {
public:
    // Frames are looked at in windows of about kWindowSeconds; a change waits for kOverWindows
    // windows in a row whose mean frame is over the budget (down one step), or kRoomWindows in a
    // row whose mean would still be under kRoomShare of the budget at the next step up (the
    // pixels grow with the square of the scale).
    static constexpr float kBudgetSeconds = 1.0f / 60.0f;
    static constexpr float kWindowSeconds = 1.0f;
    static constexpr int kOverWindows = 2;
    static constexpr int kRoomWindows = 3;
    static constexpr float kRoomShare = 0.8f;
    static constexpr float kStep = 0.1f;
    // A frame this long is a hitch (a load, a dragged window), not the drawing's cost: left out.
    static constexpr float kHitchSeconds = 0.25f;

    // The player's scale, the most the rule goes up to; the scale in use drops to it at once.
    void SetCeiling(float scale);
    // Off, the scale in use is the player's.
    void SetAutomatic(bool on);
    bool automatic() const { return automatic_; }

    // Counts one frame's busy time (seconds); returns the scale for the next frame.
    float Add(float frameSeconds);
    float scale() const { return automatic_ ? scale_ : ceiling_; }
    float ceiling() const { return ceiling_; }

private:
    void StartWindow();
    float ceiling_ = kMaxRenderScale;
    float scale_ = kMaxRenderScale;
    bool automatic_ = true;
    float windowSeconds_ = 0;
    int windowFrames_ = 0;
    int overWindows_ = 0, roomWindows_ = 0;
};

}  // namespace desktop
