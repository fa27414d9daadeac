/*
 * Steps a list of animation states by hand, using the real time elapsed between updates. Three
 * parallel lists hold the state, its end callback and its remaining seconds, so they must grow and
 * shrink together. Finishing by itself and being stopped both go through end, which rewinds the
 * state and then runs the callback.
 */
#include "game/race/PlayAnimationWhenPause.h"

#include "engine/anim/AnimationState.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

PlayAnimationWhenPause* PlayAnimationWhenPause::instance = nullptr;

PlayAnimationWhenPause* PlayAnimationWhenPause::getInstance() {
    if (!instance) eng::Log::error("PlayAnimationWhenPause instance is null, please assgin it to a gameobject");
    return instance;
}

void PlayAnimationWhenPause::awake() {
    if (instance) {
        eng::Log::error("PlayAnimationWhenPause should be singleton");
        return;
    }
    instance = this;
    _registered = true;
    // Without this the first step would span all the time since start-up.
    lastRealTime = eng::Time::realtimeSinceStartup();
}

void PlayAnimationWhenPause::onDestroy() {
    if (_registered && instance == this) instance = nullptr;
}

// A state already in the list is left alone, and the new callback is dropped.
void PlayAnimationWhenPause::playAnimation(eng::AnimationState* anim, std::function<void()> method) {
    if (!anim || std::find(animList.begin(), animList.end(), anim) != animList.end()) return;
    anim->enabled = true;
    anim->weight = 1.f;
    animList.push_back(anim);
    animEndDelegateList.push_back(std::move(method));
    animTimeFlagList.push_back(anim->length() - anim->time);
}

void PlayAnimationWhenPause::end(size_t i) {
    eng::AnimationState* a = animList[i];
    a->time = 0.f;
    a->enabled = false;
    a->weight = 0.f;
    std::function<void()> done = std::move(animEndDelegateList[i]);
    animList.erase(animList.begin() + static_cast<long>(i));
    animEndDelegateList.erase(animEndDelegateList.begin() + static_cast<long>(i));
    animTimeFlagList.erase(animTimeFlagList.begin() + static_cast<long>(i));
    // Called last, when the entry is gone, so the callback can play the same state again.
    if (done) done();
}

void PlayAnimationWhenPause::stopAnimation(eng::AnimationState* anim) {
    auto it = std::find(animList.begin(), animList.end(), anim);
    if (it != animList.end()) end(static_cast<size_t>(it - animList.begin()));
}

void PlayAnimationWhenPause::advance(float d) {
    // Runs backwards because end erases entry k, which shifts only entries already handled.
    for (size_t k = animList.size(); k-- > 0;) {
        eng::AnimationState* a = animList[k];
        eng::WrapMode w = a->effectiveWrapMode();
        bool loops = w == eng::WrapMode::Loop || w == eng::WrapMode::PingPong;
        // Tested before stepping: with 0.5 s left and 0.3 s steps, the third step ends it.
        if (!loops && animTimeFlagList[k] < 0.f) {
            end(k);
            continue;
        }
        a->time += d;
        animTimeFlagList[k] -= d;
    }
}

void PlayAnimationWhenPause::update() {
    double now = eng::Time::realtimeSinceStartup();
    float d = static_cast<float>(now - lastRealTime);
    lastRealTime = now;
    advance(d);
}
