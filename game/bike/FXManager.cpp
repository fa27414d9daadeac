/*
 * Shares one dust emitter between two looping effects and a one-shot puff. Two flags record which
 * loops hold the emitter: play raises them, and stop lets the emitter go only once neither is up.
 * While dustParticle is null, play and stop return without changing the flags.
 */
#include "game/bike/FXManager.h"

#include "game/bike/DustParticles.h"

FXManager* FXManager::instance = nullptr;

void FXManager::awake() { instance = this; }

void FXManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void FXManager::play(ParticleType type) {
    if (!dustParticle) return;
    switch (type) {
    case ParticleType::SandDust:
    case ParticleType::BrakeDust:
        // Both paths set loop before play, because the puff leaves it false on the shared emitter.
        dustParticle->loop = true;
        dustParticle->play();
        (type == ParticleType::SandDust ? isPlayingSandDust : isPlayingBrakeDust) = true;
        break;
    case ParticleType::ChangeGearDust:
        if (isPlayingBrakeDust || isPlayingSandDust) return;
        dustParticle->loop = false;
        dustParticle->play();
        break;
    default: break;
    }
}

void FXManager::stop(ParticleType type) {
    if (!dustParticle) return;
    switch (type) {
    case ParticleType::SandDust:
        isPlayingSandDust = false;
        // If brake dust is also on, the emitter keeps running until that loop is stopped as well.
        if (!isPlayingBrakeDust) dustParticle->stop();
        break;
    case ParticleType::BrakeDust:
        isPlayingBrakeDust = false;
        if (!isPlayingSandDust) dustParticle->stop();
        break;
    case ParticleType::ChangeGearDust:
        if (!isPlayingBrakeDust && !isPlayingSandDust) dustParticle->stop();
        break;
    default: break;
    }
}

bool FXManager::isPlaying(ParticleType type) const {
    if (type == ParticleType::SandDust) return isPlayingSandDust;
    if (type == ParticleType::BrakeDust) return isPlayingBrakeDust;
    return false;
}

void FXManager::stopAll() {
    isPlayingBrakeDust = false;
    isPlayingSandDust = false;
    // Both flags are already down, so each of these calls reaches the emitter's stop.
    for (int t = 0; t < TypeCount; ++t) stop(static_cast<ParticleType>(t));
}

void FXManager::reset() {
    isPlayingBrakeDust = false;
    isPlayingSandDust = false;
}

void FXManager::disableDust() {
    if (dustParticle) dustParticle->stop();
}
