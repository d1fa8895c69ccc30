// The presentation service, the render settings and the rendering components.

#include "engine/Presentation.h"

#include <algorithm>
#include <map>

#include "platform/log.h"
#include "platform/time.h"

namespace engine {

namespace {
// Without a current world the clock reads 0, so the particle timing built on it stands still
// instead of failing.
double ScaledNow() {
    return World::Current() ? World::Current()->scaledTime() : 0.0;
}

Material DefaultSkybox() {
    Material sky("Default-Skybox");
    sky.SetTexture(kSkyTextureProperty, Texture::Sky("Default-Sky", Color(0.33f, 0.52f, 0.80f),
                                                     Color(0.78f, 0.85f, 0.92f), Color(0.35f, 0.33f, 0.30f)));
    return sky;
}
}  // namespace

PresentationService& Presentation() {
    if (World* w = World::Current())
        if (auto* s = w->FindService<PresentationService>()) return *s;
    // Also reached when a world exists but has no such service. Being static, it is built on first
    // need and the same object is returned from then on.
    static PresentationService standIn;
    return standIn;
}

// ---- service ----

PresentationService::PresentationService() : skybox(DefaultSkybox()) {
    if (World* w = World::Current()) wantedProfile_ = w->options().deviceProfile;
}

// A second add is ignored, and the order of adding is kept because Camera::main returns the first
// match in it.
void PresentationService::AddCamera(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}
void PresentationService::RemoveCamera(Camera& c) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &c), cameras_.end());
}
// Order matters here too: RenderSettings::sun falls back to the first directional light in this
// list.
void PresentationService::AddLight(Light& l) {
    if (std::find(lights_.begin(), lights_.end(), &l) == lights_.end()) lights_.push_back(&l);
}
void PresentationService::RemoveLight(Light& l) {
    lights_.erase(std::remove(lights_.begin(), lights_.end(), &l), lights_.end());
}

// rendererSlot_ holds each renderer's index in renderers_, so neither the duplicate check nor a
// removal has to search the vector. The two must change together.
void PresentationService::AddRenderer(MeshRenderer& r) {
    if (rendererSlot_.count(&r)) return;
    rendererSlot_[&r] = renderers_.size();
    renderers_.push_back(&r);
}

void PresentationService::RemoveRenderer(MeshRenderer& r) {
    auto it = rendererSlot_.find(&r);
    if (it == rendererSlot_.end()) return;
    size_t slot = it->second;
    rendererSlot_.erase(it);
    // The last renderer fills the gap: with A, B, C in slots 0, 1, 2, removing A puts C in slot 0
    // and updates its index. When the removed one is itself last, this must be skipped, or the
    // index write would bring back the entry just erased.
    if (slot + 1 != renderers_.size()) {
        renderers_[slot] = renderers_.back();
        rendererSlot_[renderers_[slot]] = slot;
    }
    renderers_.pop_back();
}

void PresentationService::Record(PlayedSound sound) {
    if (recorded_.size() >= Audio::kRecordedSounds) recorded_.pop_front();
    sound.sequence = ++soundSequence_;
    recorded_.push_back(std::move(sound));
}

// ---- render settings ----

Material RenderSettings::skybox() {
    return Presentation().skybox;
}
void RenderSettings::SetSkybox(Material m) {
    Presentation().skybox = std::move(m);
}
Color RenderSettings::ambientLight() {
    return Presentation().ambientLight;
}
void RenderSettings::SetAmbientLight(Color c) {
    Presentation().ambientLight = c;
}

// An explicitly set sun wins, whatever its type. Once that reference yields null, the first
// enabled directional light stands in, and null means there is none.
Light* RenderSettings::sun() {
    auto& p = Presentation();
    if (Light* l = p.sun.get()) return l;
    for (Light* l : p.lights())
        if (l->type == LightType::Directional) return l;
    return nullptr;
}
void RenderSettings::SetSun(Light* light) {
    Presentation().sun = Ref<Light>(light);
}

// ---- materials ----

struct Material::State {
    std::string name;
    // The transparent comparator lets the getters look up a string_view without building a string.
    std::map<std::string, Texture, std::less<>> textures;
    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, float, std::less<>> floats;
    bool emissive = false;
    Color emission = Color::black();
    // The setters raise this even when the new value equals the old one, so a change of version
    // means "written to", not "different".
    uint64_t version = 1;
};

Material::Material() : Material("Material") {}
Material::Material(std::string name) : state_(std::make_shared<State>()) {
    state_->name = std::move(name);
}

// Plain copies of a Material share one State, so a write through one shows in the others. Clone
// copies the State itself, which separates the two.
Material Material::Clone() const {
    Material copy;
    *copy.state_ = *state_;
    copy.state_->version = 1;
    return copy;
}

const std::string& Material::name() const {
    return state_->name;
}
void Material::SetName(std::string name) {
    state_->name = std::move(name);
    ++state_->version;
}
Color Material::color() const {
    return GetColor(kColorProperty);
}
void Material::SetColor(Color c) {
    SetColor(kColorProperty, c);
}
Texture Material::mainTexture() const {
    return GetTexture(kMainTextureProperty);
}
void Material::SetMainTexture(Texture t) {
    SetTexture(kMainTextureProperty, std::move(t));
}
bool Material::emissive() const {
    return state_->emissive;
}
// Black while emission is off, even though DisableEmission leaves the last colour stored.
Color Material::emissionColor() const {
    return state_->emissive ? state_->emission : Color::black();
}
void Material::SetEmission(Color c) {
    state_->emissive = true;
    state_->emission = c;
    ++state_->version;
}
void Material::DisableEmission() {
    state_->emissive = false;
    ++state_->version;
}

void Material::SetTexture(std::string_view property, Texture t) {
    state_->textures.insert_or_assign(std::string(property), std::move(t));
    ++state_->version;
}
Texture Material::GetTexture(std::string_view property) const {
    auto it = state_->textures.find(property);
    return it == state_->textures.end() ? Texture{} : it->second;
}
// A property set to an empty Texture counts as absent, though it has an entry in the map.
bool Material::HasTexture(std::string_view property) const {
    auto it = state_->textures.find(property);
    return it != state_->textures.end() && static_cast<bool>(it->second);
}
void Material::SetColor(std::string_view property, Color c) {
    state_->colors.insert_or_assign(std::string(property), c);
    ++state_->version;
}
// An unset colour reads as white, while an unset float reads as 0 and an unset texture as an empty
// one.
Color Material::GetColor(std::string_view property) const {
    auto it = state_->colors.find(property);
    return it == state_->colors.end() ? Color::white() : it->second;
}
void Material::SetFloat(std::string_view property, float v) {
    state_->floats.insert_or_assign(std::string(property), v);
    ++state_->version;
}
float Material::GetFloat(std::string_view property) const {
    auto it = state_->floats.find(property);
    return it == state_->floats.end() ? 0.0f : it->second;
}
uint64_t Material::version() const {
    return state_->version;
}

// ---- mesh renderer, light ----

MeshRenderer::MeshRenderer() {
    materials.emplace_back("Default-Material");
}

// The result shares its state with the renderer's first material, so changing it changes every
// renderer that uses the same one. Use material() for a change to this renderer alone.
Material MeshRenderer::sharedMaterial() {
    if (materials.empty()) materials.emplace_back("Default-Material");
    return materials.front();
}

void MeshRenderer::SetSharedMaterial(Material m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials.front() = std::move(m);
    // The new material may be in use elsewhere, so the next material() call must clone it again.
    ownsFirst_ = false;
}

// The first call replaces the first material with a private clone; later calls return that same
// clone, so edits accumulate on it and leave the shared original alone.
Material MeshRenderer::material() {
    if (materials.empty()) {
        materials.emplace_back("Default-Material");
        // A default made here has no other holder, so cloning it would gain nothing.
        ownsFirst_ = true;
    }
    if (!ownsFirst_) {
        Material own = materials.front().Clone();
        own.SetName(materials.front().name() + " (Instance)");
        materials.front() = own;
        ownsFirst_ = true;
    }
    return materials.front();
}

void MeshRenderer::OnEnable() {
    Presentation().AddRenderer(*this);
}
void MeshRenderer::OnDisable() {
    Presentation().RemoveRenderer(*this);
}

void Light::OnEnable() {
    Presentation().AddLight(*this);
}
void Light::OnDisable() {
    Presentation().RemoveLight(*this);
}

// ---- particle system ----

void ParticleSystem::Play() {
    // Moving the start keeps the elapsed time: paused at 2 s and resumed when the clock reads 10,
    // startedAt_ becomes 8 and time() goes on from 2.
    if (paused_) {
        // Resume where it was paused.
        startedAt_ = ScaledNow() - pausedTime_;
        paused_ = false;
        playing_ = true;
        return;
    }
    // A one-shot system that has run its duration no longer counts as playing, although playing_
    // is still true, so Play restarts it from 0.
    if (isPlaying()) return;
    playing_ = true;
    startedAt_ = ScaledNow();
}

void ParticleSystem::Stop() {
    playing_ = false;
    paused_ = false;
}

void ParticleSystem::Pause() {
    if (!isPlaying()) return;
    // Must be taken from the clock now; while paused, time() returns this stored value.
    pausedTime_ = ScaledNow() - startedAt_;
    paused_ = true;
    playing_ = false;
}

bool ParticleSystem::isPlaying() const {
    if (!playing_) return false;
    // The small margin ends a one-shot run at its duration even if rounding leaves the elapsed
    // time a hair short.
    return loop || ScaledNow() - startedAt_ + 1e-9 < duration;
}

// For a looping system this keeps growing past duration; it is not wrapped.
float ParticleSystem::time() const {
    if (paused_) return static_cast<float>(pausedTime_);
    if (!isPlaying()) return 0.0f;
    return static_cast<float>(ScaledNow() - startedAt_);
}

bool ParticleSystem::Sheltered(Vector3 p) const {
    for (const Shelter& s : shelters)
        if (p.x >= s.min.x && p.x <= s.max.x && p.y >= s.min.y && p.y <= s.max.y && p.z >= s.min.z && p.z <= s.max.z)
            return true;
    return false;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}
// Disabling drops a pause as well, so a later enable starts from 0, and only if playOnAwake is
// set.
void ParticleSystem::OnDisable() {
    Stop();
}

}  // namespace engine
