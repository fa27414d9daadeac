#include "engine/core/Math.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace eng::math {

float clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
float clamp01(float v) { return clamp(v, 0.f, 1.f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float inverseLerp(float a, float b, float v) { return a == b ? 0.f : clamp01((v - a) / (b - a)); }
float repeat(float t, float length) {
    if (length <= 0) return 0;
    return clamp(t - std::floor(t / length) * length, 0.f, length);
}
float pingPong(float t, float length) {
    t = repeat(t, length * 2.f);
    return length - std::fabs(t - length);
}
float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
}
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}
float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return moveTowards(current, current + d, maxDelta);
}
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // Critically damped spring (Game Programming Gems 4, 1.10).
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    float expo = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float maxChange = maxSpeed * smoothTime;
    change = clamp(change, -maxChange, maxChange);
    float t = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * expo;
    float out = t + (change + temp) * expo;
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        velocity = deltaTime > 0 ? (out - target) / deltaTime : 0.f;
    }
    return out;
}
float sign(float v) { return v >= 0.f ? 1.f : -1.f; }
bool approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

float angle(Vec2 from, Vec2 to) {
    float d = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (d < 1e-15f) return 0.f;
    return std::acos(clamp(glm::dot(from, to) / d, -1.f, 1.f)) * RAD2DEG;
}
float angle(Vec3 from, Vec3 to) {
    float d = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (d < 1e-15f) return 0.f;
    return std::acos(clamp(glm::dot(from, to) / d, -1.f, 1.f)) * RAD2DEG;
}
float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    float a = angle(from, to);
    return glm::dot(axis, glm::cross(from, to)) < 0.f ? -a : a;
}
Vec2 groundPlane(Vec3 v) { return {v.x, v.z}; }
Vec3 projectOnPlane(Vec3 v, Vec3 n) {
    float len2 = glm::dot(n, n);
    if (len2 < 1e-12f) return v;
    return v - n * (glm::dot(v, n) / len2);
}
Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDistance || len == 0.f) return target;
    return current + d / len * maxDistance;
}
Vec3 normalizeSafe(Vec3 v) {
    float len = glm::length(v);
    return len > 1e-9f ? v / len : Vec3(0);
}

Quat angleAxis(float degrees, Vec3 axis) { return glm::angleAxis(degrees * DEG2RAD, glm::normalize(axis)); }
namespace {

// A turn about one of the unit axes: glm::angleAxis without normalising an axis that is already
// of length one (normalising it changes no bit, so the result is the same).
Quat turnAbout(float degrees, Vec3 unitAxis) {
    // No turn (most Euler angles built each step have two of three at zero): sin(+-0) is +-0 and
    // cos(0) is 1, so the answer below is known without calling them.
    if (degrees == 0.f) return Quat(1.f, unitAxis * degrees);
    const float a = degrees * DEG2RAD;
    const float s = std::sin(a * 0.5f);
    return Quat(std::cos(a * 0.5f), unitAxis * s);
}

bool allFiniteNonZero(Quat q) {
    for (int i = 0; i < 4; ++i)
        if (q[i] == 0.f || !std::isfinite(q[i])) return false;
    return true;
}

float wrapDegrees(float deg) { return repeat(deg, 360.f) >= 360.f ? 0.f : repeat(deg, 360.f); }

// R = Ry * Rx * Rz; see euler(). The yaw and roll, and the sine of the pitch: most callers want
// only the first two, and the pitch (an arcsine) is worked out from its sine when asked for.
struct YawRoll {
    float sinPitch, yaw, roll;
};
YawRoll decompose(Quat q) {
    // glm matrices are column-major: m[col][row].
    Mat3 m = glm::mat3_cast(glm::normalize(q));
    auto M = [&](int r, int c) { return m[c][r]; };
    float sx = clamp(-M(1, 2), -1.f, 1.f);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(M(0, 2), M(2, 2));
        z = std::atan2(M(1, 0), M(1, 1));
    } else {
        y = std::atan2(-M(2, 0), M(0, 0));
        z = 0.f;
    }
    return {sx, wrapDegrees(y * RAD2DEG), wrapDegrees(z * RAD2DEG)};
}
float pitchFrom(float sinPitch) { return wrapDegrees(std::asin(sinPitch) * RAD2DEG); }

// Several components of a bike decompose the same rotation in one step (its drive and lean, the
// upright guard, the computer rider); the answers for recent rotations are kept, keyed by the
// rotation's exact bits, so each is worked out once.
struct EulerMemo {
    static constexpr size_t SIZE = 64;
    std::array<std::array<std::uint32_t, 4>, SIZE> key{};
    std::array<Vec3, SIZE> angles{};
    std::array<float, SIZE> sinPitch{};
    std::array<bool, SIZE> used{};
    std::array<bool, SIZE> pitchKnown{};

    // The place holding q's yaw and roll (worked out now if they were not kept).
    size_t place(Quat q) {
        std::array<std::uint32_t, 4> bits;
        std::memcpy(bits.data(), &q[0], sizeof bits);
        std::uint32_t h = bits[0] * 0x9E3779B1u ^ bits[1] * 0x85EBCA77u ^ bits[2] * 0xC2B2AE3Du ^ bits[3] * 0x27D4EB2Fu;
        const size_t slot = (h ^ (h >> 16)) % SIZE;
        if (used[slot] && key[slot] == bits) return slot;
        const YawRoll d = decompose(q);
        key[slot] = bits;
        angles[slot] = Vec3(0.f, d.yaw, d.roll);
        sinPitch[slot] = d.sinPitch;
        used[slot] = true;
        pitchKnown[slot] = false;
        return slot;
    }
};
thread_local EulerMemo t_eulerMemo;

} // namespace

Quat euler(Vec3 d) {
    // A yaw alone (the upright poses, built every step): the two products with the +0 turns
    // leave (c, +0, s, +0) whenever c and s are finite and non-zero, so they are skipped.
    if (std::bit_cast<std::uint32_t>(d.x) == 0u && std::bit_cast<std::uint32_t>(d.z) == 0u && d.y != 0.f) {
        const float a = d.y * DEG2RAD;
        const float s = std::sin(a * 0.5f), c = std::cos(a * 0.5f);
        if (s != 0.f && c != 0.f && std::isfinite(s) && std::isfinite(c)) return Quat(c, 0.f, s, 0.f);
    }
    const Quat yawPitch = turnAbout(d.y, UP) * turnAbout(d.x, RIGHT);
    // No roll: times (1, +-0, +-0, +-0) each part of a product with no zero or non-finite part
    // comes back unchanged, so that product is the answer.
    if (d.z == 0.f && allFiniteNonZero(yawPitch)) return yawPitch;
    return yawPitch * turnAbout(d.z, FORWARD);
}
Quat euler(float x, float y, float z) { return euler(Vec3(x, y, z)); }
Vec3 eulerAngles(Quat q) {
    EulerMemo& memo = t_eulerMemo;
    const size_t slot = memo.place(q);
    if (!memo.pitchKnown[slot]) {
        memo.angles[slot].x = pitchFrom(memo.sinPitch[slot]);
        memo.pitchKnown[slot] = true;
    }
    return memo.angles[slot];
}
float eulerYaw(Quat q) {
    EulerMemo& memo = t_eulerMemo;
    return memo.angles[memo.place(q)].y;
}
float eulerRoll(Quat q) {
    EulerMemo& memo = t_eulerMemo;
    return memo.angles[memo.place(q)].z;
}
Quat lookRotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-9f) return Quat(1, 0, 0, 0);
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight up or down: any right vector perpendicular to forward will do.
        r = glm::cross(std::fabs(f.x) < 0.9f ? RIGHT : FORWARD, f);
        r = glm::cross(r, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    Mat3 m(r, u, f); // columns: local X, Y, Z in world space
    return glm::normalize(glm::quat_cast(m));
}
Quat fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = normalizeSafe(from), b = normalizeSafe(to);
    if (glm::length(a) == 0.f || glm::length(b) == 0.f) return Quat(1, 0, 0, 0);
    float d = glm::dot(a, b);
    if (d > 0.999999f) return Quat(1, 0, 0, 0);
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(RIGHT, a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(UP, a);
        return glm::angleAxis(PI, glm::normalize(axis));
    }
    Vec3 c = glm::cross(a, b);
    return glm::normalize(Quat(1.f + d, c.x, c.y, c.z));
}
Quat slerp(Quat a, Quat b, float t) { return glm::slerp(a, b, clamp01(t)); }
float angle(Quat a, Quat b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return 2.f * std::acos(std::min(d, 1.f)) * RAD2DEG;
}
Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    float a = angle(from, to);
    if (a <= 1e-4f) return to;
    return glm::slerp(from, to, std::min(1.f, maxDegrees / a));
}
Mat4 trs(Vec3 p, Quat r, Vec3 s) {
    Mat4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(p, 1.f);
    return m;
}

} // namespace eng::math
