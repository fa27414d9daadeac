/*
 * Decides on each update whether an ad can be seen, and tells the ad to record its impression once
 * it has been seen long enough. update() runs the viewability check and adds up time while all
 * five parts of the result pass; one failed part sets the sum back to zero. The check has two
 * routes: a canvas ad is measured as a rectangle on the screen, any other ad as a quad seen
 * through the measuring camera. The clickability check takes no part in the timing.
 */
#include "sdk/mobileads/ViewabilityInspector.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UIWidget.h"
#include "sdk/mobileads/AdComponents.h"
#include "sdk/mobileads/ImmersiveDisplayAd.h"
#include "sdk/mobileads/ImmersiveInGameDisplayAd.h"

#include <algorithm>
#include <fmt/format.h>

namespace mobileads {

namespace {
ViewabilityCheck ok(std::string status) { return {true, std::move(status), {}}; }
ViewabilityCheck fail(std::string status, std::string message = {}) { return {false, std::move(status), std::move(message)}; }
} // namespace

float ViewabilityInspector::onScreenFraction(const eng::Camera& camera, const eng::Vec3 corners[4]) {
    // The bounding box of the projected corners, clipped to the viewport: exact for quads seen
    // face-on and a fair measure for tilted ones.
    eng::Vec2 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 4; ++i) {
        eng::Vec3 v = camera.worldToViewportPoint(corners[i]);
        // One corner at or before the near plane gives up the whole quad, since points behind a
        // camera project to coordinates that would spoil the box.
        if (v.z <= camera.nearClipPlane) return 0.f;
        lo = glm::min(lo, eng::Vec2(v));
        hi = glm::max(hi, eng::Vec2(v));
    }
    const float total = (hi.x - lo.x) * (hi.y - lo.y);
    if (total <= 0.f) return 0.f;
    // The viewport spans 0 to 1 on both axes. A box from x -0.5 to 0.5 and y 0 to 1 has total 1
    // and overlap 0.5 * 1, so the result is 0.5. The outer max stops two negative overlaps from
    // multiplying into a positive area.
    const float w = std::max(0.f, std::min(hi.x, 1.f) - std::max(lo.x, 0.f));
    const float h = std::max(0.f, std::min(hi.y, 1.f) - std::max(lo.y, 0.f));
    return w * h / total;
}

// Every return leaves all five parts filled in, so a caller can show a reason for each one and not
// just the first failure.
ViewabilityResult ViewabilityInspector::PerformViewabilityCheck() const {
    ViewabilityResult r;
    eng::Object& o = object();
    auto* link = o.getComponent<AdObjectLink>();
    // The link holds the ad weakly; the lock keeps it alive for this call, and an expired ad reads
    // as no ad.
    auto ad = link ? link->ad.lock() : nullptr;
    const bool shown = ad && ad->IsShowing() && o.activeInHierarchy();
    r.visible = shown ? ok("Visible") : fail("Hidden", ad ? "ad is not shown or its object is inactive" : "no ad");

    if (canvas) {
        // A canvas ad lies flat on the screen, drawn by its UI root: what counts is how much of
        // its rectangle the screen holds, that it is not faded out, and that no other UI lies on
        // top of its centre (a dialog over the banner hides it).
        auto* picture = o.getComponent<eng::UIWidget>();
        r.angle = ok("FacingScreen");
        if (!picture || !shown || picture->width <= 0.f || picture->height <= 0.f) {
            r.onScreen = fail("OffScreen", picture ? "not shown" : "no picture");
            r.area = fail("ZeroArea", "rectangle has no size");
            r.occlusion = fail("NotMeasured");
            return r;
        }
        const eng::Rect rect = picture->screenRect();
        const eng::Vec2 screen = eng::UIScreen::size();
        const float total = rect.width * rect.height;
        // The same clipping as in onScreenFraction, but against the screen's size: a rectangle 400
        // wide that starts at x = -100 keeps 300, so with its full height on screen the fraction
        // is 0.75.
        const float w = std::max(0.f, std::min(rect.x + rect.width, screen.x) - std::max(rect.x, 0.f));
        const float h = std::max(0.f, std::min(rect.y + rect.height, screen.y) - std::max(rect.y, 0.f));
        const float fraction = total > 0.f ? w * h / total : 0.f;
        r.onScreen = fraction > 0.f ? ok("OnScreen") : fail("OffScreen");
        // Fading is reported through the area part and tested first, so a faded ad fails even when
        // it is wholly on screen.
        if (picture->finalAlpha() < MIN_ALPHA)
            r.area = fail(fmt::format("Alpha={:.2f}", picture->finalAlpha()), "faded out");
        else
            r.area = fraction >= MIN_AREA_FRACTION ? ok(fmt::format("Area={:.2f}", fraction))
                                                   : fail(fmt::format("Area={:.2f}", fraction), "less than half on screen");
        // Only the centre point is tested. No hit, or a hit on the picture itself, counts as
        // clear.
        eng::UIWidget* top = eng::UIEventSystem::raycast(o.engine(), picture->screenCenter());
        if (top && top != picture)
            r.occlusion = fail("Occluded", "UI on top: " + top->object().name());
        else
            r.occlusion = ok("NotOccluded");
        return r;
    }

    // Unlike the canvas route, this one measures a hidden ad too; the failed visible part is
    // enough to keep the result from being viewable.
    eng::Camera* cam = ImmersiveInGameDisplayAd::MeasureCamera();
    if (!cam || !cam->isActiveAndEnabled()) {
        r.angle = fail("NoCamera", "no measuring camera set");
        r.onScreen = fail("NoCamera");
        r.area = fail("NoCamera");
        r.occlusion = fail("NoCamera");
        return r;
    }
    auto* filter = o.getComponent<eng::MeshFilter>();
    // Vertices 0 to 3 are read as the corners below, so a smaller mesh must stop here.
    if (!filter || !filter->mesh || filter->mesh->vertices.size() < 4) {
        r.angle = r.onScreen = r.area = r.occlusion = fail("NoMesh");
        return r;
    }
    eng::Vec3 corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = o.transform().transformPoint(filter->mesh->vertices[i]);

    // Takes corners 0 and 2 as diagonal opposites; both the angle and the line of sight are
    // measured from this point.
    const eng::Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    const eng::Vec3 front = -o.transform().forward();  // the creative faces local −Z
    const eng::Vec3 toCamera = cam->transform().position() - centre;
    // 0 degrees is face-on and more than 90 is from behind. A camera 3 units in front and 4 to the
    // side gives about 53, which passes.
    const float viewAngle = eng::math::angle(front, toCamera);
    r.angle = viewAngle <= MAX_VIEW_ANGLE ? ok(fmt::format("Angle={:.0f}", viewAngle))
                                          : fail(fmt::format("Angle={:.0f}", viewAngle), "seen edge-on or from behind");

    const float fraction = onScreenFraction(*cam, corners);
    r.onScreen = fraction > 0.f ? ok("OnScreen") : fail("OffScreen");
    r.area = fraction >= MIN_AREA_FRACTION ? ok(fmt::format("Area={:.2f}", fraction))
                                           : fail(fmt::format("Area={:.2f}", fraction), "less than half on screen");
    // A custom query replaces the physics test altogether. With neither a query nor a current
    // physics world, nothing counts as blocking the view.
    const auto& custom = MobileAdsOcclusion::query();
    // By default anything solid between the camera and the ad's centre hides it (the ad's own
    // box is a trigger, which the line ignores).
    const bool occluded = custom ? custom(cam->transform().position(), centre, &o)
                                 : eng::PhysicsWorld::current() &&
                                       eng::Physics::linecast(cam->transform().position(), centre, nullptr, eng::DEFAULT_RAYCAST_LAYERS);
    if (occluded)
        r.occlusion = fail("Occluded", "something lies between the camera and the ad");
    else
        r.occlusion = ok("NotOccluded");
    return r;
}

// The ad itself decides; the click area is looked at only to explain a refusal. The last message
// is what remains when that area exists and is enabled.
ClickabilityResult ViewabilityInspector::PerformClickabilityCheck() const {
    auto* link = object().getComponent<AdObjectLink>();
    auto ad = link ? link->ad.lock() : nullptr;
    if (ad && ad->IsClickable()) return {"Clickable", {}};
    auto* c = object().getComponent<AdClickCollider>();
    if (!c) return {"NotClickable", "no click area"};
    if (!c->enabled()) return {"NotClickable", "click area disabled"};
    return {"NotClickable", "ad not shown"};
}

void ViewabilityInspector::update() {
    auto* link = object().getComponent<AdObjectLink>();
    auto ad = link ? link->ad.lock() : nullptr;
    // Once the impression is recorded the check is no longer run, so it cannot be recorded again
    // from here.
    if (!ad || ad->ImpressionRecorded()) return;
    if (!PerformViewabilityCheck().viewable()) {
        _viewableSeconds = 0.f;  // the second must be continuous
        return;
    }
    _viewableSeconds += eng::Time::unscaledDeltaTime();
    // Sixty steps of 1/60 s can add up to slightly less than 1 in floats; the small margin lets
    // the sixtieth frame count.
    if (_viewableSeconds + 1e-4f >= MIN_VIEWABLE_SECONDS) ad->RecordImpression();
}

} // namespace mobileads
