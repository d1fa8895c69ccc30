/*
 * Hands out numbered tokens for review flows and accepts them for launch, deciding each outcome at
 * the call and reporting it after the configured delay.
 */
#include "sdk/LocalReview.h"

#include <string>

#include "sdk/SdkService.h"

namespace sdk {

using namespace engine;

void LocalReview::RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, ReviewErrorCode)> done) {
    const ServiceConfig& c = host_.config(service::kReview);
    bool fails = c.Fails(failure::kFailRequest);
    // The first request gets "local-review-1"; a request that fails uses up a number too.
    std::string token = "local-review-" + std::to_string(++requested_);
    host_.After(
        c.Delay(delay::kRequest),
        [fails, token, done = std::move(done)] {
            if (!done) return;
            if (fails)
                done(std::nullopt, ReviewErrorCode::ErrorRequestingFlow);
            else
                done(ReviewInfo{token}, ReviewErrorCode::NoError);
        },
        weak_from_this());
}

void LocalReview::LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewErrorCode)> done) {
    const ServiceConfig& c = host_.config(service::kReview);
    // An empty token fails like a forced failure, with no delay.
    bool fails = c.Fails(failure::kFailLaunch) || info.token.empty();
    // Counted at the launch, before done hears of it.
    if (!fails) ++launched_;
    host_.After(
        fails ? 0 : c.Delay(delay::kLaunch),
        [fails, done = std::move(done)] {
            if (done) done(fails ? ReviewErrorCode::ErrorLaunchingFlow : ReviewErrorCode::NoError);
        },
        weak_from_this());
}

}  // namespace sdk
