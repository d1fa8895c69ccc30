#pragma once
// The game's sounds through an SDL audio device: the clips the recorder lists as played are
// synthesised from their tones (or read from a WAV file) and mixed while their sources play,
// at the source's volume, silent while muted, looping for background music. Without an audio
// device everything here does nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"

namespace desktop {

// A clip as mono samples at `rate` per second.
std::vector<float> SynthesiseClip(const engine::AudioClip& clip, int rate);

class Sound {
public:
    // Opens the default device; false (silently playing nothing) when there is none.
    bool Open();
    void Close();
    ~Sound() { Close(); }
    bool open() const { return device_ != 0; }

    // Starts what was played since the last call, follows volumes and mutes, ends what stopped.
    // Looping clips (the music) play at `musicVolume`, the others at `soundVolume`, both under
    // the master volume.
    void Update(float masterVolume, float musicVolume = 1.0f, float soundVolume = 1.0f);
    int voices() const { return static_cast<int>(voices_.size()); }

private:
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        double position = 0;
        double step = 1;
        float gain = 0;        // what the mixer uses, set each frame
        float playVolume = 1;  // a one-shot's volume × scale, fixed when it started
        bool loop = false;
        bool oneShot = false;
        std::string clip;
        engine::Ref<engine::AudioSource> source;
        bool sourceless = false;  // its source was not found: plays to its end
        bool done = false;        // set by the mixer at the end of the samples
    };
    static void Mix(void* self, uint8_t* stream, int bytes);
    std::shared_ptr<const std::vector<float>> Samples(const engine::AudioClip& clip);
    void Start(const engine::PlayedSound& played);

    uint32_t device_ = 0;
    int rate_ = 48000;
    uint64_t lastSequence_ = 0;
    const void* recorderOwner_ = nullptr;  // the world whose recorder lastSequence_ counts in
    std::vector<Voice> voices_;
    struct Cached {
        engine::AudioClip clip;
        std::shared_ptr<const std::vector<float>> samples;
    };
    std::unordered_map<std::string, Cached> cache_;
};

}  // namespace desktop
