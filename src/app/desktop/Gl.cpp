#include "app/desktop/Gl.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

using engine::Quaternion;
using engine::Vector3;

Mat4 Mat4::Translation(Vector3 t) {
    Mat4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// Expects a unit quaternion; nothing here normalises it. For 90 degrees about y, y = w = 0.7071,
// so at(0, 2) = 1 and at(2, 0) = -1, and +z turns to +x.
Mat4 Mat4::Rotation(Quaternion q) {
    Mat4 r;
    float x = q.x, y = q.y, z = q.z, w = q.w;
    r.at(0, 0) = 1 - 2 * (y * y + z * z);
    r.at(0, 1) = 2 * (x * y - z * w);
    r.at(0, 2) = 2 * (x * z + y * w);
    r.at(1, 0) = 2 * (x * y + z * w);
    r.at(1, 1) = 1 - 2 * (x * x + z * z);
    r.at(1, 2) = 2 * (y * z - x * w);
    r.at(2, 0) = 2 * (x * z - y * w);
    r.at(2, 1) = 2 * (y * z + x * w);
    r.at(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

Mat4 Mat4::Scale(Vector3 s) {
    Mat4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

// Equals Translation * Rotation * Scale without the two products: scaling first means multiplying
// the rotation's columns by s, and the translation then fills the last column.
Mat4 Mat4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Mat4 r = Rotation(q);
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) *= s.x;
        r.at(row, 1) *= s.y;
        r.at(row, 2) *= s.z;
    }
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Mat4 Mat4::Perspective(float fov, float aspect, float n, float f) {
    // Camera space looks along +z: w takes +z (GL's right-handed form takes -z), which is the
    // whole left-to-right-handed conversion.
    float t = 1.0f / std::tan(fov * engine::Mathf::Deg2Rad * 0.5f);
    Mat4 r;
    r.m[0] = t / aspect;
    r.m[5] = t;
    // Depth before the divide is z * (f + n) / (f - n) - 2fn / (f - n). With n = 1 and f = 3 that
    // is 2z - 3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1. Near and far must differ.
    r.at(2, 2) = (f + n) / (f - n);
    r.at(2, 3) = -2.0f * f * n / (f - n);
    r.at(3, 2) = 1.0f;
    // Clears the identity's 1, so that w is exactly z.
    r.at(3, 3) = 0.0f;
    return r;
}

Mat4 Mat4::View(Vector3 position, Quaternion rotation) {
    Mat4 r = Rotation(rotation.Inverse());
    // At this point r holds just the inverse rotation, so t is the camera position in turned axes,
    // and its negative moves the camera to the origin. An unturned camera at (0, 0, -5) sees the
    // world origin at z = 5.
    Vector3 t = r.MultiplyPoint(position);
    r.m[12] = -t.x;
    r.m[13] = -t.y;
    r.m[14] = -t.z;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    // The product goes into a fresh matrix, so the result may be assigned over either operand.
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

// Drops the fourth row and does no divide by w, so it suits placement and view matrices but not
// Perspective.
Vector3 Mat4::MultiplyPoint(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// For a scale of (2, 1, 1) the diagonal comes out as 1, 2, 2: normals lean away from the stretched
// axis, as they should. There is no division, so a flattened object yields no infinities. The rows
// come first here, while Mat4 stores columns.
void Mat4::NormalMatrix(float out[9]) const {
    float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    float g = at(2, 0), h = at(2, 1), i = at(2, 2);
    // Cofactors: the inverse transpose up to the determinant's scale, which the shader's
    // normalisation removes (its sign is kept so mirrored objects still light correctly).
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    float s = det < 0 ? -1.0f : 1.0f;
    out[0] = s * (e * i - f * h);
    out[1] = s * (f * g - d * i);
    out[2] = s * (d * h - e * g);
    out[3] = s * (c * h - b * i);
    out[4] = s * (a * i - c * g);
    out[5] = s * (b * g - a * h);
    out[6] = s * (b * f - c * e);
    out[7] = s * (c * d - a * f);
    out[8] = s * (a * e - b * d);
}

// The parent stands on the left, so a point passes through the child's placement first. A child at
// x = 1 under a parent at x = 10 with scale 2 lands at x = 12. Nothing is cached; each call walks
// up to the root.
Mat4 WorldMatrix(const engine::Transform& t) {
    Mat4 local = Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    if (const engine::Transform* p = t.parent()) return WorldMatrix(*p) * local;
    return local;
}

const char* ShaderVersionHeader() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
    return "#version 330 core\n";
#endif
}

namespace {
constexpr std::string_view kWrittenVersion = "#version 330 core\n";

GLuint Compile(const char* name, GLenum kind, const char* written) {
    std::string_view body = written;
    if (body.substr(0, kWrittenVersion.size()) == kWrittenVersion) body.remove_prefix(kWrittenVersion.size());
    const std::string text = ShaderVersionHeader() + std::string(body);
    const char* source = text.c_str();
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "cornershop: the %s %s shader does not compile:\n%s\n", name,
                     kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    // Both stages are compiled before either is tested, so one run reports the errors of both.
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL keeps an attached shader alive until its program goes, so this only gives up our own hold
    // on it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        std::fprintf(stderr, "cornershop: the %s shader program does not link:\n%s\n", name, log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace desktop
