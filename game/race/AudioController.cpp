#include "game/race/AudioController.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "game/gamedata/GameData.h"
#include "game/sounds/GameSounds.h"

AudioController* AudioController::instance = nullptr;
const std::array<bool, AudioController::AudioCount> AudioController::isMusicList = {
    true, false, false, false, false, false, false, false, false, true};

void AudioController::awake() { instance = this; }

void AudioController::onDestroy() {
    if (instance == this) instance = nullptr;
}

void AudioController::createSources() {
    // The clips are synthesised when first played, so a race that never plays the music does
    // not pay for composing it.
    for (int i = 0; i < AudioCount; ++i) {
        auto* s = object().addComponent<eng::AudioSource>();
        s->setLoop(GameSounds::loops(static_cast<AudioType>(i)));
        s->setGroup(isMusicList[static_cast<size_t>(i)] ? eng::AudioGroup::Music : eng::AudioGroup::Effects);
        audioSources[static_cast<size_t>(i)] = s;
    }
}

eng::AudioSource* AudioController::source(AudioType t) const {
    int i = static_cast<int>(t);
    if (i < 0 || i >= AudioCount) return nullptr;
    return audioSources[static_cast<size_t>(i)];
}

void AudioController::play(AudioType audioType) {
    eng::AudioSource* s = source(audioType);
    if (!s) return;
    bool on = isMusicList[static_cast<size_t>(audioType)] ? GameData::isMusicOn : GameData::isSoundOn;
    if (!on) return;
    if (!s->clip()) s->setClip(GameSounds::clipFor(audioType));
    s->stop();
    s->play();
}

void AudioController::stop(AudioType audioType) {
    if (eng::AudioSource* s = source(audioType)) s->stop();
}

void AudioController::stopAll() {
    isPlayingHuanhu = false;
    isPlayingShatu = false;
    for (eng::AudioSource* s : audioSources)
        if (s) s->stop();
}

void AudioController::PauseAll() {
    allPaused = true;
    eng::AudioListener::setPause(true);
}

void AudioController::ResumeAll() {
    if (!allPaused) return;
    allPaused = false;
    eng::AudioListener::setPause(false);
}
