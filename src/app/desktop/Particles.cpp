// Particle effects drawn as round points. Each particle's path is a function of its number and
// the system's time, so the renderer keeps no state and a paused system stands still.

#include <cmath>
#include <cstdint>

#include "app/desktop/Renderer.h"

namespace desktop {

using namespace engine;

namespace {

// gl_Position.w is the depth in front of the eye, so points shrink with distance. The floor of
// 0.05 avoids dividing by zero close to the eye, and the clamp keeps far particles at one pixel
// and near ones from covering the screen.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in float aSize;
uniform mat4 uViewProjection;
uniform float uPixelsPerUnit;   // at a distance of 1
out vec4 vColour;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    gl_PointSize = clamp(aSize * uPixelsPerUnit / max(gl_Position.w, 0.05), 1.0, 24.0);
    vColour = aColour;
}
)";

// r is the squared distance from the centre, 1 at the rim. Halfway out r is 0.25 and the weight 1
// - 0.0625 = 0.94, so the middle stays nearly solid and the edge is soft.
const char* const kParticleFragment = R"(#version 330 core
in vec4 vColour;
out vec4 fragColour;
void main() {
    // Round: the corners of the point blend in with no weight. (Without a discard the depth test
    // comes before the shading, so snow behind a wall costs little.)
    vec2 p = gl_PointCoord * 2.0 - 1.0;
    float r = dot(p, p);
    fragColour = vec4(vColour.rgb, r > 1.0 ? 0.0 : vColour.a * (1.0 - r * r));
}
)";

// A repeatable pseudo-random number in 0 ... 1 for particle n and channel k.
float Hash(uint32_t n, uint32_t k) {
    // Unsigned arithmetic wraps by definition, so the same n and k give the same number on every
    // frame.
    uint32_t h = n * 747796405u + k * 2891336453u + 12345u;
    h ^= h >> 16;
    h *= 2246822519u;
    h ^= h >> 13;
    h *= 3266489917u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so both 0 and 1 can come out.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

constexpr int kMaxParticlesPerSystem = 4000;

}  // namespace

// The vertex array records the layout and its buffer here. When the program does not build,
// neither is created and Init fails.
bool Renderer::InitParticles() {
    particleProgram_ = BuildProgram("particle", kParticleVertex, kParticleFragment);
    if (!particleProgram_) return false;
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleBuffer_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    // Position 3, colour 4, size 1: the order in which DrawParticles appends its floats. Change
    // both together.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

void Renderer::DrawParticles(const Sweep& sweep, int height) {
    particleVertices_.clear();
    for (const ParticleSystem* ps : sweep.particles) {
        const float t = ps->time();
        const float life = std::max(ps->startLifetime, 0.05f);
        const float rate = std::max(ps->emissionRate, 0.0f);
        if (rate <= 0) continue;
        Vector3 origin = ps->transform().position();
        Vector3 area = ps->shapeSize;
        // Particles born in the last lifetime are alive; a looping system starts full.
        double firstBorn = ps->loop ? t - life : std::max(0.0f, t - life);
        int64_t from = static_cast<int64_t>(std::ceil(firstBorn * rate));
        int64_t to = static_cast<int64_t>(std::floor(static_cast<double>(t) * rate));
        if (!ps->loop) to = std::min<int64_t>(to, static_cast<int64_t>(ps->duration * rate));
        if (to - from > kMaxParticlesPerSystem) from = to - kMaxParticlesPerSystem;
        for (int64_t n = from; n <= to; ++n) {
            uint32_t id = static_cast<uint32_t>(n) ^ static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ps) >> 4);
            float age = t - static_cast<float>(n) / rate;
            if (age < 0 || age > life) continue;
            Vector3 start{origin.x + (Hash(id, 1) - 0.5f) * area.x, origin.y + (Hash(id, 2) - 0.5f) * area.y,
                          origin.z + (Hash(id, 3) - 0.5f) * area.z};
            float speed = ps->startSpeed * (0.7f + 0.6f * Hash(id, 4));
            Vector3 p = start;
            float size = ps->startSize * (0.6f + 0.8f * Hash(id, 5));
            float alpha = ps->startColor.a;
            switch (ps->kind) {
                case ParticleKind::Snow: {
                    float phase = Hash(id, 6) * 6.2831f;
                    p.y -= speed * age;
                    p.x += 0.3f * std::sin(age * 1.3f + phase);
                    p.z += 0.3f * std::cos(age * 1.1f + phase);
                    break;
                }
                case ParticleKind::Rain:
                    p.y -= speed * 6.0f * age;
                    break;
                case ParticleKind::Smoke:
                case ParticleKind::Dust:
                    p.y += speed * age * 0.5f;
                    size *= 1.0f + age / life * 2.0f;
                    alpha *= 1.0f - age / life;
                    break;
                case ParticleKind::Sparkle:
                case ParticleKind::Confetti: {
                    float a = Hash(id, 7) * 6.2831f, up = Hash(id, 8);
                    p += Vector3{std::cos(a) * speed * age, (up * speed - 1.5f * age) * age, std::sin(a) * speed * age};
                    alpha *= 1.0f - age / life;
                    break;
                }
            }
            if (!ps->shelters.empty() && ps->Sheltered(p)) continue;
            // Fade in and out at the ends of a life.
            alpha *= std::min({1.0f, age * 4.0f, (life - age) * 2.0f});
            Color c = ps->startColor;
            if (ps->kind == ParticleKind::Confetti) c = {Hash(id, 9), Hash(id, 10), Hash(id, 11), c.a};
            particleVertices_.insert(particleVertices_.end(), {p.x, p.y, p.z, c.r, c.g, c.b, alpha, size});
        }
    }
    if (particleVertices_.empty()) return;
    stats_.particles = static_cast<int>(particleVertices_.size() / 8);
    glUseProgram(particleProgram_);
    glUniformMatrix4fv(glGetUniformLocation(particleProgram_, "uViewProjection"), 1, GL_FALSE, view_.viewProjection.m);
    float pixelsPerUnit = 0.5f * static_cast<float>(height) * view_.projection.m[5];
    glUniform1f(glGetUniformLocation(particleProgram_, "uPixelsPerUnit"), pixelsPerUnit);
#ifndef __EMSCRIPTEN__  // GLSL ES always takes gl_PointSize
    glEnable(GL_PROGRAM_POINT_SIZE);
#endif
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices_.size() * sizeof(float)),
                 particleVertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(particleVertices_.size() / 8));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
#ifndef __EMSCRIPTEN__  // GLSL ES always takes gl_PointSize
    glDisable(GL_PROGRAM_POINT_SIZE);
#endif
}

}  // namespace desktop
