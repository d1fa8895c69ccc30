#pragma once
// The user-messaging consent SDK and the tracking-authorisation prompt. The consent scene asks
// for the consent status on the first run, loads and shows the form, and moves on whatever the
// answer. Test device identifiers and the debug geography come from configuration.
// Style: see sdk_mediation.h.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct ConsentError {
    int code = 0;
    std::string message;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

enum class ConsentDebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    ConsentDebugGeography geography = ConsentDebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

// A loaded consent form.
class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // Answers once when the user dismisses it: null, or the error that kept it from showing.
    virtual void Show(std::function<void(const ConsentError*)> onDismissed) = 0;
};

enum class TrackingAuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

class ConsentSdk {
public:
    virtual ~ConsentSdk() = default;

    // Answers once: null on success, or the error.
    virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                          std::function<void(const ConsentError*)> done) = 0;
    virtual ConsentStatus consentStatus() const = 0;
    virtual bool canRequestAds() const = 0;
    virtual bool isConsentFormAvailable() const = 0;
    // Answers once with the form, or with null and the error.
    virtual void LoadForm(std::function<void(std::shared_ptr<ConsentForm>, const ConsentError*)> done) = 0;
    // Loads and shows the form only when consent is required; answers once when done.
    virtual void LoadAndShowFormIfRequired(std::function<void(const ConsentError*)> done) = 0;
    // Forgets the stored consent state.
    virtual void Reset() = 0;

    // The tracking-authorisation prompt (iOS).
    virtual TrackingAuthorizationStatus trackingAuthorizationStatus() const = 0;
    virtual void RequestTrackingAuthorization(std::function<void(TrackingAuthorizationStatus)> done) = 0;
};

namespace Sdk {
ConsentSdk& Consent();
void SetConsent(std::shared_ptr<ConsentSdk> sdk);
}  // namespace Sdk

}  // namespace engine
