#pragma once
// What the desktop renderer draws, as data: primitive meshes with materials, lights, cameras,
// the sky and ambient light, outlines and particle effects. The scene never calls the
// renderer; the renderer reads these components, and tests read them too.
//
// Primitives are unit shapes centred on their object: Cube 1 × 1 × 1, Sphere of diameter 1,
// Capsule and Cylinder 1 wide and 2 tall, Plane 10 × 10 in x and z facing up, Quad 1 × 1 in
// x and y facing -z. The object's transform (and the renderer's center and size) place them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace engine {

// A texture by description: a file the renderer loads, or colours it paints itself (flat,
// or a vertical gradient from top through horizon to bottom, as the sky cube maps are).
struct Texture {
    std::string name;  // empty: no texture
    std::string file;  // an image file (under data/), optional
    Color top = Color::white();
    Color horizon = Color::white();
    Color bottom = Color::white();
    bool cube = false;  // a sky cube map, painted around the camera
    int width = 0;      // pixel size when known
    int height = 0;

    explicit operator bool() const { return !name.empty(); }
    bool operator==(const Texture&) const = default;

    static Texture Solid(std::string name, Color c) {
        Texture t;
        t.name = std::move(name);
        t.top = t.horizon = t.bottom = c;
        return t;
    }
    static Texture FromFile(std::string name, std::string file) {
        Texture t;
        t.name = std::move(name);
        t.file = std::move(file);
        return t;
    }
    // A sky: top of the dome, the horizon, and below the horizon.
    static Texture Sky(std::string name, Color top, Color horizon, Color bottom) {
        Texture t;
        t.name = std::move(name);
        t.top = top;
        t.horizon = horizon;
        t.bottom = bottom;
        t.cube = true;
        return t;
    }
};
// The sky textures (sunrise, day, sunset, night) are cube maps; they are textures here.
using Cubemap = Texture;

// A material: colour, main texture, optional emission and named properties ("_Tex" of the sky).
// Materials are shared assets: copies of a Material refer to the same material, so changing
// the sky material the render settings hold changes the sky. Clone makes a separate one.
class Material {
public:
    Material();
    explicit Material(std::string name);

    Material Clone() const;
    // Same material (not merely equal values).
    bool operator==(const Material& o) const { return state_ == o.state_; }

    const std::string& name() const;
    void SetName(std::string name);

    // "_Color"; white by default.
    Color color() const;
    void SetColor(Color c);
    // "_MainTex"; none by default.
    Texture mainTexture() const;
    void SetMainTexture(Texture t);
    // Emission is off until an emission colour is set.
    bool emissive() const;
    Color emissionColor() const;
    void SetEmission(Color c);
    void DisableEmission();

    // Named properties. A property never set reads as none / white / 0.
    void SetTexture(std::string_view property, Texture t);
    Texture GetTexture(std::string_view property) const;
    bool HasTexture(std::string_view property) const;
    void SetColor(std::string_view property, Color c);
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    float GetFloat(std::string_view property) const;

    // Bumped on every change, so the renderer can keep what it built from the material.
    uint64_t version() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

inline constexpr const char* kMainTextureProperty = "_MainTex";
inline constexpr const char* kColorProperty = "_Color";
inline constexpr const char* kSkyTextureProperty = "_Tex";

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class MeshRenderer final : public Component {
public:
    MeshRenderer();  // one default white material

    PrimitiveType shape = PrimitiveType::Cube;
    Vector3 center{};               // offset of the primitive inside the object
    Vector3 size = Vector3::one();  // scale of the primitive inside the object
    // The materials drawn; the first one is the main material.
    std::vector<Material> materials;

    // The first material, shared with whoever else holds it.
    Material sharedMaterial();
    void SetSharedMaterial(Material m);
    // This renderer's own copy of the first material, made on first use, so that changing it
    // changes only this renderer.
    Material material();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool ownsFirst_ = false;
};

enum class LightType { Directional, Point, Spot };

class Light final : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;      // point and spot lights
    float spotAngle = 30.0f;  // degrees
    bool shadows = true;

    void OnEnable() override;
    void OnDisable() override;
};

inline constexpr const char* kMainCameraTag = "MainCamera";

enum class CameraClearFlags { Skybox, SolidColor };

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 500.0f;
    float depth = 0.0f;  // cameras draw in increasing depth
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // The first enabled camera, in the order cameras were enabled, on an active object tagged
    // "MainCamera"; null when there is none.
    static Camera* main();
    // Every enabled camera on an active object, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    // Screen::width / Screen::height.
    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    // A ray from the near plane through a screen point (pixels, origin bottom-left, y up);
    // the screen centre gives the camera's forward.
    Ray ScreenPointToRay(Vector2 screenPoint) const;
    Ray ScreenPointToRay(Vector3 screenPoint) const { return ScreenPointToRay(Vector2{screenPoint.x, screenPoint.y}); }
    // The same for viewport coordinates (0 ... 1 across the screen).
    Ray ViewportPointToRay(Vector2 viewportPoint) const;
    // Screen pixels of a world point; z is its distance in front of the camera (negative
    // behind it).
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    Vector3 WorldToViewportPoint(Vector3 worldPoint) const;
    // The world point at screen (x, y) and z metres in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;

    void OnEnable() override;
    void OnDisable() override;
};

// The world's sky, ambient light and sun. Each world starts with the defaults.
namespace RenderSettings {
// The sky material; its "_Tex" texture is the sky cube map drawn behind everything.
Material skybox();
void SetSkybox(Material m);
Color ambientLight();
void SetAmbientLight(Color c);
// The sun set here, or else the first enabled directional light; null when there is none.
Light* sun();
void SetSun(Light* light);
// The defaults a world starts with.
inline constexpr Color kDefaultAmbientLight{0.212f, 0.227f, 0.259f, 1.0f};
}  // namespace RenderSettings

// An outline drawn around the meshes of this object and its children while enabled.
class Outline final : public Component {
public:
    Color outlineColor{1.0f, 0.85f, 0.2f, 1.0f};
    float outlineWidth = 4.0f;  // pixels
};

enum class ParticleKind { Snow, Rain, Dust, Sparkle, Smoke, Confetti };

// A particle effect: emits while playing. A looping system plays until stopped; otherwise it
// stops after `duration` seconds of scaled time. Deactivating the object stops it.
class ParticleSystem final : public Component {
public:
    ParticleKind kind = ParticleKind::Snow;
    float emissionRate = 50.0f;  // particles per second
    float startLifetime = 5.0f;  // seconds a particle lives
    float startSpeed = 1.0f;     // metres per second
    float startSize = 0.1f;      // metres
    Color startColor = Color::white();
    Vector3 shapeSize{10.0f, 0.0f, 10.0f};  // the box particles start in, centred on the object
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;  // plays each time the object becomes active
    // World boxes no particle shows inside, whatever its path: a roofed building keeps the snow
    // out of its rooms.
    struct Shelter {
        Vector3 min, max;
    };
    std::vector<Shelter> shelters;
    bool Sheltered(Vector3 worldPoint) const;

    void Play();
    void Stop();
    void Pause();
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !isPlaying() && !paused_; }
    // Seconds of scaled time since Play (frozen while paused).
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool playing_ = false;
    bool paused_ = false;
    double startedAt_ = 0.0;
    double pausedTime_ = 0.0;
};

}  // namespace engine
