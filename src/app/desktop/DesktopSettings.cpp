#include "app/desktop/DesktopSettings.h"

#include <imgui.h>

#include "app/desktop/Window.h"
#include "platform/math.h"
#include "platform/settings.h"

namespace desktop {

namespace {
constexpr const char* kSensitivity = "desktop.mouseSensitivity";
constexpr const char* kInvertLook = "desktop.invertLook";
constexpr const char* kFieldOfView = "desktop.fieldOfView";
constexpr const char* kMasterVolume = "desktop.masterVolume";
constexpr const char* kFullscreen = "desktop.fullscreen";

constexpr float kMinSensitivity = 0.05f, kMaxSensitivity = 2.0f;
constexpr float kMinFieldOfView = 40.0f, kMaxFieldOfView = 100.0f;
}  // namespace

void DesktopSettings::Load() {
    using engine::Mathf::Clamp;
    namespace S = engine::Settings;
    mouseSensitivity = Clamp(S::GetFloat(kSensitivity, mouseSensitivity), kMinSensitivity, kMaxSensitivity);
    invertLook = S::GetInt(kInvertLook, invertLook ? 1 : 0) != 0;
    fieldOfView = Clamp(S::GetFloat(kFieldOfView, fieldOfView), kMinFieldOfView, kMaxFieldOfView);
    masterVolume = engine::Mathf::Clamp01(S::GetFloat(kMasterVolume, masterVolume));
    fullscreen = S::GetInt(kFullscreen, fullscreen ? 1 : 0) != 0;
}

void DesktopSettings::Save() const {
    namespace S = engine::Settings;
    S::SetFloat(kSensitivity, mouseSensitivity);
    S::SetInt(kInvertLook, invertLook ? 1 : 0);
    S::SetFloat(kFieldOfView, fieldOfView);
    S::SetFloat(kMasterVolume, masterVolume);
    S::SetInt(kFullscreen, fullscreen ? 1 : 0);
}

void DrawSettingsWindow(DesktopSettings& s, Window& window, bool& open, bool& quitRequested) {
    if (!open) return;
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos({io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
    ImGui::SetNextWindowSize({420, 0}, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.92f);
    if (!ImGui::Begin("Settings", &open,
                      ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove)) {
        ImGui::End();
        return;
    }
    bool changed = false;
    ImGui::PushItemWidth(220);
    changed |= ImGui::SliderFloat("Mouse sensitivity", &s.mouseSensitivity, kMinSensitivity, kMaxSensitivity, "%.2f");
    changed |= ImGui::Checkbox("Invert look", &s.invertLook);
    changed |= ImGui::SliderFloat("Field of view", &s.fieldOfView, kMinFieldOfView, kMaxFieldOfView, "%.0f deg");
    float volume = s.masterVolume * 100.0f;
    if (ImGui::SliderFloat("Master volume", &volume, 0.0f, 100.0f, "%.0f %%")) {
        s.masterVolume = volume / 100.0f;
        changed = true;
    }
    if (ImGui::Checkbox("Fullscreen (F11)", &s.fullscreen)) {
        window.SetFullscreen(s.fullscreen);
        s.fullscreen = window.fullscreen();
        changed = true;
    }
    ImGui::PopItemWidth();
    ImGui::Separator();
    ImGui::TextDisabled("W A S D walk, right mouse drag (or Tab) looks,");
    ImGui::TextDisabled("wheel zooms, E use, Q throw, F move furniture,");
    ImGui::TextDisabled("O / C open and close a box, Esc back.");
    ImGui::Separator();
    if (ImGui::Button("Resume", {120, 0})) open = false;
    ImGui::SameLine();
    if (ImGui::Button("Quit the game", {140, 0})) quitRequested = true;
    if (changed) s.Save();
    ImGui::End();
}

}  // namespace desktop
