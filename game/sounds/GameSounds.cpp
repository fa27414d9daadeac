/*
 * Turns an AudioType into a clip shared by every caller: a fixed table gives each slot its name,
 * maker function and loop flag, and one process-wide cache keeps what the maker returned. Callers
 * ask for a clip or a ready source, or load by path once registerResources() has run. The
 * registered generators go through the same clipFor() and engineLoop(), so both routes share the
 * cache. The engine loop has no AudioType and uses its own cache entry.
 */
#include "game/sounds/GameSounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/sounds/EffectSounds.h"
#include "game/sounds/EngineSound.h"
#include "game/sounds/MusicComposer.h"

#include <array>
#include <mutex>

namespace {

constexpr int SLOT_COUNT = 10;

struct Slot {
    const char* name;
    eng::AudioClipPtr (*make)();
    bool loops;
};

// In AudioType order, 0 to 9.
const std::array<Slot, SLOT_COUNT> SLOTS = {{
    {"menu", &MusicComposer::menuLoop, true},
    {"button_press", &EffectSounds::buttonClick, false},
    {"coin", &EffectSounds::coin, false},
    {"collider", &EffectSounds::collision, false},
    {"countdown_321", &EffectSounds::countdownBeep, false},
    {"countdown_go", &EffectSounds::countdownGo, false},
    {"money", &EffectSounds::money, false},
    {"shatu", &EffectSounds::sandLoop, true},
    {"shuaidao", &EffectSounds::fall, false},
    {"music_in_play", &MusicComposer::raceLoop, true},
}};

// Each clip has its own flag, so threads wanting the same clip wait for one maker while other
// slots stay unblocked. A maker that throws leaves its flag unset, and the next request runs it
// again.
struct Cache {
    std::array<eng::AudioClipPtr, SLOT_COUNT> clips;
    std::array<std::once_flag, SLOT_COUNT> made;
    eng::AudioClipPtr engine;
    std::once_flag engineMade;
};
Cache& cache() {
    static Cache c;
    return c;
}

// The result is either -1 or a valid index into both SLOTS and the cache arrays, so callers check
// only the sign.
int slotOf(AudioType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < SLOT_COUNT ? i : -1;
}

} // namespace

const char* GameSounds::ENGINE_PATH = "sounds/engine";

eng::AudioClipPtr GameSounds::clipFor(AudioType type) {
    int i = slotOf(type);
    if (i < 0) {
        eng::Log::warningf("GameSounds: no sound for AudioType {}", static_cast<int>(type));
        return nullptr;
    }
    Cache& c = cache();
    std::call_once(c.made[i], [&] { c.clips[i] = SLOTS[i].make(); });
    return c.clips[i];
}

eng::AudioClipPtr GameSounds::engineLoop() {
    Cache& c = cache();
    std::call_once(c.engineMade, [&] { c.engine = EngineSound::makeLoop(); });
    return c.engine;
}

bool GameSounds::loops(AudioType type) {
    int i = slotOf(type);
    return i >= 0 && SLOTS[i].loops;
}

std::string GameSounds::resourcePath(AudioType type) {
    int i = slotOf(type);
    return i < 0 ? std::string() : std::string("sounds/") + SLOTS[i].name;
}

void GameSounds::registerResources() {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        AudioType type = static_cast<AudioType>(i);
        // The lambda keeps its own copy of type, as the loop variable is gone by the time a later
        // load calls it.
        eng::AudioClips::registerGenerated(resourcePath(type), [type] { return clipFor(type); });
    }
    eng::AudioClips::registerGenerated(ENGINE_PATH, [] { return engineLoop(); });
}

eng::AudioSource* GameSounds::addSource(eng::Object& object, AudioType type) {
    eng::AudioClipPtr clip = clipFor(type);
    // Tested before the component is added, so an invalid type leaves the object unchanged.
    if (!clip) return nullptr;
    auto* s = object.addComponent<eng::AudioSource>();
    s->setClip(clip);
    s->setLoop(loops(type));
    // Music sits under the effects.
    if (type == AudioType::Menu || type == AudioType::BackGroundMusicInPlay) s->setVolume(0.6f);
    return s;
}

eng::AudioSource* GameSounds::addEngineSource(eng::Object& object) {
    auto* s = object.addComponent<eng::AudioSource>();
    s->setClip(engineLoop());
    s->setLoop(true);
    s->spatialBlend = 1.f;
    return s;
}
