#pragma once
// The consent step of the first scene: it starts the second ad network and, on the first run,
// asks the consent SDK for the status, loads the consent form and shows it, then asks for
// tracking; once the form was dismissed without error "SummitAppTracking" is stored as 1 and
// later runs skip the form. The next scene in build order is loaded as soon as the step starts
// (the game does not wait on the network); the step's object survives the scene change and
// goes when the step is over, whatever failed on the way.

#include <memory>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/object.h"
#include "platform/sdk_consent.h"

class SummitAppTrackingConstants : public engine::Component {
public:
    // Stores "SummitAppTracking" and saves at once.
    static void setAppTracking(int target);
    static bool hasShownSummitAppTrackiing();
};

class SummitAppTracking : public engine::Component {
public:
    bool shouldShowAppTracking = true;  // run the consent form on this device at all
    bool isInitialized = false;         // the second network was started by this component
    std::shared_ptr<engine::ConsentForm> _consentForm;
    engine::ConsentDebugGeography debugGeography = engine::ConsentDebugGeography::Disabled;
    bool tagForUnderAgeOfConsent = false;
    // The simulator marker and the configured test devices ("consent" ids "testDeviceHashedIds").
    std::vector<std::string> TEST_DEVICE_IDS;

    // What this launch's step came to: "none" (no consent step ran), "asking", "shown" (the
    // form was dismissed), "skipped" (asked before, or not on this device), "failed".
    static inline std::string outcome = "none";

    void Awake() override;
    void Start() override;
    // The step's outcome, the stored flag and the tracking answer, for the state dump.
    static nlohmann::ordered_json Describe();

    void initializeVista();
    void showSummitConsent();
    void UpdateConsentInformation();
    void LoadConsentForm();
    void ShowConsentForm();
    void ResetConsentInformation();
    void switchToPluginScene();

private:
    void RequestTracking();
    void Finish();
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    bool left_ = false;
    bool finished_ = false;
};
