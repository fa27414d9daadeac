/*
 * Builds keyframe curves per path and evaluates them. The add methods raise negative key times to
 * 0, find or create the path's curve, insert the key in time order and stretch the clip's length.
 * For playback, wrapTime turns a state's time into a clip time, and sample finds the keys around
 * it in each channel and interpolates between them, relying on the sorted order that insertion
 * keeps.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace eng {

namespace {

template <class Key> void insertSorted(std::vector<Key>& keys, Key k) {
    // upper_bound gives the first key later than k, so a key with an equal time can only sit just
    // before it.
    auto it = std::upper_bound(keys.begin(), keys.end(), k.time, [](float t, const Key& a) { return t < a.time; });
    // A key at the same time replaces the one there.
    if (it != keys.begin() && (it - 1)->time == k.time) *(it - 1) = k;
    else keys.insert(it, k);
}

// The pair of keys around t and how far t lies between them (0 … 1).
template <class Key> bool bracket(const std::vector<Key>& keys, float t, size_t& a, size_t& b, float& f) {
    if (keys.empty()) return false;
    // Outside the keyed range the nearest key holds: a equals b, so callers need no special case.
    if (t <= keys.front().time || keys.size() == 1) {
        a = b = 0;
        f = 0.f;
        return true;
    }
    if (t >= keys.back().time) {
        a = b = keys.size() - 1;
        f = 0.f;
        return true;
    }
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key& k) { return x < k.time; });
    // Both ends are handled above, so b is at least 1. With keys at 0, 1 and 3, t = 1.5 gives a =
    // 1, b = 2 and f = 0.25.
    b = size_t(it - keys.begin());
    a = b - 1;
    float span = keys[b].time - keys[a].time;
    f = span > 0.f ? (t - keys[a].time) / span : 0.f;
    return true;
}

} // namespace

AnimationClip::AnimationClip(std::string n) : name(std::move(n)) {}

TransformCurve& AnimationClip::curveFor(const std::string& path) {
    for (TransformCurve& c : _curves)
        if (c.path == path) return c;
    // Growing the vector can move the other curves, so a returned reference holds only until the
    // next new path.
    _curves.push_back(TransformCurve{path, {}, {}, {}});
    return _curves.back();
}

void AnimationClip::grow(float time) { _length = std::max(_length, time); }

void AnimationClip::addPositionKey(const std::string& path, float time, Vec3 value) {
    time = std::max(0.f, time);
    insertSorted(curveFor(path).position, Vec3Key{time, value});
    grow(time);
}

void AnimationClip::addRotationKey(const std::string& path, float time, Quat value) {
    time = std::max(0.f, time);
    insertSorted(curveFor(path).rotation, QuatKey{time, glm::normalize(value)});
    grow(time);
}

void AnimationClip::addRotationKey(const std::string& path, float time, Vec3 eulerDegrees) {
    addRotationKey(path, time, math::euler(eulerDegrees));
}

void AnimationClip::addScaleKey(const std::string& path, float time, Vec3 value) {
    time = std::max(0.f, time);
    insertSorted(curveFor(path).scale, Vec3Key{time, value});
    grow(time);
}

const TransformCurve* AnimationClip::curve(const std::string& path) const {
    for (const TransformCurve& c : _curves)
        if (c.path == path) return &c;
    return nullptr;
}

LocalPose AnimationClip::sample(const TransformCurve& c, float time) const {
    float t = std::clamp(time, 0.f, _length);
    LocalPose pose;
    size_t a, b;
    float f;
    // Smooth flattens the motion at both keys: 0.25 becomes 0.15625, while 0.5 stays 0.5.
    auto ease = [this](float x) { return interpolation == KeyInterpolation::Smooth ? x * x * (3.f - 2.f * x) : x; };
    if (bracket(c.position, t, a, b, f)) {
        pose.position = glm::mix(c.position[a].value, c.position[b].value, ease(f));
        pose.hasPosition = true;
    }
    if (bracket(c.rotation, t, a, b, f)) {
        pose.rotation = glm::normalize(glm::slerp(c.rotation[a].value, c.rotation[b].value, ease(f)));
        pose.hasRotation = true;
    }
    if (bracket(c.scale, t, a, b, f)) {
        pose.scale = glm::mix(c.scale[a].value, c.scale[b].value, ease(f));
        pose.hasScale = true;
    }
    return pose;
}

float AnimationClip::wrapTime(float time, WrapMode mode) const {
    // A clip without length has no period to wrap over.
    if (_length <= 0.f) return 0.f;
    switch (mode) {
    case WrapMode::Loop: return math::repeat(time, _length);
    case WrapMode::PingPong: return math::pingPong(time, _length);
    default: return std::clamp(time, 0.f, _length);
    }
}

} // namespace eng
