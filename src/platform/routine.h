#pragma once
// Resumable routines: C++20 coroutines that wait between frames.
//
//   Routine Blink() { while (true) { co_await Wait(0.5f); Toggle(); } }
//   StartRoutine(Blink());
//
// A routine runs at once up to its first co_await; the engine resumes it between frames
// (after the scheduled calls) once its wait is over. It is stopped when its component's
// object is deactivated or destroyed, or by StopRoutine / StopAllRoutines.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind : uint8_t { None, Scaled, Realtime, NextFrame, Until };

class Routine {
public:
    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double resumeAt = 0;  // scaled or real time, by waitKind
        uint64_t suspendedFrame = 0;
        const std::function<bool()>* until = nullptr;  // WaitKind::Until: lives in the awaiter
        std::exception_ptr error;                      // what the body threw; the engine reports it

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    Handle handle_{};
};

// The current frame and times, as the waits need them (defined by the engine).
uint64_t CurrentFrameForRoutines();
double ScaledTimeForRoutines();
double RealTimeForRoutines();

// co_await Wait(s): resumes on the first frame at least s seconds of scaled time later
// (never on the same frame).
struct Wait {
    // A constructor rather than an aggregate, so Wait(1.0f) reads the same with every compiler.
    explicit Wait(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.waitKind = WaitKind::Scaled;
        p.resumeAt = ScaledTimeForRoutines() + seconds;
        p.suspendedFrame = CurrentFrameForRoutines();
    }
    void await_resume() const noexcept {}
};

// co_await WaitRealtime(s): as Wait, in unscaled time (runs while the game is paused).
struct WaitRealtime {
    explicit WaitRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.waitKind = WaitKind::Realtime;
        p.resumeAt = RealTimeForRoutines() + seconds;
        p.suspendedFrame = CurrentFrameForRoutines();
    }
    void await_resume() const noexcept {}
};

// co_await NextFrame(): resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.waitKind = WaitKind::NextFrame;
        p.suspendedFrame = CurrentFrameForRoutines();
    }
    void await_resume() const noexcept {}
};

// co_await WaitUntil([&] { return ...; }): resumes on the first frame after this one on which the
// condition holds; the engine checks it once a frame, after the scheduled calls. A condition
// that throws ends the routine (and is logged).
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.waitKind = WaitKind::Until;
        p.until = &condition;
        p.suspendedFrame = CurrentFrameForRoutines();
    }
    void await_resume() const noexcept {}
};

// Identifies a started routine for StopRoutine; 0 is "none".
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
