/*
 * Steps a rider through the time-trial flags. awake() fills two parallel lists with the flags and
 * their glares, showTimeFlag() lights one entry, and advance() moves currentIndex on and shows the
 * next. Until the lists are filled, no flag can be shown.
 */
#include "game/race/TimeFlagTrack.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/gamedata/GlobalData.h"

#include <functional>

TimeFlagTrack* TimeFlagTrack::instance = nullptr;

void TimeFlagTrack::awake() {
    instance = this;
    bindChildren();
}

void TimeFlagTrack::onDestroy() {
    if (instance == this) instance = nullptr;
}

void TimeFlagTrack::bindChildren() {
    if (eng::Transform* p = transform().find("timeFlagParent")) timeFlagParent = &p->object();
    if (eng::Transform* t = transform().find("tempTerminal")) tempTerminal = &t->object();
    timeFlags.clear();
    timeGlares.clear();
    if (!timeFlagParent) return;
    for (eng::Transform* c : timeFlagParent->transform().children()) {
        timeFlags.push_back(&c->object());
        eng::Transform* g = c->find("glare");
        // A flag without a glare gets a null entry, which keeps both lists on the same index.
        timeGlares.push_back(g ? &g->object() : nullptr);
    }
}

namespace {
void setTree(eng::Object* o, bool on) {
    if (!o) return;
    o->setActive(on);
    for (eng::Transform* c : o->transform().children()) setTree(&c->object(), on);
}
} // namespace

void TimeFlagTrack::showTimeFlag(int i) {
    setTree(timeFlagParent, false);
    if (timeFlagParent) timeFlagParent->setActive(true);
    if (i < 0 || i >= static_cast<int>(timeFlags.size())) return;
    setTree(timeFlags[static_cast<size_t>(i)], true);
    // setTree() has just switched the glare on with its flag, so this must follow it.
    if (!GlobalData::isGoodDevice && timeGlares[static_cast<size_t>(i)]) timeGlares[static_cast<size_t>(i)]->setActive(false);
}

void TimeFlagTrack::advance(bool lastLap) {
    // With four flags, index 2 on the last lap goes dark and no other flag replaces it.
    if (lastLap && currentIndex + 2 == static_cast<int>(timeFlags.size())) {
        if (currentIndex < static_cast<int>(timeFlags.size())) timeFlags[static_cast<size_t>(currentIndex)]->setActive(false);
        return;
    }
    currentIndex = currentIndex >= 3 ? 0 : currentIndex + 1;
    showTimeFlag(currentIndex);
}
