#include "store/ProductWaitingSlider.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

#include "ads/MyAdsFunctions.h"
#include "game/Format.h"
#include "game/GameManager.h"
#include "game/StoredKeys.h"
#include "game/UIManager.h"
#include "platform/fields.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/time.h"

using namespace engine;

STORE_COMPONENT(ProductWaitingSlider)

namespace {
constexpr float kHintDelay = 2.0f;         // the tutorial's hint on the energy button
constexpr float kRemoveAfter = 0.5f;       // a finished widget stays this long
constexpr float kHurriedWait = 1.0f;       // the delivery routine delivers at its next step
constexpr float kImminentDelivery = 2.0f;  // with this little left a hurry is not sold
constexpr float kTutorialEndShown = 3.0f;
constexpr int kTutorialHint = 3;  // child of the energy button

bool InTutorial() {
    auto* gm = GameManager::instance.get();
    return gm && gm->isTutorial;
}
}  // namespace

std::string ProductWaitingSlider::CountdownText(float seconds) {
    // The fraction is dropped, so 65.9 becomes 65 and shows as 01:05. Infinite or not-a-number
    // input is caught before the cast to int, which could not hold it.
    const int whole = std::isfinite(seconds) && seconds > 0 ? static_cast<int>(std::floor(seconds)) : 0;
    return FormatD2((whole / 60) % 60) + ":" + FormatD2(whole % 60);
}

void ProductWaitingSlider::Awake() {
    if (energyButton) energyButton->onClick.AddListener(*this, [this] { InstantCalling(); });
    if (adButton) adButton->onClick.AddListener(*this, [this] { InstantCallingAds(); });
}

void ProductWaitingSlider::OnEnable() {
    if (InTutorial()) Invoke("Enabler", kHintDelay, [this] { Enabler(); });
}

void ProductWaitingSlider::Enabler() {
    if (!energyButton) return;
    if (Transform* hint = energyButton->transform().GetChild(kTutorialHint)) hint->gameObject().SetActive(true);
}

void ProductWaitingSlider::Update() {
    if (totalTime > 0) {
        // The text is written before the frame's time is taken off, so the first frame shows the
        // full wait.
        if (timeText) timeText->text = CountdownText(totalTime);
        totalTime -= Time::deltaTime;
        return;
    }
    if (timeText) timeText->text = "0";
    // Update still runs during the half second before removal; without this flag each of those
    // frames would schedule another removal.
    if (ended_) return;
    ended_ = true;
    Invoke("DestroyObject", kRemoveAfter, [this] { DestroyObject(); });
    if (InTutorial()) EndTutorial();
}

void ProductWaitingSlider::DestroyObject() {
    Destroy(&gameObject());
}

int ProductWaitingSlider::EnergyPrice() const {
    if (!energyText) return 0;
    const std::string& s = energyText->text;
    int price = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), price);
    // The whole text must be a number: "5" gives 5, while "5x", an empty text and "-1" give 0. A
    // price of 0 makes the hurry free, since any energy of 0 or more passes the check in
    // InstantCalling.
    if (ec != std::errc() || end != s.data() + s.size() || price < 0) return 0;
    return price;
}

void ProductWaitingSlider::InstantCalling() {
    auto* gm = GameManager::instance.get();
    auto* ui = UIManager::instance.get();
    if (hurried_ || !gm) return;
    const int price = EnergyPrice();
    if (keys::Get(keys::energy) < price) {
        if (ui) ui->LowPopUpEnergy();
        return;
    }
    // The delivery is imminent: nothing is charged. What is left is the controller's wait less
    // what its routine has waited, or this widget's own countdown when that is shorter (an item
    // bought with the computer's direct-buy button waits on its own).
    const float left = std::min(gm->DeliveryTimeLeft(), totalTime);
    if (!(left > kImminentDelivery)) return;
    hurried_ = true;
    keys::Set(keys::energy, keys::Get(keys::energy) - price);
    gm->timeWaitingDelivery = kHurriedWait;
    if (ui) {
        ui->HideDeliveryCalling();
        ui->EnergyCheck();
    }
    Invoke("DestroyObject", kRemoveAfter, [this] { DestroyObject(); });
    if (ui) ui->EnergyOut(std::to_string(price));
    if (InTutorial()) EndTutorial();
}

void ProductWaitingSlider::InstantCallingAds() {
    if (hurried_) return;
    auto* gm = GameManager::instance.get();
    auto* ads = MyAdsFunctions::instance.get();
    if (!gm || !ads) return;
    // hurried_ stays false until the reward is given, so an ad that is not finished leaves the
    // energy button usable.
    gm->instantCallingReward = true;
    ads->ShowRewardedAd();
}

void ProductWaitingSlider::GiveRewardAfterAd() {
    auto* gm = GameManager::instance.get();
    // An energy hurry may already have gone through while the ad was up; the reward then changes
    // nothing.
    if (!gm || hurried_) return;
    hurried_ = true;
    gm->timeWaitingDelivery = kHurriedWait;
    gm->CallingOnAd();
    if (auto* ui = UIManager::instance.get()) {
        ui->HideDeliveryCalling();
        ui->EnergyCheck();
    }
    Invoke("DestroyObject", kRemoveAfter, [this] { DestroyObject(); });
    if (InTutorial()) EndTutorial();
}

void ProductWaitingSlider::EndTutorial() {
    auto* gm = GameManager::instance.get();
    auto* ui = UIManager::instance.get();
    if (ui) {
        ui->DoubleSpeedEnable();
        if (ui->tutorialEndPanel) {
            ui->tutorialEndPanel->SetActive(true);
            // The end panel goes after a while, and an interstitial follows it. The HUD keeps
            // the schedule: this widget is gone by then.
            Ref<GameObject> panel = ui->tutorialEndPanel;
            ui->Invoke("DisableTutorialImage", kTutorialEndShown, [panel] {
                if (panel) panel->SetActive(false);
                if (auto* m = GameManager::instance.get()) m->ShowInterstiatialAd();
            });
        }
    }
    if (gm) {
        // InTutorial is false from here on, so a countdown that runs out after a hurry does not
        // end the tutorial a second time.
        gm->isTutorial = false;
        // Normal play's HUD comes back: the tutorial kept it hidden, and its hint goes.
        if (gm->tutorialDisablingThings) gm->tutorialDisablingThings->SetActive(true);
        if (gm->storeBasketButton) gm->storeBasketButton->SetActive(true);
        if (gm->tutorialBox) gm->tutorialBox->SetActive(false);
    }
    keys::Set(keys::tuts, 1);
    if (auto* ads = MyAdsFunctions::instance.get()) {
        // The finished tutorial is already stored, so a failing analytics call is only logged and
        // undoes nothing.
        try {
            ads->PulseEvent("Tutorial_Complete_PulseEvent");
        } catch (const std::exception& e) {
            Debug::Log(std::string("Exception is: ") + e.what());
        }
    }
}

void ProductWaitingSlider::DescribeState(nlohmann::ordered_json& o) const {
    o["countdown"] = timeText ? timeText->text : "";
    o["energyPrice"] = EnergyPrice();
}
