/*
 * Tracks enabled listeners in the order they were switched on, plus one pause flag and one volume
 * for the whole program. setPause also hands its value to the current audio system, whereas
 * setVolume only stores its clamped value for volume() to return.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Math.h"

#include <algorithm>
#include <vector>

namespace eng {
namespace {
std::vector<AudioListener*>& listeners() {
    static std::vector<AudioListener*> v;
    return v;
}
bool g_paused = false;
float g_volume = 1.f;
} // namespace

void AudioListener::onEnable() { listeners().push_back(this); }
// Removing the newest listener makes the one enabled before it active again.
void AudioListener::onDisable() { std::erase(listeners(), this); }

AudioListener* AudioListener::active() { return listeners().empty() ? nullptr : listeners().back(); }

bool AudioListener::pause() { return g_paused; }

void AudioListener::setPause(bool paused) {
    g_paused = paused;
    // Applied at once, so a sound started right after the call already sees it.
    if (AudioSystem* s = AudioSystem::current()) s->backend().setPaused(paused);
}

float AudioListener::volume() { return g_volume; }
void AudioListener::setVolume(float volume) { g_volume = math::clamp01(volume); }

} // namespace eng
