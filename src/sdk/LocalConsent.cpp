/*
 * Plays out a consent flow whose outcomes come from the service configuration. A request settles
 * its error or answer when it is made, and host_.After delivers it once the configured delay is
 * over. The usual order is an information update, which moves status_ off Unknown, then loading a
 * form, then showing it, which ends in Obtained. Error pointers given to callbacks point into the
 * closure, so they hold only during the call.
 */
#include "sdk/LocalConsent.h"

#include <string>

#include "sdk/SdkService.h"

namespace sdk {

using namespace engine;

namespace {

const ServiceConfig& Config(SdkService& host) {
    return host.config(service::kConsent);
}

// Names match exactly, case included; anything else, a misspelling too, counts as NotRequired,
// which lets ads be requested.
ConsentStatus StatusNamed(const std::string& name) {
    if (name == "Required") return ConsentStatus::Required;
    if (name == "Obtained") return ConsentStatus::Obtained;
    if (name == "Unknown") return ConsentStatus::Unknown;
    return ConsentStatus::NotRequired;
}

// An unmatched name counts as Authorized. A configured NotDetermined leaves tracking_ undecided,
// so the next request asks again.
TrackingAuthorizationStatus TrackingNamed(const std::string& name) {
    if (name == "Denied") return TrackingAuthorizationStatus::Denied;
    if (name == "Restricted") return TrackingAuthorizationStatus::Restricted;
    if (name == "NotDetermined") return TrackingAuthorizationStatus::NotDetermined;
    return TrackingAuthorizationStatus::Authorized;
}

class LocalConsentForm final : public ConsentForm, public std::enable_shared_from_this<LocalConsentForm> {
public:
    explicit LocalConsentForm(std::weak_ptr<LocalConsent> consent) : consent_(std::move(consent)) {}

    void Show(std::function<void(const ConsentError*)> onDismissed) override {
        auto consent = consent_.lock();
        // With the consent object gone, Show returns without calling onDismissed.
        if (!consent) return;
        SdkService& host = consent->host();
        const ServiceConfig& c = Config(host);
        ConsentError error;
        if (c.Fails(failure::kFailShow)) error = {LocalConsent::kErrorForced, "The form could not be shown (forced)"};
        // The form closes, consent given, when the viewer accepts it or after the show delay,
        // whichever comes first; once only.
        auto dismiss = std::make_shared<std::function<void()>>([weak = consent_, error, done = std::move(onDismissed)] {
            auto consent = weak.lock();
            // Obtained is set before done runs, so the callback already sees ads allowed.
            if (!error.code && consent) consent->Obtained();
            if (done) done(error.code ? &error : nullptr);
        });
        // AcceptForm and the timer share this one function object, so whichever runs first empties
        // it for the other. A forced failure is not registered, as no form comes on screen.
        if (!error.code) consent->ShowingForm(dismiss);
        host.After(
            error.code ? 0 : c.Delay(delay::kShow), [dismiss] { LocalConsent::RunOnce(*dismiss); }, consent_);
    }

private:
    std::weak_ptr<LocalConsent> consent_;
};

}  // namespace

void LocalConsent::RunOnce(std::function<void()>& fn) {
    if (!fn) return;
    // Moving fn out first means a callback that accepts the form again finds it empty, and the
    // captures stay alive even if the callback replaces form_. The nullptr is needed because a
    // moved-from std::function has an unspecified value.
    std::function<void()> run = std::move(fn);
    fn = nullptr;
    run();
}

void LocalConsent::AcceptForm() {
    if (form_) RunOnce(*form_);
}

void LocalConsent::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                            std::function<void(const ConsentError*)> done) {
    const ServiceConfig& c = Config(host_);
    ConsentError error;
    if (c.Fails(failure::kFailUpdate)) error = {kErrorForced, "The consent information could not be updated (forced)"};
    ConsentStatus answer = StatusNamed(c.Answer(answer::kConsentStatus, "NotRequired"));
    // The debug geography is applied last: with "Obtained" configured, EEA still answers Required.
    if (parameters.debugSettings.geography == ConsentDebugGeography::EEA) answer = ConsentStatus::Required;
    if (parameters.debugSettings.geography == ConsentDebugGeography::NotEEA) answer = ConsentStatus::NotRequired;
    host_.After(
        c.Delay(delay::kConsent),
        [this, error, answer, done = std::move(done)] {
            // Consent once given stays given until Reset.
            if (!error.code && status_ != ConsentStatus::Obtained) status_ = answer;
            if (done) done(error.code ? &error : nullptr);
        },
        weak_from_this());
}

bool LocalConsent::canRequestAds() const {
    return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired;
}

bool LocalConsent::isConsentFormAvailable() const {
    return status_ == ConsentStatus::Required || status_ == ConsentStatus::Obtained;
}

void LocalConsent::LoadForm(std::function<void(std::shared_ptr<ConsentForm>, const ConsentError*)> done) {
    const ServiceConfig& c = Config(host_);
    ConsentError error;
    // A forced failure outranks a missing form, and availability is judged now, not when the delay
    // ends.
    if (c.Fails(failure::kFailLoad))
        error = {kErrorForced, "The form could not be loaded (forced)"};
    else if (!isConsentFormAvailable())
        error = {kErrorNoForm, "No form is available"};
    host_.After(
        c.Delay(delay::kLoad),
        [this, error, done = std::move(done)] {
            if (!done) return;
            if (error.code)
                done(nullptr, &error);
            else
                done(std::make_shared<LocalConsentForm>(weak_from_this()), nullptr);
        },
        weak_from_this());
}

void LocalConsent::LoadAndShowFormIfRequired(std::function<void(const ConsentError*)> done) {
    // Unknown also counts as nothing to show, so call this after the update has answered.
    if (status_ != ConsentStatus::Required) {
        host_.After(
            0,
            [done = std::move(done)] {
                if (done) done(nullptr);
            },
            weak_from_this());
        return;
    }
    LoadForm([done = std::move(done)](std::shared_ptr<ConsentForm> form, const ConsentError* error) {
        if (!form) {
            if (done) done(error);
            return;
        }
        // The form may be released right after Show: the pending dismissal holds the consent
        // weakly and does not need the form.
        form->Show(done);
    });
}

// Only the consent status goes back; the tracking choice and a form on screen stay.
void LocalConsent::Reset() {
    status_ = ConsentStatus::Unknown;
}

void LocalConsent::RequestTrackingAuthorization(std::function<void(TrackingAuthorizationStatus)> done) {
    const ServiceConfig& c = Config(host_);
    // The prompt is shown once; later requests answer what was chosen.
    bool asked = tracking_ != TrackingAuthorizationStatus::NotDetermined;
    TrackingAuthorizationStatus answer = asked ? tracking_ : TrackingNamed(c.Answer(answer::kTracking, "Authorized"));
    host_.After(
        asked ? 0 : c.Delay(delay::kConsent),
        [this, answer, done = std::move(done)] {
            tracking_ = answer;
            if (done) done(answer);
        },
        weak_from_this());
}

}  // namespace sdk
