#pragma once
// Vectors, rotations and colours of the game world: left-handed, y up, metres, 32-bit floats.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;

// Expects lo <= hi. NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    // With t = 1 the result is a + (b - a), which rounding can leave slightly off b; don't test it
    // for equality with b.
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
    // Equal ends give 0 rather than dividing by zero. The ends may run downwards: InverseLerp(10,
    // 0, 2.5) is -7.5 / -10 = 0.75.
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
inline float MoveTowards(float current, float target, float maxDelta) {
    // Returns target itself, not a sum, so a caller can detect arrival with ==. A negative
    // maxDelta never passes this test and moves the value away from target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// Repeats t in [0, length).
inline float Repeat(float t, float length) {
    // floor, unlike truncation, wraps negative values upwards: for t = -30 and length 360 it gives
    // -1, so the result is -30 + 360 = 330. The clamp holds rounding error within the bounds.
    // length must be above zero.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// The shortest signed difference between two angles in degrees.
inline float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it wraps to 340 and becomes
    // -20. A half turn stays +180, never -180.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}
inline bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude: about 0.001 at 1000, but only 1e-16 when
    // comparing 1e-10 with 0, so a test against zero is nearly exact. The Epsilon term keeps the
    // tolerance above zero when both values are 0.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
inline int FloorToInt(float v) {
    // A bare cast would truncate towards zero: -1.5 must give -2, not -1. The value has to fit in
    // an int.
    return static_cast<int>(std::floor(v));
}
inline int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
inline int RoundToInt(float v) {
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}
}  // namespace Mathf

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    static constexpr Vector2 zero() { return {0, 0}; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Exact equality, component by component (arrival tests rely on it).
    constexpr bool operator==(const Vector3&) const = default;

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const {
        float m = magnitude();
        // Vectors too short to have a reliable direction give zero, so callers can't assume a
        // result of length 1.
        return m > 1e-5f ? *this / m : Vector3{};
    }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: Cross(right, up) is forward, and swapping the arguments flips the sign.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = Mathf::Clamp01(t);
        return a + (b - a) * t;
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float dist = d.magnitude();
        // Returning target unchanged makes the final step land on it bit for bit. The zero test
        // still matters when maxDelta is negative, since d / dist would then divide by zero.
        if (dist <= maxDelta || dist == 0.0f) return target;
        return current + d / dist * maxDelta;
    }
    // The angle in degrees between two directions.
    static float Angle(Vector3 a, Vector3 b) {
        float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN; the
        // clamp prevents that.
        return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
};
inline constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

// A half-line from origin along direction (normalised by whoever builds it): camera rays and
// physics ray casts share it.
struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    constexpr Ray() = default;
    // Normalising makes GetPoint's distance a true length. Assigning direction directly skips this
    // step.
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Compares components, not rotations: q and -q turn vectors alike but are unequal here. Angle
    // treats them as the same.
    constexpr bool operator==(const Quaternion&) const = default;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // The right-hand rotation applies first: (a * b) * v equals a * (b * v) for unit quaternions.
    Quaternion operator*(const Quaternion& r) const {
        return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
                w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
    }
    Vector3 operator*(Vector3 v) const {
        // v' = q v q^-1, expanded.
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        // Valid for unit quaternions only. A 90 degree turn about y applied to forward has t =
        // (1.414, 0, 0); t * w adds (1, 0, 0) and the last cross product adds (0, 0, -1), leaving
        // right.
        return v + t * w + Vector3::Cross(u, t);
    }
    Quaternion Inverse() const {
        // Dividing by the squared length gives a true inverse even when the quaternion isn't of
        // unit length.
        float n = x * x + y * y + z * z + w * w;
        if (n <= 0) return identity();
        return {-x / n, -y / n, -z / n, w / n};
    }
    Quaternion Normalized() const {
        float n = std::sqrt(x * x + y * y + z * z + w * w);
        if (n < 1e-12f) return identity();
        return {x / n, y / n, z / n, w / n};
    }

    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        Vector3 a = axis.normalized();
        // Quaternions store the half angle, because applying one to a vector uses it twice.
        float h = degrees * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Rotation by z, then x, then y degrees.
    static Quaternion Euler(float ex, float ey, float ez) {
        // Read right to left. Euler(90, 90, 0) tips forward to down about x, and the y turn leaves
        // it there; turning about y first would end at right.
        return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    // Euler angles in degrees, each in 0 ... 360, such that Euler(result) == *this.
    Vector3 eulerAngles() const;

    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(const Quaternion& a, const Quaternion& b) {
        // The absolute value makes q and -q count as one rotation, and the minimum keeps acos
        // within its domain.
        float d = std::min(std::fabs(Dot(a, b)), 1.0f);
        // Near 1 acos magnifies rounding noise, so differences below roughly 0.16 degrees read as
        // 0.
        return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
    }
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
};

// The store's world: every position the game places an object at, reads from its data or keeps
// in a save lies within kWorldReach metres of the origin along x and z and kWorldHeight metres up
// or down: far beyond any store, yet small enough for the physics and the navigation mesh to work
// with. A position outside it is not one the game uses.
inline constexpr float kWorldReach = 10000.0f;
inline constexpr float kWorldHeight = 1000.0f;
inline bool InWorld(Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::fabs(p.x) <= kWorldReach &&
           std::fabs(p.z) <= kWorldReach && std::fabs(p.y) <= kWorldHeight;
}

struct Color {
    // The default is opaque black, not clear(). Channels are stored as given, without clamping.
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static Color Lerp(Color a, Color b, float t) {
        t = Mathf::Clamp01(t);
        // Alpha blends like the other channels, without premultiplying: halfway from clear() to
        // white() is 0.5 in all four.
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // "#rrggbb" or "#rrggbbaa"; anything else reads as white.
    static Color FromHex(const char* hex);
};

}  // namespace engine
