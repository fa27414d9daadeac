#include "engine/audio/SilentAudioBackend.h"

#include <cmath>

namespace eng {

int SilentAudioBackend::createVoice() {
    int id = _next++;
    _voices[id] = Voice{};
    return id;
}

void SilentAudioBackend::destroyVoice(int voice) { _voices.erase(voice); }

void SilentAudioBackend::play(int voice, const AudioClipPtr& clip, bool loop) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    it->second.clip = clip;
    it->second.loop = loop;
    it->second.time = 0;
    // An empty clip has nothing to play and ends at once, as a device would.
    it->second.playing = clip && clip->length() > 0;
}

void SilentAudioBackend::stop(int voice) {
    if (auto it = _voices.find(voice); it != _voices.end()) {
        it->second.playing = false;
        it->second.time = 0;
    }
}

bool SilentAudioBackend::isPlaying(int voice) const {
    auto it = _voices.find(voice);
    return it != _voices.end() && it->second.playing;
}

float SilentAudioBackend::playbackTime(int voice) const {
    auto it = _voices.find(voice);
    return it == _voices.end() ? 0.f : it->second.time;
}

void SilentAudioBackend::setLoop(int voice, bool loop) {
    if (auto it = _voices.find(voice); it != _voices.end()) it->second.loop = loop;
}
void SilentAudioBackend::setVolume(int voice, float volume) {
    if (auto it = _voices.find(voice); it != _voices.end()) it->second.volume = volume;
}
void SilentAudioBackend::setPitch(int voice, float pitch) {
    if (auto it = _voices.find(voice); it != _voices.end()) it->second.pitch = pitch;
}

void SilentAudioBackend::update(float realSeconds) {
    if (_paused || realSeconds <= 0) return;
    for (auto& [id, v] : _voices) {
        if (!v.playing || !v.clip) continue;
        float length = v.clip->length();
        v.time += realSeconds * std::fabs(v.pitch);
        if (v.time >= length) {
            if (v.loop && length > 0) {
                v.time = std::fmod(v.time, length);
            } else {
                v.playing = false;
                v.time = 0;
            }
        }
    }
}

} // namespace eng
