/*
 * Blends the rider's joints between clip poses on two independent layers. A cross-fade freezes the
 * layer's present blend as the start and copies the clip's pose as the goal; each update advances
 * both fades, sums the layers' angles and writes them to the joints. A layer never faded to adds
 * zero.
 */
#include "game/bike/RiderAnimation.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>

RiderAnimation::Clip* RiderAnimation::clip(const std::string& name) {
    for (Clip& c : _clips)
        if (c.name == name) return &c;
    return nullptr;
}

void RiderAnimation::crossFade(const std::string& name, float fadeLength) {
    Clip* c = clip(name);
    // An unknown name leaves the running fade and the history untouched.
    if (!c) return;
    LayerState& l = _layers[c->layer == 2 ? 1 : 0];
    // Start from wherever the blend is now, so a fade interrupted half-way does not jump.
    for (int j = 0; j < JOINTS; ++j) {
        // Must run before the pose is replaced: 0.15 s into a 0.3 s fade, k is 0.5 and the new
        // start lies midway.
        const float k = l.fadeLength > 0.f ? std::min(1.f, l.fade / l.fadeLength) : 1.f;
        l.from[static_cast<size_t>(j)] = glm::mix(l.from[static_cast<size_t>(j)], l.pose[static_cast<size_t>(j)], k);
    }
    l.target = name;
    l.pose = c->pose;
    l.fade = 0.f;
    l.fadeLength = fadeLength;
    _history.push_back(name);
}

void RiderAnimation::update() {
    const float dt = eng::Time::deltaTime();
    _time += dt;
    std::array<eng::Vec3, JOINTS> out{};
    for (int li = 0; li < 2; ++li) {
        LayerState& l = _layers[static_cast<size_t>(li)];
        l.fade += dt;
        // A zero fade length gives k = 1, an immediate switch.
        const float k = l.fadeLength > 0.f ? std::min(1.f, l.fade / l.fadeLength) : 1.f;
        const Clip* c = l.target.empty() ? nullptr : clip(l.target);
        for (int j = 0; j < JOINTS; ++j) {
            eng::Vec3 p = glm::mix(l.from[static_cast<size_t>(j)], l.pose[static_cast<size_t>(j)], k);
            // Swings joint 1 by up to 25 degrees about y, one cycle in about 3.1 s at speed 1.
            if (c && c->wrapMode == WrapMode::Loop && j == 1) p.y += 25.f * std::sin(_time * c->speed * 2.f);
            out[static_cast<size_t>(j)] += p;  // layer 2 is additive on top of layer 1
        }
    }
    for (int j = 0; j < JOINTS; ++j)
        if (eng::Transform* t = joints[static_cast<size_t>(j)]) t->setLocalEulerAngles(out[static_cast<size_t>(j)]);
}
