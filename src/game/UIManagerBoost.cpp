// The double-speed boost: a watched rewarded ad makes the whole game (clock, deliveries, offers,
// shifts, customers) run twice as fast for five minutes of game time. It is not saved: a restart
// runs at normal speed with the offer shown again.

#include <cstdio>

#include "ads/MyAdsFunctions.h"
#include "game/GameManager.h"
#include "game/UIManager.h"
#include "platform/time.h"

using namespace engine;

namespace {
constexpr float kBoostSeconds = 300.0f;  // game time, so 150 s of real time
constexpr float kBoostScale = 2.0f;
constexpr float kStartDelay = 1.0f;  // after the ad's end

void Show(const Ref<GameObject>& go, bool visible) {
    if (GameObject* g = go.get()) g->SetActive(visible);
}
}  // namespace

void UIManager::X2AdsTiming() {
    if (GameManager* gm = GameManager::instance.get()) gm->doubleTimeReward = true;
    if (auto* ads = MyAdsFunctions::instance.get()) ads->ShowRewardedAd();
}

void UIManager::AdsTimingEnable() {
    Invoke("TimingIncreaseHelper", kStartDelay, [this] { TimingIncreaseHelper(); });
}

void UIManager::TimingIncreaseHelper() {
    Time::timeScale = kBoostScale;
    Show(x2Image, true);
    adsTextEnable = true;
    Show(x2Button, false);
    totalTimeAds = kBoostSeconds;
}

void UIManager::AdsTimingDisable() {
    Show(x2Image, false);
    adsTextEnable = false;
    Show(x2Button, true);
    Time::timeScale = 1.0f;
}

void UIManager::DoubleSpeedStep(float dt) {
    if (!adsTextEnable) return;
    if (totalTimeAds > 0) {
        if (ads2xTimer) {
            const int whole = static_cast<int>(totalTimeAds);
            char text[16];
            std::snprintf(text, sizeof text, "%02d:%02d", whole / 60 % 100, whole % 60);
            ads2xTimer->text = text;
        }
        totalTimeAds -= dt;
    } else {
        AdsTimingDisable();
    }
}
