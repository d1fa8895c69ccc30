// Audio clips, sources, the listener and the recorder of what played.

#include <algorithm>
#include <cmath>

#include "engine/Presentation.h"
#include "platform/log.h"
#include "platform/time.h"

namespace engine {

namespace {
// Falls back to 0 when there is no current world, so sources can still be asked for their state
// without one.
double RealNow() {
    return World::Current() ? World::Current()->realTime() : 0.0;
}
// A sound in the same frame as its end still counts as over.
constexpr double kEndSlack = 1e-9;
}  // namespace

// An explicit positive length wins; otherwise the clip lasts until its latest tone ends. Tones
// starting at 0 and 0.5 and lasting 1 and 0.25 give max(1, 0.75) = 1. No tones gives 0.
float AudioClip::duration() const {
    if (length > 0.0f) return length;
    float end = 0.0f;
    for (auto& t : tones) end = std::max(end, t.start + t.duration);
    return end;
}

AudioClip AudioClip::Tone(std::string name, Waveform wave, float frequency, float seconds, float gain) {
    AudioClip c;
    c.name = std::move(name);
    c.length = seconds;
    c.tones.push_back({wave, frequency, 0.0f, 0.0f, seconds, gain});
    return c;
}

// ---- AudioSource ----

bool AudioSource::CanPlay(const char* what) const {
    if (gameObject().activeInHierarchy() && enabled()) return true;
    Debug::LogWarning(std::string(what) + ": Can not play a disabled audio source ('" + name() + "')");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (!clip) {
        Debug::LogWarning("Play: the audio source '" + name() + "' has no clip");
        return;
    }
    playing_ = true;
    paused_ = false;
    startedAt_ = RealNow();
    // Real seconds until the end, fixed at this call: a 2 s clip at pitch 2 lasts 1 s. The floor
    // of 0.01 keeps a zero or negative pitch from dividing by zero or giving a negative length.
    playLength_ = clip.duration() / std::max(pitch, 0.01f);
    Presentation().Record({0, name(), clip.name, Time::frameCount, mute, Mathf::Clamp01(volume), false, loop}, clip);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!oneShot) {
        Debug::LogWarning("PlayOneShot was called with a null AudioClip ('" + name() + "')");
        return;
    }
    double end = RealNow() + oneShot.duration() / std::max(pitch, 0.01f);
    // Overlapping one-shots share one end time, so a sound ending at 3 must not shorten one ending
    // at 5.
    oneShotsEnd_ = std::max(oneShotsEnd_, end);
    Presentation().Record({0, name(), oneShot.name, Time::frameCount, mute,
                           Mathf::Clamp01(volume) * std::max(0.0f, volumeScale), true, false},
                          oneShot);
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    oneShotsEnd_ = 0.0;
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    pausedAt_ = RealNow();
}

void AudioSource::UnPause() {
    if (!paused_) return;
    // Moves the start by the time spent paused: started at 10, paused at 12 and resumed at 15
    // gives a start of 13, so 2 s have still elapsed.
    startedAt_ += RealNow() - pausedAt_;
    paused_ = false;
}

// The end is worked out from the clock on each call; playing_ stays true after a clip runs out.
// One-shots are checked separately because they never set playing_.
bool AudioSource::isPlaying() const {
    if (paused_) return false;
    double now = RealNow();
    if (playing_ && (loop || now - startedAt_ + kEndSlack < playLength_)) return true;
    return now + kEndSlack < oneShotsEnd_;
}

float AudioSource::time() const {
    if (!playing_) return 0.0f;
    double elapsed = (paused_ ? pausedAt_ : RealNow()) - startedAt_;
    if (!loop && elapsed + kEndSlack >= playLength_) return 0.0f;
    // playLength_ is in real seconds, so the end test comes before scaling by pitch. A looping
    // position then wraps at the clip's own length: 7 s into a 3 s clip at pitch 1 gives 1.
    double t = elapsed * std::max(pitch, 0.01f);
    float len = clip.duration();
    if (loop && len > 0.0f) t = std::fmod(t, static_cast<double>(len));
    return static_cast<float>(t);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

// Stop also clears the one-shots' end, so nothing counts as playing after the source is enabled
// again unless it is started anew.
void AudioSource::OnDisable() {
    Stop();
}

// ---- listener and recorder ----

float AudioListener::volume() {
    return Presentation().listenerVolume;
}
void AudioListener::SetVolume(float v) {
    Presentation().listenerVolume = Mathf::Clamp01(v);
}
bool AudioListener::pause() {
    return Presentation().listenerPause;
}
void AudioListener::SetPause(bool paused) {
    Presentation().listenerPause = paused;
}

const std::deque<PlayedSound>& Audio::Recorded() {
    return Presentation().recorded();
}
void Audio::ClearRecorded() {
    Presentation().ClearRecorded();
}
int Audio::PlayCount(std::string_view clipName) {
    auto& r = Recorded();
    return static_cast<int>(std::count_if(r.begin(), r.end(), [&](auto& s) { return s.clip == clipName; }));
}

}  // namespace engine
