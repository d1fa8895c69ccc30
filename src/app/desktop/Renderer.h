#pragma once
// The 3D view: draws what the scene model holds from the main camera. The sky gradient from the
// skybox material's "_Tex" texture, every enabled mesh renderer as its primitive, lit by the sun
// and the ambient colour (and a few point lights), outlines, particles and the labels that stand
// in the world. It only reads the scene; it never changes it.

#include <cstdint>
#include <vector>

#include "app/desktop/Gl.h"
#include "app/desktop/Meshes.h"
#include "platform/object.h"
#include "platform/rendering.h"
#include "platform/ui.h"

struct ImFont;

namespace desktop {

// The camera the frame is drawn from.
struct View {
    Mat4 view, projection, viewProjection;
    engine::Vector3 position;
    engine::Quaternion rotation;
    float fieldOfView = 60, aspect = 16.0f / 9.0f, nearPlane = 0.1f, farPlane = 500;
    bool fromScene = false;  // false: no camera in the scene, a default view over the origin
    float planes[6][4] = {};  // the frustum's sides, near and far: a·x + b·y + c·z + d >= 0 inside
};

// What one frame drew, for the benchmark and the tests.
struct RenderStats {
    bool view = false;  // false: the HUD covered the screen and only the clear was done
    int meshes = 0;
    int outlined = 0;
    int particles = 0;
    int labels = 0;
    float scale = 1.0f;  // the render scale the view was drawn at
    int fine = 0;        // copies drawn on the fine grid (floors, walls)
    int corners = 0;     // copies shaded at their corners
    int culled = 0;      // copies outside the view, not drawn
    int triangles = 0;   // of the lit meshes drawn
};

class Renderer {
public:
    // Needs a current GL 3.3 context. False (with a message) when a shader fails.
    bool Init();
    void Release();

    // The font whose atlas the world labels use (the HUD's font, once its atlas exists).
    void SetLabelFont(ImFont* font, GLuint atlasTexture) {
        labelFont_ = font;
        labelAtlas_ = atlasTexture;
    }

    // The player's field-of-view preference, as a factor on the camera's own.
    void SetFieldOfViewScale(float k) { fieldOfViewScale_ = k; }
    // The 3D view's share of the target's width and height it is drawn at (RenderScale.h).
    void SetRenderScale(float scale) { renderScale_ = scale; }

    // Draws the scene into the bound framebuffer of width × height pixels. With `hidden` (the
    // HUD covers the whole screen this frame) the view is only cleared, not drawn.
    void Render(int width, int height, bool hidden = false);
    const RenderStats& stats() const { return stats_; }
    const View& view() const { return view_; }

private:
    // What one walk over the scene's objects found this frame.
    struct Sweep {
        std::vector<const engine::Outline*> outlines;
        std::vector<const engine::ParticleSystem*> particles;
        std::vector<const engine::Graphic*> labels;  // texts and images outside any canvas
    };
    void SweepScene(Sweep& sweep) const;
    bool InitParticles();
    bool InitLabels();
    void SetUpView(int width, int height);
    // The view into the bound framebuffer of width × height, for a screen of the other size.
    void DrawView(int width, int height, bool hidden, int screenWidth, int screenHeight);
    // The smaller framebuffer a scaled view is drawn into; false when the driver refuses it.
    bool ScaledTarget(int width, int height);
    void ReleaseScaledTarget();
    struct ScaledFramebuffer {
        GLuint framebuffer = 0, colour = 0, depth = 0;
        int width = 0, height = 0;
        bool failed = false;
    } scaled_;
    float renderScale_ = 1.0f;
    void DrawSky();
    void DrawMeshes();       // the solid ones
    void DrawTransparent();  // the see-through ones, after the sky
    // `pixelScale`: the drawn pixels per screen pixel, so an outline keeps its width on screen.
    void DrawOutlines(const Sweep& sweep, int width, int height, float pixelScale);
    void DrawParticles(const Sweep& sweep, int height);
    void DrawLabels(const Sweep& sweep);
    // The mesh slot for a copy of `shape` drawn with `model`: the coarse round mesh while it comes
    // out under kCoarsePixels across on screen, the coarsest under kCoarsestPixels.
    static constexpr float kCoarsePixels = 40.0f, kCoarsestPixels = 20.0f;
    int MeshSlot(engine::PrimitiveType shape, const Mat4& model) const;
    // What one copy of a mesh renderer carries: its world matrix (swinging limbs included) and colours.
    InstanceData Instance(const engine::MeshRenderer& r, const engine::Color* overrideColour) const;
    void AddInstance(std::vector<InstanceData> (&batches)[kMeshSlotCount], const engine::MeshRenderer& r,
                     const engine::Color* overrideColour);
    // `lit`: each batch with its mesh shader; otherwise with the program in use (outlines).
    void DrawBatches(std::vector<InstanceData> (&batches)[kMeshSlotCount], bool lit);

    // How a batch of lit copies is shaded (the mesh shaders' variants).
    enum class Shading : uint8_t {
        Pixel,    // every pixel works its light out
        Corners,  // the light worked out at the corners and blended over the faces
    };
    // Copies of one mesh slot shaded alike and reached by the same lamps (bits of this frame's list).
    struct LitBatch {
        int slot = 0;
        Shading shading = Shading::Pixel;
        uint32_t lights = 0;
        std::vector<InstanceData> list;
    };
    struct LitBatches {
        std::vector<LitBatch> batches;  // kept from frame to frame, for their lists' memory
        size_t used = 0;
        void Clear();
        std::vector<InstanceData>& For(int slot, Shading shading, uint32_t lights);
    };
    void AddLit(LitBatches& to, const engine::MeshRenderer& r);
    void DrawLit(LitBatches& batches);

    Meshes meshes_;
    GLuint instanceBuffer_ = 0;
    // The mesh shaders: for each number of point lights 0 ... kMaxPointLights one shaded in the
    // pixels and one at the corners (VERTEX_LIGHT); each built on first use.
    static constexpr int kMaxPointLights = 8;
    GLuint MeshProgram(int pointLights, bool vertexLight);
    // Picks the mesh shader for a batch's shading and the lamps that reach it (bits of this
    // frame's list), setting its uniforms first.
    void UseMeshProgram(Shading shading, uint32_t lights);
    void SetFrameUniforms(GLuint program);
    static constexpr int kMeshProgramCount = 2 * (kMaxPointLights + 1);
    GLuint meshPrograms_[kMeshProgramCount] = {};
    bool meshProgramFailed_[kMeshProgramCount] = {};
    struct Lighting {
        int points = 0;
        float pointPositions[kMaxPointLights * 4] = {};  // xyz, range
        float pointColours[kMaxPointLights * 3] = {};
        float sunDirection[3] = {}, sunColour[3] = {}, ambient[3] = {}, fogColour[3] = {};
        GLuint program = 0;  // the mesh program in use
        bool given[kMeshProgramCount] = {};  // programs given this frame's uniforms
    } lighting_;
    // The sky's grid over the screen.
    static constexpr int kSkyColumns = 32, kSkyRows = 32;
    GLuint skyProgram_ = 0, sunProgram_ = 0, outlineProgram_ = 0, particleProgram_ = 0, labelProgram_ = 0;
    GLuint emptyVao_ = 0;
    GLuint particleVao_ = 0, particleBuffer_ = 0;
    GLuint labelVao_ = 0, labelBuffer_ = 0;
    ImFont* labelFont_ = nullptr;
    GLuint labelAtlas_ = 0;
    View view_;
    int viewportHeight_ = 720;  // pixels of the frame being drawn
    float fieldOfViewScale_ = 1.0f;
    RenderStats stats_;
    LitBatches opaque_, transparent_;
    std::vector<InstanceData> scratch_[kMeshSlotCount];
    Sweep sweep_;
    std::vector<float> particleVertices_;
    std::vector<float> labelVertices_;
};

}  // namespace desktop
