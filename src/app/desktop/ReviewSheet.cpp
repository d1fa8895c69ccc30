/*
 * Shows a centred ImGui dialog in each frame where some review manager's last outcome is a
 * launched flow. It keeps no state of its own, so the dialog goes as soon as no manager reports
 * that outcome. The call belongs between ImGui's NewFrame and Render.
 */
#include "app/desktop/ReviewSheet.h"

#include <imgui.h>

#include <string>

#include "ads/InappReviewManager.h"
#include "platform/application.h"
#include "platform/object.h"

namespace desktop {

void DrawReviewSheet() {
    bool launched = false;
    for (InappReviewManager* r : engine::FindObjectsOfType<InappReviewManager>(true))
        launched = launched || r->lastOutcome == InappReviewManager::Outcome::Launched;
    if (!launched) return;

    ImGuiIO& io = ImGui::GetIO();
    // The pivot of one half puts the window's middle, not its corner, on the screen's middle, so
    // it stays centred as it resizes.
    ImGui::SetNextWindowPos({io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
    // At least 45% of the screen, wider when a line needs it: the lines are never cut.
    ImGui::SetNextWindowSizeConstraints({io.DisplaySize.x * 0.45f, 0}, {io.DisplaySize.x, io.DisplaySize.y});
    ImGui::SetNextWindowBgAlpha(0.97f);
    ImGui::Begin("Review", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_AlwaysAutoResize);
    // Set before the lines are measured, so CalcTextSize gives their enlarged width.
    ImGui::SetWindowFontScale(1.8f);
    const std::string lines[] = {"Rate " + engine::Application::productName(),
                                 "The store's review sheet shows here on a phone.",
                                 "(local review service: the sheet closes by itself)"};
    for (const std::string& line : lines) {
        const float width = ImGui::CalcTextSize(line.c_str()).x;
        ImGui::SetCursorPosX((ImGui::GetWindowSize().x - width) * 0.5f);
        ImGui::TextUnformatted(line.c_str());
    }
    ImGui::End();
}

}  // namespace desktop
