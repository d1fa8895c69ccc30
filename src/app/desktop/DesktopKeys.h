#pragma once
// The desktop front end's own settings in the stored settings, in the one table of stored keys
// beside the game's.

#include "platform/storedkeys.h"

namespace keys {

inline constexpr Key<float> desktopMouseSensitivity{"desktop.mouseSensitivity", 0.0f};
inline constexpr Key<int> desktopInvertLook{"desktop.invertLook", 0};
inline constexpr Key<float> desktopFieldOfView{"desktop.fieldOfView", 0.0f};
inline constexpr Key<float> desktopMasterVolume{"desktop.masterVolume", 0.0f};
inline constexpr Key<int> desktopFullscreen{"desktop.fullscreen", 0};
inline constexpr Key<float> desktopRenderScale{"desktop.renderScale", 0.0f};
inline constexpr Key<int> desktopAutoRenderScale{"desktop.autoRenderScale", 1};
// A rebound key of the desktop: the action's name after the stem, the key's name as the value.
inline constexpr Form<std::string> desktopKey{"desktop.key.", "", "", false, "action"};

inline const Declaration kDesktopKeys{"the desktop",
                                      {desktopMouseSensitivity, desktopInvertLook, desktopFieldOfView,
                                       desktopMasterVolume, desktopFullscreen, desktopRenderScale,
                                       desktopAutoRenderScale, desktopKey}};

}  // namespace keys
