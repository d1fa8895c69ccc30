// The 3D view: camera, sky, lit meshes and outlines. Particles and world labels are in their own
// files.

#include "app/desktop/Renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/desktop/CopyPlan.h"
#include "content/StoreTemplates.h"
#include "engine/Presentation.h"
#include "platform/animation.h"
#include "platform/time.h"

namespace desktop {

using namespace engine;

namespace {

// The mesh shaders come in variants, each compiled with a header that sets POINT_LIGHTS (how many
// point lights reach the batch drawn: a mesh outside every lamp's range shades its pixels without
// their loop) and VERTEX_LIGHT. With VERTEX_LIGHT the whole light - ambient, sun, lamps, the
// sun's highlight and the fog - is worked out at the corners and blended over the faces; the
// pixels only take their colour. Flat faces (where every vertex of a face has the face's normal)
// are drawn so, large ones (floor, walls, ceiling) cut into a grid fine enough for the lamps'
// pools of light and the highlight to keep their shape, and so is everything a few pixels across
// and everything without the sun (a pixel then adds nothing its corners do not give). Without
// VERTEX_LIGHT every pixel works out its own light: the round shapes by day.
const char* const kMeshLight = R"(
uniform vec3 uSunDirection;   // the way the sunlight travels
uniform vec3 uSunColour;      // colour times intensity
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColour;
uniform vec2 uFog;            // start distance, 1 / (end - start)
#if POINT_LIGHTS > 0
uniform vec4 uPointPosition[POINT_LIGHTS];  // xyz, range
uniform vec3 uPointColour[POINT_LIGHTS];
#endif
// The light on a surface of normal n (unit length) at p, bright light compressed, so a pale floor
// in full sun still shows its colour.
vec3 Light(vec3 n, vec3 p) {
    // Light wraps a little round the shapes, and more comes from above than from below, so
    // faces the sun misses keep their shape instead of going flat.
    float wrap = max(dot(n, -uSunDirection) * 0.8 + 0.2, 0.0);
    vec3 light = uAmbient * (1.1 + 0.3 * n.y) + uSunColour * wrap;
#if POINT_LIGHTS > 0
    for (int i = 0; i < POINT_LIGHTS; ++i) {
        vec3 l = uPointPosition[i].xyz - p;
        float d = length(l);
        float fall = clamp(1.0 - d / uPointPosition[i].w, 0.0, 1.0);
        light += uPointColour[i] * fall * fall * max(dot(n, l / max(d, 1e-4)), 0.0);
    }
#endif
    return light / (1.0 + 0.2 * light);
}
// The sun's highlight (none where the sun is behind the surface) and the fog over a lit colour
// seen at p.
vec3 Finish(vec3 colour, vec3 n, vec3 p) {
    vec3 toEye = uCameraPosition - p;
    float eyeSquared = max(dot(toEye, toEye), 1e-12);
    float inverseDistance = inversesqrt(eyeSquared);
    vec3 halfway = normalize(-uSunDirection + toEye * inverseDistance);
    float h = max(dot(n, halfway), 0.0);
    h *= h; h *= h; h *= h; h *= h; h *= h;  // the 32nd power, without pow()
    float specularStrength = dot(n, -uSunDirection) > 0.0 ? 0.12 : 0.0;
    colour += uSunColour * (h * specularStrength);
    float fog = clamp((eyeSquared * inverseDistance - uFog.x) * uFog.y, 0.0, 1.0) * 0.6;
    colour = mix(colour, uFogColour, fog);
    // A soft shoulder instead of a hard clip: a bright floor in full sun keeps some shading.
    vec3 over = max(colour - 0.8, 0.0);
    return min(colour, 0.8) + 0.2 * over / (over + 0.2);
}
)";

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColour;
layout(location = 10) in vec4 iEmission;
uniform mat4 uViewProjection;
#if VERTEX_LIGHT
out vec4 vColour;             // the finished colour
#else
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColour;
out vec4 vEmission;
#endif
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vec3 normal = transpose(mat3(iNormal0, iNormal1, iNormal2)) * aNormal;
#if VERTEX_LIGHT
    if (iEmission.w > 0.5) {
        vColour = iColour;
    } else {
        vec3 n = normalize(normal);
        vec3 lit = iColour.rgb * Light(n, world.xyz) + iEmission.rgb;
        vColour = vec4(Finish(lit, n, world.xyz), iColour.a);
    }
#else
    vWorld = world.xyz;
    vNormal = normal;
    vColour = iColour;
    vEmission = iEmission;
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(
#if VERTEX_LIGHT
in vec4 vColour;
#else
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColour;
in vec4 vEmission;
#endif
out vec4 fragColour;
void main() {
#if VERTEX_LIGHT
    fragColour = vColour;
#else
    if (vEmission.w > 0.5) { fragColour = vColour; return; }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 colour = vColour.rgb * Light(n, vWorld) + vEmission.rgb;
    fragColour = vec4(Finish(colour, n, vWorld), vColour.a);
#endif
}
)";

// The sky: a grid over the screen whose corners take the gradient and the sun's glow, so each
// pixel only blends its corners' colours (the software rasteriser shades every sky pixel). Its
// rows meet at the horizon and crowd towards it, where the gradient changes fastest.
const char* const kSkyVertex = R"(#version 330 core
uniform ivec3 uGrid;          // columns, rows, rows below the horizon
uniform float uHorizonY;      // where the horizon crosses the screen's middle, -1 ... 1
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTan;            // tan(fov / 2) × aspect, tan(fov / 2)
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
out vec3 vColour;
void main() {
    // Six corners a cell, two triangles: (0, 0) (1, 0) (1, 1) and (0, 0) (1, 1) (0, 1).
    int cell = gl_VertexID / 6, corner = gl_VertexID % 6;
    ivec2 c = ivec2(cell % uGrid.x, cell / uGrid.x);
    c += ivec2(corner == 1 || corner == 2 || corner == 4 ? 1 : 0, corner == 2 || corner == 4 || corner == 5 ? 1 : 0);
    vec2 p = vec2(float(c.x) / float(uGrid.x) * 2.0 - 1.0, 0.0);
    if (c.y < uGrid.z || uGrid.z == uGrid.y) {
        // Below the horizon the gradient goes with the fourth root, above with the square root.
        float t = 1.0 - float(c.y) / float(uGrid.z);
        p.y = uHorizonY - (uHorizonY + 1.0) * t * t * t * t;
    } else {
        float t = float(c.y - uGrid.z) / float(uGrid.y - uGrid.z);
        p.y = uHorizonY + (1.0 - uHorizonY) * t * t;
    }
    vec3 d = normalize(uForward + p.x * uTan.x * uRight + p.y * uTan.y * uUp);
    vec3 col = d.y >= 0.0 ? mix(uHorizon, uTop, sqrt(d.y)) : mix(uHorizon, uBottom, sqrt(sqrt(-d.y)));
    float s = max(dot(d, -uSunDirection), 0.0);
    float s16 = s * s; s16 *= s16; s16 *= s16; s16 *= s16;
    float glow = s16 * s16 * s16;  // the 48th power, without pow()
    vColour = col + uSunColour * glow * 0.25;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec3 vColour;
out vec4 fragColour;
void main() { fragColour = vec4(vColour, 1.0); }
)";

// The sun's disc, too small and sharp for the sky's grid: a quad round it at the far plane whose
// pixels add its light to the sky already drawn.
const char* const kSunVertex = R"(#version 330 core
uniform mat4 uViewProjection;
uniform vec3 uSunDirection;
out vec3 vDirection;
void main() {
    vec3 toSun = -uSunDirection;
    vec3 side = normalize(cross(abs(toSun.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0), toSun));
    vec3 up = cross(toSun, side);
    vec2 corner = vec2(gl_VertexID == 1 || gl_VertexID == 2 || gl_VertexID == 4 ? 1.0 : -1.0,
                       gl_VertexID == 2 || gl_VertexID == 4 || gl_VertexID == 5 ? 1.0 : -1.0);
    // tan of 3 degrees: the disc fades out at about 2.6.
    vDirection = toSun + (corner.x * side + corner.y * up) * 0.0525;
    vec4 p = uViewProjection * vec4(vDirection, 0.0);
    gl_Position = vec4(p.xy, p.w, p.w);
}
)";

const char* const kSunFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
out vec4 fragColour;
void main() {
    float s = dot(normalize(vDirection), -uSunDirection);
    fragColour = vec4(uSunColour * smoothstep(0.9990, 0.9996, s) * 0.8, 1.0);
}
)";

const char* const kOutlineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 9) in vec4 iColour;
uniform mat4 uViewProjection;
uniform vec2 uViewport;
uniform float uWidth;        // pixels; 0 draws the shape itself (the stencil mask)
out vec4 vColour;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 c0 = uViewProjection * model * vec4(aPosition, 1.0);
    // Push each vertex away from the shape's centre on the screen, by the same pixels everywhere.
    vec4 c1 = uViewProjection * model * vec4(aPosition * 1.05, 1.0);
    vec2 d = c1.xy / max(c1.w, 1e-4) - c0.xy / max(c0.w, 1e-4);
    if (length(d) > 1e-6) d = normalize(d);
    c0.xy += d * uWidth * 2.0 / uViewport * c0.w;
    vColour = iColour;
    gl_Position = c0;
}
)";

const char* const kOutlineFragment = R"(#version 330 core
in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = vColour; }
)";

// A walking figure's legs and arms swing about their top while its animator's "Speed" is up,
// legs against each other and each arm against its leg; a standing figure's limbs hang still.
// Only the limbs named in the figure templates are looked at, so the cost is a name check.
bool LimbSwing(const MeshRenderer& r, Mat4& swing) {
    const std::string& name = r.gameObject().name;
    int limb = -1;
    for (int i = 0; i < content::kLimbCount; ++i)
        if (name == content::kLimbNames[i]) limb = i;
    if (limb < 0) return false;
    Transform* body = r.transform().parent();
    auto* animator = body ? body->gameObject().GetComponent<Animator>() : nullptr;
    if (!animator || !animator->HasParameter("Speed")) return false;
    const float speed = animator->GetFloat("Speed");
    if (speed < 0.1f) return false;
    constexpr float kStridesPerSecond = 1.6f, kLegDegrees = 28.0f, kArmDegrees = 20.0f;
    // Each figure keeps its own step, so a crowd does not march in time.
    const float phase = static_cast<float>(body->gameObject().GetInstanceID() % 97) * 0.37f;
    const bool left = limb % 2 == 0, arm = limb >= 2;
    const float wave = std::sin(Time::time * kStridesPerSecond * 2.0f * Mathf::PI + phase);
    const float degrees = (left != arm ? 1.0f : -1.0f) * wave * (arm ? kArmDegrees : kLegDegrees);
    const Vector3 pivot = r.center + Vector3{0, r.size.y * 0.5f, 0};
    swing = Mat4::TRS(pivot, Quaternion::Euler({degrees, 0, 0}), Vector3::one()) * Mat4::Translation(Vector3{} - pivot);
    return true;
}

Color TextureColour(const Texture& t) {
    // A flat or gradient description paints the mesh in its middle colour; file textures are not
    // loaded and leave the material colour alone.
    if (!t || !t.file.empty()) return Color::white();
    return t.horizon;
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

void Uniform3(GLuint program, const char* name, Vector3 v) {
    glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z);
}
void Uniform3(GLuint program, const char* name, Color c) {
    glUniform3f(glGetUniformLocation(program, name), c.r, c.g, c.b);
}

// The scenes give their lights in the units of the game's day table (a noon sun of 3, an
// ambient grey of 0.93); the shaders take about 0.4 of that, so a store at noon keeps its
// colours instead of burning to white.
constexpr float kLightUnit = 0.4f;

float Lit(float intensity) {
    return std::max(intensity, 0.0f) * kLightUnit;
}

Color LitAmbient() {
    Color a = RenderSettings::ambientLight();
    return {a.r * kLightUnit, a.g * kLightUnit, a.b * kLightUnit, a.a};
}

struct SunLight {
    Vector3 direction{0.3f, -1.0f, 0.4f};
    Color colour = Color::black();
};

SunLight Sun() {
    SunLight s;
    s.direction = s.direction.normalized();
    Light* light = RenderSettings::sun();
    if (light && light->isActiveAndEnabled()) {
        s.direction = light->transform().forward().normalized();
        float k = Lit(light->intensity);
        s.colour = {light->color.r * k, light->color.g * k, light->color.b * k, 1};
    }
    return s;
}

Texture SkyTexture() {
    Material sky = RenderSettings::skybox();
    return sky.GetTexture(kSkyTextureProperty);
}

}  // namespace

bool Renderer::Init() {
    // The variants without point lights are the common ones; the others are built when first needed.
    if (!MeshProgram(0, false) || !MeshProgram(0, true)) return false;
    skyProgram_ = BuildProgram("sky", kSkyVertex, kSkyFragment);
    sunProgram_ = BuildProgram("sun", kSunVertex, kSunFragment);
    outlineProgram_ = BuildProgram("outline", kOutlineVertex, kOutlineFragment);
    if (!skyProgram_ || !sunProgram_ || !outlineProgram_) return false;
    glGenBuffers(1, &instanceBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, 1024 * sizeof(InstanceData), nullptr, GL_STREAM_DRAW);
    meshes_.Build(instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);
    return InitParticles() && InitLabels();
}

void Renderer::Release() {
    ReleaseScaledTarget();
    meshes_.Release();
    for (GLuint& p : meshPrograms_)
        if (p) glDeleteProgram(p), p = 0;
    lighting_ = {};
    for (GLuint* p : {&skyProgram_, &sunProgram_, &outlineProgram_, &particleProgram_, &labelProgram_})
        if (*p) glDeleteProgram(*p), *p = 0;
    for (GLuint* b : {&instanceBuffer_, &particleBuffer_, &labelBuffer_})
        if (*b) glDeleteBuffers(1, b), *b = 0;
    for (GLuint* v : {&emptyVao_, &particleVao_, &labelVao_})
        if (*v) glDeleteVertexArrays(1, v), *v = 0;
}

void Renderer::SetUpView(int width, int height) {
    View v;
    v.aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    Camera* cam = Camera::main();
    if (!cam) {
        auto all = Camera::allCameras();
        if (!all.empty()) cam = all.front();
    }
    if (cam) {
        v.position = cam->transform().position();
        v.rotation = cam->transform().rotation();
        v.fieldOfView = Mathf::Clamp(cam->fieldOfView * fieldOfViewScale_, 1.0f, 170.0f);
        v.nearPlane = std::max(cam->nearClipPlane, 0.01f);
        v.farPlane = std::max(cam->farClipPlane, v.nearPlane + 1.0f);
        v.fromScene = true;
    } else {
        // A scene without a camera still shows something: a view over the origin.
        v.position = {0, 4, -14};
        v.rotation = Quaternion::LookRotation((Vector3{0, 1, 0} - v.position).normalized());
    }
    v.view = Mat4::View(v.position, v.rotation);
    v.projection = Mat4::Perspective(v.fieldOfView, v.aspect, v.nearPlane, v.farPlane);
    v.viewProjection = v.projection * v.view;
    // The frustum's planes from the matrix's rows (w ± x, w ± y, w ± z), scaled to unit normals,
    // so a point's value is its distance inside.
    const Mat4& m = v.viewProjection;
    for (int i = 0; i < 6; ++i) {
        const int row = i / 2;
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        float* p = v.planes[i];
        for (int c = 0; c < 4; ++c) p[c] = m.at(3, c) + sign * m.at(row, c);
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (int c = 0; c < 4; ++c) p[c] /= std::max(length, 1e-12f);
    }
    view_ = v;
}

void Renderer::SweepScene(Sweep& sweep) const {
    sweep.outlines.clear();
    sweep.particles.clear();
    sweep.labels.clear();
    for (GameObject* go : AllGameObjects()) {
        if (!go->activeInHierarchy()) continue;
        for (auto& c : go->components()) {
            Component* comp = c.get();
            if (!comp->isActiveAndEnabled()) continue;
            if (auto* o = dynamic_cast<Outline*>(comp)) {
                sweep.outlines.push_back(o);
            } else if (auto* p = dynamic_cast<ParticleSystem*>(comp)) {
                if (p->isPlaying() || p->isPaused()) sweep.particles.push_back(p);
            } else if (auto* g = dynamic_cast<Graphic*>(comp)) {
                if (!g->canvas()) sweep.labels.push_back(g);
            }
        }
    }
}

bool Renderer::ScaledTarget(int width, int height) {
    if (scaled_.framebuffer && scaled_.width == width && scaled_.height == height) return true;
    ReleaseScaledTarget();
    glGenFramebuffers(1, &scaled_.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, scaled_.framebuffer);
    glGenRenderbuffers(1, &scaled_.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, scaled_.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaled_.colour);
    glGenRenderbuffers(1, &scaled_.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, scaled_.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, scaled_.depth);
    scaled_.width = width;
    scaled_.height = height;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // No smaller target on this driver: the view is drawn at full size.
        ReleaseScaledTarget();
        scaled_.failed = true;
        return false;
    }
    return true;
}

void Renderer::ReleaseScaledTarget() {
    if (scaled_.framebuffer) glDeleteFramebuffers(1, &scaled_.framebuffer);
    if (scaled_.colour) glDeleteRenderbuffers(1, &scaled_.colour);
    if (scaled_.depth) glDeleteRenderbuffers(1, &scaled_.depth);
    scaled_ = {};
}

void Renderer::Render(int width, int height, bool hidden) {
    // At a render scale under 1 the view is drawn into a smaller framebuffer and stretched over
    // the target, whose own size the HUD is then drawn at.
    const float scale = std::clamp(renderScale_, 0.25f, 1.0f);
    const int drawWidth = std::max(static_cast<int>(std::lround(width * scale)), 1);
    const int drawHeight = std::max(static_cast<int>(std::lround(height * scale)), 1);
    GLint target = 0;
    if (!hidden && scale < 1.0f && !scaled_.failed) {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        if (ScaledTarget(drawWidth, drawHeight)) {
            glBindFramebuffer(GL_FRAMEBUFFER, scaled_.framebuffer);
            DrawView(drawWidth, drawHeight, false, width, height);
            stats_.scale = static_cast<float>(drawHeight) / static_cast<float>(height);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled_.framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
            glBlitFramebuffer(0, 0, drawWidth, drawHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
            glViewport(0, 0, width, height);
            return;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    }
    DrawView(width, height, hidden, width, height);
}

void Renderer::DrawView(int width, int height, bool hidden, int screenWidth, int screenHeight) {
    stats_ = {};
    viewportHeight_ = height;
    // The view is set up even when hidden: the controls aim with it. Its shape is the screen's.
    SetUpView(screenWidth, screenHeight);

    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    Camera* cam = Camera::main();
    Texture sky = SkyTexture();
    bool drawSky = (!cam || cam->clearFlags == CameraClearFlags::Skybox) && static_cast<bool>(sky);
    Color clear = cam ? cam->backgroundColor : Color(0.19f, 0.30f, 0.47f, 1.0f);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    // The sky paints every pixel the meshes leave, so with a sky the colour needs no clearing.
    bool clearColour = hidden || !drawSky;
    glClear((clearColour ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (hidden) return;
    stats_.view = true;
    SweepScene(sweep_);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our meshes wind outwards in a left-handed world, which GL sees as clockwise.
    glFrontFace(GL_CW);
    DrawMeshes();
    // The sky after the solid meshes, at the far plane: only the pixels they left are shaded.
    if (drawSky) DrawSky();
    DrawTransparent();
    DrawOutlines(sweep_, width, height, static_cast<float>(height) / static_cast<float>(std::max(screenHeight, 1)));
    DrawParticles(sweep_, height);
    DrawLabels(sweep_);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

GLuint Renderer::MeshProgram(int pointLights, bool vertexLight) {
    pointLights = std::clamp(pointLights, 0, kMaxPointLights);
    int slot = (vertexLight ? kMaxPointLights + 1 : 0) + pointLights;
    GLuint& program = meshPrograms_[slot];
    if (!program && !meshProgramFailed_[slot]) {
        std::string header = "#version 330 core\n#define POINT_LIGHTS " + std::to_string(pointLights) +
                             "\n#define VERTEX_LIGHT " + (vertexLight ? "1" : "0") + "\n" + kMeshLight;
        program = BuildProgram("mesh", (header + kMeshVertex).c_str(), (header + kMeshFragment).c_str());
        meshProgramFailed_[slot] = !program;
    }
    return program;
}

void Renderer::SetFrameUniforms(GLuint program) {
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE, view_.viewProjection.m);
    glUniform3fv(glGetUniformLocation(program, "uSunDirection"), 1, lighting_.sunDirection);
    glUniform3fv(glGetUniformLocation(program, "uSunColour"), 1, lighting_.sunColour);
    glUniform3fv(glGetUniformLocation(program, "uAmbient"), 1, lighting_.ambient);
    Uniform3(program, "uCameraPosition", view_.position);
    glUniform3fv(glGetUniformLocation(program, "uFogColour"), 1, lighting_.fogColour);
    glUniform2f(glGetUniformLocation(program, "uFog"), view_.farPlane * 0.25f, 1.0f / (view_.farPlane * 0.75f));
}

void Renderer::UseMeshProgram(Shading shading, uint32_t lights) {
    const int count = std::popcount(lights);
    GLuint program = MeshProgram(count, shading == Shading::Corners);
    if (!program) program = MeshProgram(count, false);
    // Should a variant fail to build, the one without point lights stands in.
    if (!program) program = MeshProgram(0, false), lights = 0;
    glUseProgram(program);
    lighting_.program = program;
    // Each program takes the frame's camera and light once, the first time it is used.
    int slot = 0;
    while (slot < kMeshProgramCount && meshPrograms_[slot] != program) ++slot;
    if (slot < kMeshProgramCount && !lighting_.given[slot]) {
        lighting_.given[slot] = true;
        SetFrameUniforms(program);
    }
    if (lights == 0) return;
    // The lamps that reach the batch, in the order of this frame's list.
    float positions[kMaxPointLights * 4], colours[kMaxPointLights * 3];
    int n = 0;
    for (int i = 0; i < lighting_.points; ++i) {
        if (!(lights & (1u << i))) continue;
        std::copy(lighting_.pointPositions + i * 4, lighting_.pointPositions + i * 4 + 4, positions + n * 4);
        std::copy(lighting_.pointColours + i * 3, lighting_.pointColours + i * 3 + 3, colours + n * 3);
        ++n;
    }
    glUniform4fv(glGetUniformLocation(program, "uPointPosition"), n, positions);
    glUniform3fv(glGetUniformLocation(program, "uPointColour"), n, colours);
}

void Renderer::DrawSky() {
    Texture sky = SkyTexture();
    SunLight sun = Sun();
    glUseProgram(skyProgram_);
    Vector3 up = view_.rotation * Vector3::up(), forward = view_.rotation * Vector3::forward();
    float t = std::tan(view_.fieldOfView * Mathf::Deg2Rad * 0.5f);
    // The horizon at the screen's middle: where forward + y × t × up is level.
    float horizonY = std::abs(up.y) > 1e-4f ? -forward.y / (t * up.y) : (forward.y > 0 ? -1.0f : 1.0f);
    horizonY = Mathf::Clamp(horizonY, -1.0f, 1.0f);
    int below = static_cast<int>(std::lround((horizonY + 1.0f) * 0.5f * kSkyRows));
    if (horizonY > -1.0f && horizonY < 1.0f) below = std::clamp(below, 1, kSkyRows - 1);
    glUniform3i(glGetUniformLocation(skyProgram_, "uGrid"), kSkyColumns, kSkyRows, below);
    glUniform1f(glGetUniformLocation(skyProgram_, "uHorizonY"), horizonY);
    Uniform3(skyProgram_, "uRight", view_.rotation * Vector3::right());
    Uniform3(skyProgram_, "uUp", up);
    Uniform3(skyProgram_, "uForward", forward);
    glUniform2f(glGetUniformLocation(skyProgram_, "uTan"), t * view_.aspect, t);
    Color top = sky.top, horizon = sky.horizon, bottom = sky.bottom;
    if (!sky.cube) top = horizon = bottom = TextureColour(sky);
    Uniform3(skyProgram_, "uTop", top);
    Uniform3(skyProgram_, "uHorizon", horizon);
    Uniform3(skyProgram_, "uBottom", bottom);
    Uniform3(skyProgram_, "uSunDirection", sun.direction);
    Uniform3(skyProgram_, "uSunColour", sun.colour);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
    // The disc only when the sun is in front of the camera.
    Vector3 toSun = -sun.direction;
    if (Vector3::Dot(toSun, view_.rotation * Vector3::forward()) > 0.0f &&
        (sun.colour.r > 0 || sun.colour.g > 0 || sun.colour.b > 0)) {
        glUseProgram(sunProgram_);
        glUniformMatrix4fv(glGetUniformLocation(sunProgram_, "uViewProjection"), 1, GL_FALSE, view_.viewProjection.m);
        Uniform3(sunProgram_, "uSunDirection", sun.direction);
        Uniform3(sunProgram_, "uSunColour", sun.colour);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glDisable(GL_BLEND);
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

int Renderer::MeshSlot(PrimitiveType shape, const Mat4& model) const {
    int coarse = CoarseSlot(shape);
    if (coarse < 0) return static_cast<int>(shape);
    // How wide the round shape comes out on screen, in pixels, at its centre's distance less its
    // width (so a copy close to the eye counts as larger than it is).
    auto length = [&](int column) {
        const float* c = model.m + column * 4;
        return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    };
    float width =
        shape == PrimitiveType::Sphere ? std::max({length(0), length(1), length(2)}) : std::max(length(0), length(2));
    Vector3 centre{model.m[12], model.m[13], model.m[14]};
    float distance = (centre - view_.position).magnitude();
    float pixelsPerUnit = viewportHeight_ / (2.0f * std::tan(view_.fieldOfView * Mathf::Deg2Rad * 0.5f));
    const float seen = std::max(distance - width, 0.0f);
    if (width * pixelsPerUnit < kCoarsestPixels * seen) return CoarsestSlot(shape);
    return width * pixelsPerUnit < kCoarsePixels * seen ? coarse : static_cast<int>(shape);
}

InstanceData Renderer::Instance(const MeshRenderer& r, const Color* overrideColour) const {
    Mat4 model = WorldMatrix(r.transform());
    if (Mat4 swing; LimbSwing(r, swing)) model = model * swing;
    model = model * Mat4::TRS(r.center, Quaternion::identity(), r.size);
    InstanceData d;
    std::copy(model.m, model.m + 16, d.model);
    model.NormalMatrix(d.normal);
    Color c = Color::white();
    Color emission = Color::black();
    bool unlit = false;
    if (overrideColour) {
        c = *overrideColour;
        unlit = true;
    } else if (!r.materials.empty()) {
        const Material& m = r.materials.front();
        c = Multiply(m.color(), TextureColour(m.mainTexture()));
        emission = m.emissionColor();
    }
    d.colour[0] = c.r, d.colour[1] = c.g, d.colour[2] = c.b, d.colour[3] = c.a;
    d.emission[0] = emission.r, d.emission[1] = emission.g, d.emission[2] = emission.b;
    d.emission[3] = unlit ? 1.0f : 0.0f;
    return d;
}

void Renderer::AddInstance(std::vector<InstanceData> (&batches)[kMeshSlotCount], const MeshRenderer& r,
                           const Color* overrideColour) {
    InstanceData d = Instance(r, overrideColour);
    Mat4 model;
    std::copy(d.model, d.model + 16, model.m);
    batches[MeshSlot(r.shape, model)].push_back(d);
}

void Renderer::LitBatches::Clear() {
    for (size_t i = 0; i < used; ++i) batches[i].list.clear();
    used = 0;
}

std::vector<InstanceData>& Renderer::LitBatches::For(int slot, Shading shading, uint32_t lights) {
    for (size_t i = 0; i < used; ++i)
        if (batches[i].slot == slot && batches[i].shading == shading && batches[i].lights == lights)
            return batches[i].list;
    if (used == batches.size()) batches.emplace_back();
    LitBatch& b = batches[used++];
    b.slot = slot, b.shading = shading, b.lights = lights;
    return b.list;
}


void Renderer::AddLit(LitBatches& to, const MeshRenderer& r) {
    InstanceData d = Instance(r, nullptr);
    PlanFrame frame;
    frame.eye[0] = view_.position.x, frame.eye[1] = view_.position.y, frame.eye[2] = view_.position.z;
    std::copy(&view_.planes[0][0], &view_.planes[0][0] + 24, &frame.planes[0][0]);
    frame.pixelsPerUnit = viewportHeight_ / (2.0f * std::tan(view_.fieldOfView * Mathf::Deg2Rad * 0.5f));
    frame.lamps = lighting_.pointPositions;
    frame.lampCount = lighting_.points;
    frame.sun = lighting_.sunColour[0] + lighting_.sunColour[1] + lighting_.sunColour[2] > 0.0f;
    const CopyPlan plan = PlanCopy(r.shape, d.model, frame);
    if (!plan.drawn) {
        ++stats_.culled;
        return;
    }
    Mat4 model;
    std::copy(d.model, d.model + 16, model.m);
    const int slot = plan.fineAxis >= 0 ? FineSlot(r.shape, plan.fineAxis) : MeshSlot(r.shape, model);
    stats_.fine += plan.fineAxis >= 0 ? 1 : 0;
    stats_.corners += plan.corners ? 1 : 0;
    to.For(slot, plan.corners ? Shading::Corners : Shading::Pixel, plan.lamps).push_back(d);
}

void Renderer::DrawBatches(std::vector<InstanceData> (&batches)[kMeshSlotCount], bool lit) {
    for (int i = 0; i < kMeshSlotCount; ++i) {
        auto& list = batches[i];
        if (list.empty()) continue;
        if (lit) UseMeshProgram(Shading::Pixel, (1u << lighting_.points) - 1u);
        const Mesh& mesh = meshes_.Get(i);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Orphan the buffer each time, so the driver never waits for the previous draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(InstanceData)), list.data(),
                     GL_STREAM_DRAW);
        glBindVertexArray(mesh.vao);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(list.size()));
    }
}

void Renderer::DrawLit(LitBatches& batches) {
    for (size_t i = 0; i < batches.used; ++i) {
        LitBatch& b = batches.batches[i];
        if (b.list.empty()) continue;
        UseMeshProgram(b.shading, b.lights);
        const Mesh& mesh = meshes_.Get(b.slot);
        stats_.triangles += static_cast<int>(mesh.indexCount / 3 * b.list.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Orphan the buffer each time, so the driver never waits for the previous draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.list.size() * sizeof(InstanceData)), b.list.data(),
                     GL_STREAM_DRAW);
        glBindVertexArray(mesh.vao);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.list.size()));
    }
}

void Renderer::DrawMeshes() {
    // This frame's light, set on each mesh program as it is first used.
    lighting_ = {};
    for (Light* l : Presentation().lights()) {
        if (lighting_.points == kMaxPointLights) break;
        if (l->type == LightType::Directional || !l->isActiveAndEnabled()) continue;
        Vector3 p = l->transform().position();
        float* position = lighting_.pointPositions + lighting_.points * 4;
        float* colour = lighting_.pointColours + lighting_.points * 3;
        position[0] = p.x, position[1] = p.y, position[2] = p.z, position[3] = std::max(l->range, 0.01f);
        float k = Lit(l->intensity);
        colour[0] = l->color.r * k, colour[1] = l->color.g * k, colour[2] = l->color.b * k;
        ++lighting_.points;
    }
    SunLight sun = Sun();
    Texture sky = SkyTexture();
    Color fog = sky ? sky.horizon : Color::gray();
    Color ambient = LitAmbient();
    auto put = [](float* out, float a, float b, float c) { out[0] = a, out[1] = b, out[2] = c; };
    put(lighting_.sunDirection, sun.direction.x, sun.direction.y, sun.direction.z);
    put(lighting_.sunColour, sun.colour.r, sun.colour.g, sun.colour.b);
    put(lighting_.ambient, ambient.r, ambient.g, ambient.b);
    put(lighting_.fogColour, fog.r, fog.g, fog.b);

    opaque_.Clear();
    transparent_.Clear();
    for (MeshRenderer* r : Presentation().renderers()) {
        if (!r->isActiveAndEnabled()) continue;
        float alpha = r->materials.empty() ? 1.0f : r->materials.front().color().a;
        AddLit(alpha < 0.999f ? transparent_ : opaque_, *r);
        ++stats_.meshes;
    }

    glDisable(GL_BLEND);
    // Nearest first, so hidden pixels fail the depth test before they are shaded.
    Vector3 eye = view_.position;
    auto distance = [eye](const InstanceData& x) {
        Vector3 p{x.model[12], x.model[13], x.model[14]};
        return (p - eye).sqrMagnitude();
    };
    for (size_t i = 0; i < opaque_.used; ++i) {
        auto& list = opaque_.batches[i].list;
        std::sort(list.begin(), list.end(),
                  [&](const InstanceData& a, const InstanceData& b) { return distance(a) < distance(b); });
    }
    // The batches too, by their nearest copy: the counter and the queue before the walls behind.
    std::sort(opaque_.batches.begin(), opaque_.batches.begin() + static_cast<std::ptrdiff_t>(opaque_.used),
              [&](const LitBatch& a, const LitBatch& b) {
                  if (a.list.empty() || b.list.empty()) return !a.list.empty() && b.list.empty();
                  return distance(a.list.front()) < distance(b.list.front());
              });
    DrawLit(opaque_);
}

void Renderer::DrawTransparent() {
    // See-through meshes after the solid ones and the sky, farthest first, without writing depth.
    bool anyTransparent = false;
    for (size_t i = 0; i < transparent_.used; ++i) {
        auto& list = transparent_.batches[i].list;
        if (list.empty()) continue;
        anyTransparent = true;
        Vector3 eye = view_.position;
        std::sort(list.begin(), list.end(), [eye](const InstanceData& a, const InstanceData& b) {
            auto d = [eye](const InstanceData& x) {
                Vector3 p{x.model[12], x.model[13], x.model[14]};
                return (p - eye).sqrMagnitude();
            };
            return d(a) > d(b);
        });
    }
    if (!anyTransparent) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawLit(transparent_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::DrawOutlines(const Sweep& sweep, int width, int height, float pixelScale) {
    if (sweep.outlines.empty()) return;
    glUseProgram(outlineProgram_);
    glUniformMatrix4fv(glGetUniformLocation(outlineProgram_, "uViewProjection"), 1, GL_FALSE, view_.viewProjection.m);
    glUniform2f(glGetUniformLocation(outlineProgram_, "uViewport"), static_cast<float>(width),
                static_cast<float>(height));
    GLint widthLocation = glGetUniformLocation(outlineProgram_, "uWidth");
    glEnable(GL_STENCIL_TEST);
    glDepthMask(GL_FALSE);
    for (const Outline* o : sweep.outlines) {
        for (auto& b : scratch_) b.clear();
        Color colour = o->outlineColor;
        for (MeshRenderer* r : o->gameObject().GetComponentsInChildren<MeshRenderer>())
            if (r->isActiveAndEnabled()) AddInstance(scratch_, *r, &colour);
        bool any = std::any_of(std::begin(scratch_), std::end(scratch_), [](auto& v) { return !v.empty(); });
        if (!any) continue;
        ++stats_.outlined;
        // The object's own pixels go into the stencil; the grown copy then shows only around them.
        glClear(GL_STENCIL_BUFFER_BIT);
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glUniform1f(widthLocation, 0.0f);
        DrawBatches(scratch_, false);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glUniform1f(widthLocation, std::max(o->outlineWidth * pixelScale, 0.5f));
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        DrawBatches(scratch_, false);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
}

}  // namespace desktop
