/*
 * Takes a ready ad from ImmersiveAdInventory, hangs it under this object and keeps it posed, faded
 * and timed until it is swapped or destroyed. onEnable and the polling in update lead through
 * TryTakeAndShow or TryReplaceIfNeeded to BindAndShow, which sets up the new ad in a fixed order.
 * DestroyOwnedAd undoes that setup and also runs at the start of BindAndShow, so the anchor never
 * owns two ads. Ad events come back through the inventory's session, which holds this anchor as
 * receiver until the ad is reported destroyed. A null _ad means the anchor is still waiting.
 */
#include "game/immersiveads/ImmersiveAdAnchor.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/adscore/TarnwickAds.h"
#include "game/immersiveads/ImmersiveAdInventory.h"
#include "game/immersiveads/ImmersiveAdText.h"
#include "game/immersiveads/ImmersiveInGameAdMgr.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace {
// Reads the same clock as the inventory, because _shownAtRealtime is compared there with the
// inventory's own reading.
double realNow() {
    eng::Engine* e = eng::Engine::current();
    return e ? e->clock().now() : eng::Time::realtimeSinceStartup();
}

bool hasPrefix(const std::string& name) {
    const std::string_view p = mobileads::ImmersiveDisplayAd::OBJECT_PREFIX;
    return std::string_view(name).substr(0, p.size()) == p;
}

// Depth first with a parent before its children, so the front of the list is the renderer closest
// to the root on the first branch that has one.
void collectRenderers(eng::Transform& t, std::vector<eng::MeshRenderer*>& out) {
    for (auto* r : t.object().getComponents<eng::MeshRenderer>()) out.push_back(r);
    for (eng::Transform* c : t.children()) collectRenderers(*c, out);
}

// The starting object keeps its own layer; only its descendants are moved.
void setLayerUnder(eng::Transform& t, int layer) {
    for (eng::Transform* c : t.children()) {
        c->object().setLayer(layer);
        setLayerUnder(*c, layer);
    }
}
} // namespace

bool ImmersiveAdAnchor::IsShowing() const { return _ad && isActiveAndEnabled(); }

// Not a pure query: IsReady may throw away an expired ad and start a new load.
bool ImmersiveAdAnchor::IsAdValid() const {
    if (!TarnwickAds::AdsEnabled()) return false;
    if (_ad) return true;
    ImmersiveAdInventory* inv = ImmersiveAdInventory::Instance();
    return !adName.empty() && inv && inv->IsReady(adName);
}

// An anchor that comes back with its ad counts as the next show, so Refresh may swap an ad that
// was clicked earlier.
void ImmersiveAdAnchor::onEnable() {
    if (_ad)
        Refresh();
    else if (takeOnEnable)
        TryTakeAndShow();
}

void ImmersiveAdAnchor::update() {
    if (_ad) {
        _showSeconds += eng::Time::unscaledDeltaTime();
        TryReplaceIfNeeded(false);
        return;
    }
    // An interval of zero or less turns polling off. The timer starts at 0, so the first waiting
    // frame tries at once and later tries come about waitPollInterval apart.
    if (!takeOnEnable || waitPollInterval <= 0.f) return;
    _waitTimer -= eng::Time::deltaTime();
    if (_waitTimer <= 0.f) {
        _waitTimer = waitPollInterval;
        TryTakeAndShow();
    }
}

void ImmersiveAdAnchor::lateUpdate() { SyncAlpha(); }

void ImmersiveAdAnchor::onDestroy() { DestroyOwnedAd(); }

void ImmersiveAdAnchor::HandCameraToManager() {
    if (measureCamera)
        if (ImmersiveInGameAdMgr* mgr = ImmersiveInGameAdMgr::Instance()) mgr->SetMeasureCamera(measureCamera);
}

// With an ad in place, true means it was replaced; false can still leave the old ad showing.
// Refresh and TryTakeAndShow call each other only for opposite states of _ad, so they cannot loop.
bool ImmersiveAdAnchor::Refresh() {
    if (!TarnwickAds::AdsEnabled()) return false;
    if (!_ad) return TryTakeAndShow();
    HandCameraToManager();
    return TryReplaceIfNeeded(true);
}

bool ImmersiveAdAnchor::TryTakeAndShow() {
    if (!TarnwickAds::AdsEnabled()) return false;
    if (_ad) return Refresh();
    ImmersiveAdInventory* inv = ImmersiveAdInventory::Instance();
    if (adName.empty() || !inv) return false;
    // Passing this makes the anchor the receiver of the ad's events. Take also starts loading the
    // slot's next ad.
    mobileads::ImmersiveDisplayAdPtr ad = inv->Take(adName, this);
    if (!ad) return false;
    BindAndShow(std::move(ad));
    return true;
}

bool ImmersiveAdAnchor::TryReplaceIfNeeded(bool isNextShow) {
    if (!TarnwickAds::AdsEnabled() || !_ad || adName.empty()) return false;
    ImmersiveAdInventory* inv = ImmersiveAdInventory::Instance();
    // The policy is asked before IsReady, so the slot's expiry check runs only when a swap is due.
    if (!inv || !inv->ShouldReplaceShowingAd(_clicked, _shownAtRealtime, isNextShow, _showSeconds) || !inv->IsReady(adName))
        return false;
    // BindAndShow resets _clicked, so the value for the log is saved first.
    const bool wasClicked = _clicked;
    mobileads::ImmersiveDisplayAdPtr fresh = inv->Take(adName, this);
    // The old ad is still untouched here, so a failed Take leaves it showing.
    if (!fresh) return false;
    BindAndShow(std::move(fresh));
    eng::Log::info(std::string("[ImmersiveAdAnchor] Replaced adName=") + adName + " clicked=" + ImmersiveAdText::Bool(wasClicked) +
                   " isNextShow=" + ImmersiveAdText::Bool(isNextShow));
    return true;
}

void ImmersiveAdAnchor::BindAndShow(mobileads::ImmersiveDisplayAdPtr ad) {
    if (!ad) return;
    // The old ad goes before the new one is attached; otherwise the child search below could meet
    // both. The null check above keeps an empty argument from dropping the current ad.
    DestroyOwnedAd();
    _ad = std::move(ad);
    _clicked = false;
    eng::Object& self = object();
    try {
        _ad->AttachTo(&self);
    } catch (const std::exception& e) {
        eng::Log::warning("[ImmersiveAdAnchor] Attach failed adName=" + adName + " " + e.what());
        // Returns the anchor to its waiting state, so polling can take another ad.
        DestroyOwnedAd();
        return;
    }
    HandCameraToManager();

    adTransform = nullptr;
    // There is no break, so the last child with the prefix wins. Without one, the last child of
    // all is used.
    for (eng::Transform* c : self.transform().children())
        if (hasPrefix(c->object().name())) adTransform = c;
    if (!adTransform && self.transform().childCount() > 0) adTransform = self.transform().children().back();

    const eng::Quat wanted = eng::math::euler(adLocalEulerAngles);
    try {
        _ad->SetLocalPosition(adLocalPosition);
        _ad->SetLocalRotation(wanted);
    } catch (const std::exception& e) {
        eng::Log::warning("[ImmersiveAdAnchor] SetLocalPose failed adName=" + adName + " " + e.what());
    }
    // The pose is checked on the transform itself and written only where it differs: 1e-10 is a
    // squared length, so offsets up to 0.00001 are left alone. The absolute dot product treats q
    // and -q as the same rotation.
    if (adTransform) {
        const eng::Vec3 s(adScale);
        const eng::Vec3 ds = adTransform->localScale() - s;
        if (glm::dot(ds, ds) > 1e-10f) adTransform->setLocalScale(s);
        const eng::Vec3 dp = adTransform->localPosition() - adLocalPosition;
        if (glm::dot(dp, dp) > 1e-10f) adTransform->setLocalPosition(adLocalPosition);
        if (std::fabs(glm::dot(adTransform->localRotation(), wanted)) <= 0.999999f) adTransform->setLocalRotation(wanted);
    }
    if (adDisplayMaterial) {
        bool ok = false;
        try {
            // Must precede CacheFadeMaterials, which collects the materials the renderers hold at
            // that moment.
            ok = _ad->SetMaterial(adDisplayMaterial);
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok) eng::Log::warning("[ImmersiveAdAnchor] SetMaterial failed adName=" + adName + " material=" + adDisplayMaterial->name);
    }
    if (!adLayerName.empty()) {
        const int layer = eng::LayerMask::nameToLayer(adLayerName);
        // Affects everything below the anchor, not just the ad. A negative layer changes nothing.
        if (layer >= 0) setLayerUnder(self.transform(), layer);
    }
    try {
        _ad->Show();
    } catch (const std::exception& e) {
        eng::Log::warning("[ImmersiveAdAnchor] Show failed adName=" + adName + " " + e.what());
    }
    try {
        _ad->SetChildLocalZOffset(std::clamp(childLocalZOffset, 0.f, 1.f));
    } catch (const std::exception& e) {
        eng::Log::warning("[ImmersiveAdAnchor] SetChildLocalZOffset failed adName=" + adName + " " + e.what());
    }
    CacheFadeMaterials();
    if (ImmersiveInGameAdMgr* mgr = ImmersiveInGameAdMgr::Instance()) mgr->RegisterAd(&self);
    _shownAtRealtime = realNow();
    _showSeconds = 0.f;
    std::string line = "[ImmersiveAdAnchor] Show adName=" + adName;
    if (measureCamera) line += " camera=" + measureCamera->object().name();
    if (adDisplayMaterial) line += " material=" + adDisplayMaterial->name;
    eng::Log::info(line);
}

// With syncAlphaToChildren the materials of all renderers under the ad are faded; otherwise just
// the first renderer's, searched from the anchor if the ad has none. Resetting the last alpha to
// -1 makes the next SyncAlpha write, since a real alpha of 0 to 1 is far from it.
void ImmersiveAdAnchor::CacheFadeMaterials() {
    _adRenderer = nullptr;
    _adDisplayMaterial = nullptr;
    _adAlphaMaterials.clear();
    _adAlphaMaterials.reserve(4);
    _lastAppliedAlpha = -1.f;
    eng::Transform& root = adTransform ? *adTransform : object().transform();
    std::vector<eng::MeshRenderer*> renderers;
    collectRenderers(root, renderers);
    if (syncAlphaToChildren) {
        for (eng::MeshRenderer* r : renderers) {
            eng::MaterialPtr m = r->material();
            if (!m) continue;
            if (!_adRenderer) {
                _adRenderer = r;
                _adDisplayMaterial = m;
            }
            _adAlphaMaterials.push_back(m);
        }
        return;
    }
    if (renderers.empty() && &root != &object().transform()) collectRenderers(object().transform(), renderers);
    if (renderers.empty()) return;
    _adRenderer = renderers.front();
    _adDisplayMaterial = _adRenderer->material();
    if (_adDisplayMaterial) _adAlphaMaterials.push_back(_adDisplayMaterial);
}

void ImmersiveAdAnchor::SyncAlpha() {
    if (!alphaSource || _adAlphaMaterials.empty()) return;
    float alpha = 1.f;
    if (!alphaSource->TryGetAlpha(alpha)) return;
    // The tolerance scales with the values: going from 1 to 0.5 gives 1e-6 against a difference of
    // 0.5, so it writes. The tiny floor matters at 0 and 0, where a tolerance of 0 would fail the
    // strict comparison and write every frame.
    const float tol = std::max(1e-6f * std::max(std::fabs(alpha), std::fabs(_lastAppliedAlpha)), std::numeric_limits<float>::min() * 8.f);
    if (std::fabs(alpha - _lastAppliedAlpha) < tol) return;
    _lastAppliedAlpha = alpha;
    for (auto& m : _adAlphaMaterials) {
        if (!m || !m->hasProperty(ColorId)) continue;
        eng::Color c = m->getColor(ColorId);
        c.a = alpha;
        m->setColor(ColorId, c);
    }
}

void ImmersiveAdAnchor::DestroyOwnedAd() {
    if (!_ad) return;
    // The fields are cleared before anything is called, so a nested call finds no ad and returns.
    mobileads::ImmersiveDisplayAdPtr ad = std::move(_ad);
    _ad = nullptr;
    adTransform = nullptr;
    _adRenderer = nullptr;
    _adDisplayMaterial = nullptr;
    _adAlphaMaterials.clear();
    _clicked = false;
    _lastAppliedAlpha = -1.f;
    _shownAtRealtime = -1.0;
    _showSeconds = 0.f;
    if (ImmersiveInGameAdMgr* mgr = ImmersiveInGameAdMgr::Instance()) mgr->UnregisterAd(&object());
    // Told before Destroy, so the session is voided and events raised during destruction do not
    // reach this anchor.
    if (ImmersiveAdInventory* inv = ImmersiveAdInventory::Instance()) inv->NotifyAdDestroyed(ad);
    try {
        ad->Destroy();
    } catch (const std::exception& e) {
        eng::Log::warning(std::string("[ImmersiveAdAnchor] Destroy: ") + e.what());
    }
}

void ImmersiveAdAnchor::OnAdImpression() {
    eng::Log::info("[ImmersiveAdAnchor] OnAdImpression adName=" + adName);
    for (auto& f : onAdImpression)
        if (f) f();
}

void ImmersiveAdAnchor::OnAdClicked() {
    // Set before the callbacks run, so one that calls Refresh already sees the click.
    _clicked = true;
    eng::Log::info("[ImmersiveAdAnchor] OnAdClicked adName=" + adName);
    for (auto& f : onAdClicked)
        if (f) f();
}

void ImmersiveAdAnchor::OnAdPaidEvent(const mobileads::AdValue* value) {
    std::string line = "[ImmersiveAdAnchor] OnAdPaidEvent adName=" + adName;
    // Appended in two steps: a literal in front of a temporary string trips GCC 12's -Wrestrict.
    if (value) {
        line += ' ';
        line += value->toString();
    }
    eng::Log::info(line);
    for (auto& f : onAdPaidEvent)
        if (f) f(value);
}
