/*
 * Sets a camera's aspect override once, at start, from its viewport rectangle and the standard
 * size.
 */
#include "game/host/UICameraAdjust.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

void UICameraAdjust::start() {
    eng::Camera* camera = object().getComponent<eng::Camera>();
    if (!camera) {
        eng::Log::warning("UICameraAdjust on \"" + object().name() + "\" has no camera");
        return;
    }
    const eng::Rect& r = camera->rect;
    if (r.height <= 0 || standard_height <= 0) return;
    // A half-width, full-height viewport gives 0.5 * 800 / 480, about 0.83.
    aspect = (r.width * standard_width) / (r.height * standard_height);
    camera->aspectOverride = aspect;
}
