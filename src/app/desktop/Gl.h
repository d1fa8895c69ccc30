#pragma once
// OpenGL 3.3 core entry points (exported by the system libGL) and the little matrix maths the
// renderer needs. Our world is left-handed, y up, with cameras looking along +z; the conversion
// to GL's right-handed clip space happens in Perspective() and nowhere else.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
inline void glClearDepth(double depth) {
    glClearDepthf(static_cast<float>(depth));
}
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

#include <string>

#include "platform/math.h"
#include "platform/object.h"

namespace desktop {

// Column-major 4 × 4 matrix, as GL takes it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    static Mat4 Identity() { return {}; }
    static Mat4 Translation(engine::Vector3 t);
    static Mat4 Rotation(engine::Quaternion q);
    static Mat4 Scale(engine::Vector3 s);
    static Mat4 TRS(engine::Vector3 t, engine::Quaternion q, engine::Vector3 s);
    // Camera space (x right, y up, z forward) to GL clip space; depth -1 at near, 1 at far.
    static Mat4 Perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane);
    // World to camera space for a camera at `position` turned by `rotation` (no scale).
    static Mat4 View(engine::Vector3 position, engine::Quaternion rotation);

    Mat4 operator*(const Mat4& o) const;
    engine::Vector3 MultiplyPoint(engine::Vector3 p) const;
    engine::Vector3 Origin() const { return {m[12], m[13], m[14]}; }
    // The inverse transpose of the upper 3 × 3, row by row in 9 floats: turns normals.
    void NormalMatrix(float out[9]) const;
};

// The world matrix of a transform: its local position, rotation and scale through every parent
// (exact also under rotated, non-uniformly scaled parents, where lossyScale is not).
Mat4 WorldMatrix(const engine::Transform& t);

// The first line of every shader: GLSL 3.30 on the desktop, GLSL ES 3.00 with its precisions in
// the browser. The shaders are written once, in what the two have in common.
const char* ShaderVersionHeader();

// Compiles and links a program; on failure prints the log and returns 0. A source's own first
// line "#version 330 core" is replaced by ShaderVersionHeader().
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource);

}  // namespace desktop
