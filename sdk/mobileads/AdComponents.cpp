#include "sdk/mobileads/AdComponents.h"

#include "sdk/mobileads/ImmersiveDisplayAd.h"

namespace mobileads {

void AdObjectLink::onDestroy() {
    if (auto a = ad.lock()) a->objectLost();
}

bool AdClickCollider::containsLocal(eng::Vec2 p) const {
    eng::Vec2 d = glm::abs(p - center);
    return d.x <= size.x * 0.5f && d.y <= size.y * 0.5f;
}

} // namespace mobileads
