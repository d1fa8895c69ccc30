#pragma once
// Sounds and videos as data. A clip describes a sound the desktop front end synthesises (or a
// file it plays); sources play clips, and every play is kept in a recorder that tests read.
// A video clip is a list of titled frames the front end draws full screen.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {

enum class Waveform { Sine, Square, Triangle, Sawtooth, Noise };

// One tone of a generated sound: a wave sweeping from frequency to endFrequency.
struct AudioTone {
    Waveform wave = Waveform::Sine;
    float frequency = 440.0f;   // Hz at the start
    float endFrequency = 0.0f;  // Hz at the end; 0 keeps the start frequency
    float start = 0.0f;         // seconds into the clip
    float duration = 0.1f;      // seconds
    float gain = 0.5f;          // 0 ... 1
    bool operator==(const AudioTone&) const = default;
};

// A sound. Clips are small values; a clip without a name is "none".
struct AudioClip {
    std::string name;
    float length = 0.0f;           // seconds; 0 takes the end of the last tone
    std::vector<AudioTone> tones;  // what the front end synthesises
    std::string file;              // or a sound file under data/, optional

    explicit operator bool() const { return !name.empty(); }
    bool operator==(const AudioClip&) const = default;
    // The length in seconds: `length`, or the end of the last tone.
    float duration() const;

    static AudioClip Tone(std::string name, Waveform wave, float frequency, float seconds, float gain = 0.5f);
};

// Plays a clip. Play, Stop and the clip's length decide isPlaying, in unscaled time: a sound
// plays on while the game is paused. Deactivating the object (or disabling the source) stops
// it, and a disabled source refuses to play.
class AudioSource final : public Component {
public:
    AudioClip clip;
    float volume = 1.0f;  // 0 ... 1 (clamped when played)
    float pitch = 1.0f;   // speed of playback; a clip at pitch 2 lasts half as long
    bool mute = false;    // plays silently: it still runs and is still recorded
    bool loop = false;
    bool playOnAwake = true;  // plays `clip` each time the source becomes active

    // Starts `clip` from its beginning.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays `clip` once over whatever is playing, at volume × volumeScale; `clip` is unchanged.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);

    // True while `clip` plays (always, once started, when looping) or a one-shot lasts.
    bool isPlaying() const;
    // Seconds into `clip` (0 when stopped).
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool CanPlay(const char* what) const;
    bool playing_ = false;
    bool paused_ = false;
    double startedAt_ = 0.0;  // world real time
    double pausedAt_ = 0.0;
    double oneShotsEnd_ = 0.0;
    float playLength_ = 0.0f;
};

// The ears of the scene, and the master volume and pause of all sound (per world).
class AudioListener final : public Component {
public:
    static float volume();
    static void SetVolume(float v);  // clamped to 0 ... 1
    // While paused the front end plays nothing; the sources' clocks go on.
    static bool pause();
    static void SetPause(bool paused);
};

// One play of a sound, as the recorder keeps it.
struct PlayedSound {
    uint64_t sequence = 0;  // counts up across the world, for front ends reading new entries
    std::string source;     // the source's object name
    std::string clip;
    uint64_t frame = 0;  // Time::frameCount
    bool muted = false;
    float volume = 0.0f;  // the source's volume (× the volume scale of a one-shot)
    bool oneShot = false;
    bool loop = false;
};

namespace Audio {
// The last kRecordedSounds of the Play and PlayOneShot calls since the world started (or the last
// ClearRecorded), oldest first: a long game keeps no more than that.
inline constexpr size_t kRecordedSounds = 4096;
const std::deque<PlayedSound>& Recorded();
void ClearRecorded();
// How many recorded plays were of this clip.
int PlayCount(std::string_view clipName);
}  // namespace Audio

// One titled still of a video clip, shown from `start` until the next frame's start.
struct VideoFrame {
    std::string title;
    std::string caption;
    float start = 0.0f;  // seconds into the clip
    Color color = Color::black();
};

struct VideoClip {
    std::string name;
    float length = 0.0f;  // seconds
    std::vector<VideoFrame> frames;

    explicit operator bool() const { return !name.empty(); }
    bool operator==(const VideoClip&) const = default;
};

// Plays a video clip in unscaled time. At the end of the clip loopPointReached fires once;
// a looping player starts over (and fires again at each end), another stops there.
class VideoPlayer final : public Component {
public:
    VideoClip clip;
    bool isLooping = false;
    bool playOnAwake = true;
    float playbackSpeed = 1.0f;
    Event<VideoPlayer&> loopPointReached;

    // Starts `clip` (or resumes it after Pause). Assigning another clip and playing starts
    // that clip from its beginning.
    void Play();
    void Pause();
    // Stops and rewinds.
    void Stop();

    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the clip.
    double time() const;
    void SetTime(double seconds);
    double length() const { return clip.length; }
    // The frame showing now, or null when stopped or the clip has no frames.
    const VideoFrame* currentFrame() const;

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Current() const;  // the clip started is still the assigned one
    std::string started_;  // name of the clip started, empty when stopped
    bool playing_ = false;
    bool paused_ = false;
    double startedAt_ = 0.0;  // world real time, minus the time already played
    double pausedTime_ = 0.0;
};

}  // namespace engine
