/*
 * Checks the engine's clocks and the delayed calls that depend on them. A manual clock fixes the
 * length of each frame, so step counts and due times can be worked out exactly. Scaled time drives
 * the fixed steps and invoke, while unscaled time keeps running during a pause and drives
 * invokeUnscaled. The static Time functions and e.time() are both used to read the values.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {
struct StepCounter : Component {
    int fixed = 0, frames = 0;
    void fixedUpdate() override { ++fixed; }
    void update() override { ++frames; }
};
} // namespace

TEST(Time, FixedStepsFollowScaledTimeAndTimeScaleZeroStopsThem) {
    auto clock = std::make_shared<ManualClock>(1.0 / 50.0);  // 20 ms frames
    Engine e({clock, 0.01f});                                // 10 ms steps
    auto* c = e.createObject("c")->addComponent<StepCounter>();
    e.runFrames(10);
    // Ten frames of 20 ms make 200 ms, which is 20 steps of 10 ms.
    EXPECT_EQ(c->fixed, 20);
    EXPECT_NEAR(Time::time(), 0.2, 1e-6);

    Time::setTimeScale(0.f);
    e.runFrames(10);
    EXPECT_EQ(c->fixed, 20) << "no physics steps while paused";
    EXPECT_EQ(c->frames, 20) << "frames keep running";
    EXPECT_NEAR(Time::time(), 0.2, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.4, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.4, 1e-6);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.02f);

    Time::setTimeScale(0.5f);
    e.runFrames(10);
    // At half speed ten frames add 0.1 s of scaled time, so 10 more steps on top of the earlier
    // 20.
    EXPECT_EQ(c->fixed, 30);
    EXPECT_NEAR(Time::time(), 0.3, 1e-6);
    EXPECT_EQ(Time::frameCount(), 30);
}

TEST(Time, LongFramesAreCappedAtTheMaximumDeltaTime) {
    // With a step of 0 the clock moves only through advance().
    auto clock = std::make_shared<ManualClock>(0.0);
    Engine e({clock, 0.01f});
    auto* c = e.createObject("c")->addComponent<StepCounter>();
    clock->advance(5.0);  // a five-second hitch
    e.frame();
    EXPECT_NEAR(e.time().deltaTime(), 1.f / 3.f, 1e-6);
    // The 5 s are cut to 1/3 s, which holds 33 whole steps of 0.01 s. Only the frame's delta is
    // cut; the real-time clock below still shows the full 5 s.
    EXPECT_EQ(c->fixed, 33);
    EXPECT_NEAR(e.time().realtimeSinceStartup(), 5.0, 1e-9);
}

TEST(Time, TimeSinceLevelLoadRestartsWithEachScene) {
    auto clock = std::make_shared<ManualClock>(0.1);
    Engine e({clock, 0.01f});
    e.registerScene("A", [](Engine&) {});
    e.loadScene("A");
    e.runFrames(5);
    EXPECT_NEAR(e.time().timeSinceLevelLoad(), 0.5, 1e-6);
    // Loading the scene that is already active counts as a new load and restarts the timer.
    e.loadScene("A");
    EXPECT_NEAR(e.time().timeSinceLevelLoad(), 0.0, 1e-6);
}

TEST(Time, DelayedCallsRespectTheTimeScaleUnlessUnscaled) {
    auto clock = std::make_shared<ManualClock>(0.1);
    Engine e({clock, 0.01f});
    auto* c = e.createObject("c")->addComponent<StepCounter>();
    int scaled = 0, unscaled = 0, repeating = 0;
    c->invoke("scaled", 0.25f, [&] { ++scaled; });
    c->invokeUnscaled("unscaled", 0.25f, [&] { ++unscaled; });
    c->invokeRepeating("tick", 0.1f, 0.2f, [&] { ++repeating; });
    Time::setTimeScale(0.f);
    // Adds 0.5 s of unscaled time and no scaled time, so only the unscaled call falls due, and it
    // runs once.
    e.runFrames(5);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(repeating, 0);
    EXPECT_TRUE(c->isInvoking("scaled"));
    Time::setTimeScale(1.f);
    e.runFrames(3);  // scaled time 0.3
    EXPECT_EQ(scaled, 1);
    EXPECT_FALSE(c->isInvoking("scaled"));
    EXPECT_EQ(repeating, 2);  // at 0.1 and 0.3
    // The next repeat would be due at 0.5, inside the frames that follow.
    c->cancelInvoke("tick");
    e.runFrames(5);
    EXPECT_EQ(repeating, 2);
}

TEST(Time, CancelInvokeByNameKeepsOthersAndDestroyDropsAll) {
    auto clock = std::make_shared<ManualClock>(0.1);
    Engine e({clock, 0.01f});
    Object* o = e.createObject("c");
    auto* c = o->addComponent<StepCounter>();
    int a = 0, b = 0;
    c->invoke("a", 0.1f, [&] { ++a; });
    c->invoke("a", 0.2f, [&] { ++a; });
    c->invoke("b", 0.1f, [&] { ++b; });
    // Removes both waiting calls named "a", not just the first.
    c->cancelInvoke("a");
    e.runFrames(3);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    c->invoke("b", 0.5f, [&] { ++b; });
    // The new call is due in 0.5 s and the ten frames cover 1 s, so it would run if it outlived
    // its object.
    e.destroy(o);
    e.runFrames(10);
    EXPECT_EQ(b, 1);
}

// Frames with nothing due skip the walk over the waiting calls; a call added later that is due
// sooner than those waiting, one added by a call as it runs, and a cancelled one are all still
// handled on time.
TEST(Time, DelayedCallsAddedBetweenQuietFramesRunOnTime) {
    auto clock = std::make_shared<ManualClock>(0.1);
    Engine e({clock, 0.01f});
    auto* c = e.createObject("c")->addComponent<StepCounter>();
    std::vector<std::pair<std::string, int>> ran;
    auto note = [&](const char* what) { ran.emplace_back(what, static_cast<int>(Time::frameCount())); };
    c->invoke("late", 1.0f, [&] { note("late"); });
    e.runFrames(3);
    // Added at scaled time 0.3 and due at 0.45, ahead of "late", which has been waiting longer but
    // is due at 1.0.
    c->invoke("soon", 0.15f, [&] {
        note("soon");
        c->invoke("chained", 0.f, [&] { note("chained"); });
    });
    c->invoke("dropped", 0.1f, [&] { note("dropped"); });
    c->cancelInvoke("dropped");
    c->invokeUnscaled("unscaled", 0.25f, [&] { note("unscaled"); });
    Time::setTimeScale(0.f);
    e.runFrames(3);  // unscaled time 0.6
    Time::setTimeScale(1.f);
    e.runFrames(10);
    // Frames 4 to 6 are paused. "unscaled" is due at 0.3 + 0.25 = 0.55 and runs in frame 6 at 0.6.
    // Scaled time goes on from 0.3 in frame 7 and reaches 0.5 in frame 8, past the 0.45 of "soon",
    // and 1.0 in frame 13 for "late". "chained" has no delay but was added while calls were
    // running, so it waits for frame 9.
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, int>>{
                       {"unscaled", 6}, {"soon", 8}, {"chained", 9}, {"late", 13}}));
    EXPECT_FALSE(c->isInvoking("dropped"));
}
