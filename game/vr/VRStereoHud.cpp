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
        // The lens centres sit eyeSeperation pixels apart about the middle. On a large monitor that
        // crowds the middle, on a narrow one the edge: each eye's group (up to 240 units wide)
        // stays whole inside its own half.
        const float unitsPerPixel = root->activeHeight() / static_cast<float>(post->screenHeight);
        const float half = root->activeWidth() * 0.5f;
        const float lens = 0.5f * static_cast<float>(post->eyeSeperation) * unitsPerPixel;
        x = static_cast<float>(side) * std::clamp(lens, half * 0.4f, std::max(half * 0.4f, half - 120.f));
    }
    eng::Vec3 p = transform().localPosition();
    if (p.x != x || p.y != y) transform().setLocalPosition({x, y, p.z});
}

void VRStereoLabel::lateUpdate() {
    eng::UILabel* self = object().getComponent<eng::UILabel>();
    if (source && self && self->text() != source->text()) self->setText(source->text());
}
