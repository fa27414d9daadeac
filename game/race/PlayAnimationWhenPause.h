#pragma once
// Plays animation states on real time, so hint animations keep moving while the game is paused
// (time scale 0). One per scene.
#include "engine/core/Component.h"

#include <functional>
#include <vector>

namespace eng { class AnimationState; }

class PlayAnimationWhenPause : public eng::Component {
public:
    // The scene's driver; asking for it when there is none is logged.
    static PlayAnimationWhenPause* getInstance();

    std::vector<eng::AnimationState*> animList;
    std::vector<std::function<void()>> animEndDelegateList;
    std::vector<float> animTimeFlagList;
    double lastRealTime = 0;

    void playAnimation(eng::AnimationState* anim, std::function<void()> method = {});
    void stopAnimation(eng::AnimationState* anim);
    // One step of `d` real seconds (the per-frame work, public for the tests).
    void advance(float d);

    void awake() override;
    void onDestroy() override;
    void update() override;

private:
    static PlayAnimationWhenPause* instance;
    void end(size_t i);
    bool _registered = false;
};
