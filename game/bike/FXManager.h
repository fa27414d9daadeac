#pragma once
// The player's dust: one particle system shared by the brake dust, the gear-change puff and the
// sand dust. Brake and sand dust loop and may overlap; the puff plays only when neither runs.
#include "engine/core/Component.h"

class DustParticles;

class FXManager : public eng::Component {
public:
    enum class ParticleType { NULL_START = -1, BrakeDust = 0, ChangeGearDust = 1, SandDust = 2, NULL_END = 3 };
    static constexpr int TypeCount = 3;

    static FXManager* instance;

    DustParticles* dustParticle = nullptr;
    bool isPlayingBrakeDust = false;
    bool isPlayingSandDust = false;

    void play(ParticleType type);
    void stop(ParticleType type);
    void stopAll();
    void reset();
    void disableDust();
    bool isPlaying(ParticleType type) const;

    void awake() override;
    void onDestroy() override;
};
