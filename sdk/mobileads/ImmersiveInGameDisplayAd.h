#pragma once
// Immersive in-game display ads as a whole: whether this device can show them, their one-time
// initialisation, and the camera through which 3D ads are measured for viewability. The support
// check and the initialisation may throw; the game catches.
#include "engine/core/Math.h"

#include <functional>

namespace eng {
class Camera;
class Object;
} // namespace eng

namespace mobileads {

class ImmersiveInGameDisplayAd {
public:
    static bool IsImmersiveInGameDisplayAdsSupported();
    // Calls `onComplete` once on the main thread (a later frame) when immersive ads are ready.
    static void Initialize(std::function<void()> onComplete);
    static bool IsInitialized();
    static void SetMeasureCamera(eng::Camera* camera);
    static eng::Camera* MeasureCamera();
    // Clicks through the screen: the first shown 3D ad whose enabled click area the ray from the
    // measuring camera through `screenPos` (pixels, from the bottom-left) hits. True when an ad
    // took the click.
    static bool HandleScreenClick(eng::Vec2 screenPos);
    static void ResetForTests();
};

// Optional occlusion test for the viewability check (the physics layer can install a ray cast):
// true when something other than `adObject` blocks the line from the camera to the ad.
class MobileAdsOcclusion {
public:
    using Query = std::function<bool(eng::Vec3 from, eng::Vec3 to, const eng::Object* adObject)>;
    static void set(Query query);
    static const Query& query();
};

} // namespace mobileads
