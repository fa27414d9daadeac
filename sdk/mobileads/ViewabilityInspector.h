#pragma once
// Decides when an ad counts as seen: it must be visible through the measuring camera, facing it,
// on screen with at least half of its area, and not hidden behind anything, for one continuous
// second of real time. Then the ad records its impression (once).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace eng {
class Camera;
}

namespace mobileads {

struct ViewabilityCheck {
    bool viewable = false;
    std::string status;
    std::string message;
};

struct ViewabilityResult {
    ViewabilityCheck visible, angle, onScreen, area, occlusion;
    bool viewable() const {
        return visible.viewable && angle.viewable && onScreen.viewable && area.viewable && occlusion.viewable;
    }
};

struct ClickabilityResult {
    std::string status;   // "Clickable" or "NotClickable"
    std::string message;
};

class ViewabilityInspector : public eng::Component {
public:
    static constexpr float MIN_AREA_FRACTION = 0.5f;
    static constexpr float MIN_VIEWABLE_SECONDS = 1.f;
    // A quad seen more edge-on than this is not counted.
    static constexpr float MAX_VIEW_ANGLE = 80.f;
    // A canvas ad faded below this is not seen.
    static constexpr float MIN_ALPHA = 0.5f;

    bool canvas = false;
    const char* typeName() const { return canvas ? "CanvasViewabilityInspector" : "ViewabilityInspector3D"; }

    ViewabilityResult PerformViewabilityCheck() const;
    ClickabilityResult PerformClickabilityCheck() const;
    // Fraction of the quad's area inside the camera's viewport (0 when any corner is behind it).
    static float onScreenFraction(const eng::Camera& camera, const eng::Vec3 corners[4]);

    float viewableSeconds() const { return _viewableSeconds; }
    void update() override;
    // Hidden means the continuous second starts over.
    void onDisable() override { _viewableSeconds = 0.f; }

private:
    float _viewableSeconds = 0.f;
};

} // namespace mobileads
