#include "app/AdStandIn.h"

#include "ads/MyAdsFunctions.h"
#include "platform/object.h"

namespace app {

void InstallAdStandIn(const std::string& rewardedAds) {
    if (rewardedAds.empty()) return;
    engine::GameObject& go = engine::GameObject::Create("MyAdsFunctions");
    auto& ads = go.AddComponent<MyAdsFunctions>();
    ads.rewardedAnswer =
        rewardedAds == "closed" ? MyAdsFunctions::RewardedAnswer::Closed : MyAdsFunctions::RewardedAnswer::Watched;
    // An ad takes a moment to show, as the real one will.
    ads.rewardedAdSeconds = 1.0f;
    engine::DontDestroyOnLoad(go);
}

}  // namespace app
