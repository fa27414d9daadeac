#pragma once
// The time-trial checkpoints: one flag shown at a time, with its glare on good devices, and the
// temporary finish of the first career level.
#include "engine/core/Component.h"

#include <vector>

namespace eng { class Object; }

class TimeFlagTrack : public eng::Component {
public:
    static TimeFlagTrack* instance;

    eng::Object* timeFlagParent = nullptr;
    std::vector<eng::Object*> timeFlags;
    std::vector<eng::Object*> timeGlares;
    eng::Object* tempTerminal = nullptr;
    int currentIndex = 0;

    // Finds the flags, glares and temporary finish below this object by their names.
    void bindChildren();
    void showTimeFlag(int i);
    // The player passed the shown checkpoint; `lastLap` when it is riding its final lap.
    void advance(bool lastLap);

    void awake() override;
    void onDestroy() override;
};

// Marks the flag that turns (no behaviour of its own).
class TimeFlagRotate : public eng::Component {};
