#pragma once
// The small modal that covers the moment while the platform's own rating sheet comes up: it
// stops the game, says "loading" for a little under a second, then offers its OK button.

#include "platform/object.h"
#include "platform/ui.h"

class IOSRateMenuSupportManager : public engine::Component {
public:
    static constexpr float kCountdownRate = 1.2f;  // timer seconds per real second

    engine::Ref<engine::Text> txt_Loading;
    engine::Ref<engine::Text> txt_Ok;
    float timer = 1.0f;

    void Start() override;
    void Update() override;
    void okButtonCLicked();
};
