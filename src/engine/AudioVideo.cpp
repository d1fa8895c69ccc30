// The video player: a clip of titled frames played in unscaled time.

#include <algorithm>

#include "engine/Presentation.h"
#include "platform/log.h"

namespace engine {

namespace {
double RealNow() {
    return World::Current() ? World::Current()->realTime() : 0.0;
}
}  // namespace

// Playback belongs to the clip name noted by Play. Assigning a clip with another name makes this
// false at once, and an empty started_ means nothing was started.
bool VideoPlayer::Current() const {
    return !started_.empty() && started_ == clip.name;
}

void VideoPlayer::Play() {
    if (!gameObject().activeInHierarchy() || !enabled()) {
        Debug::LogWarning("Play: the video player '" + name() + "' is disabled");
        return;
    }
    if (!clip) {
        Debug::LogWarning("Play: the video player '" + name() + "' has no clip");
        return;
    }
    double speed = std::max(playbackSpeed, 0.01f);
    if (Current() && paused_) {
        // Puts the start far enough back for time() to continue at the paused position: 4 s at
        // speed 2 sets it 2 s before now, and 2 * 2 = 4.
        startedAt_ = RealNow() - pausedTime_ / speed;
        paused_ = false;
        playing_ = true;
        return;
    }
    // Play during playback does not restart. Once the video has ended, playing_ is false and the
    // code below starts it from the beginning.
    if (Current() && playing_) return;
    started_ = clip.name;
    playing_ = true;
    paused_ = false;
    startedAt_ = RealNow();
}

void VideoPlayer::Pause() {
    if (!isPlaying()) return;
    // Must be read before paused_ is set, because time() returns the old pausedTime_ from then on.
    pausedTime_ = time();
    paused_ = true;
    playing_ = false;
}

void VideoPlayer::Stop() {
    started_.clear();
    playing_ = false;
    paused_ = false;
    pausedTime_ = 0.0;
}

bool VideoPlayer::isPlaying() const {
    return playing_ && Current();
}

double VideoPlayer::time() const {
    if (!Current()) return 0.0;
    if (paused_) return pausedTime_;
    if (!playing_) return clip.length;  // stopped at the end
    double t = (RealNow() - startedAt_) * std::max(playbackSpeed, 0.01f);
    return std::clamp(t, 0.0, static_cast<double>(clip.length));
}

void VideoPlayer::SetTime(double seconds) {
    if (!Current()) return;
    seconds = std::clamp(seconds, 0.0, static_cast<double>(clip.length));
    if (paused_) {
        pausedTime_ = seconds;
    } else {
        startedAt_ = RealNow() - seconds / std::max(playbackSpeed, 0.01f);
        // Seeking after the end resumes playback from the new position, while a paused video stays
        // paused.
        playing_ = true;
    }
}

const VideoFrame* VideoPlayer::currentFrame() const {
    if (!Current() || clip.frames.empty()) return nullptr;
    double t = time();
    const VideoFrame* shown = nullptr;
    // Frames need not be sorted: the latest start not after t wins, and among equal starts the
    // last listed one. Before the first start the result is null.
    for (auto& f : clip.frames)
        if (f.start <= t && (!shown || f.start >= shown->start)) shown = &f;
    return shown;
}

void VideoPlayer::Update() {
    if (!playing_) return;
    if (!Current()) {
        // Another clip was assigned without Play: what was playing is gone.
        Stop();
        return;
    }
    double speed = std::max(playbackSpeed, 0.01f);
    double elapsed = (RealNow() - startedAt_) * speed;
    if (elapsed + 1e-9 < clip.length) return;
    if (isLooping && clip.length > 0.0f) {
        // The start moves by one loop in real seconds, 5 for a 10 s clip at speed 2. After a long
        // gap, each Update works off one loop and raises one event.
        startedAt_ += clip.length / speed;  // keep the overshoot
    } else {
        playing_ = false;  // stays on the last frame
    }
    // Raised last, when the state is already settled, so a handler may call Stop, Play or SetTime
    // without its effect being overwritten here.
    loopPointReached.Invoke(*this);
}

void VideoPlayer::OnEnable() {
    if (playOnAwake && clip) Play();
}

void VideoPlayer::OnDisable() {
    Stop();
}

}  // namespace engine
