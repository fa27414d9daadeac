/*
 * Connects one sound backend, a real device or the silent timer, to the engine's frame loop.
 * Sources are held as plain pointers, and beginFrame hands the pause state, the listener and the
 * source positions to the backend before advancing it. Both constructors end in the same steps, so
 * the service is registered with a backend that is not null. On destruction the sources are
 * detached first, while the system still exists.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <algorithm>

namespace eng {

AudioSystem::AudioSystem(Engine& engine, Mode mode) : _engine(engine) {
    if (mode == Mode::Device) {
        if (auto al = OpenALAudioBackend::create()) {
            _backend = std::move(al);
            _silent = false;
            Log::info("Audio: playing through OpenAL");
        } else {
            Log::warning("Audio: no sound device could be opened; sounds stay silent");
        }
    }
    if (!_backend) _backend = std::make_unique<SilentAudioBackend>();
    AudioClips::installLoader();
    _backend->setPaused(AudioListener::pause());
    _engine.addSystem(this);
    _engine.setService<AudioSystem>(this);
}

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : _engine(engine), _backend(std::move(backend)) {
    if (!_backend) _backend = std::make_unique<SilentAudioBackend>();
    // Read from the real type, so a silent backend passed in also skips the placing in beginFrame.
    _silent = dynamic_cast<SilentAudioBackend*>(_backend.get()) != nullptr;
    AudioClips::installLoader();
    _backend->setPaused(AudioListener::pause());
    _engine.addSystem(this);
    _engine.setService<AudioSystem>(this);
}

// Detaching walks a copy of the list, so a source that calls removeSource meanwhile cannot break
// the loop. The service is cleared only while it still points here, as a later system may have
// replaced it.
AudioSystem::~AudioSystem() {
    // Sources that outlive the system fall back to their own silent timing.
    for (AudioSource* s : std::vector<AudioSource*>(_sources)) s->detachSystem();
    _engine.removeSystem(this);
    if (_engine.service<AudioSystem>() == this) _engine.setService<AudioSystem>(nullptr);
}

AudioSystem* AudioSystem::current() {
    Engine* e = Engine::current();
    return e ? e->service<AudioSystem>() : nullptr;
}

void AudioSystem::addSource(AudioSource* s) {
    if (std::find(_sources.begin(), _sources.end(), s) == _sources.end()) _sources.push_back(s);
}
void AudioSystem::removeSource(AudioSource* s) { std::erase(_sources, s); }

void AudioSystem::setGroupVolume(AudioGroup group, float volume) {
    _groupVolume[static_cast<size_t>(group)] = std::clamp(volume, 0.f, 1.f);
    for (AudioSource* s : _sources)
        if (s->group() == group) s->pushSettings();
}

void AudioSystem::beginFrame() {
    _backend->setPaused(AudioListener::pause());
    // Silence has no place in the world: the listener and the sources are not placed.
    if (_silent) {
        // Engine::frame caps this delta, so after a long stall silent sounds advance by the cap at
        // most.
        _backend->update(_engine.time().unscaledDeltaTime());
        return;
    }
    if (AudioListener* l = AudioListener::active()) {
        const Transform& t = l->transform();
        _backend->setListener(t.position(), t.forward(), t.up(), masterVolume * AudioListener::volume());
    } else {
        _backend->setListener(Vec3(0), math::FORWARD, math::UP, masterVolume * AudioListener::volume());
    }
    for (AudioSource* s : _sources) s->syncSpatial();
    _backend->update(_engine.time().unscaledDeltaTime());
}

} // namespace eng
