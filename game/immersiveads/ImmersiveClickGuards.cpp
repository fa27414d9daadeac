/*
 * Switches an ad's colliders on and off according to which UI lies topmost under the pointer. The
 * two guards apply opposite rules: the world guard disables clicks when UI outside its ignore list
 * covers the pointer, while the UI host guard enables them only when the topmost UI belongs to the
 * ad's host. Both leave clicks enabled while there is no pointer, and act only when the result
 * differs from the stored state.
 */
#include "game/immersiveads/ImmersiveClickGuards.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/immersiveads/ImmersiveAdText.h"
#include "game/immersiveads/ImmersiveInGameAdMgr.h"

#include <algorithm>

namespace {
// The root counts as under itself. A null start or a null root gives false, because the walk ends
// before comparing a null.
bool isUnder(const eng::Transform* t, const eng::Transform* root) {
    for (; t; t = t->parent())
        if (t == root) return true;
    return false;
}

// The order matters: the engine must confirm the object before it is dereferenced. The id
// comparison then rejects a different object that was later created at the same address.
bool alive(const ImmersiveWorldClickGuard::IgnoreEntry& i) {
    eng::Engine* e = eng::Engine::current();
    return i.transform && e && e->isAlive(i.object) && i.object->id() == i.id && !i.object->isDestroyed();
}

void logChange(const char* tag, bool enabled, const std::string& topUi) {
    std::string line = std::string(tag) + " adClicks=" + ImmersiveAdText::Bool(enabled);
    if (!topUi.empty()) line += ", topUi=" + topUi;
    eng::Log::info(line);
}
} // namespace

// A touch counts for as long as it lasts, but a mouse only while its left button is held, so mere
// hovering is no pointer.
bool ImmersivePointerInput::HasPointer() { return eng::Input::touchCount() > 0 || eng::Input::getMouseButton(0); }

eng::Vec3 ImmersivePointerInput::GetPointerScreenPos() {
    // Touch wins over the mouse, and only the first touch is used.
    if (eng::Input::touchCount() > 0) return eng::Vec3(eng::Input::getTouch(0).position, 0.f);
    return eng::Vec3(eng::Input::mousePosition(), 0.f);
}

// ---------------------------------------------------------------------------------------------

void ImmersiveWorldClickGuard::AddIgnoreUi(eng::Transform* ignore) {
    if (!ignore) return;
    // Dead entries go first; otherwise a stale one with the same transform address would pass for
    // a duplicate below and keep the new transform from being added.
    std::erase_if(ignoreUi, [](const IgnoreEntry& i) { return !alive(i); });
    for (const IgnoreEntry& i : ignoreUi)
        if (i.transform == ignore) return;
    ignoreUi.push_back({ignore, &ignore->object(), ignore->object().id()});
}

void ImmersiveWorldClickGuard::RemoveIgnoreUi(eng::Transform* ignore) {
    if (!ignore) return;
    // Compares addresses only, so it also works for entries whose object is already gone.
    std::erase_if(ignoreUi, [ignore](const IgnoreEntry& i) { return i.transform == ignore; });
}

bool ImmersiveWorldClickGuard::IsIgnored(eng::Transform* t) {
    for (const IgnoreEntry& i : ignoreUi)
        if (alive(i) && isUnder(t, i.transform)) return true;
    return false;
}

// With no UI hit nothing blocks. The name is filled in by the hit test even if the hit turns out
// to be ignored.
bool ImmersiveWorldClickGuard::IsBlockedByUi(eng::Vec3 screenPos, std::string& topUiName) {
    topUiName.clear();
    eng::Transform* hit = nullptr;
    if (!pointerUiHit || !pointerUiHit->TryGetTopUi(screenPos, hit, topUiName)) return false;
    return !IsIgnored(hit);
}

void ImmersiveWorldClickGuard::update() {
    if (!pointerUiHit) return;
    std::string topUi;
    const bool enabled = !ImmersivePointerInput::HasPointer() || !IsBlockedByUi(ImmersivePointerInput::GetPointerScreenPos(), topUi);
    // The colliders are touched and the log written only on a change, not every frame.
    if (enabled == _clicksEnabled) return;
    _clicksEnabled = enabled;
    if (ImmersiveInGameAdMgr::Instance()) ImmersiveInGameAdMgr::SetAdCollidersEnabled(&object(), enabled);
    if (logOnChange) logChange("[ImmersiveWorldClickGuard]", enabled, topUi);
}

// ---------------------------------------------------------------------------------------------

bool ImmersiveUiHostClickGuard::IsAdUiHostTopUi(eng::Vec3 screenPos, std::string& topUiName) {
    topUiName.clear();
    eng::Transform* hit = nullptr;
    if (!pointerUiHit || !pointerUiHit->TryGetTopUi(screenPos, hit, topUiName)) return false;
    return isUnder(hit, adUiHost);
}

void ImmersiveUiHostClickGuard::update() {
    if (!adUiHost || !pointerUiHit) return;
    std::string topUi;
    // The hit test is skipped without a pointer, so topUi stays empty and the log line omits it.
    const bool enabled = !ImmersivePointerInput::HasPointer() || IsAdUiHostTopUi(ImmersivePointerInput::GetPointerScreenPos(), topUi);
    if (enabled == _clicksEnabled) return;
    _clicksEnabled = enabled;
    if (ImmersiveInGameAdMgr::Instance()) ImmersiveInGameAdMgr::SetAdCollidersEnabled(&object(), enabled);
    if (logOnChange) logChange("[ImmersiveUiHostClickGuard]", enabled, topUi);
}
