/*
 * Steps a coroutine through one count per real second and compares each count with a table of
 * minute marks. A mark whose flag is set at that moment is reported to both services, stored as
 * the current minutes and then raised as a static event. The count starts only if the analysis
 * manager exists after the first short wait, and whether that manager is sending is checked again
 * at each report. Flags are read as the count arrives, so changing one affects just the marks
 * still ahead.
 */
#include "ads/OrvanSessionAnalyticsManager.h"

#include <exception>

#include "ads/OrvanAnalysisManager.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/sdk_analytics.h"
#include "platform/sdk_attribution.h"
#include "platform/time.h"

using namespace engine;

namespace {

using Self = OrvanSessionAnalyticsManager;
using Threshold = Self::SessionThreshold;

// One minute mark: the count it is examined at, its flag, its event and its name.
struct Mark {
    int seconds;
    bool Self::*flag;
    Event<>* event;
    Threshold threshold;
    const char* name;
};

// Keep the rows in ascending order of seconds. MinuteTimer compares the count with one row at a
// time and never looks back, so a row placed after a later mark would never match and would block
// the rows behind it.
const Mark kMarks[] = {
    {60, &Self::for1minutes, &Self::on1minuteMethod, Threshold::Session_1_Minutes, "Session_1_Minutes"},
    {120, &Self::for2minutes, &Self::on2minuteMethod, Threshold::Session_2_Minutes, "Session_2_Minutes"},
    {180, &Self::for3minutes, &Self::on3minuteMethod, Threshold::Session_3_Minutes, "Session_3_Minutes"},
    {240, &Self::for4minutes, &Self::on4minuteMethod, Threshold::Session_4_Minutes, "Session_4_Minutes"},
    {300, &Self::for5minutes, &Self::on5minuteMethod, Threshold::Session_5_Minutes, "Session_5_Minutes"},
    {600, &Self::for10minutes, &Self::on10minuteMethod, Threshold::Session_10_Minutes, "Session_10_Minutes"},
    {900, &Self::for15minutes, &Self::on15minuteMethod, Threshold::Session_15_Minutes, "Session_15_Minutes"},
    {1200, &Self::for20minutes, &Self::on20minuteMethod, Threshold::Session_20_Minutes, "Session_20_Minutes"},
    {1500, &Self::for25minutes, &Self::on25minuteMethod, Threshold::Session_25_Minutes, "Session_25_Minutes"},
    {1800, &Self::for30minutes, &Self::on30minuteMethod, Threshold::Session_30_Minutes, "Session_30_Minutes"},
    {2100, &Self::for35minutes, &Self::on35minuteMethod, Threshold::Session_35_Minutes, "Session_35_Minutes"},
    {2400, &Self::for40minutes, &Self::on40minuteMethod, Threshold::Session_40_Minutes, "Session_40_Minutes"},
};

constexpr float kFirstWait = 0.5f;  // real seconds before the count starts

}  // namespace

void OrvanSessionAnalyticsManager::Awake() {
    Instance = this;
}

void OrvanSessionAnalyticsManager::Start() {
    StartRoutine(MinuteTimer());
}

void OrvanSessionAnalyticsManager::OnDestroy() {
    // A newer component may already have taken over Instance in its Awake, and that reference must
    // survive the old one's destruction.
    if (Instance.get() == this) Instance = nullptr;
}

void OrvanSessionAnalyticsManager::DescribeState(nlohmann::ordered_json& out) const {
    out["sessionMinutes"] = currentMinutes;
}

std::string OrvanSessionAnalyticsManager::Name(SessionThreshold mark) {
    for (const Mark& m : kMarks)
        if (m.threshold == mark) return m.name;
    return "";
}

void OrvanSessionAnalyticsManager::SetAllMarks(bool on) {
    for (const Mark& m : kMarks) this->*m.flag = on;
}

// Each second is counted from the start, not from the frame the last wait ended on, so the
// marks do not drift later with the frame rate.
Routine OrvanSessionAnalyticsManager::MinuteTimer() {
    co_await WaitRealtime(kFirstWait);
    currentMinutes = 0;
    if (!OrvanAnalysisManager::instance()) co_return;  // the lookup logs why
    const double counting = Time::realtimeSinceStartup;
    size_t next = 0;  // the next mark the count comes to
    for (int count = 0; count <= kLastCount; ++count) {
        // Count 0 is examined one second after counting began, and count 60 at 61 seconds. After a
        // long frame the due time may already have passed, but the loop still visits each count,
        // so the equality test below cannot jump over a mark.
        const double due = counting + count + 1.0;
        co_await WaitRealtime(static_cast<float>(due - Time::realtimeSinceStartup));
        if (next < std::size(kMarks) && count == kMarks[next].seconds) {
            // The row is used up even when its flag is off, otherwise the later marks would never
            // be compared.
            const Mark& m = kMarks[next++];
            if (this->*m.flag) {
                SendAnalytics(m.name);
                // Set before the event is raised, so listeners read the new value: 600 seconds
                // gives 10.
                currentMinutes = m.seconds / 60;
                m.event->Invoke();
            }
        }
    }
}

void OrvanSessionAnalyticsManager::SendAnalytics(const std::string& eventName) {
    OrvanAnalysisManager* manager = OrvanAnalysisManager::Instance.get();
    // A silent return: MinuteTimer still updates the minutes and raises the mark's event.
    if (!manager || !manager->sendAnalytics) return;
    Sdk::Attribution().TrackEvent(kSessionEvent, {{kSessionEvent, eventName}});
    try {
        Sdk::Analytics().LogEvent(eventName);
    } catch (const std::exception& e) {
        Debug::Log(std::string("Exception is: ") + e.what());
    }
}
