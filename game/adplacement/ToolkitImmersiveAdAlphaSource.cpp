/*
 * Finds the nearest widget above the object once, in awake, and reads its final alpha on request;
 * without a live widget it returns false and sets alpha to 1.
 */
#include "game/adplacement/ToolkitImmersiveAdAlphaSource.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIWidget.h"

void ToolkitImmersiveAdAlphaSource::awake() {
    for (eng::Transform* t = object().transform().parent(); t && !_widget; t = t->parent())
        _widget = t->object().getComponent<eng::UIWidget>();
}

bool ToolkitImmersiveAdAlphaSource::TryGetAlpha(float& alpha) {
    if (!_widget || !object().engine().isAlive(&_widget->object())) {
        alpha = 1.f;
        return false;
    }
    alpha = _widget->finalAlpha();
    return true;
}
