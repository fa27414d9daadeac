/*
 * Derives a state's normalised time and wrap mode from its own fields and its clip.
 */
#include "engine/anim/AnimationState.h"

namespace eng {

AnimationState::AnimationState(std::string name, AnimationClipPtr clip) : _name(std::move(name)), _clip(std::move(clip)) {}

float AnimationState::normalizedTime() const {
    // Time is not wrapped here: 3 seconds into a 2-second clip gives 1.5.
    float len = length();
    return len > 0.f ? time / len : 0.f;
}

void AnimationState::setNormalizedTime(float t) { time = t * length(); }

WrapMode AnimationState::effectiveWrapMode() const {
    if (wrapMode != WrapMode::Default) return wrapMode;
    if (_clip && _clip->wrapMode != WrapMode::Default) return _clip->wrapMode;
    return WrapMode::Once;
}

} // namespace eng
