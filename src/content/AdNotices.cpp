#include "content/AdNotices.h"

#include <string>

#include "game/Tags.h"
#include "game/UIManager.h"
#include "platform/ui.h"

namespace content {

using namespace engine;

namespace {

// Above the HUD and its panels, below nothing the player must reach.
constexpr int kNoticeSortingOrder = 50;

// A notice of this kind stands in the HUD's notice row, in the objective's own place: the panels
// open below that row, so the notice never covers one. While it stands the objective steps aside,
// and it comes back when the notice goes, unless the game withdrew it meanwhile.
class StandsInTheNoticeRow final : public Component {
public:
    void Start() override { StepAside(); }
    void LateUpdate() override { StepAside(); }
    void OnDestroy() override {
        auto* ui = UIManager::instance.get();
        if (!stoodAside_ || !ui || !ui->information) return;
        if (!ui->standingNotice().empty()) ui->ShowInformation();
    }

private:
    void StepAside() {
        auto* ui = UIManager::instance.get();
        if (!ui || !ui->information || !ui->information->activeSelf()) return;
        ui->information->SetActive(false);
        stoodAside_ = true;
    }
    bool stoodAside_ = false;
};

void BuildNotice(GameObject& root, const std::string& message) {
    root.layer = layers::kUI;
    root.AddComponent<RectTransform>();
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kNoticeSortingOrder;
    canvas.screenMatch = Canvas::ScreenMatch::Expand;  // laid out as the HUD it stands on
    root.AddComponent<StandsInTheNoticeRow>();

    GameObject& panel = GameObject::Create("Panel", &root.transform());
    panel.layer = layers::kUI;
    auto& rect = panel.AddComponent<RectTransform>();
    // The objective's place in hud.json ("Information"): top centre, below the top row.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 1.0f};
    rect.sizeDelta = {1000, 80};
    rect.SetAnchoredPosition({0, -120});
    auto& back = panel.AddComponent<Image>();
    back.color = Color(0.12f, 0.13f, 0.16f, 0.92f);
    back.raycastTarget = false;

    GameObject& label = GameObject::Create("Text", &panel.transform());
    label.layer = layers::kUI;
    label.AddComponent<RectTransform>().StretchToParent();
    auto& text = label.AddComponent<Text>();
    text.text = message;
    text.fontSize = 32;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = Color(1, 0.86f, 0.4f, 1);
    text.raycastTarget = false;
}

Prefab Notice(const char* name, const char* message) {
    if (Prefab p = Templates::Find(name)) return p;
    // The lambda keeps only the message's pointer, so the text must live as long as the template;
    // both callers pass string literals.
    return Templates::Register(name, [message](GameObject& root) { BuildNotice(root, message); });
}

}  // namespace

Prefab RewardedAdNotAvailableNotice() {
    return Notice(kRewardedAdNotAvailableNotice, "No ad to watch right now. Try again in a moment.");
}

Prefab InternetNotAvailableNotice() {
    return Notice(kInternetNotAvailableNotice, "No internet connection: an ad needs one.");
}

Prefab SavingFailedNotice() {
    return Notice(kSavingFailedNotice, "Progress cannot be saved: is the disk full?");
}

}  // namespace content
