#pragma once
// The rider's clips: each a pose of the rider's joints (pelvis height, torso, head, arms, legs),
// blended by cross-fades on two layers: layer 1 holds the base pose, layer 2 adds an accelerate
// or slow-down lean on top. Looping clips (reversing) sway the head from side to side.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <string>
#include <vector>

namespace eng { class Transform; }

class RiderAnimation : public eng::Component {
public:
    enum class WrapMode { ClampForever, Loop };
    enum class Blend { Blend, Additive };
    static constexpr int JOINTS = 6;  // torso, head, upper arms (both), thighs (both), as angles
    struct Clip {
        std::string name;
        std::array<eng::Vec3, JOINTS> pose{};  // euler degrees per joint
        WrapMode wrapMode = WrapMode::ClampForever;
        float speed = 1.f;
        int layer = 1;
        Blend blend = Blend::Blend;
    };

    // The joints the poses drive, in the order of `Clip::pose`.
    std::array<eng::Transform*, JOINTS> joints{};

    Clip* clip(const std::string& name);
    void addClip(Clip c) { _clips.push_back(std::move(c)); }
    void crossFade(const std::string& name, float fadeLength = 0.3f);
    // The clip last faded in on a layer ("" when none).
    const std::string& current(int layer) const { return _layers[layer == 2 ? 1 : 0].target; }
    const std::vector<std::string>& history() const { return _history; }
    void clearHistory() { _history.clear(); }

    void update() override;

private:
    struct LayerState {
        std::string target;
        std::array<eng::Vec3, JOINTS> from{}, pose{};
        float fade = 1.f, fadeLength = 0.f;
    };
    std::vector<Clip> _clips;
    std::array<LayerState, 2> _layers{};
    std::vector<std::string> _history;
    float _time = 0.f;
};
