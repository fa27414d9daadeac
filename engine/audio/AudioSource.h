#pragma once
// A sound player on an object: one clip, played from its start, looped or once, with volume and
// pitch. It plays through the engine's AudioSystem; without one it keeps silent time by itself, so
// isPlaying and clip length behave the same in every test. Sounds play in real time: the time
// scale does not slow them, the global pause (AudioListener::setPause) holds them.
#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

#include <memory>

namespace eng {

class AudioSystem;
class SilentAudioBackend;

// Which of the player's volume settings a source follows (besides the master volume).
enum class AudioGroup { Effects, Music };

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return _clip; }
    // A new clip stops the old one.
    void setClip(AudioClipPtr clip);
    bool loop() const { return _loop; }
    void setLoop(bool loop);
    float volume() const { return _volume; }
    void setVolume(float volume);        // clamped to [0, 1]
    float pitch() const { return _pitch; }
    void setPitch(float pitch);
    bool mute() const { return _mute; }
    void setMute(bool mute);
    AudioGroup group() const { return _group; }
    void setGroup(AudioGroup group);
    // 0 plays at the listener (music, interface sounds), 1 at this object's position.
    float spatialBlend = 0.f;
    bool playOnAwake = false;

    // From the clip's start; a playing source restarts. Without a clip it logs and stays quiet.
    void play();
    void stop();
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;

    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

    // Called by the audio system.
    void syncSpatial();
    void detachSystem();
    void pushSettings();

private:
    AudioBackend* backend() const;
    void pushVolume();
    bool ensureVoice();
    void releaseVoice();

    AudioClipPtr _clip;
    bool _loop = false;
    float _volume = 1.f;
    float _pitch = 1.f;
    bool _mute = false;
    AudioGroup _group = AudioGroup::Effects;
    int _voice = 0;
    AudioSystem* _system = nullptr;
    std::unique_ptr<SilentAudioBackend> _own;   // used when the engine has no audio system
    long long _playFrame = -1;
};

} // namespace eng
