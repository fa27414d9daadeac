/*
 * Owns the objects and drives their components frame by frame. A frame reads the clock, runs
 * systems, starts, fixed steps, updates, delayed calls, routines, late updates and rendering, and
 * then frees what was destroyed and changes the scene. Components sit in one flat list in
 * registration order, and counters tell the cached hook lists when that list or a component's
 * state has changed. A plain destroy inside a frame or hook scope is queued, so that running code
 * keeps its objects; elsewhere it takes effect at once.
 */
#include "engine/core/Engine.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <algorithm>

namespace eng {

namespace {
Engine* g_current = nullptr;
// Slack for sums that rounding leaves just short of their target: ten additions of 0.1 give
// slightly less than 1.
constexpr double STEP_EPSILON = 1e-6;
} // namespace

Engine* Engine::current() { return g_current; }

Engine::Engine(EngineConfig config) : _clock(config.clock) {
    if (!_clock) _clock = std::make_shared<RealClock>();
    // Stays null for other clocks, which frame only reads and does not tick.
    _manualClock = dynamic_cast<ManualClock*>(_clock.get());
    _time.setFixedDeltaTime(config.fixedDeltaTime);
    // The first frame's delta is measured from here, not from the zero of the clock.
    _lastClock = _clock->now();
    // Engines can nest: the newest is current, and its destructor hands back to the one before.
    // They must end in reverse order of creation, since _previous is a plain pointer.
    _previous = g_current;
    g_current = this;
}

Engine::~Engine() {
    // Destroy everything, survivors included, so that every onDestroy runs and clears its
    // instance pointer before the next engine (the next test) starts.
    for (Object* o : rootObjects()) destroy(o);
    processDestroyQueue();
    _routines.clear();
    _invokes.clear();
    if (g_current == this) g_current = _previous;
}

// One hook over the components in registration order, visiting only those that implement it and
// run. Components added meanwhile wait for the next pass, as with a walk over the whole list.
template <class Call> void Engine::runHook(int which, unsigned char absent, Call call) {
    // Component::isActiveAndEnabled of a started component, read in place: the hook loops ask it
    // of every component several times a frame.
    auto hookRuns = [](const Component* c, unsigned char absent) {
        return c && !(c->_absentHooks & absent) && c->_started && c->_enabled && !c->_destroyDelivered && c->_object &&
               c->_object->_activeInHierarchy;
    };
    HookList& list = _hookLists[which];
    // A list is reused until it is marked stale or the state counter moves, which spares a scan
    // over the components on every pass.
    if (!list.fresh || list.builtAt != _hookStates) {
        list.at.clear();
        for (size_t i = 0; i < _components.size(); ++i)
            if (hookRuns(_components[i], absent)) list.at.push_back(static_cast<std::uint32_t>(i));
        list.fresh = true;
        list.builtAt = _hookStates;
    }
    const unsigned long long erased = _componentsErased;
    const unsigned long long states = _hookStates;
    // Taken before the calls, so components registered by a hook stay out of this pass in the
    // fallback walk too.
    const size_t n = _components.size();
    for (size_t k = 0; k < list.at.size(); ++k) {
        const size_t i = list.at[k];
        Component* c = _components[i];
        if (!hookRuns(c, absent)) continue;
        call(c);
        if (_componentsErased != erased || _hookStates != states) {
            // A hook destroyed objects at once and the list moved under us, or it switched
            // components on or off (one further on may now run that the list left out): go on as
            // a walk over the whole list would, from the next place.
            list.fresh = false;
            for (size_t j = i + 1; j < std::min(n, _components.size()); ++j)
                if (hookRuns(_components[j], absent)) call(_components[j]);
            return;
        }
        // The base class version has just noted that this component lacks the hook. The next pass
        // rebuilds the list without it.
        if (c->_absentHooks & absent) list.fresh = false;
    }
}

void Engine::frame() {
    _inFrame = true;
    if (_manualClock) _manualClock->tick();
    double now = _clock->now();
    // A clock that steps back gives a delta of 0 instead of a negative one.
    double dt = std::max(0.0, now - _lastClock);
    _lastClock = now;
    TimeState& t = _time;
    t._realtime = now;
    // After a long stall the delta is cut to the maximum, so the fixed-step loop below does not
    // have to catch up on the whole gap. _realtime still follows the true clock.
    float udt = static_cast<float>(std::min<double>(dt, t._maximumDeltaTime));
    t._unscaledDeltaTime = udt;
    t._deltaTime = udt * t._timeScale;
    t._unscaledTime += udt;
    t._time += t._deltaTime;
    ++t._frameCount;

    // Systems are visited by index, because one that adds another during the call could move the
    // list.
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->beginFrame();
    runStarts();

    _accumulator += t._deltaTime;
    // With a fixed step of 0.02 and a first delta of 0.05, two steps run and 0.01 carries over to
    // the next frame. The test for a step above 0 prevents an endless loop.
    while (_accumulator + STEP_EPSILON >= t._fixedDeltaTime && t._fixedDeltaTime > 0) {
        _accumulator -= t._fixedDeltaTime;
        t._fixedTime += t._fixedDeltaTime;
        t._inFixed = true;
        runHook(1, Component::NO_FIXED_UPDATE, [](Component* c) { c->fixedUpdate(); });
        for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->physicsStep(t._fixedDeltaTime);
        t._inFixed = false;
    }
    // Keep fixed time from running ahead of frame time by float drift.
    if (_accumulator < 0) _accumulator = 0;
    if (t._fixedDeltaTime > 0) {
        // The part of a step not yet simulated: 0.01 left of 0.02 gives 0.5. The limit of 1 covers
        // a remainder that float rounding leaves at a full step.
        const float alpha = std::min(1.f, static_cast<float>(_accumulator / t._fixedDeltaTime));
        for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->afterFixedSteps(alpha);
    }

    // Fixed steps may have created or enabled components, and their start has to run before their
    // first update.
    runStarts();
    runHook(0, Component::NO_UPDATE, [](Component* c) { c->update(); });
    runInvokes();
    runRoutines();
    runHook(2, Component::NO_LATE_UPDATE, [](Component* c) { c->lateUpdate(); });
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->render();

    // Delayed destruction that is due.
    for (auto& [due, obj] : _delayedDestroy)
        if (obj && due <= t._time) {
            // With no delay given, destroy does not append to _delayedDestroy, so this loop's
            // iterators stay valid. Hooks wait for processDestroyQueue below.
            destroy(obj);
            obj = nullptr;
        }
    std::erase_if(_delayedDestroy, [](auto& p) { return p.second == nullptr; });
    processDestroyQueue();
    // Comes before the pending check, so an async load that completes here switches the scene in
    // this same frame.
    advanceAsyncLoads();
    if (!_pendingScene.empty()) {
        std::string name;
        // Emptied before the switch, so a loadScene called while the new scene is being built
        // stays pending for the next frame.
        name.swap(_pendingScene);
        switchScene(name);
    }
    _inFrame = false;
}

void Engine::runFrames(int n) {
    for (int i = 0; i < n && !_quitRequested; ++i) frame();
}

// The condition is asked before each frame and once more after the last. If it already holds, no
// frame runs; with maxFrames 0 this is a plain check.
bool Engine::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        frame();
    }
    return done();
}

void Engine::runStarts() {
    while (!_pendingStart.empty()) {
        std::vector<Component*> batch;
        // Swapped out, so start hooks can queue more components; the outer loop starts those in
        // the same call. A component that is inactive now is dropped from the queue and has to be
        // queued again, as setEnabled does.
        batch.swap(_pendingStart);
        for (Component* c : batch) {
            if (c->_started || c->_destroyed || !c->isActiveAndEnabled()) continue;
            // Set before the call, so a component that gets queued again during its own start is
            // not started twice.
            c->_started = true;
            // runHook leaves out components that have not started, so the cached lists must be
            // rebuilt to take this one in.
            hookStatesChanged();
            c->start();
        }
    }
}

Object* Engine::createObject(std::string name, Object* parent) {
    unsigned long long id = _nextObjectId++;
    auto obj = std::make_unique<Object>(*this, std::move(name), id);
    Object* raw = obj.get();
    _objects.emplace(id, std::move(obj));
    _objectOrder.push_back(raw);
    _alive.insert(raw);
    // The object is already listed and alive here, so anything set off by the parenting or the
    // activity refresh can find it.
    if (parent) raw->_transform.setParent(&parent->transform(), false);
    raw->refreshActivity();
    return raw;
}

void Engine::registerComponent(Component* c) {
    _components.push_back(c);
    staleHookLists();
}

// Only the outermost scope empties the queue. Inside a frame even that one leaves it to the end of
// the frame.
Engine::HookScope::~HookScope() {
    if (--_e._hookDepth == 0 && !_e._inFrame) _e.processDestroyQueue();
}

void Engine::destroy(Object* object, float delay) {
    if (!object || object->_destroyed) return;
    if (delay > 0.f) {
        // The delay counts scaled time, so it stands still at a time scale of 0. Until it is due
        // the object is not marked as destroyed.
        _delayedDestroy.emplace_back(_time._time + delay, object);
        return;
    }
    std::vector<Object*> subtree;
    collectDestroy(object, subtree);
    // The whole subtree is marked at once, which hides it from find. Only the top object is
    // queued, because processDestroyQueue collects the children again.
    for (Object* o : subtree) o->_destroyed = true;
    _destroyQueue.push_back(object);
    if (!_inFrame && _hookDepth == 0) processDestroyQueue();
}

void Engine::destroy(Component* component) {
    if (!component || component->_destroyed) return;
    component->_destroyed = true;
    _componentDestroyQueue.push_back(component);
    if (!_inFrame && _hookDepth == 0) processDestroyQueue();
}

// Does not wait for the end of the frame. It also empties whatever else is queued, so pointers to
// those objects and components end here too.
void Engine::destroyImmediate(Object* object) {
    if (!object) return;
    destroy(object);
    processDestroyQueue();
}

void Engine::collectDestroy(Object* o, std::vector<Object*>& out) {
    // Children before their parent, so a parent's onDestroy still sees a consistent subtree above.
    for (Transform* c : o->transform().children()) collectDestroy(&c->object(), out);
    out.push_back(o);
}

void Engine::deliverDestroy(Component* c) {
    // A component destroyed on its own can be met again through its object, and this keeps its
    // hooks from running twice.
    if (c->_destroyDelivered) return;
    if (c->_enableDelivered) {
        c->_enableDelivered = false;
        c->onDisable();
    }
    // Set after onDisable, which still sees a component not marked as delivered, and before
    // onDestroy, so a nested destroy does not repeat the hook.
    c->_destroyDelivered = true;
    hookStatesChanged();
    c->_destroyed = true;
    // A component that never woke gets no onDestroy.
    if (c->_awoken) c->onDestroy();
    // Comes after the hooks, so calls and routines they added are dropped as well. From then on
    // addInvoke and startRoutine refuse the component, because _destroyed is set.
    cancelInvokes(c, nullptr);
    stopRoutines(c);
}

void Engine::processDestroyQueue() {
    bool removedAny = false;
    // Destroy hooks may queue further objects or components, so this goes on until both queues
    // stay empty.
    while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
        std::vector<Component*> comps;
        comps.swap(_componentDestroyQueue);
        for (Component* c : comps) {
            deliverDestroy(c);
            Object& o = c->object();
            auto it = std::find_if(o._components.begin(), o._components.end(),
                                   [c](auto& p) { return p.get() == c; });
            // The entry is blanked now and removed in one pass at the end, which saves shifting
            // the whole list for each component.
            std::replace(_components.begin(), _components.end(), c, static_cast<Component*>(nullptr));
            std::replace(_pendingStart.begin(), _pendingStart.end(), c, static_cast<Component*>(nullptr));
            std::erase(_pendingStart, nullptr);
            // This frees the component, so the engine's own lists must have let go of it before.
            if (it != o._components.end()) o._components.erase(it);
            removedAny = true;
        }
        std::vector<Object*> roots;
        roots.swap(_destroyQueue);
        for (Object* root : roots) {
            // An object queued separately may already have been freed along with its parent
            // earlier in this pass.
            if (!isAlive(root)) continue;
            std::vector<Object*> subtree;
            collectDestroy(root, subtree);
            // The hooks of the whole subtree run before any of it is freed below, so an onDestroy
            // can still reach its parent and neighbours.
            for (Object* o : subtree)
                for (size_t i = 0; i < o->_components.size(); ++i) deliverDestroy(o->_components[i].get());
            // Hooks may have destroyed more of the tree; collect again before freeing.
            subtree.clear();
            collectDestroy(root, subtree);
            // The parent would otherwise keep a child pointer to a freed transform.
            if (root->_transform.parent()) root->_transform.parent()->detachChild(&root->_transform);
            root->_transform._parent = nullptr;
            for (Object* o : subtree) {
                for (auto& c : o->_components) {
                    Component* raw = c.get();
                    std::replace(_components.begin(), _components.end(), raw, static_cast<Component*>(nullptr));
                    std::erase(_pendingStart, raw);
                }
                // An object waiting for a delayed destroy can go earlier by another way. Blanking
                // its entry keeps frame from using the freed pointer.
                for (auto& [due, obj] : _delayedDestroy)
                    if (obj == o) obj = nullptr;
                _alive.erase(o);
            }
            // Unlist before freeing, so a freed address reused by a new object is never confused
            // with the old one.
            std::erase_if(_objectOrder, [this](Object* o) { return !_alive.count(o); });
            for (Object* o : subtree) _objects.erase(o->_id);
            removedAny = true;
        }
    }
    std::erase_if(_delayedDestroy, [](auto& p) { return p.second == nullptr; });
    if (removedAny) {
        std::erase(_components, nullptr);
        // Tells a runHook further up the call stack that the positions it holds have shifted.
        ++_componentsErased;
        staleHookLists();
    }
}

bool Engine::isAlive(const Object* object) const {
    return object && _alive.count(object) > 0;
}

Object* Engine::find(std::string_view path) const {
    // For "Car/Wheel", each root named "Car" is asked for "Wheel" until an active match turns up.
    // Without a slash, substr(0, npos) gives the whole name.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Object* o : _objectOrder) {
        if (o->_destroyed || o->parent() != nullptr || o->name() != first) continue;
        if (slash == std::string_view::npos) {
            if (o->activeInHierarchy()) return o;
            continue;
        }
        Object* f = o->find(path.substr(slash + 1));
        if (f && f->activeInHierarchy()) return f;
    }
    if (slash != std::string_view::npos) return nullptr;
    // A plain name also finds active child objects, as the Parts' Find calls expect.
    for (Object* o : _objectOrder)
        if (!o->_destroyed && o->name() == path && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<Object*> Engine::findWithTag(const std::string& tag) const {
    std::vector<Object*> out;
    for (Object* o : _objectOrder)
        if (!o->_destroyed && o->activeInHierarchy() && o->_tag == tag) out.push_back(o);
    return out;
}

// Returns a copy, so callers can destroy objects, which changes _objectOrder, while they walk the
// result.
std::vector<Object*> Engine::rootObjects() const {
    std::vector<Object*> out;
    for (Object* o : _objectOrder)
        if (!o->parent()) out.push_back(o);
    return out;
}

// ---- delayed calls ----

void Engine::addInvoke(Component* owner, const std::string& name, float delay, float rate, bool unscaled,
                       std::function<void()> fn) {
    if (!owner || owner->_destroyed || !fn) return;
    double now = unscaled ? _time._unscaledTime : _time._time;
    // A negative delay counts as 0. The sequence number identifies the call later, since its place
    // in the list can change.
    _invokes.push_back({owner, name, now + std::max(0.f, delay), rate, unscaled, std::move(fn), ++_invokeSeq});
}

void Engine::cancelInvokes(Component* owner, const std::string* name) {
    // Calls are only marked here, because this may run from inside a delayed call. runInvokes
    // removes them afterwards.
    for (Invoke& i : _invokes)
        if (i.owner == owner && (!name || i.name == *name)) i.cancelled = true;
}

bool Engine::isInvoking(const Component* owner, const std::string& name) const {
    for (const Invoke& i : _invokes)
        if (i.owner == owner && !i.cancelled && i.name == name) return true;
    return false;
}

void Engine::runInvokes() {
    // Calls that are due run in order of due time, then of scheduling; a call added while they
    // run waits for the next frame even with delay 0.
    std::vector<std::pair<double, unsigned long long>> order;
    for (const Invoke& i : _invokes) {
        double now = i.unscaled ? _time._unscaledTime : _time._time;
        if (!i.cancelled && i.due <= now + STEP_EPSILON) order.emplace_back(i.due, i.seq);
    }
    // Pairs compare by due time, then by sequence number: (2.0, 7) runs before (2.0, 9).
    std::sort(order.begin(), order.end());
    for (auto& [when, seq] : order) {
        auto it = std::find_if(_invokes.begin(), _invokes.end(), [s = seq](const Invoke& i) { return i.seq == s; });
        // cancelled is tested before the owner is touched, because the owner of a cancelled call
        // may already be freed.
        if (it == _invokes.end() || it->cancelled || it->owner->_destroyed) continue;
        std::function<void()> fn = it->fn;  // the call may add invokes and move the list
        // The next time counts from the planned one, so repeats do not drift: a call with rate
        // 0.5, due at 1.0 and run at 1.03, is next due at 1.5. One that has fallen behind runs
        // once per frame until it catches up.
        if (it->rate > 0) it->due += it->rate;
        else it->cancelled = true;
        fn();
    }
    std::erase_if(_invokes, [](const Invoke& i) { return i.cancelled; });
}

// ---- routines ----

RoutineHandle Engine::startRoutine(Component* owner, Routine routine) {
    if (!owner || owner->_destroyed || !routine.valid()) return {};
    RoutineHandle h{++_routineSeq};
    // Routines run at once up to their first wait. The running list keeps its place while the
    // routine starts more routines.
    auto running = std::make_unique<RunningRoutine>(RunningRoutine{owner, h.id, std::move(routine)});
    // Each routine has its own allocation, so this pointer holds even if the first step starts
    // more routines and the list grows.
    RunningRoutine* raw = running.get();
    _routines.push_back(std::move(running));
    // A true result means the routine has ended. Clearing the owner marks it, and runRoutines
    // frees it later.
    if (raw->routine.step()) raw->owner = nullptr;
    return h;
}

// The owner must match as well as the id, so a component cannot stop another one's routine.
void Engine::stopRoutine(Component* owner, RoutineHandle handle) {
    for (auto& r : _routines)
        if (r->owner == owner && r->id == handle.id) r->owner = nullptr;
}

void Engine::stopRoutines(Component* owner) {
    for (auto& r : _routines)
        if (r->owner == owner) r->owner = nullptr;
}

void Engine::stopRoutinesOf(Object* object) {
    for (auto& r : _routines)
        if (r->owner && &r->owner->object() == object) r->owner = nullptr;
}

void Engine::runRoutines() {
    // Routines started during this pass have already taken their first step in startRoutine, so
    // they wait for the next frame to take their second.
    size_t n = _routines.size();
    for (size_t i = 0; i < n; ++i) {
        RunningRoutine* r = _routines[i].get();
        if (!r->owner) continue;
        if (r->routine.step()) r->owner = nullptr;
    }
    // A stopped routine's frame is freed here, never while it is running.
    std::erase_if(_routines, [](auto& r) { return r->owner == nullptr; });
}

// ---- scenes ----

void Engine::registerScene(const std::string& name, SceneBuilder builder, std::vector<std::string> preload) {
    _scenes[name] = SceneEntry{std::move(builder), std::move(preload)};
}

bool Engine::hasScene(const std::string& name) const { return _scenes.count(name) > 0; }

void Engine::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        Log::errorf("Scene '{}' is not registered; staying in '{}'", name, _activeScene);
        return;
    }
    // The switch would free objects whose hooks are still running, so inside a frame it waits for
    // the end. A later request in the same frame replaces an earlier one.
    if (_inFrame) _pendingScene = name;
    else switchScene(name);
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->_scene = name;
    if (!hasScene(name)) {
        Log::errorf("Scene '{}' is not registered; staying in '{}'", name, _activeScene);
        // Marked as done, so code waiting on the operation does not wait forever for an unknown
        // scene.
        op->_done = true;
        return op;
    }
    _asyncLoads.push_back(op);
    return op;
}

void Engine::advanceAsyncLoads() {
    for (auto& op : _asyncLoads) {
        if (op->_done) continue;
        const SceneEntry& entry = _scenes[op->_scene];
        size_t total = entry.preload.size();
        // One entry is loaded per frame, which spreads the cost. With three entries the progress
        // reads 0.3, 0.6 and 0.9, and switchScene sets 1 after building; with none it goes
        // straight to 0.9.
        if (op->_nextPreload < total) {
            Resources::preload(entry.preload[op->_nextPreload++]);
        }
        op->_progress = 0.9f * (total == 0 ? 1.f : static_cast<float>(op->_nextPreload) / static_cast<float>(total));
        // The load stays at 0.9 while allowSceneActivation is off. If another scene is already
        // pending, this one waits for a later frame instead of overwriting it.
        if (op->_nextPreload >= total && op->allowSceneActivation && !op->_activating && _pendingScene.empty()) {
            op->_activating = true;
            _pendingScene = op->_scene;
        }
    }
}

void Engine::switchScene(const std::string& name) {
    bool wasInFrame = _inFrame;
    _inFrame = true;  // scene building defers destruction to our own queue pass
    for (Object* o : rootObjects())
        if (!o->_survives) destroy(o);
    // The old objects get their onDestroy before the builder runs, so their cleanup cannot touch
    // what the new scene sets up.
    processDestroyQueue();
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->sceneUnloaded();
    _activeScene = name;
    _time._levelLoadTime = _time._time;
    _scenes[name].builder(*this);
    processDestroyQueue();
    // Only an operation that asked for this switch is finished. A direct loadScene of the same
    // name leaves an async load that is still preloading in the list.
    for (auto& op : _asyncLoads)
        if (op->_activating && op->_scene == name) {
            op->_progress = 1.f;
            op->_done = true;
        }
    std::erase_if(_asyncLoads, [](auto& op) { return op->_done; });
    // Restored, not cleared, because a switch made at the end of frame is still inside that frame.
    _inFrame = wasInFrame;
}

// ---- systems ----

void Engine::addSystem(EngineSystem* system) {
    if (std::find(_systems.begin(), _systems.end(), system) == _systems.end()) _systems.push_back(system);
}
void Engine::removeSystem(EngineSystem* system) { std::erase(_systems, system); }

void Engine::sendApplicationFocus(bool hasFocus) {
    size_t n = _components.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = _components[i]; c && c->isActiveAndEnabled()) c->onApplicationFocus(hasFocus);
}
void Engine::sendApplicationPause(bool paused) {
    size_t n = _components.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = _components[i]; c && c->isActiveAndEnabled()) c->onApplicationPause(paused);
}

// ---- conveniences ----

Object* createObject(std::string name, Object* parent) { return Engine::current()->createObject(std::move(name), parent); }
void destroy(Object* object, float delay) {
    if (Engine::current()) Engine::current()->destroy(object, delay);
}
void destroy(Component* component) {
    if (Engine::current()) Engine::current()->destroy(component);
}
Object* findObject(std::string_view nameOrPath) { return Engine::current() ? Engine::current()->find(nameOrPath) : nullptr; }

namespace Time {
namespace {
// Looked up on each call, so the values follow whichever engine is current. Without one the
// functions below fall back to neutral values, such as a delta of 0 and a scale of 1.
TimeState* ts() { return Engine::current() ? &Engine::current()->time() : nullptr; }
} // namespace
float deltaTime() { return ts() ? ts()->deltaTime() : 0.f; }
float unscaledDeltaTime() { return ts() ? ts()->unscaledDeltaTime() : 0.f; }
float fixedDeltaTime() { return ts() ? ts()->fixedDeltaTime() : PHYSICS_STEP; }
double time() { return ts() ? ts()->time() : 0.0; }
double unscaledTime() { return ts() ? ts()->unscaledTime() : 0.0; }
double realtimeSinceStartup() { return ts() ? ts()->realtimeSinceStartup() : 0.0; }
double timeSinceLevelLoad() { return ts() ? ts()->timeSinceLevelLoad() : 0.0; }
float timeScale() { return ts() ? ts()->timeScale() : 1.f; }
void setTimeScale(float scale) {
    if (ts()) ts()->setTimeScale(scale);
}
long long frameCount() { return ts() ? ts()->frameCount() : 0; }
} // namespace Time

} // namespace eng
