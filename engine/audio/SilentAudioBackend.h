#pragma once
// No sound device: voices advance through their clips in real frame time (scaled by pitch, held
// by the global pause), end or loop on time, and report it.
#include "engine/audio/AudioBackend.h"

#include <map>

namespace eng {

class SilentAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    int createVoice() override;
    void destroyVoice(int voice) override;
    void play(int voice, const AudioClipPtr& clip, bool loop) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    float playbackTime(int voice) const override;
    void setLoop(int voice, bool loop) override;
    void setVolume(int voice, float volume) override;
    void setPitch(int voice, float pitch) override;
    void setSpatial(int, bool, Vec3) override {}
    void setListener(Vec3, Vec3, Vec3, float) override {}
    void setPaused(bool paused) override { _paused = paused; }
    bool paused() const override { return _paused; }
    void update(float realSeconds) override;

    int voiceCount() const { return static_cast<int>(_voices.size()); }

private:
    struct Voice {
        AudioClipPtr clip;
        bool playing = false;
        bool loop = false;
        float time = 0;
        float pitch = 1;
        float volume = 1;
    };
    std::map<int, Voice> _voices;
    int _next = 1;
    bool _paused = false;
};

} // namespace eng
