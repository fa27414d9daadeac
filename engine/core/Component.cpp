/*
 * Delivers the enable and disable hooks when the switch changes, and forwards delayed calls and
 * routines to the engine with the component as their owner. The forwarding methods dereference
 * _object, which starts out null, so a constructor cannot use them.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace eng {

Transform& Component::transform() const { return _object->transform(); }

bool Component::isActiveAndEnabled() const {
    return _enabled && !_destroyDelivered && _object && _object->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_object) _object->engine().hookStatesChanged();
    // Before awake or after destruction only the flag changes, and no hook is sent.
    if (!_object || !_awoken || _destroyDelivered) return;
    // Destruction requested by the hook waits for the end of this scope or later, so the component
    // is not freed inside its own hook.
    Engine::HookScope hooks(_object->engine());
    if (enabled && _object->activeInHierarchy() && !_enableDelivered) {
        // Set before the call, so a hook that switches the component off again still gets its
        // matching onDisable.
        _enableDelivered = true;
        onEnable();
        if (!_started) _object->engine().queueStart(this);
    } else if (!enabled && _enableDelivered) {
        _enableDelivered = false;
        onDisable();
    }
}

void Component::invoke(const std::string& name, float delay, std::function<void()> fn) {
    _object->engine().addInvoke(this, name, delay, 0.f, false, std::move(fn));
}
void Component::invokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn) {
    // A rate of 0 or less gives a single call, because runInvokes repeats only positive rates.
    _object->engine().addInvoke(this, name, delay, rate > 0 ? rate : 0.f, false, std::move(fn));
}
void Component::invokeUnscaled(const std::string& name, float delay, std::function<void()> fn) {
    _object->engine().addInvoke(this, name, delay, 0.f, true, std::move(fn));
}
void Component::cancelInvoke(const std::string& name) { _object->engine().cancelInvokes(this, &name); }
void Component::cancelInvoke() { _object->engine().cancelInvokes(this, nullptr); }
bool Component::isInvoking(const std::string& name) const { return _object->engine().isInvoking(this, name); }

RoutineHandle Component::startRoutine(Routine routine) {
    return _object->engine().startRoutine(this, std::move(routine));
}
void Component::stopRoutine(RoutineHandle handle) { _object->engine().stopRoutine(this, handle); }
void Component::stopAllRoutines() { _object->engine().stopRoutines(this); }

} // namespace eng
