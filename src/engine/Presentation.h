#pragma once
// The per-world state of what is shown and heard, and of the device: the render settings, the
// cameras, renderers and lights in use, the audio recorder and listener, the device profile
// and the garbage-collector record. A new world starts with all of it at the defaults.

#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/World.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/rendering.h"

namespace engine {

class PresentationService final : public EngineService {
public:
    PresentationService();

    // Render settings --------------------------------------------------------------------
    Material skybox;
    Color ambientLight = RenderSettings::kDefaultAmbientLight;
    Ref<Light> sun;

    // Enabled components the renderer and Camera::main look through ----------------------
    void AddCamera(Camera& c);
    void RemoveCamera(Camera& c);
    const std::vector<Camera*>& cameras() const { return cameras_; }
    void AddLight(Light& l);
    void RemoveLight(Light& l);
    const std::vector<Light*>& lights() const { return lights_; }
    void AddRenderer(MeshRenderer& r);
    void RemoveRenderer(MeshRenderer& r);
    // In no particular order.
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }

    // Audio --------------------------------------------------------------------------------
    void Record(PlayedSound sound);
    // Records a play and keeps its clip by name, so the desktop front end can synthesise it.
    void Record(PlayedSound sound, const AudioClip& clip) {
        auto it = playedClips_.find(clip.name);
        if (it == playedClips_.end() || !(it->second == clip)) playedClips_.insert_or_assign(clip.name, clip);
        Record(std::move(sound));
    }
    // The clip last played under that name, or null.
    const AudioClip* PlayedClip(const std::string& name) const {
        auto it = playedClips_.find(name);
        return it == playedClips_.end() ? nullptr : &it->second;
    }
    const std::deque<PlayedSound>& recorded() const { return recorded_; }
    void ClearRecorded() { recorded_.clear(); }
    float listenerVolume = 1.0f;
    bool listenerPause = false;

    // Device -------------------------------------------------------------------------------
    // The profile in use, chosen from the world's options on first use.
    DeviceProfile& device();
    void SetDevice(DeviceProfile p);
    Device::GarbageCollectorRecord garbageCollector;

private:
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> renderers_;
    std::unordered_map<const MeshRenderer*, size_t> rendererSlot_;
    std::deque<PlayedSound> recorded_;
    uint64_t soundSequence_ = 0;
    std::unordered_map<std::string, AudioClip> playedClips_;
    DeviceProfile device_;
    bool deviceChosen_ = false;
    std::string wantedProfile_;
};

// The current world's service; without a world, a stand-in that keeps the defaults.
PresentationService& Presentation();

}  // namespace engine
