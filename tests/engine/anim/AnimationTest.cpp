/*
 * Plays animation clips on a small chain of objects and checks the positions, rotations and
 * weights that come out. Two tests sample a clip directly; the others add clips to a component as
 * named states, start them, run frames and then read the transforms. A manual clock moves 0.05 s a
 * frame, so a frame count stands for an exact time. The last test runs two components side by
 * side, one of them sampling only on demand.
 */
#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <memory>

using namespace eng;

namespace {

// A clip that moves `path` along x from `from` to `to` over `length` seconds.
AnimationClipPtr slide(const std::string& name, const std::string& path, float from, float to, float length = 1.f) {
    // Equal from and to give a constant clip, whose position then shows nothing but the blend
    // weights.
    auto c = std::make_shared<AnimationClip>(name);
    c->addPositionKey(path, 0.f, {from, 0, 0});
    c->addPositionKey(path, length, {to, 0, 0});
    return c;
}

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The object names spell the clip paths as seen from the rider: the hand is "Arm/Hand", and the
// empty path is the rider itself. The engine comes first because the later members are created
// through it.
struct Rig : ::testing::Test {
    std::unique_ptr<Engine> e = std::make_unique<Engine>(EngineConfig{std::make_shared<ManualClock>(0.05), eng::PHYSICS_STEP});
    Object* rider = e->createObject("rider");
    Object* arm = e->createObject("Arm", rider);
    Object* hand = e->createObject("Hand", arm);
    Animation* anim = rider->addComponent<Animation>();
    Vec3 handPos() const { return hand->transform().localPosition(); }
};

// The length is the time of the latest key, whatever the order of adding. Between keys the value
// is linear: 1.5 s is halfway from 1 to 4, so 2.5.
TEST(AnimationClip, SamplesBetweenKeysAndHoldsBeyondThem) {
    AnimationClip c("c");
    c.addPositionKey("", 2.f, {4, 0, 0});  // out of order on purpose
    c.addPositionKey("", 0.f, {0, 0, 0});
    c.addPositionKey("", 1.f, {1, 0, 0});
    c.addRotationKey("", 0.f, Vec3(0, 0, 0));
    c.addRotationKey("", 2.f, Vec3(0, 90, 0));
    EXPECT_FLOAT_EQ(c.length(), 2.f);
    const TransformCurve& curve = *c.curve("");
    struct Case {
        float t, x;
    } cases[] = {{-1.f, 0.f}, {0.5f, 0.5f}, {1.5f, 2.5f}, {2.f, 4.f}, {9.f, 4.f}};
    for (const Case& k : cases) EXPECT_NEAR(c.sample(curve, k.t).position.x, k.x, 1e-5f) << "t " << k.t;
    LocalPose mid = c.sample(curve, 1.f);
    EXPECT_NEAR(math::angle(mid.rotation, math::euler(0, 45, 0)), 0.f, 0.05f);
    EXPECT_FALSE(mid.hasScale);
    // In the segment from 0 to 1 s this makes 0.1875 − 0.03125 = 0.15625, where linear sampling
    // gives 0.25.
    c.interpolation = KeyInterpolation::Smooth;
    EXPECT_NEAR(c.sample(curve, 0.25f).position.x, 0.15625f, 1e-5f);  // 3t² − 2t³ at t = 0.25
}

// For the 2 s clip a ping-pong round takes 4 s: 2.5 s is 0.5 s into the way back, at 1.5. A loop
// time that is a multiple of the length wraps to 0, not to the end.
TEST(AnimationClip, WrapsTimeByMode) {
    AnimationClip c("c");
    c.addPositionKey("", 2.f, {1, 0, 0});
    struct Case {
        WrapMode mode;
        float time, expected;
    } cases[] = {{WrapMode::Loop, 2.5f, 0.5f},         {WrapMode::Loop, 4.f, 0.f},
                 {WrapMode::PingPong, 2.5f, 1.5f},     {WrapMode::PingPong, 4.5f, 0.5f},
                 {WrapMode::ClampForever, 7.f, 2.f},   {WrapMode::Once, 7.f, 2.f},
                 {WrapMode::Once, -1.f, 0.f}};
    for (const Case& k : cases)
        EXPECT_NEAR(c.wrapTime(k.time, k.mode), k.expected, 1e-5f) << int(k.mode) << " at " << k.time;
}

TEST_F(Rig, PlaysOnItsPathAndStopsAfterAOnceClip) {
    anim->addClip(slide("reach", "Arm/Hand", 0.f, 1.f));
    ASSERT_TRUE(anim->play("reach"));
    e->runFrames(10);  // 0.5 s
    expectNear(handPos(), {0.5f, 0, 0});
    // Now 1.1 s have passed, more than the 1 s clip, so the state has ended without a stop call.
    e->runFrames(12);
    EXPECT_FALSE(anim->isPlaying("reach"));
    expectNear(handPos(), {1.f, 0, 0});  // its last frame was shown before it stopped
}

TEST_F(Rig, LoopsPingPongsAndHoldsTheLastFrame) {
    AnimationState* loop = anim->addClip(slide("loop", "Arm", 0.f, 1.f));
    loop->wrapMode = WrapMode::Loop;
    AnimationState* pong = anim->addClip(slide("pong", "Arm/Hand", 0.f, 1.f));
    pong->wrapMode = WrapMode::PingPong;
    pong->layer = 1;
    AnimationState* hold = anim->addClip(slide("hold", "", 0.f, 1.f));
    hold->wrapMode = WrapMode::ClampForever;
    hold->layer = 2;
    anim->play("loop");
    anim->play("pong");
    anim->play("hold");
    hold->speed = 2.f;
    // Loop is 0.25 s into its second round, pong is on its way back at 0.75, and hold, at double
    // speed, has used up its clip and stays on the last frame. Each moves another object, so their
    // weights do not mix.
    e->runFrames(25);  // 1.25 s
    EXPECT_NEAR(arm->transform().localPosition().x, 0.25f, 1e-3f);
    EXPECT_NEAR(handPos().x, 0.75f, 1e-3f);
    EXPECT_NEAR(rider->transform().localPosition().x, 1.f, 1e-5f);
    EXPECT_TRUE(anim->isPlaying("hold"));
}

TEST_F(Rig, CrossFadeMovesTheWeightsOverItsLength) {
    anim->addClip(slide("left", "Arm/Hand", -1.f, -1.f));
    anim->addClip(slide("right", "Arm/Hand", 1.f, 1.f));
    anim->play("left");
    e->frame();
    anim->crossFade("right", 0.5f);
    struct Step {
        int frames;
        float left, right, x;
    } steps[] = {{2, 0.8f, 0.2f, -0.6f}, {3, 0.5f, 0.5f, 0.f}, {5, 0.f, 1.f, 1.f}};
    // The counts add up: after 2, 5 and 10 frames the 0.5 s fade is at 0.2, 0.5 and 1. Both clips
    // are constant, so x is the right weight minus the left, first 0.2 − 0.8 = −0.6.
    for (const Step& s : steps) {
        e->runFrames(s.frames);
        EXPECT_NEAR(anim->state("left")->weight, s.left, 1e-4f);
        EXPECT_NEAR(anim->state("right")->weight, s.right, 1e-4f);
        EXPECT_NEAR(handPos().x, s.x, 1e-4f);
    }
    // Only 0.55 s of its 1 s have passed, so the fade stopped it, not its end.
    EXPECT_FALSE(anim->isPlaying("left"));  // faded out: stopped, rewound
    EXPECT_EQ(anim->state("left")->time, 0.f);
    EXPECT_TRUE(anim->isPlaying("right"));
}

TEST_F(Rig, HigherLayersTakeTheirWeightFirstAndTheRestFallsThrough) {
    hand->transform().setLocalPosition({10, 0, 0});  // the resting pose
    AnimationState* base = anim->addClip(slide("base", "Arm/Hand", 0.f, 0.f));
    AnimationState* top = anim->addClip(slide("top", "Arm/Hand", 4.f, 4.f));
    top->layer = 1;
    anim->play("base");
    anim->blend("top", 0.25f, 0.f);
    e->frame();
    EXPECT_NEAR(handPos().x, 0.25f * 4.f + 0.75f * 0.f, 1e-4f);
    // The top still takes 0.25. The base takes half of the 0.75 left, and the other 0.375 goes to
    // the resting 10, so x is 1 + 0 + 3.75 = 4.75.
    base->weight = 0.5f;  // what neither layer claims rests at the pose it started from
    e->frame();
    EXPECT_NEAR(handPos().x, 0.25f * 4.f + 0.375f * 0.f + 0.375f * 10.f, 1e-4f);
}

TEST_F(Rig, AdditiveStatesAddTheirChangeOnTopOfTheBase) {
    anim->addClip(slide("ride", "Arm/Hand", 1.f, 1.f))->wrapMode = WrapMode::Loop;
    auto lean = std::make_shared<AnimationClip>("lean");
    lean->addPositionKey("Arm/Hand", 0.f, {5, 0, 0});   // only the change from here counts
    lean->addPositionKey("Arm/Hand", 1.f, {5, 2, 0});
    lean->addRotationKey("Arm/Hand", 0.f, Vec3(0, 0, 0));
    lean->addRotationKey("Arm/Hand", 1.f, Vec3(0, 0, 40));
    AnimationState* s = anim->addClip(lean);
    s->blendMode = AnimationBlendMode::Additive;
    s->layer = 2;
    s->wrapMode = WrapMode::ClampForever;
    anim->play("ride");
    anim->blend("lean", 0.5f, 0.f);
    e->runFrames(20);  // 1 s: the full lean, at half weight
    // Half the change from (5, 0, 0) to (5, 2, 0) is (0, 1, 0), added to the ride's x of 1. The
    // turn of 40 degrees is halved to 20 likewise.
    expectNear(handPos(), {1.f, 1.f, 0.f});
    EXPECT_NEAR(math::angle(hand->transform().localRotation(), math::euler(0, 0, 20)), 0.f, 0.1f);
    EXPECT_TRUE(anim->isPlaying("ride"));  // the additive state never stops the base
}

TEST_F(Rig, UnscaledTimeKeepsAnimatingWhileTheGameIsPaused) {
    Object* hint = e->createObject("hint");
    auto* paused = hint->addComponent<Animation>();
    paused->useUnscaledTime = true;
    paused->addClip(slide("blink", "", 0.f, 1.f));
    paused->play("blink");
    anim->addClip(slide("reach", "Arm/Hand", 0.f, 1.f));
    anim->play("reach");
    // Scaled time stands still from here, so only the hint moves on, by 10 × 0.05 = 0.5 s.
    e->time().setTimeScale(0.f);
    e->runFrames(10);
    EXPECT_NEAR(hint->transform().localPosition().x, 0.5f, 1e-4f);
    EXPECT_NEAR(handPos().x, 0.f, 1e-6f);
    // A state driven by hand (time set from outside) still shows while paused.
    anim->state("reach")->time = 0.8f;
    e->frame();
    EXPECT_NEAR(handPos().x, 0.8f, 1e-4f);
}

TEST_F(Rig, UnknownNamesAndMissingPathsAreHarmless) {
    LogCapture log;
    EXPECT_FALSE(anim->play("nope"));
    EXPECT_FALSE(anim->crossFade("nope", 0.2f));
    EXPECT_EQ(anim->state("nope"), nullptr);
    EXPECT_TRUE(log.contains("nope"));
    // A path with no object behind it does not keep the state from playing; its keys just move
    // nothing.
    anim->addClip(slide("ghost", "No/Such/Bone", 0.f, 1.f));
    EXPECT_TRUE(anim->play("ghost"));
    e->runFrames(3);
    expectNear(handPos(), {0, 0, 0});
    EXPECT_EQ(anim->addClip(nullptr), nullptr);
}

TEST_F(Rig, DefaultClipPlaysAutomaticallyAtStart) {
    Object* flag = e->createObject("flag");
    auto* a = flag->addComponent<Animation>();
    // Set before the first frame, since the component starts this clip by itself and play is not
    // called.
    a->clip = slide("wave", "", 0.f, 1.f);
    a->clip->wrapMode = WrapMode::Loop;
    e->runFrames(5);
    EXPECT_TRUE(a->isPlaying("wave"));
    EXPECT_GT(flag->transform().localPosition().x, 0.f);
}

} // namespace

// Sampling on demand ends with the same transforms as sampling every frame, through cross-fades
// (which apply nothing themselves) whose faded state stops (its channel keeps what it showed last), a clip that plays once and
// ends, and a switch-off; in between it leaves the transforms alone.
TEST(AnimationOnDemand, EndsWithTheSamePoseAsSamplingEveryFrame) {
    Engine e(EngineConfig{std::make_shared<ManualClock>(0.05), eng::PHYSICS_STEP});
    struct Rider {
        Object *root, *arm, *hand;
        Animation* anim;
    };
    // Both riders share one engine and so the same frames; only sampleOnDemand differs.
    auto build = [&](bool onDemand) {
        Rider r;
        r.root = e.createObject("rider");
        r.arm = e.createObject("Arm", r.root);
        r.hand = e.createObject("Hand", r.arm);
        r.anim = r.root->addComponent<Animation>();
        r.anim->playAutomatically = false;
        r.anim->sampleOnDemand = onDemand;
        r.anim->addClip(slide("reach", "Arm", 0.f, 2.f, 0.6f));
        r.anim->addClip(slide("wave", "Arm/Hand", 1.f, 3.f, 0.4f));  // the hand only: left as it was when it stops
        r.anim->addClip(slide("tuck", "Arm", 2.f, -1.f));
        r.anim->state("reach")->wrapMode = WrapMode::Once;
        return r;
    };
    Rider every = build(false), lazy = build(true);
    auto both = [&](auto&& step) {
        step(*every.anim);
        step(*lazy.anim);
    };
    auto same = [&](const char* when) {
        // The lazy side still owes its pose, so this must come before the comparison.
        lazy.anim->ensurePose();
        EXPECT_EQ(lazy.arm->transform().localPosition(), every.arm->transform().localPosition()) << when;
        EXPECT_EQ(lazy.hand->transform().localPosition(), every.hand->transform().localPosition()) << when;
    };
    e.frame();
    both([](Animation& a) { a.play("wave"); });
    e.runFrames(3);
    // The wave starts at x = 1, so a hand still at 0 proves that nothing was sampled onto it.
    EXPECT_EQ(lazy.hand->transform().localPosition(), Vec3(0.f)) << "nothing applied before it is needed";
    both([](Animation& a) { a.crossFade("tuck", 0.2f, PlayMode::StopAll); });  // the wave fades out and stops
    EXPECT_EQ(lazy.hand->transform().localPosition(), Vec3(0.f)) << "a fade changes no weight yet: still nothing applied";
    e.runFrames(7);
    same("after the faded state stopped");
    both([](Animation& a) { a.play("reach"); });  // plays once, ends, then rests
    e.runFrames(20);
    same("after the once clip ended");
    both([](Animation& a) { a.crossFade("wave", 0.1f); });
    e.runFrames(2);
    // No ensurePose from here on: switching off must itself bring the lazy transforms up to date.
    every.anim->setEnabled(false);
    lazy.anim->setEnabled(false);
    EXPECT_EQ(lazy.hand->transform().localPosition(), every.hand->transform().localPosition()) << "switched off";
    EXPECT_EQ(lazy.arm->transform().localPosition(), every.arm->transform().localPosition()) << "switched off";
}
