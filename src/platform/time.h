#pragma once
// Frame time, time scale and the wall clock.

#include <chrono>
#include <cstdint>

namespace engine {

// Set by the engine at the start of every frame (and of every physics step for the fixed values).
struct Time {
    static inline float deltaTime = 0.0f;          // scaled seconds of this frame
    static inline float unscaledDeltaTime = 0.0f;  // real seconds of this frame
    static inline float timeScale = 1.0f;          // 2 for double speed, 0 while a dialog pauses
    static inline float fixedDeltaTime = 0.02f;    // the physics step
    static inline float time = 0.0f;               // scaled seconds since the world started
    static inline float unscaledTime = 0.0f;       // real seconds since the world started
    static inline float realtimeSinceStartup = 0.0f;
    static inline uint64_t frameCount = 0;
};

// Wall-clock and UTC readings. Tests set the clock; otherwise it follows the system clock.
namespace Clock {
using TimePoint = std::chrono::system_clock::time_point;
TimePoint Now();
// UTC seconds since 1970.
int64_t UnixSeconds();
// Pins the clock to a time (tests); Advance moves a pinned clock on.
void Set(TimePoint t);
void Advance(std::chrono::milliseconds d);
// Back to the system clock.
void Release();
}  // namespace Clock

// The screen never dims while this is Never (the game sets it at start-up).
namespace Screen {
inline constexpr int kSleepNever = -1;
inline constexpr int kSleepSystemSetting = -2;
inline int sleepTimeout = kSleepSystemSetting;
inline int width = 1280;
inline int height = 720;
// Pixels at the top and the foot of the screen that something outside the game covers (a banner
// ad): the root canvases lay the HUD out between them, so no button sits under it.
inline int reservedTop = 0;
inline int reservedBottom = 0;
}  // namespace Screen

}  // namespace engine
