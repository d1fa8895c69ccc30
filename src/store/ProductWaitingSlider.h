#pragma once
// One waiting-order widget of the HUD strip. Only the first widget of the strip is shown; it
// counts its order's wait down as "mm:ss" and offers to hurry the delivery for energy (the
// price on its energy button) or after a rewarded ad. It removes itself half a second after
// its countdown ends or after a hurry.

#include <string>

#include "platform/object.h"
#include "platform/ui.h"

class ProductWaitingSlider : public engine::Component {
public:
    template <class T>
    using Ref = engine::Ref<T>;

    // ---- Fields, in declaration order ----
    Ref<engine::Text> timeText;
    // The energy price of a hurry, a whole number shown as text.
    Ref<engine::Text> energyText;
    // Seconds left on this widget's countdown.
    float totalTime = 0;
    // Child 3 of the energy button is the tutorial's hint.
    Ref<engine::Button> energyButton;
    Ref<engine::Button> adButton;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void Enabler();
    void DestroyObject();
    // Hurries the delivery for the energy price.
    void InstantCalling();
    // Hurries every delivery after a rewarded ad.
    void InstantCallingAds();
    // The ad was watched to the end: everything waiting is delivered.
    void GiveRewardAfterAd();

    // The energy price on the button; 0 when its text is not a whole number.
    int EnergyPrice() const;
    // Whole minutes and seconds, two digits each ("00:30", "01:05"); negative time shows 00:00.
    static std::string CountdownText(float seconds);

    void DescribeState(nlohmann::ordered_json& out) const override;

private:
    void EndTutorial();
    // A widget hurries its delivery once; a second press before it goes does nothing.
    bool hurried_ = false;
    bool ended_ = false;
};
