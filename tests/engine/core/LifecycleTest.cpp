/*
 * Drives a real Engine by hand and checks which component hooks run, in what order, and when
 * objects really go away. Tracer components append "id.hook" strings to a vector owned by the
 * fixture, reached through a global pointer that is set in SetUp and cleared in TearDown. A test
 * performs one action or one frame(), then compares the vector with the exact sequence it expects,
 * clearing it in between so that earlier hooks do not show up. Small local components act from
 * inside hooks, where destroying, adding or switching things is hardest to get right.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace eng;

namespace {

// Lets hooks write to the running fixture's trace without holding a reference to it. It is null
// outside a test, and log() then records nothing.
std::vector<std::string>* g_trace = nullptr;

struct Tracer : Component {
    std::string id;
    explicit Tracer(std::string name) : id(std::move(name)) {}
    void log(const char* what) {
        if (g_trace) g_trace->push_back(id + "." + what);
    }
    void awake() override { log("awake"); }
    void onEnable() override { log("onEnable"); }
    void start() override { log("start"); }
    void fixedUpdate() override { log("fixedUpdate"); }
    void update() override { log("update"); }
    void lateUpdate() override { log("lateUpdate"); }
    void onDisable() override { log("onDisable"); }
    void onDestroy() override { log("onDestroy"); }
};

struct LifecycleTest : ::testing::Test {
    std::vector<std::string> trace;
    // The clock moves by exactly one physics step per frame, so each frame holds one fixed step
    // and the expected traces list fixedUpdate once per component.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(eng::PHYSICS_STEP);
    std::unique_ptr<Engine> engine;
    void SetUp() override {
        g_trace = &trace;
        engine = std::make_unique<Engine>(EngineConfig{clock, eng::PHYSICS_STEP});
    }
    void TearDown() override {
        // The engine goes first because destroying it still runs onDisable and onDestroy on live
        // components, and these write through g_trace. For a test that has already reset the
        // engine this line does nothing.
        engine.reset();
        g_trace = nullptr;
    }
};

} // namespace

TEST_F(LifecycleTest, FrameOrderIsFixedThenUpdateThenInvokesThenLate) {
    Object* o = engine->createObject("a");
    auto* t = o->addComponent<Tracer>("a");
    // Even with a delay of 0 the call does not run here; it waits for the invoke step of the next
    // frame, between update and lateUpdate.
    t->invoke("later", 0.f, [&] { trace.push_back("invoke"); });
    // awake and onEnable run inside addComponent, while start waits for the first frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.awake", "a.onEnable"}));
    trace.clear();
    engine->frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"a.start", "a.fixedUpdate", "a.update", "invoke", "a.lateUpdate"}));
}

TEST_F(LifecycleTest, InactiveParentDefersAwakeAndDisablesChildren) {
    Object* parent = engine->createObject("p");
    // The parent is switched off before the child exists, so the child is born with its own flag
    // on but inactive in the hierarchy.
    parent->setActive(false);
    Object* child = engine->createObject("c", parent);
    child->addComponent<Tracer>("c");
    EXPECT_TRUE(trace.empty()) << "awake waits until the object is active in the hierarchy";
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    parent->setActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"c.awake", "c.onEnable"}));
    // Uses up start and the first round of per-frame hooks, so that only the effect of the
    // deactivation is left to compare.
    engine->frame();
    trace.clear();
    parent->setActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"c.onDisable"}));
    trace.clear();
    engine->frame();
    EXPECT_TRUE(trace.empty()) << "no updates while inactive";
}

TEST_F(LifecycleTest, DisabledComponentSkipsStartUntilEnabled) {
    Object* o = engine->createObject("a");
    auto* t = o->addComponent<Tracer>("a");
    // onEnable has already run inside addComponent, so disabling now gives onDisable at once.
    // start is still pending at this point and must not be lost.
    t->setEnabled(false);
    engine->frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"a.awake", "a.onEnable", "a.onDisable"}));
    trace.clear();
    t->setEnabled(true);
    engine->frame();
    // The delayed start comes in the first frame that finds the component enabled, ahead of its
    // fixedUpdate. awake is not repeated.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.onEnable", "a.start", "a.fixedUpdate", "a.update", "a.lateUpdate"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrame) {
    struct Killer : Component {
        Object* victim = nullptr;
        void update() override {
            if (victim) {
                eng::destroy(victim);
                // Cleared so that a later update does not destroy an object that is already gone.
                victim = nullptr;
            }
        }
    };
    Object* a = engine->createObject("a");
    Object* child = engine->createObject("child", a);
    a->addComponent<Tracer>("a");
    child->addComponent<Tracer>("child");
    auto* k = engine->createObject("killer")->addComponent<Killer>();
    // Runs with no victim set, which gets every start out of the way before the frame under test.
    engine->frame();
    trace.clear();
    k->victim = a;
    engine->frame();
    // The victim still got its lateUpdate in the frame it was destroyed; children go first.
    ASSERT_GE(trace.size(), 4u);
    // The size check above keeps trace.end() - 4 inside the vector. The frame should give six
    // per-frame hooks for the two tracers and then these four, so the teardown is compared on its
    // own.
    std::vector<std::string> tail(trace.end() - 4, trace.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"child.onDisable", "child.onDestroy", "a.onDisable", "a.onDestroy"}));
    EXPECT_NE(std::find(trace.begin(), trace.end(), "a.lateUpdate"), trace.end());
    // The pointer dangles by now. It may be handed over for the lookup, but the test must not
    // dereference it.
    EXPECT_FALSE(engine->isAlive(a));
    EXPECT_EQ(engine->find("a"), nullptr);
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void update() override {
            // Without the flag each update would add another Tracer, and the second frame's trace
            // would mix new awakes with the start being checked.
            if (!done) {
                done = true;
                object().addComponent<Tracer>("late");
            }
        }
    };
    engine->createObject("s")->addComponent<Spawner>();
    engine->frame();
    // awake and onEnable run in the middle of the spawner's update, but the new component gets
    // nothing more in this frame, not even lateUpdate.
    EXPECT_EQ(trace, (std::vector<std::string>{"late.awake", "late.onEnable"}));
    trace.clear();
    engine->frame();
    EXPECT_EQ(trace.front(), "late.start");
}

TEST_F(LifecycleTest, MessagesReachComponentsByMethodName) {
    struct Receiver : Component {
        std::string got;
        bool onMessage(const std::string& method, const std::string& arg) override {
            // The return value says whether the message was handled. sendMessage passes that on,
            // which is why the unknown name below yields false.
            if (method != "onVideoReward") return false;
            got = arg;
            return true;
        }
    };
    Object* o = engine->createObject("Platform");
    auto* r = o->addComponent<Receiver>();
    EXPECT_TRUE(engine->find("Platform")->sendMessage("onVideoReward", "gold"));
    EXPECT_EQ(r->got, "gold");
    EXPECT_FALSE(o->sendMessage("unknownMethod"));
}

TEST_F(LifecycleTest, EngineShutdownDestroysEverythingIncludingSurvivors) {
    Object* o = engine->createObject("keep");
    o->addComponent<Tracer>("keep");
    // This protects an object from scene loads only; shutting the engine down must still destroy
    // it.
    o->dontDestroyOnLoad();
    engine.reset();
    EXPECT_EQ(trace.back(), "keep.onDestroy");
}

TEST_F(LifecycleTest, AwakeThatDestroysItsOwnObjectOutsideAFrameIsSafe) {
    // A second singleton removing itself at creation, before any frame runs.
    struct SelfRemoving : Component {
        // awake is still running inside addComponent or setActive, so the object can only be freed
        // once that call has finished with it.
        void awake() override { eng::destroy(&object()); }
    };
    Object* o = engine->createObject("dup");
    // The returned pointer is dropped on purpose, since the component is gone by the time the call
    // returns.
    o->addComponent<SelfRemoving>();
    EXPECT_FALSE(engine->isAlive(o)) << "destroyed once the creating call returned";
    Object* p = engine->createObject("dup2");
    // Takes the second route to the same situation: awake is held back while the object is
    // inactive and then runs inside setActive rather than addComponent.
    p->setActive(false);
    p->addComponent<SelfRemoving>();
    p->setActive(true);  // awake runs here
    EXPECT_FALSE(engine->isAlive(p));
    // A walk over the components would touch any entry left behind by the two removed objects.
    engine->frame();
}

TEST_F(LifecycleTest, ActivityIsCurrentForTheWholeSubtreeBeforeHooksRun) {
    struct Watcher : Component {
        Object* child = nullptr;
        bool childActiveAtEnable = false;
        void onEnable() override { childActiveAtEnable = child && child->activeInHierarchy(); }
    };
    Object* p = engine->createObject("p");
    Object* c = engine->createObject("c", p);
    Object* g = engine->createObject("g", c);
    p->setActive(false);
    // Added while p is inactive, so onEnable has not run yet and there is still time to set child
    // before it reads it.
    auto* w = p->addComponent<Watcher>();
    w->child = g;
    EXPECT_FALSE(g->activeInHierarchy());
    p->setActive(true);
    // g sits two levels below p, so this fails if activity is updated level by level with hooks
    // called in between.
    EXPECT_TRUE(w->childActiveAtEnable);
    // Re-parenting under an inactive object deactivates the moved subtree at once.
    Object* off = engine->createObject("off");
    off->setActive(false);
    // Only c is moved, and neither c nor g has its own flag changed; g turns inactive purely
    // through its new ancestor, while the old parent p is unaffected.
    c->transform().setParent(&off->transform());
    EXPECT_FALSE(g->activeInHierarchy());
    EXPECT_TRUE(p->activeInHierarchy());
}

// The hook walks visit only the components that implement a hook, in registration order, and
// stay right when components come and go between and during the walks: a quiet component in
// between, one added mid-run, and a hook that destroys an object at once.
TEST_F(LifecycleTest, HookWalksKeepRegistrationOrderWhileComponentsComeAndGo) {
    struct Quiet : Component {};  // implements no per-frame hook
    struct Destroyer : Component {
        Object* victim = nullptr;
        void fixedUpdate() override {
            if (g_trace) g_trace->push_back("destroyer.fixedUpdate");
            if (victim) {
                // Unlike eng::destroy, this runs onDisable and onDestroy right here, so they land
                // in the trace in the middle of the fixedUpdate walk.
                object().engine().destroyImmediate(victim);
                victim = nullptr;
            }
        }
    };
    engine->createObject("a")->addComponent<Tracer>("a");
    engine->createObject("q")->addComponent<Quiet>();
    // Placed between a and b, so that its victim b is still ahead in the walk when it is removed.
    auto* destroyer = engine->createObject("d")->addComponent<Destroyer>();
    Object* b = engine->createObject("b");
    b->addComponent<Tracer>("b");
    engine->createObject("c")->addComponent<Tracer>("c");
    engine->frame();
    trace.clear();
    engine->frame();
    // The destroyer implements only fixedUpdate and is therefore absent from the other two walks,
    // and the quiet component appears in none.
    const std::vector<std::string> steady{"a.fixedUpdate", "destroyer.fixedUpdate", "b.fixedUpdate", "c.fixedUpdate",
                                          "a.update", "b.update", "c.update",
                                          "a.lateUpdate", "b.lateUpdate", "c.lateUpdate"};
    EXPECT_EQ(trace, steady);

    engine->createObject("e")->addComponent<Tracer>("e");
    engine->frame();  // e starts this frame and joins every walk after that
    trace.clear();
    engine->frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"a.fixedUpdate", "destroyer.fixedUpdate", "b.fixedUpdate",
                                               "c.fixedUpdate", "e.fixedUpdate", "a.update", "b.update", "c.update",
                                               "e.update", "a.lateUpdate", "b.lateUpdate", "c.lateUpdate",
                                               "e.lateUpdate"}));

    destroyer->victim = b;
    trace.clear();
    engine->frame();
    // b goes just before its turn, so it has no fixedUpdate, and its removal must not make the
    // walk skip c or visit a component twice.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.fixedUpdate", "destroyer.fixedUpdate", "b.onDisable", "b.onDestroy",
                                               "c.fixedUpdate", "e.fixedUpdate", "a.update", "c.update", "e.update",
                                               "a.lateUpdate", "c.lateUpdate", "e.lateUpdate"}));
}

// The walks skip components that do not run; one switched on (or its object activated) by a hook
// earlier in the same walk still runs in that walk, as it would in a walk over every component,
// and one switched off there does not.
TEST_F(LifecycleTest, ComponentsSwitchedDuringAWalkAreSeenByThatWalk) {
    struct Switcher : Component {
        Component* enable = nullptr;
        Component* disable = nullptr;
        Object* activate = nullptr;
        void update() override {
            if (enable) enable->setEnabled(true);
            if (disable) disable->setEnabled(false);
            if (activate) activate->setActive(true);
            enable = disable = nullptr;
            activate = nullptr;
        }
    };
    // Created first, so its update runs before those of b, c and d and its changes meet components
    // the walk has not reached yet.
    auto* sw = engine->createObject("s")->addComponent<Switcher>();
    auto* b = engine->createObject("b")->addComponent<Tracer>("b");
    Object* cObj = engine->createObject("c");
    cObj->addComponent<Tracer>("c");
    auto* d = engine->createObject("d")->addComponent<Tracer>("d");
    engine->frame();  // all started
    b->setEnabled(false);
    cObj->setActive(false);
    engine->frame();  // the walks now leave b and c out
    trace.clear();
    sw->enable = b;
    sw->activate = cObj;
    sw->disable = d;
    engine->frame();
    // fixedUpdate precedes the switch, so only d has one. The switcher's three ifs then give
    // b.onEnable, d.onDisable and c.onEnable in that order, after which b and c join the running
    // update walk and d drops out of it and of lateUpdate.
    EXPECT_EQ(trace, (std::vector<std::string>{"d.fixedUpdate", "b.onEnable", "d.onDisable", "c.onEnable", "b.update",
                                               "c.update", "b.lateUpdate", "c.lateUpdate"}));
    trace.clear();
    engine->frame();  // and every walk after that
    EXPECT_EQ(trace, (std::vector<std::string>{"b.fixedUpdate", "c.fixedUpdate", "b.update", "c.update",
                                               "b.lateUpdate", "c.lateUpdate"}));
}
