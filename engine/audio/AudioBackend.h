#pragma once
// What the audio system needs from a sound device: voices that play one clip each. The OpenAL
// backend drives real sources; the silent one only keeps time, so that game logic sees the same
// isPlaying and clip lengths with or without sound.
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    // A source was given the clip: a device makes a clip's samples now, while the scene loads,
    // rather than at its first play; the silent backend never needs them.
    virtual void prepare(const AudioClipPtr& clip) {
        if (clip) clip->samples();
    }
    virtual int createVoice() = 0;
    virtual void destroyVoice(int voice) = 0;
    // Plays the clip from its start (restarting a voice that is already playing).
    virtual void play(int voice, const AudioClipPtr& clip, bool loop) = 0;
    virtual void stop(int voice) = 0;
    // A voice keeps playing through the global pause; it reports true while held there.
    virtual bool isPlaying(int voice) const = 0;
    // Seconds into the clip.
    virtual float playbackTime(int voice) const = 0;
    virtual void setLoop(int voice, bool loop) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual void setPitch(int voice, float pitch) = 0;
    // Non-spatial voices play at the listener; spatial ones at `position` in the world.
    virtual void setSpatial(int voice, bool spatial, Vec3 position) = 0;

    virtual void setListener(Vec3 position, Vec3 forward, Vec3 up, float masterVolume) = 0;
    virtual void setPaused(bool paused) = 0;
    virtual bool paused() const = 0;
    // Once per frame with the real (unscaled) frame time.
    virtual void update(float realSeconds) = 0;
};

} // namespace eng
