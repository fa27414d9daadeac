#pragma once
// Plays clips on this object's transform and its descendants. Each frame (update) the enabled
// states advance by the frame time (the unscaled one with useUnscaledTime, so that menus animate
// while the game is paused), fades move their weights, and the pose is evaluated:
//  - blended states, layer by layer from the highest: for each transform its clips animate, a
//    layer takes its states' summed weight (normalised when above 1) out of what the layers above
//    left, and the rest goes further down, ending at the pose the transform had when first
//    animated (so an arm-only clip on a high layer leaves the legs to the layers below);
//  - then additive states add their change from their clip's first frame, times their weight.
// Only the channels a clip has keys for are written.
#include "engine/anim/AnimationState.h"
#include "engine/core/Component.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class PlayMode { StopSameLayer, StopAll };

class Animation : public Component {
public:
    Animation();
    ~Animation() override;

    bool useUnscaledTime = false;
    bool playAutomatically = true;
    // While no graphics device shows the pose, work it out only when it is needed: before the
    // states change (through this component), when the animation is switched off, or when asked
    // (ensurePose()). What the transforms end up with is the same as sampling every frame.
    bool sampleOnDemand = false;
    // Played at start when playAutomatically (by its name; added if not yet a state).
    AnimationClipPtr clip;

    // Adds (or replaces) a state; the name defaults to the clip's.
    AnimationState* addClip(AnimationClipPtr clip, const std::string& name = {});
    void removeClip(const std::string& name);
    int clipCount() const { return static_cast<int>(_states.size()); }
    // Null (and a log line) for an unknown name.
    AnimationState* state(const std::string& name);
    const std::vector<std::unique_ptr<AnimationState>>& states() const { return _states; }

    // Plays at full weight at once and stops the others (of its layer, or all). A state that is
    // already playing keeps its time. False for an unknown name.
    bool play(const std::string& name, PlayMode mode = PlayMode::StopSameLayer);
    bool play(PlayMode mode = PlayMode::StopSameLayer);   // the default clip
    // Fades this state in to weight 1 and the others of its layer (or all) out over fadeLength
    // seconds; those reaching 0 stop.
    bool crossFade(const std::string& name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    // Fades one state's weight towards targetWeight without touching the others.
    bool blend(const std::string& name, float targetWeight = 1.f, float fadeLength = 0.3f);
    void stop();
    void stop(const std::string& name);
    void rewind();
    void rewind(const std::string& name);
    bool isPlaying() const;
    bool isPlaying(const std::string& name) const;

    // Applies the current pose now (without advancing time).
    void sample();
    // Applies the pose of the last update if it has not been applied yet (sampleOnDemand).
    void ensurePose() {
        if (_poseDue) sample();
    }

    void update() override;
    void start() override;
    void onDisable() override;

private:
    // One animated path: its resting pose and this frame's blend, reused frame after frame.
    struct Binding {
        LocalPose rest;
        Transform* last = nullptr;
        Transform* target = nullptr;   // resolved in the current evaluation
        unsigned long long stamp = 0;  // evaluation `target` and the sums below belong to
        Vec3 position{0.f};
        Vec4 rotation{0.f};
        Vec3 scale{0.f};
        float positionWeight = 0.f, rotationWeight = 0.f, scaleWeight = 0.f;
        float remaining = 1.f;         // weight the layers above have left
        float layerSum = 0.f;          // weight the current layer asks for
        LocalPose out;
        bool touched = false;
    };
    Binding* bind(const std::string& path);
    void advance(float dt);
    void stopState(AnimationState& s);
    Transform* resolve(const std::string& path);
    // state() without applying a pose that is due.
    AnimationState* findState(const std::string& name);

    std::vector<std::unique_ptr<AnimationState>> _states;
    std::map<std::string, Binding, std::less<>> _bindings;
    std::vector<Binding*> _touched;
    unsigned long long _stamp = 0;
    bool _poseDue = false;  // the last update's pose is not applied yet
};

} // namespace eng
