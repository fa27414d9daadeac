/*
 * Drives one backend voice for a scene object. play() creates the voice when there is none, from
 * the engine's audio system if it has one and otherwise from a silent backend that the source owns
 * and advances in update(). Setters store their value and forward it only while a voice exists, so
 * pushSettings brings a new voice up to date with what was set earlier. A voice of 0 means none.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <algorithm>

namespace eng {

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() { releaseVoice(); }

AudioBackend* AudioSource::backend() const {
    if (_system) return &_system->backend();
    return _own.get();
}

bool AudioSource::ensureVoice() {
    if (_voice) return true;
    // The choice of backend sticks: once the source owns a silent one, it does not look for an
    // audio system again.
    if (!_system && !_own) {
        _system = object().engine().service<AudioSystem>();
        if (_system) _system->addSource(this);
        else _own = std::make_unique<SilentAudioBackend>();
    }
    _voice = backend()->createVoice();
    if (!_voice) return false;
    pushSettings();
    return true;
}

void AudioSource::releaseVoice() {
    // The voice goes first, because backend() needs _system to find its owner. A second call, from
    // the destructor after onDestroy, finds nothing left to do.
    if (_voice && backend()) backend()->destroyVoice(_voice);
    _voice = 0;
    if (_system) _system->removeSource(this);
    _system = nullptr;
}

// Forgets the voice without calling the backend. The next play() looks the audio system up again.
void AudioSource::detachSystem() {
    _voice = 0;
    _system = nullptr;
}

void AudioSource::pushSettings() {
    AudioBackend* b = backend();
    if (!_voice || !b) return;
    b->setLoop(_voice, _loop);
    pushVolume();
    b->setPitch(_voice, _pitch);
}

void AudioSource::pushVolume() {
    AudioBackend* b = backend();
    if (!_voice || !b) return;
    const float group = _system ? _system->groupVolume(_group) : 1.f;
    // Muting leaves _volume untouched, so unmuting restores it. A volume of 0.5 in a group at 0.5
    // plays at 0.25.
    b->setVolume(_voice, _mute ? 0.f : _volume * group);
}

void AudioSource::setClip(AudioClipPtr clip) {
    if (clip == _clip) return;
    // Stops the old clip's voice before the swap; the new clip waits for play().
    stop();
    _clip = std::move(clip);
    // A sound device gets the clip's samples made now, not at its first play.
    if (_clip && !_clip->ready() && !_own) {
        AudioSystem* system = _system ? _system : object().engine().service<AudioSystem>();
        if (system) system->backend().prepare(_clip);
    }
}

// The bikes set their engine's volume and pitch every physics step: each setter hands the backend
// only its own value, and nothing when the value stays.
void AudioSource::setLoop(bool loop) {
    if (loop == _loop) return;
    _loop = loop;
    if (_voice && backend()) backend()->setLoop(_voice, _loop);
}
void AudioSource::setGroup(AudioGroup group) {
    if (group == _group) return;
    _group = group;
    pushVolume();
}

void AudioSource::setVolume(float volume) {
    volume = std::clamp(volume, 0.f, 1.f);
    if (volume == _volume) return;
    _volume = volume;
    pushVolume();
}
void AudioSource::setPitch(float pitch) {
    if (pitch == _pitch) return;
    _pitch = pitch;
    if (_voice && backend()) backend()->setPitch(_voice, _pitch);
}
void AudioSource::setMute(bool mute) {
    if (mute == _mute) return;
    _mute = mute;
    pushVolume();
}

void AudioSource::play() {
    if (!_clip) {
        Log::warningf("AudioSource on \"{}\": play() without a clip", object().name());
        return;
    }
    if (!ensureVoice()) return;
    // AudioListener::setPause reaches only the audio system's backend, so an owned one has to be
    // given the pause state here and in update().
    if (_own) _own->setPaused(AudioListener::pause());
    // Placed before the voice starts, so the sound does not begin at an outdated position.
    syncSpatial();
    backend()->play(_voice, _clip, _loop);
    _playFrame = object().engine().time().frameCount();
}

void AudioSource::stop() {
    if (_voice && backend()) backend()->stop(_voice);
}

bool AudioSource::isPlaying() const {
    return _voice && backend() && backend()->isPlaying(_voice);
}

float AudioSource::time() const { return _voice && backend() ? backend()->playbackTime(_voice) : 0.f; }

void AudioSource::start() {
    if (playOnAwake && _clip) play();
}

void AudioSource::update() {
    // Without an audio system the source keeps its own silent time; the frame it started in does
    // not count, as the system would only advance it from the next frame on.
    if (!_own || !_voice) return;
    _own->setPaused(AudioListener::pause());
    Engine& e = object().engine();
    if (_playFrame == e.time().frameCount()) return;
    _own->update(e.time().unscaledDeltaTime());
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { releaseVoice(); }

void AudioSource::syncSpatial() {
    if (!_voice || !backend()) return;
    // Spatial sound is all or nothing: a blend of 0.4 plays at the listener, 0.5 at this object's
    // position.
    backend()->setSpatial(_voice, spatialBlend >= 0.5f, transform().position());
}

} // namespace eng
