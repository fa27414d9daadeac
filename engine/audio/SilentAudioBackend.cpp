/*
 * Keeps time for voices without producing sound. play rewinds a voice and marks it as playing,
 * update alone moves it forward, and stop or the end of an unlooped clip puts it back at 0. Ids
 * are slot numbers plus one and go through find, so 0 or the id of a destroyed voice has no
 * effect.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace eng {

SilentAudioBackend::Voice* SilentAudioBackend::find(int voice) {
    if (voice < 1 || voice > static_cast<int>(_voices.size())) return nullptr;
    Voice& v = _voices[static_cast<size_t>(voice - 1)];
    return v.live ? &v : nullptr;
}
const SilentAudioBackend::Voice* SilentAudioBackend::find(int voice) const {
    return const_cast<SilentAudioBackend*>(this)->find(voice);
}

int SilentAudioBackend::createVoice() {
    // The first dead slot is taken again: with voices 1 to 3 and 1 destroyed, the next id is 1.
    // Callers must therefore forget an id once they destroy it.
    auto free = std::find_if(_voices.begin(), _voices.end(), [](const Voice& v) { return !v.live; });
    if (free == _voices.end()) free = _voices.insert(free, Voice{});
    free->live = true;
    ++_live;
    return static_cast<int>(free - _voices.begin()) + 1;
}

void SilentAudioBackend::destroyVoice(int voice) {
    // The reset also clears live, so destroying a voice twice does not lower _live twice.
    if (Voice* v = find(voice)) {
        *v = Voice{};
        --_live;
    }
}

void SilentAudioBackend::play(int voice, const AudioClipPtr& clip, bool loop) {
    Voice* v = find(voice);
    if (!v) return;
    v->clip = clip;
    v->loop = loop;
    v->time = 0;
    // An empty clip has nothing to play and ends at once, as a device would.
    v->playing = clip && clip->length() > 0;
}

void SilentAudioBackend::stop(int voice) {
    if (Voice* v = find(voice)) {
        v->playing = false;
        v->time = 0;
    }
}

bool SilentAudioBackend::isPlaying(int voice) const {
    const Voice* v = find(voice);
    return v && v->playing;
}

float SilentAudioBackend::playbackTime(int voice) const {
    const Voice* v = find(voice);
    return v ? v->time : 0.f;
}

void SilentAudioBackend::setLoop(int voice, bool loop) {
    if (Voice* v = find(voice)) v->loop = loop;
}
void SilentAudioBackend::setVolume(int voice, float volume) {
    if (Voice* v = find(voice)) v->volume = volume;
}
void SilentAudioBackend::setPitch(int voice, float pitch) {
    if (Voice* v = find(voice)) v->pitch = pitch;
}

void SilentAudioBackend::update(float realSeconds) {
    if (_paused || realSeconds <= 0) return;
    for (Voice& v : _voices) {
        if (!v.live || !v.playing || !v.clip) continue;
        float length = v.clip->length();
        // The sign of the pitch is ignored: -2 advances like 2, and 0 stands still.
        v.time += realSeconds * std::fabs(v.pitch);
        if (v.time >= length) {
            if (v.loop && length > 0) {
                // The overshoot is kept: 2.5 s into a 2 s loop goes on at 0.5, even after several
                // rounds in one step.
                v.time = std::fmod(v.time, length);
            } else {
                v.playing = false;
                v.time = 0;
            }
        }
    }
}

} // namespace eng
