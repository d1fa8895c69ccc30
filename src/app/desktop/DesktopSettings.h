#pragma once
// The desktop's own preferences (mouse, view, volume, fullscreen, the keys), kept in the stored
// settings under "desktop." keys, and the settings window the pause menu opens.

#include "app/desktop/KeyMap.h"

namespace desktop {

class Window;

struct DesktopSettings {
    float mouseSensitivity = 0.3f;  // look degrees per pixel of mouse travel (with the default divider)
    bool invertLook = false;
    // The vertical view at no zoom, in degrees; the game's zoom narrows it from there.
    float fieldOfView = kDesktopFieldOfView;
    float masterVolume = 0.8f;
    bool fullscreen = false;
    // The largest share of the window's size the 3D view is drawn at, and whether the game lowers
    // it by itself while frames are slow (RenderScale.h).
    float renderScale = 1.0f;
    bool autoRenderScale = true;
    float renderScaleInUse = 1.0f;  // what the view is drawn at now, shown beside the setting; not stored
    KeyMap keys;  // stored by itself, one key as it changes

    // The store camera's own view, the phone's (a touch screen's view is that one); a desktop
    // screen seen from further away shows more around the aim.
    static constexpr float kCameraFieldOfView = 60.0f;
    static constexpr float kDesktopFieldOfView = 70.0f;

    // Reads the stored values (defaults for missing ones, clamped to their ranges).
    void Load();
    void Save() const;
    // How much wider or narrower the drawn view is than the camera's own field of view.
    float fieldOfViewScale() const { return fieldOfView / kCameraFieldOfView; }
};

// Draws the settings window while `open`; changes are applied and stored at once. A key button
// waits for the next key (KeyMap::capturing), which the controls hand to the map.
void DrawSettingsWindow(DesktopSettings& settings, Window& window, bool& open, bool& quitRequested);

}  // namespace desktop
