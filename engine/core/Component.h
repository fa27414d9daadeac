#pragma once
// Behaviour attached to an object. Every lifecycle hook is optional:
//   awake        once, when the component is created on an active object (or the object first
//                becomes active)
//   onEnable     each time it becomes active and enabled
//   start        once, before the first frame phase in which it is active and enabled
//   fixedUpdate  every physics step      update       every frame
//   lateUpdate   every frame, after all updates, delayed calls and routines (cameras)
//   onDisable    each time it stops being active and enabled (also before onDestroy)
//   onDestroy    once, when it or its object is destroyed (at the end of the frame)
// plus application focus/pause, physics contacts and triggers, and messages by method name.
#include "engine/core/Routine.h"

#include <functional>
#include <string>

namespace eng {

class Object;
class Transform;
class Engine;
struct Collision;
class Collider;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *_object; }
    Object& gameObject() const { return *_object; }
    Transform& transform() const;

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return _destroyed; }

    // Delayed calls by name; `delay` counts scaled seconds (unscaled with the Unscaled variants).
    // A name can have several pending calls; cancelInvoke(name) drops them all.
    void invoke(const std::string& name, float delay, std::function<void()> fn);
    void invokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
    void invokeUnscaled(const std::string& name, float delay, std::function<void()> fn);
    void cancelInvoke(const std::string& name);
    void cancelInvoke();
    bool isInvoking(const std::string& name) const;

    // Routines end with their component; they also stop when the object becomes inactive.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // Lifecycle hooks (public so that systems can dispatch; game code does not call them).
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The base versions only note that the component has no such hook, so the engine stops
    // calling it: most components implement one or two of the three per-frame hooks.
    virtual void update() { _absentHooks |= NO_UPDATE; }
    virtual void fixedUpdate() { _absentHooks |= NO_FIXED_UPDATE; }
    virtual void lateUpdate() { _absentHooks |= NO_LATE_UPDATE; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationFocus(bool /*hasFocus*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onCollisionExit(const Collision& /*collision*/) {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    // A message sent to the object by method name (the host's messages, for example). Return true
    // when this component handled it.
    virtual bool onMessage(const std::string& /*method*/, const std::string& /*argument*/) { return false; }

private:
    friend class Object;
    friend class Engine;
    Object* _object = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableDelivered = false;  // onEnable delivered without a matching onDisable yet
    bool _destroyed = false;        // destruction requested
    bool _destroyDelivered = false;
    static constexpr unsigned char NO_UPDATE = 1, NO_FIXED_UPDATE = 2, NO_LATE_UPDATE = 4;
    unsigned char _absentHooks = 0;
};

} // namespace eng
