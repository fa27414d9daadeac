/*
 * Checks when coroutine routines resume, and what ends them early. Runner writes a word into steps
 * after each wait, so the last entry tells which wait a routine has reached. The manual clock
 * moves 0.1 s per frame, which lets a test work out the frame in which a wait falls due.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace {
struct Runner : Component {
    std::vector<std::string> steps;
    Routine waits() {
        steps.push_back("begin");
        co_await WaitFrame{};
        steps.push_back("frame");
        co_await WaitSeconds{0.5f};
        steps.push_back("scaled");
        co_await WaitRealSeconds{0.5f};
        steps.push_back("real");
        co_await nested();
        steps.push_back("after nested");
    }
    Routine nested() {
        steps.push_back("nested begin");
        co_await WaitSeconds{0.1f};
        steps.push_back("nested end");
    }
    Routine forever() {
        for (;;) {
            steps.push_back("tick");
            co_await WaitFrame{};
        }
    }
};
struct RoutineTest : ::testing::Test {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(0.1);
    Engine e{EngineConfig{clock, eng::PHYSICS_STEP}};
};
} // namespace

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitThenResumesWhenDue) {
    auto* r = e.createObject("r")->addComponent<Runner>();
    r->startRoutine(r->waits());
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin"}));
    e.frame();
    EXPECT_EQ(r->steps.back(), "frame");
    e.runFrames(4);  // t = 0.5
    EXPECT_EQ(r->steps.back(), "frame");
    e.frame();       // t = 0.6 ≥ 0.1 + 0.5
    EXPECT_EQ(r->steps.back(), "scaled");
    // The real-time wait began at 0.6 and is over at 1.1, five frames later. That same frame
    // records "real" and enters nested() up to its own wait.
    e.runFrames(5);
    EXPECT_EQ(r->steps.back(), "nested begin") << "a nested routine starts in the same step";
    // One more frame covers the nested 0.1 s. The outer routine goes on in the same frame, so
    // "nested end" and "after nested" arrive together.
    e.frame();
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin", "frame", "scaled", "real", "nested begin",
                                                 "nested end", "after nested"}));
}

TEST_F(RoutineTest, ScaledWaitsHoldWhilePausedRealWaitsDoNot) {
    struct Pausable : Component {
        bool scaledDone = false, realDone = false;
        Routine scaled() {
            co_await WaitSeconds{0.3f};
            scaledDone = true;
        }
        Routine real() {
            co_await WaitRealSeconds{0.3f};
            realDone = true;
        }
    };
    auto* p = e.createObject("p")->addComponent<Pausable>();
    Time::setTimeScale(0.f);
    p->startRoutine(p->scaled());
    p->startRoutine(p->real());
    // Ten frames are 1 s of real time, well past 0.3 s, while scaled time stands still at 0.
    e.runFrames(10);
    EXPECT_FALSE(p->scaledDone);
    EXPECT_TRUE(p->realDone);
    Time::setTimeScale(1.f);
    // Gives 0.4 s of scaled time for a 0.3 s wait, one frame more than needed, so rounding cannot
    // decide the result.
    e.runFrames(4);
    EXPECT_TRUE(p->scaledDone);
}

TEST_F(RoutineTest, StoppedByHandleByDeactivationAndByDestruction) {
    Object* o = e.createObject("r");
    auto* r = o->addComponent<Runner>();
    RoutineHandle h = r->startRoutine(r->forever());
    e.runFrames(2);
    r->stopRoutine(h);
    size_t n = r->steps.size();
    e.runFrames(3);
    EXPECT_EQ(r->steps.size(), n);

    r->startRoutine(r->forever());
    o->setActive(false);
    // Taken after the deactivation, so the "tick" that startRoutine records at once is already
    // counted.
    n = r->steps.size();
    o->setActive(true);
    e.runFrames(3);
    EXPECT_EQ(r->steps.size(), n) << "deactivation ends routines for good";

    auto* r2 = e.createObject("r2")->addComponent<Runner>();
    r2->startRoutine(r2->forever());
    // The coroutine holds the component's this pointer, so it has to be dropped along with the
    // component. There is nothing left to compare; the test passes if the frames below run
    // through.
    e.destroy(&r2->object());
    e.runFrames(3);  // must not touch the freed component
    SUCCEED();
}

TEST_F(RoutineTest, WaitUntilPollsEachFrame) {
    struct Waiter : Component {
        bool flag = false, done = false;
        Routine run() {
            co_await WaitUntil{[this] { return flag; }};
            done = true;
        }
    };
    auto* w = e.createObject("w")->addComponent<Waiter>();
    w->startRoutine(w->run());
    e.runFrames(3);
    EXPECT_FALSE(w->done);
    // Setting the flag resumes nothing by itself; the condition is next looked at during the
    // following frame.
    w->flag = true;
    e.frame();
    EXPECT_TRUE(w->done);
}

TEST_F(RoutineTest, WaitUntilHeldInALocalOwnsItsCapturedState) {
    struct Holder : Component {
        std::shared_ptr<int> flag = std::make_shared<int>(0);
        bool done = false;
        Routine run() {
            // The lambda owns a copy of the shared pointer, so the state it polls stays alive
            // through the wait. The local is then moved into co_await.
            WaitUntil untilSet{[f = flag] { return *f != 0; }};
            co_await std::move(untilSet);
            done = true;
        }
    };
    auto* h = e.createObject("h")->addComponent<Holder>();
    h->startRoutine(h->run());
    e.runFrames(2);
    EXPECT_FALSE(h->done);
    *h->flag = 1;
    e.frame();
    EXPECT_TRUE(h->done);
    // Only the member is left as an owner, so neither the finished coroutine nor the engine still
    // holds the condition.
    EXPECT_EQ(h->flag.use_count(), 1) << "the wait released its copy";
}
