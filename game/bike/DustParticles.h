#pragma once
// A small CPU particle system for the bike's dust: soft brown puffs that rise, spread and fade.
// It keeps its particles in a fixed pool and rebuilds one camera-independent mesh of crossed quads
// per frame, so it costs no allocation once warm. Looping emits continuously; a one-shot play
// emits one burst (the gear-change puff).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include <array>

class DustParticles : public eng::Component {
public:
    static constexpr int MAX_PARTICLES = 96;

    bool loop = true;
    float emissionRate = 55.f;   // particles per second while looping
    int burstCount = 14;         // particles of a one-shot play
    float lifetime = 0.9f;
    float startSize = 0.3f, endSize = 1.4f;
    eng::Color color{0.86f, 0.78f, 0.64f, 0.8f};

    void play();
    void stop();   // stops emitting; live particles fade out
    bool isPlaying() const { return _playing; }
    int aliveCount() const;

    void awake() override;
    void update() override;

private:
    struct Particle {
        eng::Vec3 pos{0.f}, vel{0.f};
        float age = 0.f;
        bool alive = false;
    };
    void emit(int n);
    void rebuildMesh();

    std::array<Particle, MAX_PARTICLES> _particles{};
    bool _playing = false;
    float _emitCarry = 0.f;
    unsigned _seed = 12345u;
    eng::MeshPtr _mesh;
};
