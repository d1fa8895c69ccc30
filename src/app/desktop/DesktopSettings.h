#pragma once
// The desktop's own preferences (mouse, view, volume, fullscreen, the keys), kept in the stored
// settings under "desktop." keys, and the settings window the pause menu opens.

#include "app/desktop/KeyMap.h"

namespace desktop {

class Window;

struct DesktopSettings {
    float mouseSensitivity = 0.3f;  // look degrees per pixel of mouse travel (with the default divider)
    bool invertLook = false;
    float fieldOfView = 60.0f;  // the view at no zoom; the game's zoom narrows it from there
    float masterVolume = 0.8f;
    bool fullscreen = false;
    KeyMap keys;  // stored by itself, one key as it changes

    static constexpr float kDefaultFieldOfView = 60.0f;

    // Reads the stored values (defaults for missing ones, clamped to their ranges).
    void Load();
    void Save() const;
    // How much wider or narrower the drawn view is than the camera's own field of view.
    float fieldOfViewScale() const { return fieldOfView / kDefaultFieldOfView; }
};

// Draws the settings window while `open`; changes are applied and stored at once. A key button
// waits for the next key (KeyMap::capturing), which the controls hand to the map.
void DrawSettingsWindow(DesktopSettings& settings, Window& window, bool& open, bool& quitRequested);

}  // namespace desktop
