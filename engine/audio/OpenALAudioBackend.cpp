/*
 * Maps integer voice ids to AL sources and shares one AL buffer among the voices that play the
 * same clip. play uploads a clip on first use, and update now and then frees buffers whose clip
 * has no other owner. The pause is one state for the whole backend: setPaused marks the voices it
 * holds, and isPlaying and stop work with that mark. Calls with an unknown id do nothing or return
 * a neutral value, which covers the 0 of a failed createVoice.
 */
#include "engine/audio/OpenALAudioBackend.h"

#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

namespace eng {

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::create() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<OpenALAudioBackend> b(new OpenALAudioBackend());
    b->_device = device;
    b->_context = context;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return b;
}

// Sources go before buffers, because AL refuses to delete a buffer that is still attached to a
// source. The context stays current until the last AL call is done.
OpenALAudioBackend::~OpenALAudioBackend() {
    for (auto& [id, v] : _voices) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [clip, entry] : _buffers) alDeleteBuffers(1, &entry.second);
    alcMakeContextCurrent(nullptr);
    if (_context) alcDestroyContext(static_cast<ALCcontext*>(_context));
    if (_device) alcCloseDevice(static_cast<ALCdevice*>(_device));
}

int OpenALAudioBackend::createVoice() {
    ALuint src = 0;
    // AL keeps an error until it is read. This clears an older one, which would otherwise look
    // like a failure of alGenSources.
    alGetError();
    alGenSources(1, &src);
    if (alGetError() != AL_NO_ERROR) {
        Log::warning("OpenAL: out of sound sources; this sound stays silent");
        return 0;
    }
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(src, AL_POSITION, 0, 0, 0);
    // Spatial sounds keep full loudness within a bike's length or two of the camera and fade
    // over a few hundred metres, rather than OpenAL's one metre.
    alSourcef(src, AL_REFERENCE_DISTANCE, 8.f);
    // With AL's default rolloff of 1 the gain beyond the reference distance is 8 / distance: 0.5
    // at 16, 0.08 at 100. From 300 on it stays at about 0.027.
    alSourcef(src, AL_MAX_DISTANCE, 300.f);
    // Ids count up and are not reused, so a stale id finds nothing instead of another sound's
    // voice.
    int id = _next++;
    _voices[id].source = src;
    return id;
}

void OpenALAudioBackend::destroyVoice(int voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    alSourceStop(it->second.source);
    alSourcei(it->second.source, AL_BUFFER, 0);
    alDeleteSources(1, &it->second.source);
    _voices.erase(it);
}

// The entry keeps a reference to the clip, so its address, the map key, cannot pass to another
// clip while the buffer exists. A failed upload returns 0 and is not stored, so the next play
// tries again.
unsigned OpenALAudioBackend::bufferFor(const AudioClipPtr& clip) {
    if (auto it = _buffers.find(clip.get()); it != _buffers.end()) return it->second.second;
    ALuint buf = 0;
    alGetError();
    alGenBuffers(1, &buf);
    ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buf, format, clip->samples().data(),
                 static_cast<ALsizei>(clip->samples().size() * sizeof(std::int16_t)), clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        Log::warningf("OpenAL: could not upload the clip \"{}\"", clip->name);
        alDeleteBuffers(1, &buf);
        return 0;
    }
    _buffers[clip.get()] = {clip, buf};
    return buf;
}

void OpenALAudioBackend::play(int voice, const AudioClipPtr& clip, bool loop) {
    auto it = _voices.find(voice);
    if (it == _voices.end() || !clip || clip->empty()) return;
    Voice& v = it->second;
    // AL rejects a buffer change on a source that is playing or paused, so the stop has to come
    // first.
    alSourceStop(v.source);
    unsigned buf = bufferFor(clip);
    if (!buf) return;
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buf));
    alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    v.clip = clip;
    v.heldByPause = _paused;
    // Started during the global pause, a sound waits for the pause to end.
    if (!_paused) alSourcePlay(v.source);
}

void OpenALAudioBackend::stop(int voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    alSourceStop(it->second.source);
    // Without this, the end of the pause would start a sound that was stopped during it.
    it->second.heldByPause = false;
}

bool OpenALAudioBackend::isPlaying(int voice) const {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return false;
    // A held voice is paused or not yet started in AL. Without this test a pause would look like
    // the end of the sound.
    if (it->second.heldByPause) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float OpenALAudioBackend::playbackTime(int voice) const {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return 0.f;
    ALfloat t = 0;
    alGetSourcef(it->second.source, AL_SEC_OFFSET, &t);
    return t;
}

void OpenALAudioBackend::setLoop(int voice, bool loop) {
    if (auto it = _voices.find(voice); it != _voices.end()) alSourcei(it->second.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}
void OpenALAudioBackend::setVolume(int voice, float volume) {
    if (auto it = _voices.find(voice); it != _voices.end()) alSourcef(it->second.source, AL_GAIN, std::max(0.f, volume));
}
void OpenALAudioBackend::setPitch(int voice, float pitch) {
    // OpenAL takes no zero or negative pitch.
    if (auto it = _voices.find(voice); it != _voices.end()) alSourcef(it->second.source, AL_PITCH, std::clamp(pitch, 0.01f, 8.f));
}
void OpenALAudioBackend::setSpatial(int voice, bool spatial, Vec3 p) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    ALuint s = it->second.source;
    alSourcei(s, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    // OpenAL is right-handed; our world is left-handed, so z flips.
    if (spatial) alSource3f(s, AL_POSITION, p.x, p.y, -p.z);
    else alSource3f(s, AL_POSITION, 0, 0, 0);
}

// Position, forward and up all flip z, as in setSpatial: forward (0, 0, 1) becomes (0, 0, -1).
// Flipping only some of them would put sounds on the wrong side.
void OpenALAudioBackend::setListener(Vec3 p, Vec3 f, Vec3 u, float masterVolume) {
    alListener3f(AL_POSITION, p.x, p.y, -p.z);
    ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, std::max(0.f, masterVolume));
}

void OpenALAudioBackend::setPaused(bool paused) {
    // The audio system calls this each frame, so an unchanged state returns before any AL call.
    if (paused == _paused) return;
    _paused = paused;
    for (auto& [id, v] : _voices) {
        if (paused) {
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            // Voices that have already ended stay unmarked, so the end of the pause does not
            // replay them.
            if (state == AL_PLAYING) {
                alSourcePause(v.source);
                v.heldByPause = true;
            }
        } else if (v.heldByPause) {
            v.heldByPause = false;
            alSourcePlay(v.source);
        }
    }
}

void OpenALAudioBackend::update(float realSeconds) {
    _sinceCleanup += realSeconds;
    if (_sinceCleanup > 5.f) {
        _sinceCleanup = 0;
        releaseUnusedBuffers();
    }
}

// Buffers of clips no voice holds and nobody else references go back to the device.
void OpenALAudioBackend::releaseUnusedBuffers() {
    for (auto it = _buffers.begin(); it != _buffers.end();) {
        // The map holds one reference itself, so a count of 1 means no other owner is left. A
        // voice keeps its clip after stop, which protects the buffer still attached to its source.
        bool used = it->second.first.use_count() > 1;
        if (!used) {
            alDeleteBuffers(1, &it->second.second);
            it = _buffers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace eng
