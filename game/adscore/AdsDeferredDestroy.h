#pragma once
// A duplicate singleton found during its own creation must go, but destroying an object while
// the engine is still attaching the component frees it under the engine's feet when no frame is
// running. So the duplicate switches itself off at once and is destroyed at the next
// delayed-call pass (unscaled, so a paused game does not keep it).
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

inline void AdsDestroyDuplicate(eng::Component& duplicate, bool wholeObject) {
    duplicate.setEnabled(false);
    eng::Component* c = &duplicate;
    duplicate.invokeUnscaled("DestroyDuplicate", 0.f, [c, wholeObject] {
        if (wholeObject) eng::destroy(&c->object());
        else eng::destroy(c);
    });
}
