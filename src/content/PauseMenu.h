#pragma once
// The store's pause menu as a canvas of its own above the HUD: the pause button, and the menu's
// pages, whose buttons are named for scenarios ("PauseButton", "ResumeButton", "SettingsButton",
// "SavesButton", "QuitButton", "MusicToggleButton", "SoundToggleButton", "VibrationToggleButton",
// "MusicVolumeSlider", "SoundVolumeSlider", "MoreSettingsButton", "SaveNowButton", "BackButton").

#include "platform/object.h"

class PauseMenu;

namespace content {

// Builds the menu under `root` and gives its controller (the PauseMenu on `root`).
PauseMenu& BuildPauseMenu(engine::GameObject& root);

}  // namespace content
