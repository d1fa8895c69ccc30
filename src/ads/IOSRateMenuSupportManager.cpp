#include "ads/IOSRateMenuSupportManager.h"

#include "platform/time.h"

using namespace engine;

void IOSRateMenuSupportManager::Start() {
    Time::timeScale = 0.0f;
    if (txt_Loading) txt_Loading->gameObject().SetActive(true);
    if (txt_Ok) txt_Ok->gameObject().SetActive(false);
}

// The game stays stopped while the modal is up, whatever else sets the time scale meanwhile.
void IOSRateMenuSupportManager::Update() {
    Time::timeScale = 0.0f;
    if (timer >= 0.0f) {
        timer -= kCountdownRate * Time::unscaledDeltaTime;
        return;
    }
    if (txt_Loading) txt_Loading->gameObject().SetActive(false);
    if (txt_Ok) txt_Ok->gameObject().SetActive(true);
}

void IOSRateMenuSupportManager::okButtonCLicked() {
    Time::timeScale = 1.0f;
    Destroy(&gameObject());
}
