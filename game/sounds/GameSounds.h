#pragma once
// The game's ten sound slots and the engine loop, all made in code on first use and shared.
//
//   source->setClip(GameSounds::clipFor(AudioType::Coin));
//   bike.engineAudio->setClip(GameSounds::engineLoop());      // loop it; pitch follows the revs
//
// Each clip is also a resource: registerResources() makes "sounds/<name>" loadable through
// eng::Resources::load<eng::AudioClip>.
#include "engine/audio/AudioClip.h"
#include "game/gamedata/GameEnums.h"

#include <string>

namespace eng {
class AudioSource;
class Object;
} // namespace eng

class GameSounds {
public:
    // Null (and a log line) for Null_Start, Null_End and anything outside them.
    static eng::AudioClipPtr clipFor(AudioType type);
    static eng::AudioClipPtr engineLoop();
    // True for the slots that play as loops: the two music tracks and the sand hiss.
    static bool loops(AudioType type);
    // "sounds/menu", "sounds/coin", …; empty for an invalid type.
    static std::string resourcePath(AudioType type);
    static const char* ENGINE_PATH;   // "sounds/engine"
    static void registerResources();
    // Adds a source for the slot to the object: its clip, looping for the loops, not playing yet.
    // Null for an invalid slot.
    static eng::AudioSource* addSource(eng::Object& object, AudioType type);
    // The same for the engine loop.
    static eng::AudioSource* addEngineSource(eng::Object& object);
};
