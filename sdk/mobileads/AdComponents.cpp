/*
 * Carries clicks to an ad, places a canvas ad in its host, and reports the loss of the engine
 * object. Canvas clicks go through the AdObjectLink on the same object to PerformClick, while taps
 * on 3D ads leave as a screen position through HandleScreenClick. The link holds its ad weakly, so
 * a click or a destruction after the ad has gone does nothing.
 */
#include "sdk/mobileads/AdComponents.h"

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIWidget.h"
#include "sdk/mobileads/ImmersiveInGameDisplayAd.h"
#include "sdk/mobileads/ImmersiveDisplayAd.h"

namespace mobileads {

void AdObjectLink::onDestroy() {
    if (auto a = ad.lock()) a->objectLost();
}

bool AdClickCollider::containsLocal(eng::Vec2 p) const {
    eng::Vec2 d = glm::abs(p - center);
    return d.x <= size.x * 0.5f && d.y <= size.y * 0.5f;
}

void AdRect::apply() {
    eng::Transform* parent = object().transform().parent();
    auto* host = parent ? parent->object().getComponent<eng::UIWidget>() : nullptr;
    if (!host) return;
    const eng::Rect r = host->localRect();
    // Stretched anchors collapse to their midpoint: 0 and 1 act like 0.5.
    const eng::Vec2 a = (anchorMin + anchorMax) * 0.5f;
    const eng::Vec2 p{r.x + a.x * r.width + anchoredPosition.x, r.y + a.y * r.height + anchoredPosition.y};
    object().transform().setLocalPosition(eng::Vec3(p, anchoredPosition.z));
    if (auto* picture = object().getComponent<eng::UIWidget>()) picture->pivot = pivot;
}

void WorldAdTapRelay::update() {
    bool down = eng::Input::getMouseButton(0);
    eng::Vec2 at = eng::Input::mousePosition();
    // A touch overrides the mouse state read above.
    if (eng::Input::touchCount() > 0) {
        const eng::Touch t = eng::Input::getTouch(0);
        at = t.position;
        down = t.phase != eng::TouchPhase::Ended && t.phase != eng::TouchPhase::Canceled;
    }
    if (down && !_pressed) {
        _pressed = true;
        _pressAt = at;
        // Decided at the press and kept until release, because the UI may have changed by then.
        _uiTook = eng::UIEventSystem::pressConsumedThisFrame() || eng::UIEventSystem::raycast(object().engine(), at) != nullptr;
        return;
    }
    if (!down && _pressed) {
        _pressed = false;
        if (!_uiTook && glm::length(at - _pressAt) <= MAX_TAP_TRAVEL) ImmersiveInGameDisplayAd::HandleScreenClick(at);
    }
}

void CanvasAdClickTarget::onClick() {
    auto* link = object().getComponent<AdObjectLink>();
    if (auto a = link ? link->ad.lock() : nullptr) a->PerformClick();
}

} // namespace mobileads
