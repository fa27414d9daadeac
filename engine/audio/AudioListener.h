#pragma once
// The ears of the scene (usually on the main camera), and the global pause and volume that hold
// every sound at once: pause() keeps sources where they are and resumes them when it ends.
#include "engine/core/Component.h"

namespace eng {

class AudioListener : public Component {
public:
    void onEnable() override;
    void onDisable() override;

    // The enabled listener most recently switched on, or null.
    static AudioListener* active();

    static bool pause();
    static void setPause(bool paused);
    static float volume();
    static void setVolume(float volume);
};

} // namespace eng
