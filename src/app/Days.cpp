#include "app/Days.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/Headless.h"
#include "game/GameManager.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/json.h"
#include "platform/object.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace app {

namespace {

using engine::GameObject;

// A day runs 840 s of game time from 07:00 to 21:00; the rest is time for the last customers
// to be served before the day-end button shows.
constexpr double kLongestDay = 840.0 + 600.0;
// The autopilot plays a first game's tutorial well within an hour of game time.
constexpr double kLongestTutorial = 3600.0;
constexpr int kBarWidth = 30;
constexpr float kDayFrom = 7, kNightFrom = 21;

// The first object of that name, or null: looked up again only while missing, at most once a
// second of game time, so that a run's frames do not walk every object.
GameObject* Cached(engine::Ref<GameObject>& cache, float& lookedAt, const char* name) {
    if (cache) return cache.get();
    if (engine::Time::time - lookedAt < 1.0f && lookedAt != 0) return nullptr;
    lookedAt = engine::Time::time;
    for (GameObject* go : engine::AllGameObjects())
        if (go->name == name) {
            cache = go;
            return go;
        }
    return nullptr;
}

// The button when it is shown and can be pressed, or null.
GameObject* Pressable(GameObject* go) {
    if (!go || !go->activeInHierarchy()) return nullptr;
    auto* b = go->GetComponent<engine::Button>();
    return b && b->IsInteractable() ? go : nullptr;
}

void Click(GameObject& button) {
    engine::Input::QueuePointer(engine::PointerEventKind::Click, button);
}

// The peak resident memory of the process so far, in MB.
double PeakMb() {
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss / 1024.0 : 0.0;
}

std::string F2(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

}  // namespace

std::optional<DaysRun> DaysRun::For(const RunOptions& options) {
    if (options.days <= 0) return std::nullopt;
    return DaysRun(options.days, options.report, options.seed, !options.autopilot);
}

DaysRun::DaysRun(int days, std::string report, uint64_t seed, bool presses)
    : wanted_(days),
      presses_(presses),
      report_(std::move(report)),
      seed_(seed),
      known_(history::Days().size()),
      terminal_(isatty(fileno(stdout)) != 0) {}

void DaysRun::Collect() {
    // Whoever ended the day (this run or a player's controls), its record is the history's newest.
    const auto& days = history::Days();
    for (; known_ < days.size(); ++known_) {
        ended_.push_back(days[known_]);
        dayStartedAt_ = engine::Time::time;
        Progress(true);
    }
    // A day ended again before it was continued replaces its record.
    if (!ended_.empty() && !days.empty() && days.back().day == ended_.back().day) ended_.back() = days.back();
}

bool DaysRun::BeforeFrame(int& exitCode) {
    // A press is taken in the frame after it was made: nothing is pressed twice.
    if (pressed_) {
        pressed_ = false;
        return true;
    }
    Collect();
    GameObject* panel = Cached(panel_, panelLookedAt_, "DayEndPanel");
    engine::Transform* next = panel && panel->activeInHierarchy() ? panel->transform().Find("ContinueButton") : nullptr;
    if (GameObject* button = next ? Pressable(&next->gameObject()) : nullptr) {
        // The autopilot ends and continues its days itself, as a player would.
        if (presses_) {
            Click(*button);
            pressed_ = true;
        }
        return true;
    }
    if (static_cast<int>(ended_.size()) >= wanted_) return false;
    if (GameObject* button = presses_ ? Pressable(Cached(dayEnd_, dayEndLookedAt_, "DayEndButton")) : nullptr) {
        Click(*button);
        pressed_ = true;
        return true;
    }
    Progress(false);
    const GameManager* gm = GameManager::instance.get();
    // The autopilot's first game: its day counts from the tutorial's end, the tutorial has a
    // limit of its own.
    if (!presses_ && gm && gm->isTutorial && engine::Time::time <= kLongestTutorial) dayStartedAt_ = engine::Time::time;
    if (engine::Time::time - dayStartedAt_ > kLongestDay) {
        const int hours = gm ? static_cast<int>(gm->clockHours) : -1;
        const int minutes = gm ? static_cast<int>(gm->clockTimer) : 0;
        const char* why = gm && gm->isTutorial
                              ? "the first game's tutorial is not finished, and the day-end button comes with "
                                "normal play"
                              : "the day-end button shows at 21:00 once nobody queues at the counter";
        std::fprintf(stderr,
                     "%scornershop: day %d of %d has not ended after %.0f s of game time (the clock shows "
                     "%02d:%02d): %s\n",
                     terminal_ ? "\n" : "", static_cast<int>(ended_.size()) + 1, wanted_, kLongestDay, hours, minutes,
                     why);
        exitCode = kDayNotEnded;
        return false;
    }
    return true;
}

void DaysRun::Progress(bool dayEnded) {
    const GameManager* gm = GameManager::instance.get();
    const int hour = gm ? static_cast<int>(gm->clockHours) : 0;
    const int done = static_cast<int>(ended_.size());
    if (!terminal_) {
        // A plain line per ended day, with what it cost since the last one ended (the first day's
        // counts the start and the tutorial too).
        if (!dayEnded || ended_.empty()) return;
        const history::DayRecord& d = ended_.back();
        const auto now = std::chrono::steady_clock::now();
        const double wall = std::chrono::duration<double>(now - wallAtLastEnd_).count();
        const double game = engine::Time::time - gameAtLastEnd_;
        wallAtLastEnd_ = now;
        gameAtLastEnd_ = engine::Time::time;
        std::printf(
            "day %d of %d ended (day %d of the store): sales %s, profit %s, %d served, %d left; %.0f s of game time "
            "in %.3f s of wall time (%.0fx), peak memory %.1f MB\n",
            done, wanted_, d.day, F2(d.sales).c_str(), F2(d.profit).c_str(), d.served, d.leftWithoutBuying(), game,
            wall, wall > 0 ? game / wall : 0.0, PeakMb());
        std::fflush(stdout);
        return;
    }
    // The bar moves on the hour, not every frame.
    if (!dayEnded && hour == shownHour_) return;
    shownHour_ = hour;
    double part = 0;
    if (!dayEnded && hour >= kDayFrom && hour <= kNightFrom) part = (hour - kDayFrom) / (kNightFrom - kDayFrom);
    const double whole = (done + part) / wanted_;
    const int filled = static_cast<int>(std::lround(whole * kBarWidth));
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kBarWidth, '-');
    std::printf("\rday %d/%d [%s] %3d%% %02d:00", std::min(done + 1, wanted_), wanted_, bar.c_str(),
                static_cast<int>(whole * 100), hour);
    std::fflush(stdout);
}

std::string DaysRun::Table(const std::vector<history::DayRecord>& days) {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "%5s %10s %10s %10s %7s %6s %10s %7s %7s %6s %11s\n", "day", "spent", "sales",
                  "profit", "served", "left", "expensive", "empty", "waited", "level", "cash");
    out += line;
    for (const history::DayRecord& d : days) {
        std::snprintf(line, sizeof line, "%5d %10.2f %10.2f %10.2f %7d %6d %10d %7d %7d %6d %11.2f\n", d.day, d.spent,
                      d.sales, d.profit, d.served, d.leftWithoutBuying(), d.leftTooExpensive, d.leftNothingOnShelf,
                      d.leftWaitedTooLong, d.level, d.cash);
        out += line;
    }
    return out;
}

std::string DaysRun::Csv(const std::vector<history::DayRecord>& days) {
    std::string out =
        "day,spent,sales,profit,served,leftWithoutBuying,leftTooExpensive,leftNothingOnShelf,leftWaitedTooLong,"
        "level,cash\n";
    for (const history::DayRecord& d : days)
        out += std::to_string(d.day) + "," + F2(d.spent) + "," + F2(d.sales) + "," + F2(d.profit) + "," +
               std::to_string(d.served) + "," + std::to_string(d.leftWithoutBuying()) + "," +
               std::to_string(d.leftTooExpensive) + "," + std::to_string(d.leftNothingOnShelf) + "," +
               std::to_string(d.leftWaitedTooLong) + "," + std::to_string(d.level) + "," + F2(d.cash) + "\n";
    return out;
}

std::string DaysRun::CsvPathFor(const std::string& reportPath) {
    std::filesystem::path csv(reportPath);
    csv.replace_extension(".csv");
    if (csv.string() == reportPath) csv += ".csv";
    return csv.string();
}

void DaysRun::Finish(int& exitCode) {
    if (terminal_) std::printf("\n");
    std::printf("%s", Table(ended_).c_str());
    std::fflush(stdout);
    if (report_.empty()) return;
    nlohmann::ordered_json doc = {{"seed", seed_}, {"daysAsked", wanted_}, {"days", nlohmann::ordered_json::array()}};
    for (const history::DayRecord& d : ended_) doc["days"].push_back(history::ToJson(d));
    const std::string json = std::filesystem::absolute(report_).string();
    const std::string csv = CsvPathFor(json);
    // Written beside the run, outside the data folder: plain whole-file writes.
    const bool ok =
        engine::Files::WriteAllText(json, doc.dump(2) + "\n") && engine::Files::WriteAllText(csv, Csv(ended_));
    if (!ok) {
        std::fprintf(stderr, "cornershop: could not write the report to %s and %s\n", json.c_str(), csv.c_str());
        if (exitCode == 0) exitCode = 4;
    }
}

}  // namespace app
