/*
 * Gives callers the wall-clock time, read from the system clock until Set or Advance pins a
 * moment; a pinned time stands still until it is moved again or Release drops it.
 */
#include <optional>

#include "platform/time.h"

namespace engine {

namespace {
std::optional<Clock::TimePoint>& Pinned() {
    static std::optional<Clock::TimePoint> pinned;
    return pinned;
}
}  // namespace

Clock::TimePoint Clock::Now() {
    return Pinned() ? *Pinned() : std::chrono::system_clock::now();
}
int64_t Clock::UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}
void Clock::Set(TimePoint t) {
    Pinned() = t;
}
void Clock::Advance(std::chrono::milliseconds d) {
    Pinned() = Now() + d;
}
void Clock::Release() {
    Pinned().reset();
}

}  // namespace engine
