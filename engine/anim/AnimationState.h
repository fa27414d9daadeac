#pragma once
// One clip's playback inside an Animation: its time, speed, weight, layer and blending. Game code
// may read and write these fields directly (a paused-game player advances `time` itself).
#include "engine/anim/AnimationClip.h"

#include <string>

namespace eng {

enum class AnimationBlendMode {
    Blend,     // shares the pose with the other states by weight, higher layers first
    Additive,  // adds its change from its own first frame on top, scaled by weight
};

class AnimationState {
public:
    AnimationState(std::string name, AnimationClipPtr clip);

    const std::string& name() const { return _name; }
    const AnimationClipPtr& clip() const { return _clip; }
    float length() const { return _clip ? _clip->length() : 0.f; }

    float time = 0.f;      // seconds, before wrapping
    float speed = 1.f;
    float weight = 0.f;
    bool enabled = false;
    WrapMode wrapMode = WrapMode::Default;   // Default: the clip's
    int layer = 0;
    AnimationBlendMode blendMode = AnimationBlendMode::Blend;

    float normalizedTime() const;
    void setNormalizedTime(float t);
    WrapMode effectiveWrapMode() const;
    // Whether a fade is under way (and towards which weight).
    bool isFading() const { return _fadeSpeed != 0.f; }

private:
    friend class Animation;
    std::string _name;
    AnimationClipPtr _clip;
    float _fadeTarget = 0.f;
    float _fadeSpeed = 0.f;        // weight per second towards _fadeTarget; 0 = none
    bool _stopWhenFaded = false;
};

} // namespace eng
