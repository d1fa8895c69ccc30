#include "ads/SummitAppTracking.h"

#include <map>

#include "ads/AdKeys.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/sdk_adnetwork.h"
#include "platform/sdk_analytics.h"
#include "platform/sdk_config.h"
#include "platform/sdk_mediation.h"
#include "platform/settings.h"

using namespace engine;

namespace {
constexpr const char* kSimulator = "SIMULATOR";

const char* StatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
        // Leaves the switch for the shared return below, which also covers a value outside the
        // enumeration.
        case ConsentStatus::Unknown:
            break;
    }
    return "Unknown";
}

const char* TrackingName(TrackingAuthorizationStatus status) {
    switch (status) {
        case TrackingAuthorizationStatus::Restricted:
            return "Restricted";
        case TrackingAuthorizationStatus::Denied:
            return "Denied";
        case TrackingAuthorizationStatus::Authorized:
            return "Authorized";
        case TrackingAuthorizationStatus::NotDetermined:
            break;
    }
    return "NotDetermined";
}
}  // namespace

void SummitAppTrackingConstants::setAppTracking(int target) {
    keys::Set(keys::SummitAppTracking, target);
    // Saved at once, so the mark does not depend on a later save before the game closes.
    Settings::Save();
}

bool SummitAppTrackingConstants::hasShownSummitAppTrackiing() {
    // Only the stored value 1 counts as shown; anything else lets the form be asked for.
    return keys::Get(keys::SummitAppTracking) == 1;
}

// The step hands the scene chain on at once and asks over the scenes that follow, so the game
// starts without waiting on the network's answers; its object stays until the step is over.
void SummitAppTracking::Awake() {
    outcome = "asking";
    // Needed because Start loads another scene straight away, which would otherwise destroy this
    // object along with its pending callbacks.
    DontDestroyOnLoad(gameObject());
    TEST_DEVICE_IDS = {kSimulator};
    for (const std::string& id : Sdk::Identifiers(SdkNames::kConsent, "testDeviceHashedIds"))
        TEST_DEVICE_IDS.push_back(id);
}

void SummitAppTracking::Start() {
    switchToPluginScene();
    initializeVista();
}

void SummitAppTracking::initializeVista() {
    if (isInitialized) {
        Finish();
        return;
    }
    AdNetworkSdk& network = Sdk::AdNetwork();
    network.SetiOSAppPauseOnBackground(true);
    network.SetRaiseAdEventsOnMainThread(true);
    AdNetworkRequestConfiguration config;
    config.testDeviceIds = TEST_DEVICE_IDS;
    // Set before Initialize so that the test devices are already known when the network starts.
    // The list comes from Awake and is used again for the consent request.
    network.SetRequestConfiguration(config);
    Debug::Log("Summit Mobile Ads Initializing.");
    // The callbacks in this chain capture a plain this pointer, which may dangle by the time they
    // run. Each one tests this token first and leaves without touching a member if it has expired.
    std::weak_ptr<int> alive = life_;
    network.Initialize([this, alive](const AdNetworkInitStatus* status) {
        if (alive.expired()) return;
        // A null status means failure. The chain ends here without writing the stored mark, so a
        // later launch can try again.
        if (!status) {
            Debug::LogError("Summit Mobile Ads initialization failed.");
            outcome = "failed";
            Finish();
            return;
        }
        // An adapter that is not ready is only logged; it does not stop the consent step.
        for (const AdapterStatus& adapter : status->adapters)
            Debug::Log("Adapter " + adapter.name + " is " +
                       (adapter.state == AdapterStatus::State::Ready ? "Ready" : "NotReady"));
        Debug::Log("Summit Mobile Ads initialization complete.");
        isInitialized = true;
        showSummitConsent();
    });
}

void SummitAppTracking::showSummitConsent() {
    // The stored mark is tested after initialization, so the ad network is set up even on launches
    // where the form is skipped.
    if (!shouldShowAppTracking || SummitAppTrackingConstants::hasShownSummitAppTrackiing()) {
        outcome = "skipped";
        Finish();
        return;
    }
    AdNetworkSdk& network = Sdk::AdNetwork();
    network.SetRaiseAdEventsOnMainThread(true);
    network.SetiOSAppPauseOnBackground(true);
    UpdateConsentInformation();
}

void SummitAppTracking::UpdateConsentInformation() {
    Debug::Log("Updating consent information.");
    ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = tagForUnderAgeOfConsent;
    parameters.debugSettings.geography = debugGeography;
    parameters.debugSettings.testDeviceHashedIds = TEST_DEVICE_IDS;
    std::weak_ptr<int> alive = life_;
    Sdk::Consent().RequestConsentInfoUpdate(parameters, [this, alive](const ConsentError* error) {
        if (alive.expired()) return;
        // A null error means success. Whatever status the update reports, the form is loaded next;
        // the status only goes to the log.
        if (error) {
            Debug::LogError("Failed to update consent information with error: " + error->message);
            outcome = "failed";
            Finish();
            return;
        }
        Debug::Log(std::string("Consent information updated to ") + StatusName(Sdk::Consent().consentStatus()) +
                   ". You may load the consent form.");
        LoadConsentForm();
    });
}

void SummitAppTracking::LoadConsentForm() {
    Debug::Log("Loading consent form.");
    std::weak_ptr<int> alive = life_;
    Sdk::Consent().LoadForm([this, alive](std::shared_ptr<ConsentForm> form, const ConsentError* error) {
        if (alive.expired()) return;
        // Tests the form and not the error, so an answer with neither is also treated as a failure
        // and logged as "no form".
        if (!form) {
            Debug::LogError("Failed to load consent form with error: " +
                            (error ? error->message : std::string("no form")));
            outcome = "failed";
            Finish();
            return;
        }
        // Held in a member so the form outlives this callback and stays alive while it is on
        // screen.
        _consentForm = std::move(form);
        Debug::Log("Consent form is loaded and is ready to show.");
        ShowConsentForm();
    });
}

void SummitAppTracking::ShowConsentForm() {
    if (!_consentForm) {
        Finish();
        return;
    }
    std::weak_ptr<int> alive = life_;
    _consentForm->Show([this, alive](const ConsentError* error) {
        if (alive.expired()) return;
        if (error) {
            Debug::LogError("Failed to show consent form with error: " + error->message);
            outcome = "failed";
        } else {
            // Granted whatever was chosen in the form: the form itself carries the choice to the ads.
            Sdk::Analytics().SetConsent({{AnalyticsConsentType::AdUserData, AnalyticsConsentStatus::Granted},
                                         {AnalyticsConsentType::AnalyticsStorage, AnalyticsConsentStatus::Granted},
                                         {AnalyticsConsentType::AdPersonalization, AnalyticsConsentStatus::Granted},
                                         {AnalyticsConsentType::AdStorage, AnalyticsConsentStatus::Granted}});
            // Written only when the form closed without an error, so earlier failures leave it to
            // be asked again. It comes before the tracking request, so quitting during that prompt
            // does not bring the form back.
            SummitAppTrackingConstants::setAppTracking(1);
            outcome = "shown";
            RequestTracking();
            // Finish is left to the tracking callback: ending here would destroy the object while
            // that answer is still pending.
            return;
        }
        Finish();
    });
}

// Asked once, right after the consent form; the answer only decides what the network may track.
void SummitAppTracking::RequestTracking() {
    std::weak_ptr<int> alive = life_;
    Sdk::Consent().RequestTrackingAuthorization([this, alive](TrackingAuthorizationStatus status) {
        if (alive.expired()) return;
        Debug::Log(std::string("Tracking authorization: ") + TrackingName(status));
        // Any answer ends the step, and the outcome stays "shown" even if tracking was denied.
        Finish();
    });
}

void SummitAppTracking::ResetConsentInformation() {
    // Resets the service's consent state but does not clear the stored mark, so showSummitConsent
    // still skips the form while that mark is 1.
    Sdk::Consent().Reset();
    Debug::Log("Consent information has been reset.");
}

void SummitAppTracking::Finish() {
    // Makes repeated calls harmless, so the object is destroyed once. Callers set the outcome
    // beforehand, since nothing here changes it.
    if (finished_) return;
    finished_ = true;
    Destroy(&gameObject());
}

void SummitAppTracking::switchToPluginScene() {
    if (left_) return;
    // Set before the load so that a second call cannot skip a scene.
    left_ = true;
    MediationSdk& mediation = Sdk::Mediation();
    mediation.SetConsent(true);
    mediation.SetMetaData("do_not_sell", "false");
    // Relies on the build order: from scene 0 this loads scene 1, so another scene must follow
    // this one in the list.
    SceneManager::LoadScene(SceneManager::GetActiveSceneBuildIndex() + 1);
}

// The stored mark and the tracking status are read afresh at each call, while the outcome is the
// last text the chain set: "asking", "skipped", "failed" or "shown".
nlohmann::ordered_json SummitAppTracking::Describe() {
    return {{"outcome", outcome},
            {"stored", SummitAppTrackingConstants::hasShownSummitAppTrackiing()},
            {"tracking", TrackingName(Sdk::Consent().trackingAuthorizationStatus())}};
}
