/*
 * Passes engine-sound calls to an audio source when there is one, and otherwise to the values
 * stored in the base class. The choice is made on each call, so a source assigned later does not
 * take over values stored before it.
 */
#include "game/bike/BikeEngineSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/sounds/GameSounds.h"

BikeEngineSound* BikeEngineSound::addTo(eng::Object& bike) {
    auto* sound = bike.addComponent<BikeEngineSound>();
    sound->source = GameSounds::addEngineSource(bike);
    // Without a source the idle volume is not applied, and the stored volume keeps its initial 0.
    if (sound->source) sound->source->setVolume(IDLE_VOLUME);
    return sound;
}

bool BikeEngineSound::isPlaying() const { return source ? source->isPlaying() : BikeEngineAudio::isPlaying(); }

void BikeEngineSound::play() {
    if (source) source->play();
    else BikeEngineAudio::play();
}

void BikeEngineSound::stop() {
    if (source) source->stop();
    else BikeEngineAudio::stop();
}

float BikeEngineSound::pitch() const { return source ? source->pitch() : BikeEngineAudio::pitch(); }

void BikeEngineSound::setPitch(float p) {
    if (source) source->setPitch(p);
    else BikeEngineAudio::setPitch(p);
}

float BikeEngineSound::volume() const { return source ? source->volume() : BikeEngineAudio::volume(); }

void BikeEngineSound::setVolume(float v) {
    if (source) source->setVolume(v);
    else BikeEngineAudio::setVolume(v);
}

// Testing isPlaying first keeps stop from being repeated on every frame of a pause.
void BikeEngineSound::update() {
    // Physics steps stop with the time scale, so nothing else would quiet the engines behind the
    // pause menu.
    if (eng::Time::timeScale() == 0.f && isPlaying()) stop();
}
