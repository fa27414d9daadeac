#pragma once
// A clip: keyframed local position, rotation and scale of named child paths ("" is the animated
// object itself, "Hips/Spine" a descendant), sampled between keys linearly or with ease-in/out.
// Clips are shared, read-only data once built; the player keeps all per-use state.
#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class WrapMode {
    Default,        // the clip's own mode (for a state), Once for a clip
    Once,           // plays to the end, then the state stops
    Loop,
    PingPong,
    ClampForever,   // holds the last frame and keeps playing
};

enum class KeyInterpolation { Linear, Smooth };

struct Vec3Key {
    float time = 0.f;
    Vec3 value{0.f};
};

struct QuatKey {
    float time = 0.f;
    Quat value{1.f, 0.f, 0.f, 0.f};
};

// The keys of one path. A missing channel leaves that part of the pose alone.
struct TransformCurve {
    std::string path;
    std::vector<Vec3Key> position;
    std::vector<QuatKey> rotation;
    std::vector<Vec3Key> scale;
};

struct LocalPose {
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    Vec3 scale{1.f};
    bool hasPosition = false, hasRotation = false, hasScale = false;
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name = {});

    std::string name;
    WrapMode wrapMode = WrapMode::Default;
    KeyInterpolation interpolation = KeyInterpolation::Linear;

    // Keys may be added in any order; they are kept sorted by time. Length follows the last key.
    void addPositionKey(const std::string& path, float time, Vec3 value);
    void addRotationKey(const std::string& path, float time, Quat value);
    void addRotationKey(const std::string& path, float time, Vec3 eulerDegrees);
    void addScaleKey(const std::string& path, float time, Vec3 value);

    float length() const { return _length; }
    const std::vector<TransformCurve>& curves() const { return _curves; }
    const TransformCurve* curve(const std::string& path) const;

    // The curve's pose at a clip time (clamped to [0, length]).
    LocalPose sample(const TransformCurve& curve, float time) const;
    // Clip time for a state time under a wrap mode (Default reads as Once).
    float wrapTime(float time, WrapMode mode) const;

private:
    TransformCurve& curveFor(const std::string& path);
    void grow(float time);

    std::vector<TransformCurve> _curves;
    float _length = 0.f;
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

} // namespace eng
