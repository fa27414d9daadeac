#include "game/vr/VRAutoRider.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/vr/VRAiPool.h"
#include "game/vr/VRCameraController.h"
#include "game/vr/VRCoinPool.h"
#include "game/vr/VRGameController.h"
#include "game/vr/VrArt.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr std::array<float, 7> CANDIDATES{26.f, 28.5f, 31.f, 33.5f, 36.f, 38.5f, 41.f};
}

float VRAutoRider::tiltTowards(float x, float target, float speed) {
    // The lean that gives a sideways speed proportional to the gap, at most the full heading.
    const float vx = std::clamp((target - x) * 2.5f, -14.f, 14.f);
    const float s = std::max(speed, 1.f);
    const float heading = std::asin(std::clamp(vx / s, -0.34f, 0.34f)) * 57.29578f;
    float tilt = heading / 20.f;
    // Inside the dead zone the bike would drift; a small lean keeps it on its line.
    if (std::abs(target - x) > 0.25f && std::abs(tilt) < 0.06f) tilt = std::copysign(0.06f, tilt == 0.f ? target - x : tilt);
    if (std::abs(target - x) <= 0.25f) tilt = 0.f;
    return tilt;
}

float VRAutoRider::chooseTarget() const {
    VRCameraController* rider = VRCameraController::instance;
    if (!rider) return targetX;
    const eng::Vec3 p = rider->transform().position();
    const float v = rider->currentSpeed;
    const float traffic = VRGameController::instance ? VRGameController::instance->aiMoveSpeed : 15.f;
    // Where every car is, read once for all the lines weighed below.
    struct Car {
        eng::Vec3 p;
        bool oncoming;
    };
    std::array<Car, 32> seen{};
    size_t n = 0;
    if (VRAiPool* cars = VRAiPool::instance)
        for (eng::Transform* c : cars->pool.usingList)
            if (n < seen.size()) seen[n++] = {c->position(), c->forward().z < 0.f};
    float best = p.x, bestCost = 1e30f;
    for (float x : CANDIDATES) {
        float cost = std::abs(x - p.x) * 0.6f;
        // Time to cross over to this line, with a margin: a car that arrives sooner blocks it.
        const float crossing = std::abs(x - p.x) / 10.f + 0.8f;
        {
            for (size_t i = 0; i < n; ++i) {
                const eng::Vec3 cp = seen[i].p;
                // A car brushes the rider within 1.3 of its line; the rest is margin.
                if (std::abs(cp.x - x) > 1.8f) continue;
                const float closing = seen[i].oncoming ? v + traffic : v - traffic;
                const float gap = cp.z - p.z;
                if (gap < -4.f) continue;
                const float t = closing > 0.1f ? gap / closing : (gap < 6.f ? 0.f : 1e9f);
                if (t < lookAheadSeconds + crossing) cost += 1000.f + (lookAheadSeconds + crossing - t) * 100.f;
            }
            // Crossing a lane with a car beside the rider is as bad as hitting it.
            for (size_t i = 0; i < n; ++i) {
                const eng::Vec3 cp = seen[i].p;
                const float lo = std::min(p.x, x) - 1.5f, hi = std::max(p.x, x) + 1.5f;
                if (cp.x > lo && cp.x < hi && std::abs(cp.z - p.z) < 6.f && std::abs(cp.x - p.x) > 1.f) cost += 500.f;
            }
        }
        if (VRCoinPool* coins = VRCoinPool::instance)
            for (eng::Transform* c : coins->pool.usingList) {
                const eng::Vec3 cp = c->position();
                if (std::abs(cp.x - x) < 0.6f && cp.z > p.z && cp.z - p.z < 160.f) cost -= 6.f;
            }
        if (cost < bestCost) {
            bestCost = cost;
            best = x;
        }
    }
    return best;
}

void VRAutoRider::update() {
    VRCameraController* rider = VRCameraController::instance;
    if (!rider || rider->hasStop || rider->isPlayCrashAnim) return;
    if (++_sinceLook >= framesBetweenLooks) {
        _sinceLook = 0;
        targetX = chooseTarget();
    }
    const float x = rider->transform().position().x;
    eng::Input::injectAcceleration({tiltTowards(x, targetX, rider->currentSpeed), 0.f, -1.f});
}

void VRAutoRider::onDestroy() { eng::Input::clearAcceleration(); }
