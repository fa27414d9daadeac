#include "game/vr/VRStereoHud.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/PostRender.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"

#include <algorithm>

void VREyeAnchor::lateUpdate() {
    float x = static_cast<float>(side) * 200.f;
    if (post && root && post->screenHeight > 0) {
        // The lens centres sit eyeSeperation pixels apart about the middle of the screen.
        // On a large monitor the physical spacing crowds the middle; each group stays in its half.
        const float unitsPerPixel = root->activeHeight() / static_cast<float>(post->screenHeight);
        const float w = static_cast<float>(post->screenWidth);
        const float px = std::clamp(0.5f * static_cast<float>(post->eyeSeperation), w / 6.f, w / 3.f);
        x = static_cast<float>(side) * px * unitsPerPixel;
    }
    eng::Vec3 p = transform().localPosition();
    if (p.x != x || p.y != y) transform().setLocalPosition({x, y, p.z});
}

void VRStereoLabel::lateUpdate() {
    eng::UILabel* self = object().getComponent<eng::UILabel>();
    if (source && self && self->text() != source->text()) self->setText(source->text());
}
