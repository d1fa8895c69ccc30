#pragma once
// How long the game has been running, reported at fixed minute marks: from its start the
// component counts real seconds (unaffected by the time scale, so ads and paused dialogs count)
// and, at each mark whose flag is set, sends the mark's event to the analytics service and a
// "SESSION" event to the attribution service, then raises the mark's static event.
//
// The count ends at 20 minutes: the marks of 25 to 40 minutes are named and have flags, but are
// never reached. A component created again (a reloaded scene) counts from 0.

#include <string>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/routine.h"

class OrvanSessionAnalyticsManager : public engine::Component {
public:
    // A value's name is the name of its analytics event.
    enum class SessionThreshold {
        Session_1_Minutes = 0,
        Session_2_Minutes = 1,
        Session_3_Minutes = 2,
        Session_4_Minutes = 3,
        Session_5_Minutes = 4,
        Session_10_Minutes = 5,
        Session_15_Minutes = 6,
        Session_20_Minutes = 7,
        Session_25_Minutes = 8,
        Session_30_Minutes = 9,
        Session_35_Minutes = 10,
        Session_40_Minutes = 11
    };
    // The attribution event of a mark, and its one parameter's key.
    static constexpr const char* kSessionEvent = "SESSION";
    // The last count examined, in seconds.
    static constexpr int kLastCount = 1200;

    bool for1minutes = false;
    bool for2minutes = false;
    bool for3minutes = false;
    bool for4minutes = false;
    bool for5minutes = false;
    bool for10minutes = false;
    bool for15minutes = false;
    bool for20minutes = false;
    bool for25minutes = false;
    bool for30minutes = false;
    bool for35minutes = false;
    bool for40minutes = false;
    static inline engine::Event<> on1minuteMethod;
    static inline engine::Event<> on2minuteMethod;
    static inline engine::Event<> on3minuteMethod;
    static inline engine::Event<> on4minuteMethod;
    static inline engine::Event<> on5minuteMethod;
    static inline engine::Event<> on10minuteMethod;
    static inline engine::Event<> on15minuteMethod;
    static inline engine::Event<> on20minuteMethod;
    static inline engine::Event<> on25minuteMethod;
    static inline engine::Event<> on30minuteMethod;
    static inline engine::Event<> on35minuteMethod;
    static inline engine::Event<> on40minuteMethod;
    int currentMinutes = 0;  // the last mark reached

    static inline engine::Ref<OrvanSessionAnalyticsManager> Instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // The dump's "sessionMinutes": the last mark reached.
    void DescribeState(nlohmann::ordered_json& out) const override;

    // The minute-mark event of that name, when the analysis manager is alive and sending.
    static void SendAnalytics(const std::string& eventName);
    static std::string Name(SessionThreshold mark);
    // Sets every mark's flag.
    void SetAllMarks(bool on);

private:
    engine::Routine MinuteTimer();
};
