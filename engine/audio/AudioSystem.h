#pragma once
// The engine's sound service: owns the backend, advances it once per frame in real time and keeps
// the listener and spatial sources placed. Create one per engine; it registers itself as the
// engine's AudioSystem service and system and removes itself when destroyed (destroy it before
// the engine).
//
//   eng::AudioSystem audio(engine, headless ? eng::AudioSystem::Mode::Silent : eng::AudioSystem::Mode::Device);
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

#include <array>
#include <memory>
#include <vector>

namespace eng {

class AudioSource;

class AudioSystem : public EngineSystem {
public:
    // Device tries OpenAL and falls back to silence (with a log line) when no device opens.
    enum class Mode { Device, Silent };
    AudioSystem(Engine& engine, Mode mode);
    // A backend of the caller's choice (tests).
    AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The running engine's audio system, or null.
    static AudioSystem* current();

    AudioBackend& backend() { return *_backend; }
    bool isSilent() const { return _silent; }
    float masterVolume = 1.f;
    // The music and effects volumes, 0..1, on top of each source's own.
    float groupVolume(AudioGroup group) const { return _groupVolume[static_cast<size_t>(group)]; }
    void setGroupVolume(AudioGroup group, float volume);

    void beginFrame() override;

    void addSource(AudioSource* s);
    void removeSource(AudioSource* s);

private:
    Engine& _engine;
    std::unique_ptr<AudioBackend> _backend;
    bool _silent = true;
    std::vector<AudioSource*> _sources;
    std::array<float, 2> _groupVolume{1.f, 1.f};
};

} // namespace eng
