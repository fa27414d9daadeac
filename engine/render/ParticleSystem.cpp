/*
 * Simulates particles on the CPU. play() opens a cycle with a burst, and update() passes the frame
 * time to simulate(), which moves the particles, drops the expired ones and then emits new ones.
 * Births go through spawn(), which enforces the particle limit. _playing and _emitting are
 * separate flags, because emission can end while the system still counts as playing.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
std::vector<ParticleSystem*>& registry() {
    static std::vector<ParticleSystem*> v;
    return v;
}
Color lerpColor(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
} // namespace

const std::vector<ParticleSystem*>& ParticleSystem::all() { return registry(); }

void ParticleSystem::awake() {
    registry().push_back(this);
    // Each system gets its own sequence so that two emitters do not puff in lock step.
    _rng.seed(static_cast<unsigned>(object().id() * 2654435761u) | 1u);
}

void ParticleSystem::start() {
    if (playOnAwake && !_playing) play();
}

void ParticleSystem::onDestroy() { std::erase(registry(), this); }

void ParticleSystem::play() {
    // Only a system that is still emitting ignores the call; one that is just waiting for its last
    // particles starts a new cycle and keeps them.
    if (_playing && _emitting) return;
    _playing = true;
    _emitting = true;
    _cycleTime = 0.f;
    _emitCarry = 0.f;
    emit(burstCount);
}

void ParticleSystem::stop(bool clearParticles) {
    _playing = false;
    _emitting = false;
    if (clearParticles) _particles.clear();
}

float ParticleSystem::rand(float lo, float hi) {
    // An empty or reversed range gives lo without a draw, as the distribution requires lo <= hi.
    if (hi <= lo) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(_rng);
}

void ParticleSystem::spawn() {
    // At the limit a birth is dropped, not postponed.
    if (static_cast<int>(_particles.size()) >= std::max(0, maxParticles)) return;
    const Transform& t = transform();
    Particle p;
    // A direction inside the cone around the local forward axis.
    float half = std::clamp(coneAngle, 0.f, 180.f) * math::DEG2RAD;
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone instead of
    // crowding them at its axis. At 25 degrees it lies between about 0.906 and 1; at 180 it
    // reaches -1, the whole sphere.
    float cosA = rand(std::cos(half), 1.f);
    float sinA = std::sqrt(std::max(0.f, 1.f - cosA * cosA));
    float phi = rand(0.f, 2.f * math::PI);
    Vec3 local{sinA * std::cos(phi), sinA * std::sin(phi), cosA};
    Vec3 dir = t.rotation() * local;
    Vec3 offset{0.f};
    if (shapeRadius > 0.f) {
        // The square root spreads births evenly over the disc; a plain draw would crowd them at
        // the centre.
        float r = shapeRadius * std::sqrt(rand(0.f, 1.f)), a = rand(0.f, 2.f * math::PI);
        offset = t.rotation() * Vec3(r * std::cos(a), r * std::sin(a), 0.f);
    }
    p.position = t.position() + offset;
    p.velocity = dir * rand(startSpeedMin, startSpeedMax);
    // The lower limit keeps age / lifetime in colorAt() and sizeAt() from dividing by zero.
    p.lifetime = std::max(0.01f, rand(startLifetimeMin, startLifetimeMax));
    p.size = rand(startSizeMin, startSizeMax);
    p.rotation = rand(0.f, 360.f);
    _particles.push_back(p);
}

void ParticleSystem::emit(int n) {
    for (int i = 0; i < n; ++i) spawn();
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.f) return;
    // With drag 0.5 and dt 0.02 the factor is 0.99. The clamp stops a long frame from reversing
    // the velocity.
    float keep = std::max(0.f, 1.f - drag * dt);
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity = p.velocity * keep + gravity * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before emission so that their places under maxParticles are free for
    // new ones.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!_emitting) return;
    if (!loop && duration <= 0.f) {
        _emitting = false;  // a pure burst
        return;
    }
    float remaining = dt;
    while (remaining > 0.f && _emitting) {
        // A frame is cut at cycle ends so that each burst comes in its turn: with duration 1,
        // _cycleTime 0.9 and dt 0.3, a looping system emits for 0.1, bursts, then emits for 0.2.
        // Without a positive duration a loop has no cycle end and no further bursts.
        float cycleLeft = std::max(0.f, duration - _cycleTime);
        float step = duration > 0.f ? std::min(remaining, cycleLeft) : remaining;
        // The fraction is carried over, or low rates would never emit: 20 per second at dt 0.02
        // adds 0.4 a frame, so the third frame reaches 1.2, emits one and keeps 0.2.
        _emitCarry += emissionRate * step;
        int n = static_cast<int>(_emitCarry);
        _emitCarry -= static_cast<float>(n);
        emit(n);
        _cycleTime += step;
        remaining -= step;
        if (duration > 0.f && _cycleTime >= duration) {
            if (loop) {
                _cycleTime = 0.f;
                emit(burstCount);
            } else {
                _emitting = false;
            }
        }
    }
}

void ParticleSystem::update() {
    float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    simulate(dt);
    // A one-shot system counts as playing until its last particle has gone.
    if (_playing && !_emitting && _particles.empty()) _playing = false;
}

Color ParticleSystem::colorAt(const Particle& p) const {
    return lerpColor(startColor, endColor, math::clamp01(p.age / p.lifetime));
}

float ParticleSystem::sizeAt(const Particle& p) const {
    return p.size * math::lerp(1.f, endSizeFactor, p.age / p.lifetime);
}

} // namespace eng
