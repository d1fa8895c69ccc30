#pragma once
// The platform's in-app review flow: a flow is requested from the review service and, when the
// service answers with one, launched. Whether a review sheet actually appears is not told.

#include <vector>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

class InappReviewManager : public engine::Component {
public:
    static constexpr float kRequestDelay = 0.1f;  // real time before the flow is requested

    void showRateMenu();
    engine::Routine requireRate();

    // What became of the last review routine, for the state dump.
    enum class Outcome { None, Requested, RequestFailed, Launched, Ended };
    Outcome lastOutcome = Outcome::None;
    int flowsRequested = 0;
    static const char* OutcomeName(Outcome o);
};

// The game's own star-rating dialog. Its stars are objects named by their position ("0", "1",
// ...); more than three stars invites the player on to the review flow.
class NativeAndroidRateDialogListener : public engine::Component {
public:
    engine::Sprite passiveStar;
    engine::Sprite activeStar;
    engine::Ref<engine::Text> title;
    std::vector<engine::Ref<engine::Image>> stars;
    engine::Ref<engine::GameObject> finalPanel;
    engine::Ref<engine::Button> rateButton;
    engine::Ref<engine::Button> exitButton;  // the later button is wired by the dialog's layout
    int index = 1;

    void Start() override;
    void starsClicked(engine::GameObject& starIndex);
    void rateInStoreClicked();
    void laterBtnClicked();
};
