/*
 * Rotation and colour helpers: conversion between quaternions, Euler angles and look directions,
 * interpolation between rotations, and hex colour parsing. Angles come in and go out in degrees,
 * with radians used inside. RotateTowards turns its step limit into a fraction and leaves the
 * turning to Slerp.
 */
#include "platform/math.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {
float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which has to become 0 to stay in
    // [0, 360).
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = Normalized();
    // Elements of the rotation matrix R = Ry * Rx * Rz.
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);

    // Rounding can push the sine just past 1, where asin would return NaN.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ex = std::asin(sx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: the roll folds into the yaw.
        ex = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
        // With pitch at 90, only yaw minus roll can be recovered: yaw 90 and roll 30 come back as
        // yaw 60 and roll 0.
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 z = forward.normalized();
    if (z.sqrMagnitude() == 0) return identity();
    Vector3 x = Vector3::Cross(up, z);
    if (x.sqrMagnitude() < 1e-12f) {
        // Forward parallel to up: pick any perpendicular right.
        x = Vector3::Cross(std::fabs(z.y) < 0.9f ? Vector3::up() : Vector3::forward(), z);
    }
    x = x.normalized();
    Vector3 y = Vector3::Cross(z, x);
    // Columns x, y, z of the rotation matrix.
    float m00 = x.x, m01 = y.x, m02 = z.x;
    float m10 = x.y, m11 = y.y, m12 = z.y;
    float m20 = x.z, m21 = y.z, m22 = z.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times the largest usable component, so s stays well away from
    // zero. A half turn about y has trace -1 and takes the m11 branch: s = 4, y = 1, w = 0.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = Mathf::Clamp01(t);
    Quaternion b = bIn;
    float cosom = Dot(a, b);
    // q and -q are the same rotation; flipping one takes the shorter arc.
    if (cosom < 0) {
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float k0, k1;
    // Nearly equal rotations make sinom almost zero, so they are blended linearly and normalized
    // below.
    if (cosom > 0.9995f) {
        k0 = 1 - t;
        k1 = t;
    } else {
        float omega = std::acos(cosom);
        float sinom = std::sin(omega);
        k0 = std::sin((1 - t) * omega) / sinom;
        k1 = std::sin(t * omega) / sinom;
    }
    return Quaternion{a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1}.Normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Avoids dividing by zero. Otherwise 90 degrees apart with a limit of 30 gives t = 1/3.
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Color Color::FromHex(const char* hex) {
    if (!hex || hex[0] != '#') return white();
    size_t n = std::strlen(hex + 1);
    if (n != 6 && n != 8) return white();
    // strtoul would also accept signs, spaces and a 0x prefix, so every digit is checked first.
    for (size_t i = 1; i <= n; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) return white();
    unsigned long v = std::strtoul(hex + 1, nullptr, 16);
    // Six digits get an opaque alpha: #FF8000 becomes 0xFF8000FF.
    if (n == 6) v = (v << 8) | 0xff;
    return {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f};
}

}  // namespace engine
