/*
 * Plays the sounds the game recorded through an SDL audio device. Update takes the new recorder
 * entries, has Start turn them into voices, then sets every live voice's gain and drops the
 * finished ones. Mix runs on SDL's audio thread and adds the voices into the stereo output. Both
 * sides use voices_, so game-side changes to it are made under the device lock while the device is
 * open. Clips become mono floats at the device's rate, cached by clip name.
 */
#include "app/desktop/Sound.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Presentation.h"
#include "platform/files.h"
#include "platform/log.h"

namespace desktop {

using namespace engine;

namespace {
constexpr float kAttack = 0.004f;  // seconds: no clicks at the start and end of a tone
constexpr float kRelease = 0.02f;

// Gives one sample for a phase counted in periods, of which only the fraction matters. Noise
// ignores the phase and advances the caller's generator state instead. Square and sawtooth peak at
// 0.7, the other shapes at about 1.
float Wave(Waveform w, double phase, uint32_t& noise) {
    double f = phase - std::floor(phase);
    switch (w) {
        case Waveform::Sine:
            return static_cast<float>(std::sin(2.0 * Mathf::PI * f));
        case Waveform::Square:
            return f < 0.5 ? 0.7f : -0.7f;
        case Waveform::Triangle:
            return static_cast<float>(4.0 * std::fabs(f - 0.5) - 1.0);
        case Waveform::Sawtooth:
            return static_cast<float>(2.0 * f - 1.0) * 0.7f;
        case Waveform::Noise:
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly and map to -1 up to just under 1: 0 gives -1,
            // and 1 << 23 gives 0.
            return (static_cast<float>(noise >> 8) / static_cast<float>(1 << 24)) * 2.0f - 1.0f;
    }
    return 0.0f;
}

// Decodes a WAV file to mono floats at the given rate; a relative path is taken from the authored
// data directory. Any failure returns an empty vector, which Start takes as nothing to play.
std::vector<float> LoadWav(const std::string& file, int rate) {
    std::string path = file;
    if (!path.empty() && path[0] != '/') path = engine::Files::AuthoredDataDir() + "/" + file;
    SDL_AudioSpec wavFormat;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wavFormat, &data, &length)) {
        Debug::LogWarning("Sound: cannot read " + path + ": " + SDL_GetError());
        return {};
    }
    SDL_AudioCVT cvt;
    std::vector<float> out;
    // SDL returns 0 here when no conversion is needed, so only a negative result is a failure.
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, 1, rate) >= 0) {
        // SDL converts in place and may need up to len_mult times the input on the way; len_cvt
        // then tells how many bytes are the result.
        std::vector<Uint8> buffer(static_cast<size_t>(length) * std::max(cvt.len_mult, 1));
        std::memcpy(buffer.data(), data, length);
        cvt.buf = buffer.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) == 0) {
            out.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(float));
            std::memcpy(out.data(), buffer.data(), out.size() * sizeof(float));
        }
    }
    SDL_FreeWAV(data);
    return out;
}
}  // namespace

// The file is read only when the clip has no tones. Overlapping tones are added, so samples can
// pass 1 here; Mix limits the final sum.
std::vector<float> SynthesiseClip(const AudioClip& clip, int rate) {
    if (clip.tones.empty() && !clip.file.empty()) return LoadWav(clip.file, rate);
    const float length = clip.duration();
    std::vector<float> out(static_cast<size_t>(std::max(0.0f, length) * rate), 0.0f);
    // A fixed seed makes each rendering of the same clip give the same noise.
    uint32_t noise = 0x2545F491u;
    for (const AudioTone& tone : clip.tones) {
        if (tone.duration <= 0 || tone.frequency <= 0) continue;
        const size_t first = static_cast<size_t>(std::max(0.0f, tone.start) * rate);
        const size_t count = static_cast<size_t>(tone.duration * rate);
        const float end = tone.endFrequency > 0 ? tone.endFrequency : tone.frequency;
        double phase = 0;
        float held = 0;
        // The phase starts at 0, so -1 forces a fresh noise value on the first sample.
        double heldPhase = -1;
        for (size_t i = 0; i < count && first + i < out.size(); ++i) {
            float t = static_cast<float>(i) / rate;
            // A straight glide: from 400 to 800 over 0.5 seconds, the frequency at 0.25 seconds is
            // 600.
            float freq = tone.frequency + (end - tone.frequency) * (t / tone.duration);
            float v;
            if (tone.wave == Waveform::Noise) {
                // Noise holds each value for one period, so its frequency still colours it.
                if (std::floor(phase) != heldPhase) {
                    held = Wave(Waveform::Noise, phase, noise);
                    heldPhase = std::floor(phase);
                }
                v = held;
            } else {
                v = Wave(tone.wave, phase, noise);
            }
            // The lowest of full level, fade in and fade out wins: 0.002 seconds after the start
            // or 0.01 before the end gives 0.5. A tone shorter than 0.024 seconds never reaches
            // full level.
            float envelope = std::min({1.0f, t / kAttack, (tone.duration - t) / kRelease});
            out[first + i] += v * tone.gain * std::max(envelope, 0.0f);
            // Summed step by step rather than taken as frequency times time, so the wave stays
            // continuous while the frequency glides.
            phase += static_cast<double>(freq) / rate;
        }
    }
    return out;
}

bool Sound::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Sound::Mix;
    want.userdata = this;
    // Only the rate may differ from what was asked; SDL converts the rest, so Mix can count on
    // stereo floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    rate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Sound::Close() {
    if (!device_) return;
    // Closing ends the callback, so the voices can then be cleared without the lock.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    voices_.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL calls this with the device lock held, so voices_ cannot change meanwhile. Finished voices
// are only marked here; Update erases them, which keeps freeing memory off the audio thread.
void Sound::Mix(void* self, uint8_t* stream, int bytes) {
    auto& s = *static_cast<Sound*>(self);
    float* out = reinterpret_cast<float*>(stream);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    std::fill(out, out + frames * 2, 0.0f);
    for (Voice& v : s.voices_) {
        if (v.done) continue;
        const auto& samples = *v.samples;
        const double n = static_cast<double>(samples.size());
        for (int i = 0; i < frames; ++i) {
            if (v.position >= n) {
                if (!v.loop || n == 0) {
                    v.done = true;
                    break;
                }
                // Keeps the fraction past the end so the loop stays in time: with 100 samples,
                // 100.5 becomes 0.5.
                v.position = std::fmod(v.position, n);
            }
            size_t a = static_cast<size_t>(v.position);
            // The neighbour to blend with: past the last sample a loop takes the first one, other
            // voices repeat the last. Position 10.25 mixes three quarters of sample 10 with one
            // quarter of sample 11.
            size_t b = a + 1 < samples.size() ? a + 1 : (v.loop ? 0 : a);
            float frac = static_cast<float>(v.position - static_cast<double>(a));
            float x = (samples[a] + (samples[b] - samples[a]) * frac) * v.gain;
            out[2 * i] += x;
            out[2 * i + 1] += x;
            v.position += v.step;
        }
    }
    // Many sounds at once must not wrap around: a soft knee, then a hard stop.
    for (int i = 0; i < frames * 2; ++i) {
        float x = out[i];
        // A sum of 1 comes out as 0.8; from about 1.33 upwards the result is held at 1.
        out[i] = std::clamp(x / (1.0f + 0.25f * std::fabs(x)), -1.0f, 1.0f);
    }
}

std::shared_ptr<const std::vector<float>> Sound::Samples(const AudioClip& clip) {
    auto it = cache_.find(clip.name);
    // The whole clip is compared, so one changed under the same name is rendered again. Voices
    // already playing share ownership of the old samples and keep them alive.
    if (it != cache_.end() && it->second.clip == clip) return it->second.samples;
    auto samples = std::make_shared<const std::vector<float>>(SynthesiseClip(clip, rate_));
    cache_[clip.name] = {clip, samples};
    return samples;
}

void Sound::Start(const PlayedSound& played) {
    const AudioClip* clip = Presentation().PlayedClip(played.clip);
    if (!clip) return;
    // The source that played it: an object of that name whose source is playing that clip.
    AudioSource* source = nullptr;
    for (GameObject* go : AllGameObjects()) {
        if (go->name != played.source || !go->activeInHierarchy()) continue;
        for (AudioSource* s : go->GetComponents<AudioSource>())
            if (s->isPlaying() && (played.oneShot || s->clip.name == played.clip)) {
                source = s;
                break;
            }
        if (source) break;
    }
    Voice v;
    // Rendered or loaded before the lock is taken, so slow work here does not hold up Mix.
    v.samples = Samples(*clip);
    if (v.samples->empty()) return;
    // The floor keeps the position moving forwards; a zero pitch would stall the voice and a
    // negative one would index before the first sample.
    v.step = source ? std::max(source->pitch, 0.01f) : 1.0f;
    v.loop = played.loop;
    v.oneShot = played.oneShot;
    v.clip = played.clip;
    v.playVolume = played.volume;
    v.source = Ref<AudioSource>(source);
    v.sourceless = source == nullptr;
    if (v.sourceless && v.loop) return;  // a loop with no source to stop it would never end
    SDL_LockAudioDevice(device_);
    // Playing a source's clip again starts it over.
    if (!v.oneShot && source)
        for (Voice& old : voices_)
            if (!old.oneShot && old.source == source) old.done = true;
    voices_.push_back(std::move(v));
    SDL_UnlockAudioDevice(device_);
}

void Sound::Update(float masterVolume, float musicVolume, float soundVolume) {
    if (!device_) return;
    // A new world starts a new recorder.
    const void* owner = World::Current();
    if (owner != recorderOwner_) {
        recorderOwner_ = owner;
        lastSequence_ = 0;
        SDL_LockAudioDevice(device_);
        voices_.clear();
        SDL_UnlockAudioDevice(device_);
    }
    const auto& recorded = Audio::Recorded();
    // New entries are at the end; walk back to the first one not yet heard.
    size_t from = recorded.size();
    while (from > 0 && recorded[from - 1].sequence > lastSequence_) --from;
    // Relies on sequence numbers rising along the list: with 7 heard last and entries 5 to 9, this
    // starts at 8. New voices are added before the loop below, so they get their gain in the same
    // call.
    for (size_t i = from; i < recorded.size(); ++i) {
        lastSequence_ = recorded[i].sequence;
        Start(recorded[i]);
    }

    const float master = AudioListener::pause() ? 0.0f : Mathf::Clamp01(masterVolume) * AudioListener::volume();
    SDL_LockAudioDevice(device_);
    for (Voice& v : voices_) {
        AudioSource* s = v.source.get();
        // A voice with a source ends once that source is gone or stops, one-shots included; a
        // sourceless one runs until Mix reaches its end.
        if (!v.sourceless && (!s || !s->isPlaying())) v.done = true;
        if (v.done) continue;
        // One-shots keep the volume they were played with, while other voices follow their
        // source's current volume.
        float volume = v.oneShot || !s ? v.playVolume : Mathf::Clamp01(s->volume);
        bool mute = s ? s->mute : false;
        // Looping clips are the music; the pause menu sets its volume and the sounds' apart.
        const float part = Mathf::Clamp01(v.loop ? musicVolume : soundVolume);
        // The factors multiply: volume 0.5, master 0.8 and part 0.5 give a gain of 0.2.
        v.gain = mute ? 0.0f : volume * master * part;
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.done; }), voices_.end());
    SDL_UnlockAudioDevice(device_);
}

}  // namespace desktop
