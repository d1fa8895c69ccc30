#pragma once
// The local stand-in of the consent SDK and the tracking prompt. The information update
// answers after the "consent" delay with the configured status (the debug geography, when
// set, decides instead: the EEA requires consent, elsewhere it is not required); a form loads
// after the "load" delay and is dismissed, consent obtained, after the "show" delay. The state
// lives as long as the world.

#include <functional>
#include <memory>

#include "platform/sdk_consent.h"

namespace sdk {

class SdkService;

class LocalConsent final : public engine::ConsentSdk, public std::enable_shared_from_this<LocalConsent> {
public:
    static constexpr int kErrorForced = 1;
    static constexpr int kErrorNoForm = 2;

    explicit LocalConsent(SdkService& host) : host_(host) {}

    void RequestConsentInfoUpdate(const engine::ConsentRequestParameters& parameters,
                                  std::function<void(const engine::ConsentError*)> done) override;
    engine::ConsentStatus consentStatus() const override { return status_; }
    bool canRequestAds() const override;
    bool isConsentFormAvailable() const override;
    void LoadForm(std::function<void(std::shared_ptr<engine::ConsentForm>, const engine::ConsentError*)> done) override;
    void LoadAndShowFormIfRequired(std::function<void(const engine::ConsentError*)> done) override;
    void Reset() override;

    engine::TrackingAuthorizationStatus trackingAuthorizationStatus() const override { return tracking_; }
    void RequestTrackingAuthorization(std::function<void(engine::TrackingAuthorizationStatus)> done) override;

    // A form the user dismissed after consenting.
    void Obtained() { status_ = engine::ConsentStatus::Obtained; }
    // The form on screen, for the desktop's dialog: shown until accepted or its time is up.
    void ShowingForm(std::shared_ptr<std::function<void()>> dismiss) { form_ = std::move(dismiss); }
    bool formShowing() const { return form_ && *form_; }
    // The viewer accepts the form on screen: it closes now, consent given.
    void AcceptForm();
    // Runs fn once and empties it.
    static void RunOnce(std::function<void()>& fn);
    SdkService& host() { return host_; }

private:
    SdkService& host_;
    engine::ConsentStatus status_ = engine::ConsentStatus::Unknown;
    engine::TrackingAuthorizationStatus tracking_ = engine::TrackingAuthorizationStatus::NotDetermined;
    std::shared_ptr<std::function<void()>> form_;
};

}  // namespace sdk
