#include "app/desktop/AdScreenKeys.h"

#include <SDL.h>

#include "sdk/LocalAdNetwork.h"
#include "sdk/LocalMediation.h"
#include "sdk/SdkService.h"

namespace desktop {

bool FullScreenAdShowing() {
    sdk::SdkService& service = sdk::SdkService::Of();
    auto* mediation = dynamic_cast<sdk::LocalMediation*>(&service.mediation());
    auto* network = dynamic_cast<sdk::LocalAdNetwork*>(&service.adNetwork());
    return (mediation && mediation->showingFullScreen()) || (network && network->showingFullScreen());
}

bool GiveKeyToAd(int key) {
    if (!FullScreenAdShowing()) return false;
    if (key == SDLK_ESCAPE || key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE)
        if (auto* mediation = dynamic_cast<sdk::LocalMediation*>(&sdk::SdkService::Of().mediation()))
            mediation->CloseInterstitial();
    return true;
}

}  // namespace desktop
