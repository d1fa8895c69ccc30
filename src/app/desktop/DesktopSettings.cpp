#include "app/desktop/DesktopSettings.h"

#include <imgui.h>

#include <string>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/MyAdsFunctions.h"
#include "app/desktop/DesktopKeys.h"
#include "app/desktop/RenderScale.h"
#include "app/desktop/Window.h"
#include "platform/math.h"

namespace desktop {

namespace {
constexpr float kMinSensitivity = 0.05f, kMaxSensitivity = 2.0f;
constexpr float kMinFieldOfView = 40.0f, kMaxFieldOfView = 100.0f;
// The rebindable keys, two to a row: a press on a key's button waits for the next key.
void DrawKeyBindings(KeyMap& map) {
    ImGui::TextUnformatted("Keys (click one, then press the new key; Esc cancels)");
    const auto& actions = content::HudActions();
    if (ImGui::BeginTable("Keys", 4, ImGuiTableFlags_SizingStretchProp)) {
        for (size_t i = 0; i < actions.size(); ++i) {
            if (!IsRebindable(actions[i])) continue;
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(actions[i].title);
            ImGui::TableNextColumn();
            std::string label = map.capturing == static_cast<int>(i) ? std::string("...") : KeyLabel(map.keys()[i]);
            label += "##" + std::string(actions[i].id);
            if (ImGui::Button(label.c_str(), {70, 0})) map.capturing = static_cast<int>(i);
        }
        ImGui::EndTable();
    }
    if (ImGui::Button("Default keys")) {
        map.capturing = -1;
        map.Reset();
    }
}

}  // namespace

void DesktopSettings::Load() {
    using engine::Mathf::Clamp;
    mouseSensitivity =
        Clamp(keys::Get(keys::desktopMouseSensitivity, mouseSensitivity), kMinSensitivity, kMaxSensitivity);
    invertLook = keys::Get(keys::desktopInvertLook, invertLook ? 1 : 0) != 0;
    fieldOfView = Clamp(keys::Get(keys::desktopFieldOfView, fieldOfView), kMinFieldOfView, kMaxFieldOfView);
    masterVolume = engine::Mathf::Clamp01(keys::Get(keys::desktopMasterVolume, masterVolume));
    fullscreen = keys::Get(keys::desktopFullscreen, fullscreen ? 1 : 0) != 0;
    renderScale = ClampRenderScale(keys::Get(keys::desktopRenderScale, renderScale));
    autoRenderScale = keys::Get(keys::desktopAutoRenderScale, autoRenderScale ? 1 : 0) != 0;
    this->keys.Load();
}

void DesktopSettings::Save() const {
    keys::Set(keys::desktopMouseSensitivity, mouseSensitivity);
    keys::Set(keys::desktopInvertLook, invertLook ? 1 : 0);
    keys::Set(keys::desktopFieldOfView, fieldOfView);
    keys::Set(keys::desktopMasterVolume, masterVolume);
    keys::Set(keys::desktopFullscreen, fullscreen ? 1 : 0);
    keys::Set(keys::desktopRenderScale, renderScale);
    keys::Set(keys::desktopAutoRenderScale, autoRenderScale ? 1 : 0);
}

void DrawSettingsWindow(DesktopSettings& s, Window& window, bool& open, bool& quitRequested) {
    if (!open) return;
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos({io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
    ImGui::SetNextWindowSize({560, 0}, ImGuiCond_Always);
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
    float percent = s.renderScale * 100.0f;
    if (ImGui::SliderFloat("3D render scale", &percent, kMinRenderScale * 100.0f, kMaxRenderScale * 100.0f, "%.0f %%")) {
        s.renderScale = ClampRenderScale(percent / 100.0f);
        changed = true;
    }
    changed |= ImGui::Checkbox("Lower it while frames are slow", &s.autoRenderScale);
    if (s.autoRenderScale) {
        ImGui::SameLine();
        ImGui::TextDisabled("(now %.0f %%)", s.renderScaleInUse * 100.0f);
    }
    // No banners or interstitials; the rewarded offers (a bonus the player asks for) stay.
    bool ads = AdConstants::shouldDisplayAds();
    if (ImGui::Checkbox("Show ads (rewarded offers stay)", &ads)) {
        MyAdsFunctions* facade = MyAdsFunctions::instance.get();
        if (ads) {
            AdConstants::EnableAds();
            if (facade) facade->ShowBannerAd();
        } else {
            // A banner on screen goes at once.
            AdConstants::disableAds();
            if (facade) facade->HideBannerAd();
            if (AdController* controller = AdController::instance.get(); controller && controller->isBannerAdShowing)
                controller->HideBanner();
        }
    }
    ImGui::PopItemWidth();
    ImGui::Separator();
    DrawKeyBindings(s.keys);
    ImGui::Separator();
    ImGui::TextDisabled("Right mouse drag (or Tab) looks, the wheel zooms, Esc back.");
    ImGui::TextDisabled("A pad: left stick walks, right stick looks, Start pauses.");
    ImGui::Separator();
    if (ImGui::Button("Resume", {120, 0})) open = false;
    ImGui::SameLine();
    if (ImGui::Button("Quit the game", {140, 0})) quitRequested = true;
    if (changed) s.Save();
    ImGui::End();
}

}  // namespace desktop
