#include "ads/InappReviewManager.h"

#include <charconv>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "platform/application.h"
#include "platform/sdk_review.h"
#include "platform/time.h"

using namespace engine;

namespace {
constexpr int kSatisfiedAbove = 2;  // stars counted from 0: "3" and "4" lead on to the review flow

// The answers of the review service, kept apart from the routine: the service may answer after
// the routine has been stopped.
struct ReviewAnswers {
    bool requestDone = false;
    std::optional<ReviewInfo> info;
    bool launchDone = false;
};

// The service's calls are made outside the routine's body, so that their answers only ever
// touch the shared record.
std::shared_ptr<ReviewAnswers> RequestFlow() {
    auto answers = std::make_shared<ReviewAnswers>();
    Sdk::Review().RequestReviewFlow([answers](std::optional<ReviewInfo> info, ReviewErrorCode error) {
        if (error == ReviewErrorCode::NoError && info) answers->info = std::move(*info);
        answers->requestDone = true;
    });
    return answers;
}

void LaunchFlow(const std::shared_ptr<ReviewAnswers>& answers) {
    Sdk::Review().LaunchReviewFlow(*answers->info, [answers](ReviewErrorCode) { answers->launchDone = true; });
}
}  // namespace

const char* InappReviewManager::OutcomeName(Outcome o) {
    switch (o) {
        case Outcome::None:
            return "none";
        case Outcome::Requested:
            return "requested";
        case Outcome::RequestFailed:
            return "requestFailed";
        case Outcome::Launched:
            return "launched";
        case Outcome::Ended:
            return "ended";
    }
    return "none";
}

void InappReviewManager::showRateMenu() {
    StartRoutine(requireRate());
}

Routine InappReviewManager::requireRate() {
    co_await WaitRealtime(kRequestDelay);
    ++flowsRequested;
    lastOutcome = Outcome::Requested;
    std::shared_ptr<ReviewAnswers> answers = RequestFlow();
    // The waits are named and see the record through a plain pointer: a temporary awaiter that
    // owns a copy of the handle is released twice by this compiler.
    const ReviewAnswers* seen = answers.get();
    WaitUntil answered([seen] { return seen->requestDone; });
    co_await answered;
    // A failed request ends the routine silently.
    if (!answers->info) {
        lastOutcome = Outcome::RequestFailed;
        co_return;
    }
    lastOutcome = Outcome::Launched;
    LaunchFlow(answers);
    WaitUntil ended([seen] { return seen->launchDone; });
    co_await ended;
    lastOutcome = Outcome::Ended;
}

void NativeAndroidRateDialogListener::Start() {
    Time::timeScale = 0.0f;
    if (rateButton) rateButton->interactable = false;
    if (title) title->text = "Enjoying " + Application::productName();
}

void NativeAndroidRateDialogListener::starsClicked(GameObject& starIndex) {
    const std::string& name = starIndex.name;
    int parsed = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), parsed);
    // A star whose name is not a whole number keeps the last choice.
    if (error == std::errc() && end == name.data() + name.size()) index = parsed;
    for (size_t i = 0; i < stars.size(); ++i)
        if (Image* star = stars[i].get()) star->sprite = static_cast<int>(i) <= index ? activeStar : passiveStar;
    if (rateButton) rateButton->interactable = true;
    if (index > kSatisfiedAbove && finalPanel) finalPanel->SetActive(true);
}

void NativeAndroidRateDialogListener::rateInStoreClicked() {
    if (index > kSatisfiedAbove) {
        AdConstants::IsAdWasShowing = true;
        if (AdController* controller = AdController::instance.get())
            if (controller->iapInstance) controller->iapInstance->showRateMenu();
        AdConstants::userHasRatedApp();
    }
    laterBtnClicked();
}

// Closing restores normal speed, whatever it was before the dialog opened.
void NativeAndroidRateDialogListener::laterBtnClicked() {
    Time::timeScale = 1.0f;
    Destroy(&gameObject());
}
