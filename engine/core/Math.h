#pragma once
// Vector types and the small math helpers the game uses everywhere.
// World convention: Y up, +Z forward, +X right. Euler angles are degrees, applied roll (Z), then
// pitch (X), then yaw (Y); a positive yaw turns +Z towards +X.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static Color fromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    bool operator==(const Color&) const = default;
};

namespace math {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.f;
inline constexpr float RAD2DEG = 180.f / PI;

inline const Vec3 FORWARD{0, 0, 1};
inline const Vec3 RIGHT{1, 0, 0};
inline const Vec3 UP{0, 1, 0};

float clamp(float v, float lo, float hi);
float clamp01(float v);
float lerp(float a, float b, float t);           // t clamped to [0, 1]
float lerpUnclamped(float a, float b, float t);
float inverseLerp(float a, float b, float v);   // clamped to [0, 1]; 0 when a == b
float repeat(float t, float length);             // t wrapped into [0, length)
float pingPong(float t, float length);           // 0 → length → 0 …
float deltaAngle(float current, float target);   // shortest signed difference, degrees
float lerpAngle(float a, float b, float t);      // interpolates along the shortest way round
float moveTowards(float current, float target, float maxDelta);
float moveTowardsAngle(float current, float target, float maxDelta);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
float sign(float v);                             // 1 for v >= 0, else -1
bool approximately(float a, float b);

// Unsigned angle between two vectors in degrees, 0..180 (0 when either is zero).
float angle(Vec2 from, Vec2 to);
float angle(Vec3 from, Vec3 to);
// Signed angle from `from` to `to` around `axis`, degrees.
float signedAngle(Vec3 from, Vec3 to, Vec3 axis);
// The ground-plane part of a world vector: (x, z).
Vec2 groundPlane(Vec3 v);
Vec3 projectOnPlane(Vec3 v, Vec3 normal);
Vec3 lerp(Vec3 a, Vec3 b, float t);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance);
Vec3 normalizeSafe(Vec3 v);                      // zero stays zero

// Rotations.
Quat euler(Vec3 degrees);                        // roll Z, then pitch X, then yaw Y
Quat euler(float x, float y, float z);
Vec3 eulerAngles(Quat q);                        // each in [0, 360)
// eulerAngles(q).y and eulerAngles(q).z alone, without working out the pitch.
float eulerYaw(Quat q);
float eulerRoll(Quat q);
Quat angleAxis(float degrees, Vec3 axis);
Quat lookRotation(Vec3 forward, Vec3 up = UP);   // identity for a zero forward
Quat fromToRotation(Vec3 from, Vec3 to);
Quat slerp(Quat a, Quat b, float t);
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
float angle(Quat a, Quat b);                     // degrees between two orientations

Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);

} // namespace math
} // namespace eng
