#pragma once
// A CPU particle system: particles are born at the object's position, fly out in a cone around its
// forward direction, fall with gravity and fade from the start to the end colour. It simulates in
// update(), with or without a renderer, so game code sees the same isPlaying() in headless runs.
// The renderer draws the live particles as camera-facing quads with the material.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

#include <random>
#include <vector>

namespace eng {

struct Particle {
    Vec3 position{0.f};
    Vec3 velocity{0.f};
    float age = 0.f;
    float lifetime = 1.f;
    float size = 1.f;     // start size; the drawn size runs to size × endSizeFactor
    float rotation = 0.f; // degrees, about the view direction
};

class ParticleSystem : public Component {
public:
    // Emission.
    bool loop = true;
    float duration = 1.f;           // seconds of emission per cycle
    bool playOnAwake = false;
    float emissionRate = 20.f;      // particles per second while emitting
    int burstCount = 0;             // particles emitted at once when a cycle begins
    int maxParticles = 200;
    // Particle start values (a random pick between min and max).
    float startLifetimeMin = 0.6f, startLifetimeMax = 1.f;
    float startSpeedMin = 1.f, startSpeedMax = 2.f;
    float startSizeMin = 0.3f, startSizeMax = 0.6f;
    float endSizeFactor = 2.f;
    float coneAngle = 25.f;         // degrees around the forward direction; 180 = every direction
    float shapeRadius = 0.f;        // particles start within this distance of the emitter
    Vec3 gravity{0.f, -1.f, 0.f};
    float drag = 0.5f;              // fraction of speed lost per second
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    // Simulated with the unscaled frame time (effects that run while the game is paused).
    bool useUnscaledTime = false;
    MaterialPtr material;           // Additive or Transparent reads best; null draws soft white

    void play();
    // Stops emitting; live particles finish their lives unless clear is set.
    void stop(bool clear = false);
    void clear() { _particles.clear(); }
    // Emits n particles at once.
    void emit(int n);
    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _playing && _emitting; }
    // Playing or with particles still alive.
    bool isAlive() const { return _playing || !_particles.empty(); }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }
    // Advances the simulation by dt seconds (update() does this each frame).
    void simulate(float dt);
    // Seeds this system's own generator; particles never draw from the game's random sequence.
    void setSeed(unsigned seed) { _rng.seed(seed); }

    Color colorAt(const Particle& p) const;
    float sizeAt(const Particle& p) const;

    static const std::vector<ParticleSystem*>& all();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    float rand(float lo, float hi);
    void spawn();

    std::vector<Particle> _particles;
    std::minstd_rand _rng{12345u};
    bool _playing = false;
    bool _emitting = false;
    float _cycleTime = 0.f;
    float _emitCarry = 0.f;
};

} // namespace eng
