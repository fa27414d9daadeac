/*
 * Answers whether in-game ads can be shown, starts them through the current ad network, and turns
 * a screen position into a click on a 3D ad. The ready flag, the measuring camera and the
 * occlusion query live in one shared state without a lock. A click needs both a measuring camera
 * and an engine; it is resolved by a physics raycast when a physics world exists, otherwise by a
 * plane test over the click areas, and either way the ad's own PerformClick has the last word.
 */
#include "sdk/mobileads/ImmersiveInGameDisplayAd.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "sdk/mobileads/AdComponents.h"
#include "sdk/mobileads/ImmersiveDisplayAd.h"
#include "sdk/mobileads/MobileAds.h"
#include "sdk/mobileads/MobileAdsRuntime.h"

#include <algorithm>

namespace mobileads {

namespace {
struct ImmersiveState {
    bool initialized = false;
    eng::Camera* camera = nullptr;
    MobileAdsOcclusion::Query occlusion;
};
ImmersiveState& st() {
    static ImmersiveState s;
    return s;
}
} // namespace

bool ImmersiveInGameDisplayAd::IsImmersiveInGameDisplayAdsSupported() {
    auto network = MobileAds::Network();
    return network && network->isImmersiveSupported();
}

void ImmersiveInGameDisplayAd::Initialize(std::function<void()> onComplete) {
    MobileAdsRuntime::Ensure();
    auto network = MobileAds::Network();
    if (!network) throw MobileAdsException("no ad network");
    // The flag is set before the caller's callback runs, so IsInitialized is already true inside
    // it. It stays false for as long as the network does not run this function.
    network->initializeImmersive([cb = std::move(onComplete)] {
        st().initialized = true;
        if (cb) cb();
    });
}

bool ImmersiveInGameDisplayAd::IsInitialized() { return st().initialized; }

void ImmersiveInGameDisplayAd::SetMeasureCamera(eng::Camera* camera) { st().camera = camera; }

eng::Camera* ImmersiveInGameDisplayAd::MeasureCamera() {
    // The camera may have gone with its scene.
    eng::Camera* c = st().camera;
    if (!c) return nullptr;
    const auto& all = eng::Camera::allCameras();
    // The stored pointer is only compared by address, not dereferenced, until it is found in the
    // engine's camera list. A missing camera is forgotten, so later calls return null at once.
    if (std::find(all.begin(), all.end(), c) == all.end()) {
        st().camera = nullptr;
        return nullptr;
    }
    return c;
}

bool ImmersiveInGameDisplayAd::HandleScreenClick(eng::Vec2 screenPos) {
    eng::Camera* cam = MeasureCamera();
    eng::Engine* e = eng::Engine::current();
    if (!cam || !e) return false;
    auto [origin, dir] = cam->screenPointToRay(screenPos);
    // The physics world first: the nearest collider along the ray takes the click, so anything
    // solid in front of an ad keeps it from being clicked.
    if (eng::PhysicsWorld::current()) {
        eng::RaycastHit hit;
        if (eng::Physics::raycast(origin, dir, &hit, cam->farClipPlane, eng::DEFAULT_RAYCAST_LAYERS, eng::QueryTriggerInteraction::Collide)) {
            // The link may sit higher up than the collider that was hit, hence the search through
            // the parents. Locking the weak pointer gives null once the ad is gone, and the click
            // is then refused.
            auto* link = hit.collider ? hit.collider->object().getComponentInParent<AdObjectLink>() : nullptr;
            auto ad = link ? link->ad.lock() : nullptr;
            return ad && ad->PerformClick();
        }
        // With a physics world present, a ray that hits nothing ends here; the click areas below
        // are not tried.
        return false;
    }
    // Without physics, the ads' click areas; nearest hit first, so an ad in front takes the click from one behind it.
    float bestT = 1e30f;
    std::shared_ptr<ImmersiveDisplayAd> best;
    for (AdClickCollider* c : e->findObjectsOfType<AdClickCollider>()) {
        if (!c->enabled()) continue;
        auto* link = c->object().getComponent<AdObjectLink>();
        auto ad = link ? link->ad.lock() : nullptr;
        if (!ad || ad->format() != ImmersiveAdFormat::Display3D || !ad->IsClickable()) continue;
        const eng::Transform& t = c->transform();
        eng::Vec3 localO = t.inverseTransformPoint(origin);
        eng::Vec3 localD = t.inverseTransformVector(dir);
        // A ray almost parallel to the area's plane would make the division below blow up.
        if (std::abs(localD.z) < 1e-6f) continue;
        // The area lies in its local plane z = 0, so the hit is where localO.z + t * localD.z is
        // 0. A local origin at z = -2 with a direction z of 0.5 gives t = 4; zero or less means
        // the plane is not ahead of the camera.
        float tHit = -localO.z / localD.z;
        if (tHit <= 0.f) continue;
        eng::Vec3 p = localO + localD * tHit;
        if (!c->containsLocal({p.x, p.y})) continue;
        // Measured in world units, so areas with different scales compare by their real distance.
        float dist = glm::length(t.transformPoint(p) - origin);
        if (dist < bestT) {
            bestT = dist;
            best = ad;
        }
    }
    return best && best->PerformClick();
}

void ImmersiveInGameDisplayAd::ResetForTests() { st() = ImmersiveState{}; }

void MobileAdsOcclusion::set(Query query) { st().occlusion = std::move(query); }
const MobileAdsOcclusion::Query& MobileAdsOcclusion::query() { return st().occlusion; }

} // namespace mobileads
