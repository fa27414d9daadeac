#pragma once
// The sound player of a scene: one source per AudioType slot, played by type. Music slots follow
// the music switch, everything else the sound switch.
#include "engine/core/Component.h"
#include "game/gamedata/GameEnums.h"

#include <array>

namespace eng { class AudioSource; }

class AudioController : public eng::Component {
public:
    static constexpr int AudioCount = 10;
    static AudioController* instance;
    static const std::array<bool, AudioCount> isMusicList;

    std::array<eng::AudioSource*, AudioCount> audioSources{};
    bool isPlayingShatu = false;
    bool isPlayingHuanhu = false;
    bool allPaused = false;

    void play(AudioType audioType);
    void stop(AudioType audioType);
    void stopAll();
    void PauseAll();
    void ResumeAll();

    // Makes the ten sources on this object with the game's clips (a scene's usual set-up).
    void createSources();

    void awake() override;
    void onDestroy() override;

private:
    eng::AudioSource* source(AudioType t) const;
};
