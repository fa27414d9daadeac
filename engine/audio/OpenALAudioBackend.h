#pragma once
// Sound through OpenAL Soft: one AL source per voice, one AL buffer per clip (kept while the clip
// is in use). create() gives null when no device opens, and the caller falls back to silence.
#include "engine/audio/AudioBackend.h"

#include <map>
#include <memory>

namespace eng {

class OpenALAudioBackend : public AudioBackend {
public:
    static std::unique_ptr<OpenALAudioBackend> create();
    ~OpenALAudioBackend() override;

    const char* name() const override { return "OpenAL"; }
    int createVoice() override;
    void destroyVoice(int voice) override;
    void play(int voice, const AudioClipPtr& clip, bool loop) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    float playbackTime(int voice) const override;
    void setLoop(int voice, bool loop) override;
    void setVolume(int voice, float volume) override;
    void setPitch(int voice, float pitch) override;
    void setSpatial(int voice, bool spatial, Vec3 position) override;
    void setListener(Vec3 position, Vec3 forward, Vec3 up, float masterVolume) override;
    void setPaused(bool paused) override;
    bool paused() const override { return _paused; }
    void update(float realSeconds) override;

private:
    OpenALAudioBackend() = default;
    struct Voice {
        unsigned source = 0;
        AudioClipPtr clip;
        bool heldByPause = false;   // was playing when the global pause began
    };
    unsigned bufferFor(const AudioClipPtr& clip);
    void releaseUnusedBuffers();

    void* _device = nullptr;
    void* _context = nullptr;
    std::map<int, Voice> _voices;
    std::map<const AudioClip*, std::pair<AudioClipPtr, unsigned>> _buffers;
    int _next = 1;
    bool _paused = false;
    float _sinceCleanup = 0;
};

} // namespace eng
