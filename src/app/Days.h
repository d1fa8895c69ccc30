#pragma once
// The --days run: whole days of the game headless, as fast as the machine allows. At nine
// o'clock each day is ended as a player ends it, with the HUD's day-end button and the summary's
// next-day button; the day's accounts come from the store's history (game/DayHistory.h). A
// terminal shows a progress bar, anything else a plain line per day (with what the day cost: its
// game time, its wall time and the run's peak resident memory so far); at the end one table row
// per day, and with --report the same as JSON (FILE) and CSV (FILE with the extension .csv).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/DayHistory.h"
#include "platform/object.h"

namespace app {

struct RunOptions;

// The exit code of a --days run whose day could not be ended (customers queued at the counter
// at nine with nobody to serve them, a panel in the way).
inline constexpr int kDayNotEnded = 8;

class DaysRun {
public:
    // A run for the options' --days, or nothing without it.
    static std::optional<DaysRun> For(const RunOptions& options);

    // Before each frame: presses the day-end button once it shows and the summary's next-day
    // button once the summary is open; a day ended by the player's controls (the autopilot)
    // counts the same. False once the days are done and the last summary continued, or when a
    // day cannot be ended (then `exitCode` is kDayNotEnded and the reason is on stderr).
    bool BeforeFrame(int& exitCode);
    // After the run: the day table on stdout and the report files; a report that cannot be
    // written sets `exitCode` (4, like the dump) when it is still 0.
    void Finish(int& exitCode);

    // The report's CSV beside its JSON: the extension replaced by .csv.
    static std::string CsvPathFor(const std::string& reportPath);
    static std::string Table(const std::vector<history::DayRecord>& days);
    static std::string Csv(const std::vector<history::DayRecord>& days);

private:
    // `presses`: the run ends the days with the HUD's buttons itself; false when the autopilot
    // plays and ends them.
    DaysRun(int days, std::string report, uint64_t seed, bool presses);
    void Progress(bool force);

    // The days the history gained since the run began.
    void Collect();

    int wanted_ = 0;
    bool presses_ = true;
    std::string report_;
    uint64_t seed_ = 0;
    size_t known_ = 0;  // records of the history seen
    bool pressed_ = false;
    engine::Ref<engine::GameObject> dayEnd_, panel_;
    float dayEndLookedAt_ = 0, panelLookedAt_ = 0;
    double dayStartedAt_ = 0;  // game time
    // Where the day line's cost of a day counts from: the last day's end (or the run's start).
    std::chrono::steady_clock::time_point wallAtLastEnd_ = std::chrono::steady_clock::now();
    double gameAtLastEnd_ = 0;
    int shownHour_ = -1;
    bool terminal_ = false;
    std::vector<history::DayRecord> ended_;
};

}  // namespace app
