#pragma once
// The engine: owns every object, runs the frame loop and the scene changes.
//
// One frame, in this order:
//   1. systems' beginFrame (input polling, window events)
//   2. pending start() calls
//   3. physics steps: the scaled frame time is added to an accumulator and drained in fixed steps
//      (at most maximumDeltaTime's worth per frame); each step runs every fixedUpdate, then the
//      systems' physicsStep (the physics world steps and delivers contacts and triggers), then
//      the systems' afterFixedSteps (a drawn world shows its bodies between their last two steps)
//   4. pending start() calls of components created during the physics steps
//   5. update
//   6. delayed calls and routines that are due
//   7. lateUpdate
//   8. systems' render
//   9. deferred destruction, then a requested scene change
// A time scale of 0 stops physics steps, scaled delayed calls and scaled routine waits; unscaled
// and real time keep running.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_set>
#include <vector>

namespace eng {

class AsyncOperation;

// A service the engine drives every frame (physics, input, renderer, audio).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void beginFrame() {}
    virtual void physicsStep(float /*dt*/) {}
    // After the frame's fixed steps, before the updates: `alpha` is how far the frame's time has
    // run into the next step (0 to 1), for drawing between the last two steps.
    virtual void afterFixedSteps(float /*alpha*/) {}
    virtual void render() {}
    // Called after the objects of the old scene were destroyed and before the new one is built.
    virtual void sceneUnloaded() {}
};

// Facts about the device that the game adapts to.
struct SystemInfo {
    bool graphicsDeviceAvailable = false;
    int systemMemoryMB = 4096;
    int graphicsMemoryMB = 1024;
    int screenWidth = 800;
    int screenHeight = 480;
    float screenDpi = 160.f;
    std::string deviceModel = "Desktop";
    std::string operatingSystem = "Linux";
};

struct EngineConfig {
    // Null: a real clock. Tests and headless runs pass a ManualClock.
    std::shared_ptr<Clock> clock;
    float fixedDeltaTime = PHYSICS_STEP;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine game code talks to (the most recently created one still alive).
    static Engine* current();

    TimeState& time() { return _time; }
    Clock& clock() { return *_clock; }
    SystemInfo& systemInfo() { return _systemInfo; }

    // Runs one frame; the frame time is the clock's advance since the last frame (a ManualClock
    // is ticked first).
    void frame();
    void runFrames(int n);
    // Runs frames until the predicate holds or maxFrames ran; true if it held.
    bool runUntil(const std::function<bool()>& done, int maxFrames);

    Object* createObject(std::string name, Object* parent = nullptr);
    void destroy(Object* object, float delay = 0.f);
    void destroy(Component* component);
    void destroyImmediate(Object* object);
    // Active objects only, by name or path "root/child".
    Object* find(std::string_view nameOrPath) const;
    std::vector<Object*> findWithTag(const std::string& tag) const;
    std::vector<Object*> rootObjects() const;
    const std::vector<Object*>& allObjects() const { return _objectOrder; }
    template <class T> T* findObjectOfType(bool includeInactive = false) const {
        for (Object* o : _objectOrder)
            if (!o->isDestroyed() && (includeInactive || o->activeInHierarchy()))
                if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Object* o : _objectOrder)
            if (!o->isDestroyed() && (includeInactive || o->activeInHierarchy()))
                for (T* t : o->getComponents<T>()) out.push_back(t);
        return out;
    }
    // Is this pointer still a live object of this engine? (Cheap enough for occasional checks.)
    bool isAlive(const Object* object) const;

    // Scenes.
    using SceneBuilder = std::function<void(Engine&)>;
    // `preload` lists resource paths loaded step by step during a background load.
    void registerScene(const std::string& name, SceneBuilder builder, std::vector<std::string> preload = {});
    bool hasScene(const std::string& name) const;
    // Replaces the current scene at the end of this frame (at once when no frame is running).
    // Unknown names log an error and keep the current scene.
    void loadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
    const std::string& activeSceneName() const { return _activeScene; }

    // Systems and services.
    void addSystem(EngineSystem* system);
    void removeSystem(EngineSystem* system);
    template <class T> void setService(T* service) {
        _services[std::type_index(typeid(T))] = service;
        _serviceSlots = {};
    }
    template <class T> T* service() const {
        // The last few answers are kept by the type's identity: components ask for the same
        // service every step, and a search of the map compares type names.
        const std::type_info* type = &typeid(T);
        for (const ServiceSlot& s : _serviceSlots)
            if (s.type == type) return static_cast<T*>(s.service);
        auto it = _services.find(std::type_index(*type));
        void* found = it == _services.end() ? nullptr : it->second;
        _serviceSlots[_nextServiceSlot] = {type, found};
        _nextServiceSlot = (_nextServiceSlot + 1) % _serviceSlots.size();
        return static_cast<T*>(found);
    }

    void sendApplicationFocus(bool hasFocus);
    void sendApplicationPause(bool paused);

    void quit() { _quitRequested = true; }
    bool quitRequested() const { return _quitRequested; }

    // Target frame rate for the real-time loop (the window loop sleeps to honour it); -1 = none.
    int targetFrameRate() const { return _targetFrameRate; }
    void setTargetFrameRate(int fps) { _targetFrameRate = fps; }

    // Called by Component/Object.
    void registerComponent(Component* c);
    void queueStart(Component* c) { _pendingStart.push_back(c); }
    // A component was switched on or off, started, destroyed, or its object's activity changed:
    // the hook lists, which hold only the components that run, are built again.
    void hookStatesChanged() { ++_hookStates; }
    void addInvoke(Component* owner, const std::string& name, float delay, float rate, bool unscaled,
                   std::function<void()> fn);
    void cancelInvokes(Component* owner, const std::string* name);
    bool isInvoking(const Component* owner, const std::string& name) const;
    RoutineHandle startRoutine(Component* owner, Routine routine);
    void stopRoutine(Component* owner, RoutineHandle handle);
    void stopRoutines(Component* owner);
    void stopRoutinesOf(Object* object);
    void deliverDestroy(Component* c);
    // Held while lifecycle hooks run outside a frame (awake in addComponent, onEnable in
    // setActive): destruction they request waits until the hooks are done.
    class HookScope {
    public:
        explicit HookScope(Engine& e) : _e(e) { ++_e._hookDepth; }
        ~HookScope();
        HookScope(const HookScope&) = delete;
        HookScope& operator=(const HookScope&) = delete;

    private:
        Engine& _e;
    };

private:
    struct Invoke {
        Component* owner;
        std::string name;
        double due;
        float rate;        // > 0 repeats
        bool unscaled;
        std::function<void()> fn;
        unsigned long long seq;
        bool cancelled = false;
    };
    struct RunningRoutine {
        Component* owner;
        unsigned long long id;
        Routine routine;
    };
    struct SceneEntry {
        SceneBuilder builder;
        std::vector<std::string> preload;
    };

    void runStarts();
    void runInvokes();
    void runRoutines();
    void processDestroyQueue();
    void switchScene(const std::string& name);
    void advanceAsyncLoads();
    void collectDestroy(Object* o, std::vector<Object*>& out);

    TimeState _time;
    std::shared_ptr<Clock> _clock;
    ManualClock* _manualClock = nullptr;  // _clock, when it is one that each frame advances
    double _lastClock = 0;
    double _accumulator = 0;
    SystemInfo _systemInfo;
    Engine* _previous = nullptr;

    unsigned long long _nextObjectId = 1;
    std::map<unsigned long long, std::unique_ptr<Object>> _objects;
    std::vector<Object*> _objectOrder;
    std::unordered_set<const Object*> _alive;
    std::vector<Component*> _components;
    // Per hook, where in _components the components that implement it and run are; rebuilt when
    // components come or go, start or stop running, or one turns out not to implement the hook.
    struct HookList {
        std::vector<std::uint32_t> at;
        bool fresh = false;
        unsigned long long builtAt = 0;  // _hookStates when it was built
    };
    HookList _hookLists[3];
    unsigned long long _hookStates = 0;
    unsigned long long _componentsErased = 0;  // compactions of _components, which move indices
    void staleHookLists() {
        for (HookList& l : _hookLists) l.fresh = false;
    }
    template <class Call> void runHook(int which, unsigned char absent, Call call);
    std::vector<Component*> _pendingStart;
    std::vector<Object*> _destroyQueue;
    std::vector<std::pair<double, Object*>> _delayedDestroy;
    std::vector<Component*> _componentDestroyQueue;

    std::vector<Invoke> _invokes;
    unsigned long long _invokeSeq = 0;
    std::vector<std::unique_ptr<RunningRoutine>> _routines;
    unsigned long long _routineSeq = 0;

    std::map<std::string, SceneEntry> _scenes;
    std::string _activeScene;
    std::string _pendingScene;
    std::vector<std::shared_ptr<AsyncOperation>> _asyncLoads;

    std::vector<EngineSystem*> _systems;
    std::map<std::type_index, void*> _services;
    struct ServiceSlot {
        const std::type_info* type = nullptr;
        void* service = nullptr;
    };
    mutable std::array<ServiceSlot, 4> _serviceSlots{};
    mutable size_t _nextServiceSlot = 0;
    bool _inFrame = false;
    int _hookDepth = 0;
    bool _quitRequested = false;
    int _targetFrameRate = 60;
};

// A background scene load: progress rises to 0.9 while the scene's resources load; with
// allowSceneActivation it then switches scenes, progress becomes 1 and isDone true.
class AsyncOperation {
public:
    float progress() const { return _progress; }
    bool isDone() const { return _done; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return _scene; }

private:
    friend class Engine;
    std::string _scene;
    size_t _nextPreload = 0;
    float _progress = 0.f;
    bool _done = false;
    bool _activating = false;
};

// Conveniences over Engine::current().
Object* createObject(std::string name, Object* parent = nullptr);
void destroy(Object* object, float delay = 0.f);
void destroy(Component* component);
Object* findObject(std::string_view nameOrPath);

} // namespace eng
