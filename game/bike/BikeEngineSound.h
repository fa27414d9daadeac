#pragma once
// A bike's own engine sound: the controller's engine-sound settings played through an audio
// source on the bike, so every bike in the field is heard where it rides. The sound holds while
// the game's time is stopped (the pause menu) and the next physics step starts it again.
#include "engine/core/Component.h"
#include "game/bike/BikeEngineAudio.h"

namespace eng { class AudioSource; }

class BikeEngineSound : public eng::Component, public BikeEngineAudio {
public:
    // Volume at rest, before the throttle has raised it towards the controller's `volumn`.
    static constexpr float IDLE_VOLUME = 0.45f;

    // Gives the bike's object a looping engine source and this component playing through it.
    static BikeEngineSound* addTo(eng::Object& bike);

    eng::AudioSource* source = nullptr;

    bool isPlaying() const override;
    void play() override;
    void stop() override;
    float pitch() const override;
    void setPitch(float p) override;
    float volume() const override;
    void setVolume(float v) override;

    void update() override;
};
