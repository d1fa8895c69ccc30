#pragma once
// The in-app review service: the review routine requests a flow and launches it with the
// answer; whether the platform shows a sheet is not told. Style: see sdk_mediation.h.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

enum class ReviewErrorCode { NoError, ErrorRequestingFlow, ErrorLaunchingFlow, ServiceUnavailable };

// The token of a requested flow.
struct ReviewInfo {
    std::string token;
};

class ReviewSdk {
public:
    virtual ~ReviewSdk() = default;

    // Answers once with the flow's information, or with nothing and the error.
    virtual void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, ReviewErrorCode)> done) = 0;
    // Answers once when the flow has ended.
    virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewErrorCode)> done) = 0;
};

namespace Sdk {
ReviewSdk& Review();
void SetReview(std::shared_ptr<ReviewSdk> sdk);
}  // namespace Sdk

}  // namespace engine
