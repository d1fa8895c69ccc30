#include "app/desktop/TestAd.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/AdController.h"
#include "ads/ThreeTierManager.h"
#include "platform/time.h"
#include "sdk/LocalAdNetwork.h"
#include "sdk/LocalConsent.h"
#include "sdk/LocalMediation.h"
#include "sdk/SdkService.h"

namespace desktop {

namespace {

constexpr ImGuiWindowFlags kFixed = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
constexpr float kBannerHeight = 50.0f;  // the standard banner's height, in screen points

void CentredLine(const std::string& line, float& y) {
    ImGuiIO& io = ImGui::GetIO();
    ImVec2 size = ImGui::CalcTextSize(line.c_str());
    ImGui::SetCursorPos({(io.DisplaySize.x - size.x) * 0.5f, y});
    ImGui::TextUnformatted(line.c_str());
    y += size.y * 2.0f;
}

// A strip across the screen at the banner's place, top or bottom.
void DrawBannerStrip(const char* id, const char* text, bool atTop) {
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos({0, atTop ? 0.0f : io.DisplaySize.y - kBannerHeight}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({io.DisplaySize.x, kBannerHeight}, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.9f);
    ImGui::Begin(id, nullptr, kFixed | ImGuiWindowFlags_NoInputs);
    ImVec2 size = ImGui::CalcTextSize(text);
    ImGui::SetCursorPos({(io.DisplaySize.x - size.x) * 0.5f, (kBannerHeight - size.y) * 0.5f});
    ImGui::TextUnformatted(text);
    ImGui::End();
}

// The banners on screen and where: each network's, at the top or the foot.
struct ShownBanners {
    bool mediation = false, mediationTop = false;
    bool second = false, secondTop = false;
};

ShownBanners BannersShown() {
    ShownBanners b;
    auto* local = dynamic_cast<sdk::LocalMediation*>(&sdk::SdkService::Of().mediation());
    if (local && local->bannerVisible()) {
        const AdController* controller = AdController::instance.get();
        b.mediation = true;
        b.mediationTop = controller && controller->bannerPosition == engine::MediationBannerPosition::kTop;
    }
    if (const ThreeTierManager* second = ThreeTierManager::Instance.get(); second && second->IsBannerShowing()) {
        const auto place = second->banner_Position;
        b.second = true;
        b.secondTop = place == engine::AdNetworkBannerPosition::Top ||
                      place == engine::AdNetworkBannerPosition::TopLeft ||
                      place == engine::AdNetworkBannerPosition::TopRight;
    }
    return b;
}

void DrawBanners() {
    const ShownBanners b = BannersShown();
    if (b.mediation) DrawBannerStrip("Test banner", "TEST BANNER", b.mediationTop);
    if (b.second) DrawBannerStrip("Test banner 2", "TEST BANNER (second network)", b.secondTop);
}

// How long a full-screen ad has left: it starts counting when the ad comes up.
class Countdown {
public:
    // False while no ad is up; otherwise `left` is its whole seconds to go.
    bool Showing(bool showing, double length, int& left) {
        const double now = engine::Time::realtimeSinceStartup;
        if (showing && !wasShowing_) shownAt_ = now;
        wasShowing_ = showing;
        left = static_cast<int>(std::ceil(std::max(0.0, length - (now - shownAt_))));
        return showing;
    }

private:
    bool wasShowing_ = false;
    double shownAt_ = 0;
};

// A window over the whole screen in large letters; the caller ends it.
void BeginFullScreen(const char* id) {
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos({0, 0}, ImGuiCond_Always);
    ImGui::SetNextWindowSize(io.DisplaySize, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.96f);
    ImGui::Begin(id, nullptr, kFixed);
    ImGui::SetWindowFontScale(2.5f);
}

// The second network's app-open ad: a full screen that ends by itself.
void DrawAppOpenAd(sdk::SdkService& service) {
    static Countdown countdown;
    auto* network = dynamic_cast<sdk::LocalAdNetwork*>(&service.adNetwork());
    int left = 0;
    if (!countdown.Showing(network && network->showingFullScreen(),
                           service.config(sdk::service::kAdNetwork).Delay(sdk::delay::kShow), left))
        return;
    BeginFullScreen("Test app-open ad");
    float y = ImGui::GetIO().DisplaySize.y * 0.38f;
    CentredLine("TEST AD - APP OPEN", y);
    CentredLine("Back to the store in " + std::to_string(left) + " s.", y);
    ImGui::End();
}

// The consent form: what the game and its ad partners do with data, and the choice to agree.
void DrawConsentForm(sdk::SdkService& service) {
    auto* consent = dynamic_cast<sdk::LocalConsent*>(&service.consent());
    if (!consent || !consent->formShowing()) return;
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos({io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
    ImGui::SetNextWindowSize({520, 0}, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.97f);
    ImGui::Begin("Your privacy choices", nullptr,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextWrapped(
        "Corner Shop and its ad partners use data from this device to show ads, measure them and "
        "count how the game is played. This is a test form: no data leaves this machine.");
    ImGui::Spacing();
    if (ImGui::Button("Consent", {160, 0})) consent->AcceptForm();
    ImGui::End();
}

}  // namespace

void ReserveBannerStrips(float pixelScale) {
    const ShownBanners b = BannersShown();
    const int strip = static_cast<int>(std::lround(kBannerHeight * pixelScale));
    const bool top = (b.mediation && b.mediationTop) || (b.second && b.secondTop);
    const bool bottom = (b.mediation && !b.mediationTop) || (b.second && !b.secondTop);
    engine::Screen::reservedTop = top ? strip : 0;
    engine::Screen::reservedBottom = bottom ? strip : 0;
}

// The full-screen test ad names its kind and counts down to its end. An interstitial may be
// closed at any time; a rewarded video only ends by itself, paying its reward, so its close
// control stays greyed out.
void DrawTestAd() {
    static Countdown countdown;
    sdk::SdkService& service = sdk::SdkService::Of();
    auto* local = dynamic_cast<sdk::LocalMediation*>(&service.mediation());
    DrawBanners();
    DrawAppOpenAd(service);
    DrawConsentForm(service);
    int left = 0;
    if (!countdown.Showing(local && local->showingFullScreen(),
                           service.config(sdk::service::kMediation).Delay(sdk::delay::kShow), left))
        return;

    const bool interstitial = local->fullScreenFormat() == "INTERSTITIAL";
    BeginFullScreen("Test ad");
    ImGuiIO& io = ImGui::GetIO();
    float y = io.DisplaySize.y * 0.35f;
    CentredLine(interstitial ? "TEST AD - INTERSTITIAL" : "TEST AD - REWARDED VIDEO", y);
    CentredLine(interstitial ? "An interstitial plays here." : "A rewarded video plays here.", y);
    CentredLine(interstitial ? "It ends in " + std::to_string(left) + " s."
                             : "Your reward comes in " + std::to_string(left) + " s.",
                y);

    const char* label = interstitial ? "Close" : "Close (after the reward)";
    ImVec2 button = ImGui::CalcTextSize(label);
    button.x += 40.0f;
    button.y += 20.0f;
    ImGui::SetCursorPos({(io.DisplaySize.x - button.x) * 0.5f, y + button.y});
    ImGui::BeginDisabled(!interstitial);
    if (ImGui::Button(label, button) && interstitial) local->CloseInterstitial();
    ImGui::EndDisabled();
    ImGui::End();
}

}  // namespace desktop
