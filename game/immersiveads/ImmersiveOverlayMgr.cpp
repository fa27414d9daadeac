#include "game/immersiveads/ImmersiveOverlayMgr.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/UIWidget.h"
#include "game/adscore/TarnwickAds.h"
#include "game/immersiveads/ImmersiveAdInventory.h"

#include <string_view>

namespace {
// Read live, like the inventory's own clock, so ages compare on one time line.
double realNow() {
    eng::Engine* e = eng::Engine::current();
    return e ? e->clock().now() : eng::Time::realtimeSinceStartup();
}

bool startsWithPrefix(const std::string& name) {
    return std::string_view(name).substr(0, std::string_view(mobileads::ImmersiveDisplayAd::OBJECT_PREFIX).size()) ==
           mobileads::ImmersiveDisplayAd::OBJECT_PREFIX;
}
} // namespace

void ImmersiveOverlayMgr::OverlayAdReceiver::OnAdImpression() {
    eng::Log::info("[ImmersiveOverlayMgr] OnAdImpression adName=" + AdName);
}

void ImmersiveOverlayMgr::OverlayAdReceiver::OnAdClicked() {
    if (Rt) Rt->Clicked = true;
    eng::Log::info("[ImmersiveOverlayMgr] OnAdClicked adName=" + AdName);
}

void ImmersiveOverlayMgr::OverlayAdReceiver::OnAdPaidEvent(const mobileads::AdValue* value) {
    std::string line = "[ImmersiveOverlayMgr] OnAdPaidEvent adName=" + AdName;
    // Appended in two steps: a literal in front of a temporary string trips GCC 12's -Wrestrict.
    if (value) {
        line += ' ';
        line += value->toString();
    }
    eng::Log::info(line);
}

void ImmersiveOverlayMgr::awake() {
    if (g_Instance && g_Instance != this) {
        _duplicate = true;
        object().engine().destroy(this);
        return;
    }
    g_Instance = this;
    object().dontDestroyOnLoad();
    _slots.clear();
    for (const OverlaySlot& s : slots) {
        if (s.adName.empty() || !s.host) continue;
        _slots[s.adName] = s;
    }
}

void ImmersiveOverlayMgr::onDestroy() {
    if (_duplicate || g_Instance != this) return;
    for (auto& [name, rt] : _runtime) DestroyHeldAd(*rt);
    _runtime.clear();
    g_Instance = nullptr;
}

const ImmersiveOverlayMgr::Runtime* ImmersiveOverlayMgr::RuntimeFor(const std::string& adName) const {
    auto it = _runtime.find(adName);
    return it == _runtime.end() ? nullptr : it->second.get();
}

const OverlaySlot* ImmersiveOverlayMgr::SlotFor(const std::string& adName) const {
    auto it = _slots.find(adName);
    return it == _slots.end() ? nullptr : &it->second;
}

bool ImmersiveOverlayMgr::Show(const std::string& adName, float scale) {
    OverlayShowParams p;
    p.scale = scale;
    return Show(adName, p);
}

bool ImmersiveOverlayMgr::Show(const std::string& adName, const OverlayShowParams& layout) {
    if (!TarnwickAds::AdsEnabled()) {
        eng::Log::info("[ImmersiveOverlayMgr] Show 跳过：AdsEnabled=false adName=" + adName);
        return false;
    }
    auto slotIt = _slots.find(adName);
    if (slotIt == _slots.end()) {
        eng::Log::warning("[ImmersiveOverlayMgr] 未配置 slot: " + adName);
        return false;
    }
    ImmersiveAdInventory* inv = ImmersiveAdInventory::Instance();
    ImmersiveAdConfig cfg;
    if (!inv || !inv->TryGetConfig(adName, cfg) || cfg.adType != ImmersiveAdType::UI_CANVAS) {
        eng::Log::warning("[ImmersiveOverlayMgr] Inventory 无 UI_CANVAS: " + adName);
        return false;
    }
    const OverlaySlot& slot = slotIt->second;
    auto& rtPtr = _runtime[adName];
    if (!rtPtr) rtPtr = std::make_unique<Runtime>();
    Runtime& rt = *rtPtr;

    rt.AnchorMin = layout.anchorMin.value_or(slot.adAnchorMin);
    rt.AnchorMax = layout.anchorMax.value_or(slot.adAnchorMax);
    rt.Pivot = layout.pivot.value_or(slot.adPivot);
    rt.AnchoredPos = layout.anchoredPosition.value_or(slot.adAnchoredPosition);
    float scale = layout.scale.value_or(slot.adScale);
    rt.AppliedScale = scale <= 0.f ? 1.f : scale;

    if (rt.Ad) {
        if (!inv->ShouldReplaceShowingAd(rt.Clicked, rt.ShownAtRealtime, true, rt.ShowSeconds)) return Present(slot, rt);
        if (!inv->IsReady(adName)) return Present(slot, rt);
        DestroyHeldAd(rt);
    }
    EnsureReceiver(adName, rt);
    rt.Ad = inv->Take(adName, rt.Receiver.get());
    rt.AdGo = nullptr;
    rt.Clicked = false;
    rt.ShownAtRealtime = -1.0;
    rt.ShowSeconds = 0.f;
    if (rt.Ad) return Present(slot, rt);
    eng::Log::warning("[ImmersiveOverlayMgr] Take 失败: " + adName);
    return false;
}

void ImmersiveOverlayMgr::EnsureReceiver(const std::string& adName, Runtime& rt) {
    if (!rt.Receiver) rt.Receiver = std::make_unique<OverlayAdReceiver>();
    rt.Receiver->AdName = adName;
    rt.Receiver->Rt = &rt;
}

eng::Object* ImmersiveOverlayMgr::FindAdGo(const OverlaySlot& slot) const {
    if (!slot.host) return nullptr;
    const auto& children = slot.host->object().transform().children();
    for (eng::Transform* c : children)
        if (startsWithPrefix(c->object().name()) && !c->object().isDestroyed()) return &c->object();
    for (eng::Transform* c : children)
        if (!c->object().isDestroyed()) return &c->object();
    return nullptr;
}

bool ImmersiveOverlayMgr::Present(const OverlaySlot& slot, Runtime& rt) {
    if (!rt.Ad) return false;
    try {
        eng::Object& hostObj = slot.host->object();
        hostObj.setActive(true);
        rt.Ad->AttachTo(&hostObj);
        rt.Ad->SetAnchorMin(rt.AnchorMin);
        rt.Ad->SetAnchorMax(rt.AnchorMax);
        rt.Ad->SetPivot(rt.Pivot);
        rt.Ad->SetAnchoredPosition(rt.AnchoredPos);
        rt.Ad->SetLocalScale(rt.AppliedScale);
        rt.AdGo = FindAdGo(slot);
        if (rt.AdGo) rt.AdGo->setActive(true);
        rt.Ad->Show();
        rt.Ad->SetLocalScale(rt.AppliedScale);
    } catch (const std::exception& e) {
        eng::Log::warning("[ImmersiveOverlayMgr] Present failed adName=" + slot.adName + " " + e.what());
        return false;
    }
    rt.IsShowing = true;
    if (rt.ShownAtRealtime < 0.0) rt.ShownAtRealtime = realNow();
    return true;
}

void ImmersiveOverlayMgr::Close(const std::string& adName) {
    auto it = _runtime.find(adName);
    if (it == _runtime.end() || !it->second->Ad) return;
    Runtime& rt = *it->second;
    if (!rt.AdGo)
        if (const OverlaySlot* s = SlotFor(adName)) rt.AdGo = FindAdGo(*s);
    if (rt.AdGo && object().engine().isAlive(rt.AdGo)) rt.AdGo->setActive(false);
    rt.IsShowing = false;
}

void ImmersiveOverlayMgr::CloseAll() {
    for (auto& [name, rt] : _runtime)
        if (rt->IsShowing) Close(name);
}

bool ImmersiveOverlayMgr::IsShowing(const std::string& adName) const {
    const Runtime* rt = RuntimeFor(adName);
    return rt && rt->IsShowing;
}

bool ImmersiveOverlayMgr::IsReady(const std::string& adName) const {
    const Runtime* rt = RuntimeFor(adName);
    if (rt && rt->Ad) return true;
    ImmersiveAdInventory* inv = ImmersiveAdInventory::Instance();
    return inv && inv->IsReady(adName);
}

bool ImmersiveOverlayMgr::TrySetShowingScale(const std::string& adName, float scale) {
    if (adName.empty()) return false;
    auto it = _runtime.find(adName);
    if (it == _runtime.end() || !it->second->IsShowing || !it->second->Ad) return false;
    Runtime& rt = *it->second;
    rt.AppliedScale = scale <= 0.f ? 1.f : scale;
    try {
        rt.Ad->SetLocalScale(rt.AppliedScale);
    } catch (const std::exception& e) {
        eng::Log::warning("[ImmersiveOverlayMgr] SetLocalScale failed adName=" + adName + " " + e.what());
        return false;
    }
    return true;
}

bool ImmersiveOverlayMgr::TryGetAdRectTransform(const std::string& adName, mobileads::AdRect*& rect) {
    rect = nullptr;
    if (adName.empty()) return false;
    auto it = _runtime.find(adName);
    if (it != _runtime.end() && it->second->Ad) {
        Runtime& rt = *it->second;
        if (!rt.AdGo)
            if (const OverlaySlot* s = SlotFor(adName)) rt.AdGo = FindAdGo(*s);
        if (rt.AdGo && object().engine().isAlive(rt.AdGo))
            if ((rect = rt.AdGo->getComponent<mobileads::AdRect>())) return true;
    }
    ImmersiveAdInventory* inv = ImmersiveAdInventory::Instance();
    return inv && inv->TryGetReadyAdRectTransform(adName, rect);
}

bool ImmersiveOverlayMgr::TryGetAdAspectRatio(const std::string& adName, float& ratio) {
    ratio = 0.f;
    if (adName.empty()) return false;
    auto it = _runtime.find(adName);
    if (it != _runtime.end() && it->second->Ad) {
        try {
            ratio = it->second->Ad->GetAspectRatio();
        } catch (const std::exception& e) {
            eng::Log::warning("[ImmersiveOverlayMgr] GetAdObjectAspectRatio failed adName=" + adName + " " + e.what());
            return false;
        }
        return ratio > 0.f;
    }
    ImmersiveAdInventory* inv = ImmersiveAdInventory::Instance();
    return inv && inv->TryGetReadyAdAspectRatio(adName, ratio);
}

void ImmersiveOverlayMgr::DestroyHeldAd(Runtime& rt) {
    mobileads::ImmersiveDisplayAdPtr ad = std::move(rt.Ad);
    rt.Ad = nullptr;
    rt.AdGo = nullptr;
    rt.IsShowing = false;
    if (!ad) return;
    if (ImmersiveAdInventory* inv = ImmersiveAdInventory::Instance()) inv->NotifyAdDestroyed(ad);
    try {
        ad->Destroy();
    } catch (const std::exception&) {
        // The ad is gone either way; a network fault on destroy changes nothing for the player.
    }
}

void ImmersiveOverlayMgr::update() {
    ImmersiveAdInventory* inv = ImmersiveAdInventory::Instance();
    if (!TarnwickAds::AdsEnabled() || !inv) return;
    const float dt = eng::Time::unscaledDeltaTime();
    for (auto& [name, rtPtr] : _runtime) {
        Runtime& rt = *rtPtr;
        if (!rt.IsShowing || !rt.Ad) continue;
        rt.ShowSeconds += dt;
        const OverlaySlot* slot = SlotFor(name);
        if (!slot || !inv->ShouldReplaceShowingAd(rt.Clicked, rt.ShownAtRealtime, false, rt.ShowSeconds) || !inv->IsReady(name))
            continue;
        EnsureReceiver(name, rt);
        mobileads::ImmersiveDisplayAdPtr fresh = inv->Take(name, rt.Receiver.get());
        if (!fresh) continue;
        DestroyHeldAd(rt);
        rt.Ad = std::move(fresh);
        rt.AdGo = nullptr;
        rt.Clicked = false;
        rt.ShownAtRealtime = -1.0;
        rt.ShowSeconds = 0.f;
        Present(*slot, rt);
        eng::Log::info("[ImmersiveOverlayMgr] Auto-replaced adName=" + name);
    }
}
