#pragma once
// No sound device: voices advance through their clips in real frame time (scaled by pitch, held
// by the global pause), end or loop on time, and report it.
#include "engine/audio/AudioBackend.h"

#include <vector>

namespace eng {

class SilentAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    void prepare(const AudioClipPtr&) override {}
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

    int voiceCount() const { return _live; }

private:
    struct Voice {
        AudioClipPtr clip;
        bool playing = false;
        bool loop = false;
        float time = 0;
        float pitch = 1;
        float volume = 1;
        bool live = false;
    };
    // Voice ids index this list from 1; a destroyed voice's slot is given to the next one made.
    Voice* find(int voice);
    const Voice* find(int voice) const;
    std::vector<Voice> _voices;
    int _live = 0;
    bool _paused = false;
};

} // namespace eng
