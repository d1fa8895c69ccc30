#pragma once
// The local stand-in of the in-app review service: a flow is requested after the "request"
// delay and ends after the "launch" delay, as when the user closes the sheet.

#include <functional>
#include <memory>

#include "platform/sdk_review.h"

namespace sdk {

class SdkService;

class LocalReview final : public engine::ReviewSdk, public std::enable_shared_from_this<LocalReview> {
public:
    explicit LocalReview(SdkService& host) : host_(host) {}

    void RequestReviewFlow(
        std::function<void(std::optional<engine::ReviewInfo>, engine::ReviewErrorCode)> done) override;
    void LaunchReviewFlow(const engine::ReviewInfo& info, std::function<void(engine::ReviewErrorCode)> done) override;

    int launched() const { return launched_; }

private:
    SdkService& host_;
    int requested_ = 0;
    int launched_ = 0;
};

}  // namespace sdk
