// The day clock, the sky over the day, nightfall and the day's end.

#include <cmath>

#include "ads/MyAdsFunctions.h"
#include "game/DayHistory.h"
#include "game/Format.h"
#include "game/GameManager.h"
#include "game/StoredKeys.h"
#include "game/UIManager.h"
#include "platform/json.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "world/InteractableObjects.h"

using namespace engine;

namespace {
constexpr float kNightFrom = 21;  // the clock stops on reaching it
constexpr float kDayFrom = 7;     // the hour each new day starts at
constexpr float kRateUsDelay = 2.0f;
constexpr const char* kNightNotice = "end your day! no customer will come at night";
constexpr const char* kQueueNotice = "you cannot end day until any customer in the shop";
constexpr const char* kNewDayNotice = "open the store";

// The night's grey light and the day's, grey r = g = b with alpha 1.
constexpr float kNightAmbient = 0.7f;

Color Grey(float v) {
    return {v, v, v, 1.0f};
}

bool IsNight(float hours) {
    return hours < kDayFrom || hours >= kNightFrom;
}

// The sky of a daytime hour: the rules apply in order, each later one overriding the earlier
// where it holds. Sky: 0 sunrise, 1 day, 2 sunset.
struct DaySky {
    int sky = 0;
    float sun = 0;
    float ambient = 0;
};

DaySky SkyAt(float hours) {
    DaySky s;
    if (hours <= 8) s = {0, 2.0f, 0.78f};
    if (hours > 8) s = {1, 2.5f, 0.84f};
    if (hours > 10) s.sun = 3.0f, s.ambient = 0.93f;
    if (hours > 12) s.sun = 2.5f, s.ambient = 1.0f;
    if (hours > 15) s.sun = 2.0f, s.ambient = 0.93f;
    if (hours > 17) s = {2, 1.5f, 0.84f};
    if (hours > 20) s = {2, 0.0f, 0.78f};
    return s;
}

bool CounterQueueEmpty(const GameManager& gm) {
    return !gm.cashierInteractableScript || gm.cashierInteractableScript->customersDesk.empty();
}
}  // namespace

void GameManager::CloclCycle() {
    if (clockTimer <= clockHourCycle) {
        clockTimer += Time::deltaTime;
    } else {
        clockTimer = 0;
        clockHours += 1;
    }
    if (clockHours >= 24) clockHours = 0;
    if (clock) clock->text = FormatD2(static_cast<int>(clockHours)) + ":" + FormatD2(static_cast<int>(clockTimer));
}

void GameManager::SkyBoxCycle() {
    const bool night = IsNight(clockHours);
    // The sky texture is set only when the hour changed or someone else changed the material.
    if (clockHours != skyApplied_.hours || !(skyMaterial == skyApplied_.material) ||
        skyMaterial.version() != skyApplied_.version) {
        const Cubemap* skies[] = {&sunRise, &day, &sunSet};
        skyMaterial.SetTexture(kSkyTextureProperty, night ? this->night : *skies[SkyAt(clockHours).sky]);
        skyApplied_ = {clockHours, skyMaterial, skyMaterial.version(), skyApplied_.lights};
    }
    const float sun = night ? 0.0f : SkyAt(clockHours).sun;
    if (directionalLight && directionalLight->intensity != sun) directionalLight->intensity = sun;
    const Color ambient = Grey(night ? kNightAmbient : SkyAt(clockHours).ambient);
    if (RenderSettings::ambientLight() != ambient) RenderSettings::SetAmbientLight(ambient);
    if (skyApplied_.lights != (night ? 1 : 0)) {
        skyApplied_.lights = night ? 1 : 0;
        for (auto& lamp : nightLights)
            if (lamp) lamp->SetActive(night);
    }

    if (!night) {
        timeOfDay = enums::TimeOfDayGame::day;
        return;
    }
    timeOfDay = enums::TimeOfDayGame::night;
    // While the day's summary is open the day has been ended: the notice that asks for it stays
    // withdrawn until the next day starts.
    UIManager* summaryUi = UIManager::instance.get();
    const bool summaryOpen = summaryUi && summaryUi->dayEndPanel && summaryUi->dayEndPanel->activeSelf();
    if (CounterQueueEmpty(*this) && !summaryOpen)
        if (UIManager* ui = UIManager::instance.get()) {
            ui->ActiveDayEndButton();
            ui->ShowInformation();
            ui->InformationDetail(kNightNotice);
        }
    if (clockRunning) {
        // Nightfall: what the day wrote is made durable, once.
        clockRunning = false;
        Settings::Save();
    }
}

void GameManager::DayComplete() {
    UIManager* ui = UIManager::instance.get();
    if (!CounterQueueEmpty(*this)) {
        if (ui) {
            ui->ShowInformation();
            ui->InformationDetail(kQueueNotice);
        }
        return;
    }
    const float spent = keys::Get(keys::amountused);
    const float sold = keys::Get(keys::productsselling);
    // The day's accounts go into the store's history, which the summary's charts show.
    history::EndDay();
    if (board)
        if (auto* sign = board->GetComponent<InteractableObjects>()) sign->CloseTheStore();
    if (ui) {
        ui->EnableDaycomplete();
        ui->AmountSpend(FormatAmount(spent));
        ui->ProductsSelling(FormatAmount(sold));
        if (sold < spent) {
            ui->Loss(FormatAmount(spent - sold));
            ui->Profit("0");
        } else {
            ui->Profit(FormatAmount(sold - spent));
            ui->Loss("0");
        }
        ui->AmountRemaining(FormatAmount(keys::Get(keys::PREF_MONEY_COUNT)));
        ui->ShowDayCharts();
    }
    if (auto* ads = MyAdsFunctions::instance.get()) ads->ShowInterstitialAd();
    if (ui) ui->HideInformation();
    Invoke("RateUs", kRateUsDelay, [this] { RateUs(); });
}

void GameManager::DayEndContinue() {
    clockHours = kDayFrom;
    clockRunning = true;
    const int dayNumber = keys::Get(keys::daycounter) + 1;
    keys::Set(keys::daycounter, dayNumber);
    history::StartDay();
    if (dayCounter) dayCounter->text = std::to_string(dayNumber);
    UIManager* ui = UIManager::instance.get();
    if (ui) ui->DeactivateDayEndButton();
    keys::Set(keys::amountused, 0.0f);
    keys::Set(keys::productsselling, 0.0f);
    if (ui) {
        ui->ShowInformation();
        ui->InformationDetail(kNewDayNotice);
    }
    SaveData();
    // The new day's settings are the copy a damaged database comes back from.
    Settings::BackUp();
}

// The rating prompt belongs to the ad facade: without it there is nothing to ask.
void GameManager::RateUs() {
    if (auto* ads = MyAdsFunctions::instance.get()) ads->RateUSINAPP();
}

void GameManager::DescribeDay(nlohmann::ordered_json& out) const {
    out["clock"] = {
        {"hours", static_cast<int>(clockHours)},
        {"minutes", static_cast<int>(clockTimer)},
        {"day", keys::Get(keys::daycounter)},
        {"running", clockRunning},
        {"timeOfDay", timeOfDay == enums::TimeOfDayGame::night ? "night" : "day"},
    };
    out["accounts"] = {
        {"amountused", keys::Get(keys::amountused)},
        {"productsselling", keys::Get(keys::productsselling)},
    };
}
