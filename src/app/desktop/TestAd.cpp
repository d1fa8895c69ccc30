#include "app/desktop/TestAd.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/time.h"
#include "sdk/LocalMediation.h"
#include "sdk/SdkService.h"

namespace desktop {

void DrawTestAd() {
    static bool wasShowing = false;
    static double shownAt = 0;
    sdk::SdkService& service = sdk::SdkService::Of();
    auto* local = dynamic_cast<sdk::LocalMediation*>(&service.mediation());
    const bool showing = local && local->showingFullScreen();
    if (showing && !wasShowing) shownAt = engine::Time::realtimeSinceStartup;
    wasShowing = showing;
    if (!showing) return;

    const double length = service.config(sdk::service::kMediation).Delay(sdk::delay::kShow);
    const int left =
        static_cast<int>(std::ceil(std::max(0.0, length - (engine::Time::realtimeSinceStartup - shownAt))));
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos({0, 0}, ImGuiCond_Always);
    ImGui::SetNextWindowSize(io.DisplaySize, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.96f);
    ImGui::Begin("Test ad", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::SetWindowFontScale(2.5f);
    const std::string lines[] = {"TEST AD", "A rewarded video plays here.",
                                 "Your reward comes in " + std::to_string(left) + " s."};
    float y = io.DisplaySize.y * 0.4f;
    for (const std::string& line : lines) {
        ImVec2 size = ImGui::CalcTextSize(line.c_str());
        ImGui::SetCursorPos({(io.DisplaySize.x - size.x) * 0.5f, y});
        ImGui::TextUnformatted(line.c_str());
        y += size.y * 2.0f;
    }
    ImGui::End();
}

}  // namespace desktop
