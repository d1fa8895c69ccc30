// Texts and images that stand in the world (price tags, the store sign, box labels): UI graphics
// outside any canvas, drawn as quads at their object's place with the HUD font's atlas. Their
// rectangles are in centimetres; a font size of 4 is one centimetre of text.

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "app/desktop/Renderer.h"
#include "app/desktop/TextLayout.h"

namespace desktop {

using namespace engine;

namespace {

const char* const kLabelVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColour;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vUv = aUv;
    vColour = aColour;
}
)";

const char* const kLabelFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uAtlas;
out vec4 fragColour;
void main() {
    vec4 t = texture(uAtlas, vUv);
    fragColour = vec4(vColour.rgb * t.rgb, vColour.a * t.a);
    if (fragColour.a < 0.01) discard;
}
)";

constexpr float kCentimetre = 0.01f;
constexpr float kFontUnitsPerCentimetre = 4.0f;
// Labels farther than this are too small to read; skipping them saves the work.
constexpr float kMaxLabelDistance = 25.0f;
// A text whose letters would be shorter than this on the screen cannot be read either: the names
// on the packs of a stocked shelf are drawn only within a few metres.
constexpr float kMinLetterPixels = 2.5f;

void Quad(std::vector<float>& out, const Mat4& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
          float v1, Color c) {
    // (x0, y0) is the lower left corner, drawn with (u0, v1); the atlas has v growing downwards.
    Vector3 a = m.MultiplyPoint({x0, y0, 0}), b = m.MultiplyPoint({x1, y0, 0});
    Vector3 d = m.MultiplyPoint({x1, y1, 0}), e = m.MultiplyPoint({x0, y1, 0});
    auto put = [&](Vector3 p, float u, float v) { out.insert(out.end(), {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a}); };
    put(a, u0, v1), put(b, u1, v1), put(d, u1, v0);
    put(a, u0, v1), put(d, u1, v0), put(e, u0, v0);
}

}  // namespace

bool Renderer::InitLabels() {
    labelProgram_ = BuildProgram("label", kLabelVertex, kLabelFragment);
    if (!labelProgram_) return false;
    glGenVertexArrays(1, &labelVao_);
    glGenBuffers(1, &labelBuffer_);
    glBindVertexArray(labelVao_);
    glBindBuffer(GL_ARRAY_BUFFER, labelBuffer_);
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

void Renderer::DrawLabels(const Sweep& sweep) {
    if (!labelFont_ || !labelAtlas_ || sweep.labels.empty()) return;
    labelVertices_.clear();
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    // Screen pixels of one metre seen one metre away.
    const float pixelsPerMetre = view_.projection.m[5] * static_cast<float>(viewportHeight_) * 0.5f;
    // Images first, so texts a few millimetres in front of their backgrounds draw over them.
    for (int pass = 0; pass < 2; ++pass)
        for (const Graphic* g : sweep.labels) {
            const Image* image = dynamic_cast<const Image*>(g);
            const Text* text = dynamic_cast<const Text*>(g);
            if ((pass == 0) != (image != nullptr) || (!image && !text)) continue;
            // An icon whose product is not known yet (an empty shelf's) shows nothing.
            if (image && !image->sprite) continue;
            const float distance = (g->transform().position() - view_.position).magnitude();
            if (distance > kMaxLabelDistance) continue;
            const RectTransform* rt = g->rectTransform();
            Vector2 size = rt ? rt->sizeDelta : Vector2{10, 10};
            Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
            const Mat4 world = WorldMatrix(g->transform());
            if (text) {
                // The tallest its letters can be: the font size, or what the rectangle lets them.
                const float up = Vector3{world.m[4], world.m[5], world.m[6]}.magnitude();
                const float letter =
                    std::min(static_cast<float>(text->fontSize) / kFontUnitsPerCentimetre, size.y * 1.6f) *
                    kCentimetre * up;
                if (letter * pixelsPerMetre < kMinLetterPixels * std::max(distance, 0.01f)) continue;
            }
            Mat4 m = world * Mat4::Scale({kCentimetre, kCentimetre, kCentimetre});
            float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y, x1 = x0 + size.x, y1 = y0 + size.y;
            ++stats_.labels;
            if (image) {
                Color c = image->color;
                if (image->sprite.color) {
                    Color s = *image->sprite.color;
                    c = {c.r * s.r, c.g * s.g, c.b * s.b, c.a * s.a};
                }
                if (image->type == ImageType::Filled) {
                    if (image->fillMethod == FillMethod::Vertical)
                        y1 = y0 + size.y * image->fillAmount();
                    else
                        x1 = x0 + size.x * image->fillAmount();
                }
                if (!image->sprite.pack.empty()) {
                    // A product's picture: a dark rim (a white pack on a white card still shows),
                    // the body, and a band in the pack's accent.
                    const float e = std::min(x1 - x0, y1 - y0) * 0.08f;
                    Quad(labelVertices_, m, x0 - e, y0 - e, x1 + e, y1 + e, white.x, white.y, white.x, white.y,
                         Color{0.1f, 0.1f, 0.12f, c.a});
                    Quad(labelVertices_, m, x0, y0, x1, y1, white.x, white.y, white.x, white.y, c);
                    Color band = image->sprite.accent.value_or(c);
                    band.a *= c.a;
                    const float h = y1 - y0;
                    Quad(labelVertices_, m, x0, y0 + h * 0.62f, x1, y0 + h * 0.78f, white.x, white.y, white.x, white.y,
                         band);
                    continue;
                }
                Quad(labelVertices_, m, x0, y0, x1, y1, white.x, white.y, white.x, white.y, c);
                continue;
            }
            if (text->text.empty()) continue;
            float px = static_cast<float>(text->fontSize) / kFontUnitsPerCentimetre;
            auto lines = WrapText(labelFont_, px, 0.0f, text->text);
            float widest = 0;
            for (auto& l : lines) widest = std::max(widest, l.width);
            float lineHeight = px;
            // Shrink what would not fit the rectangle rather than spill over its neighbours.
            float fit = 1.0f;
            if (widest > size.x && widest > 0) fit = size.x / widest;
            if (lineHeight * lines.size() * fit > size.y * 1.6f) fit = size.y * 1.6f / (lineHeight * lines.size());
            px *= fit;
            lineHeight *= fit;
            const float scale = px / labelFont_->FontSize;
            // Seen from behind (the shift's time over a cashier seen from the counter's back), a
            // text is drawn mirrored in its rectangle so that it still reads left to right.
            const Vector3 facing{world.m[8], world.m[9], world.m[10]};
            const bool fromBehind = Vector3::Dot(facing, view_.position - g->transform().position()) > 0;
            const float mirror = x0 + x1;
            auto across = [&](float x) { return fromBehind ? mirror - x : x; };
            float blockHeight = lineHeight * static_cast<float>(lines.size());
            float top = y1 - (size.y - blockHeight) * AlignY(text->alignment);
            for (size_t i = 0; i < lines.size(); ++i) {
                const TextLine& line = lines[i];
                float pen = x0 + (size.x - line.width * fit) * AlignX(text->alignment);
                float lineTop = top - lineHeight * static_cast<float>(i);
                for (const char* c = line.begin; c < line.end;) {
                    unsigned int ch = static_cast<unsigned char>(*c);
                    if (ch < 0x80) {
                        ++c;
                    } else {
                        c += ImTextCharFromUtf8(&ch, c, line.end);
                    }
                    const ImFontGlyph* glyph = labelFont_->FindGlyph(static_cast<ImWchar>(ch));
                    if (!glyph) continue;
                    if (glyph->Visible)
                        Quad(labelVertices_, m, across(pen + glyph->X0 * scale), lineTop - glyph->Y1 * scale,
                             across(pen + glyph->X1 * scale), lineTop - glyph->Y0 * scale, glyph->U0, glyph->V0,
                             glyph->U1, glyph->V1, text->color);
                    pen += glyph->AdvanceX * scale;
                }
            }
        }
    if (labelVertices_.empty()) return;
    glUseProgram(labelProgram_);
    glUniformMatrix4fv(glGetUniformLocation(labelProgram_, "uViewProjection"), 1, GL_FALSE, view_.viewProjection.m);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, labelAtlas_);
    glUniform1i(glGetUniformLocation(labelProgram_, "uAtlas"), 0);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glBindVertexArray(labelVao_);
    glBindBuffer(GL_ARRAY_BUFFER, labelBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(labelVertices_.size() * sizeof(float)), labelVertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(labelVertices_.size() / 9));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

}  // namespace desktop
