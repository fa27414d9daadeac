// The parts of the bike that need no physics: waypoint files, dust, brake marks, input knobs.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/AIWayPointReader.h"
#include "game/bike/BrakeMark.h"
#include "game/bike/DustParticles.h"
#include "game/bike/FXManager.h"
#include "game/bike/GravityControl.h"
#include "game/bike/RearFollowWheel.h"
#include "game/bike/UIDragButtonSpring.h"
#include "game/bike/UIJoyStick.h"
#include "game/bike/WingRotate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Each test gets its own engine on a manual clock whose frame length equals the physics step, so
// runFrames(n) moves time on by n steps however fast the machine is. No track, bike or race host
// is built here.
struct EngineOnly : ::testing::Test {
    // Must stay above the engine: members are initialised in declaration order, and the engine's
    // config reads this pointer.
    std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>(eng::PHYSICS_STEP);
    eng::Engine engine{eng::EngineConfig{clock, eng::PHYSICS_STEP}};
};
} // namespace

TEST(AIWayPointReader, ReadsTheTestLoopLines) {
    EXPECT_EQ(AIWayPointReader::getWayPointsCount("MTestLoop"), 84);
    const auto m = AIWayPointReader::getWayPoints("MTestLoop");
    const auto r = AIWayPointReader::getWayPoints("RTestLoop");
    // ASSERT rather than EXPECT, because the indexing below would run past the end of a short or
    // empty list.
    ASSERT_EQ(m.size(), 84u);
    ASSERT_EQ(r.size(), 84u);
    EXPECT_FLOAT_EQ(m[0].x, 50.f);
    EXPECT_FLOAT_EQ(m[0].z, -120.f);
    // The right lane lies to the right of the riding direction (+Z on the first straight).
    EXPECT_GT(r[1].x, m[1].x);
    // The cached text is static and outlives the test, so it is released here and does not reach
    // the next one.
    AIWayPointReader::releaseOriginData();
    EXPECT_TRUE(AIWayPointReader::originData.empty());
}

TEST(AIWayPointReader, ExtraFieldsAndWindowsLineEndsAreAccepted) {
    // Three oddities in one input: a fourth field, carriage returns, and blanks around the 5,
    // which must still read as 5.
    const auto p = AIWayPointReader::parse("3\r\n1,2,3,extra\r\n4, 5 ,6\r\n7,8,9\r\n", "x");
    // An empty optional must end the test here, since the lines below dereference it.
    ASSERT_TRUE(p.has_value());
    ASSERT_EQ(p->size(), 3u);
    EXPECT_FLOAT_EQ((*p)[1].y, 5.f);
}

TEST(AIWayPointReader, MalformedFilesAreRejectedWithALogLine) {
    struct Case {
        const char* text;
        const char* logPart;
    };
    const Case cases[] = {
        {"", "no point count"},
        {"three\n1,2,3\n", "no point count"},
        {"4\n1,2,3\n4,5,6\n7,8,9\n", "announces 4 points but holds 3"},
        {"3\n1,2,3\n4,x,6\n7,8,9\n", "line 2 is not a point"},
        {"3\n1,2,3\n4,5\n7,8,9\n", "line 2 is not a point"},
        {"2\n1,2,3\n4,5,6\n", "at least 3"},
        {"3\n1,2,3\n4,5,nan\n7,8,9\n", "line 2 is not a point"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so a message logged by an earlier case cannot satisfy
        // this one.
        eng::LogCapture log;
        EXPECT_FALSE(AIWayPointReader::parse(c.text, "bad").has_value()) << c.text;
        EXPECT_TRUE(log.contains(eng::LogLevel::Error, c.logPart)) << c.text;
    }
}

TEST(AIWayPointReader, MissingFileGivesNoPoints) {
    eng::LogCapture log;
    EXPECT_EQ(AIWayPointReader::getWayPointsCount("MNoSuchTrack"), 0);
    EXPECT_TRUE(AIWayPointReader::getWayPoints("MNoSuchTrack").empty());
    // The message carries the path with the prefixed name, which tells a missing track from a
    // missing line of it.
    EXPECT_TRUE(log.contains("AIWayPoints/MNoSuchTrack"));
}

// Sand and brake dust share one particle component. It may stop only when neither of them still
// wants it, so the test overlaps the two and ends them one at a time.
TEST_F(EngineOnly, DustFlagsDecideWhenTheParticlesStop) {
    eng::Object* o = engine.createObject("fx");
    auto* fx = o->addComponent<FXManager>();
    auto* dust = engine.createObject("dust")->addComponent<DustParticles>();
    fx->dustParticle = dust;
    // The static instance is set as soon as the component is added, before a frame has run.
    EXPECT_EQ(FXManager::instance, fx);

    fx->play(FXManager::ParticleType::SandDust);
    EXPECT_TRUE(dust->isPlaying());
    // The flag is used as a probe: a gear-change puff switches loop off, as checked further down,
    // so finding it still on proves that the puff was ignored.
    dust->loop = true;
    fx->play(FXManager::ParticleType::ChangeGearDust);  // ignored while sand dust runs
    EXPECT_TRUE(dust->loop);
    fx->play(FXManager::ParticleType::BrakeDust);
    fx->stop(FXManager::ParticleType::SandDust);
    EXPECT_TRUE(dust->isPlaying()) << "brake dust still runs";
    fx->stop(FXManager::ParticleType::BrakeDust);
    EXPECT_FALSE(dust->isPlaying());

    // A puff is one burst that fades out.
    fx->play(FXManager::ParticleType::ChangeGearDust);
    EXPECT_FALSE(dust->loop);
    engine.runFrames(1);
    EXPECT_GT(dust->aliveCount(), 0);
    // Long enough for every particle of the burst to die; with loop off no new ones follow.
    engine.runFrames(200);
    EXPECT_EQ(dust->aliveCount(), 0);
    // Destroying the owner has to clear the static pointer, or it would dangle into the next test.
    engine.destroyImmediate(o);
    EXPECT_EQ(FXManager::instance, nullptr);
}

TEST_F(EngineOnly, BrakeMarksReuseSlotsAndBuildStrips) {
    auto* mark = engine.createObject("marks")->addComponent<BrakeMark>();
    // Three slots and four marks, so the ring has to wrap once.
    mark->createSlots(3);
    engine.runFrames(1);
    for (eng::Object* s : mark->brakeMark) EXPECT_FALSE(s->getComponent<eng::MeshRenderer>()->enabled());

    std::vector<int> used;
    for (int i = 0; i < 4; ++i) {
        mark->initMesh();
        used.push_back(mark->currentMark);
    }
    // The index moves on before it is used. From 0 the first mark takes slot 1, then 2, then wraps
    // to 0 and comes back to 1.
    EXPECT_EQ(used, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_TRUE(mark->brakeMark[1]->getComponent<eng::MeshRenderer>()->enabled());

    mark->initMesh();  // slot 2, empty
    // Bound once and read after each later update, so updateMesh has to refill this mesh object
    // rather than put another in its place.
    auto& mesh = *mark->brakeMark[2]->getComponent<eng::MeshFilter>()->mesh;
    const eng::Vec3 side{1, 0, 0};
    for (int k = 0; k < 2; ++k) {
        mark->addPoint({0, 0, static_cast<float>(k)}, side);
        // The caller counts the section, between adding the point and rebuilding the mesh.
        ++mark->markSectionCount;
        mark->updateMesh();
    }
    // Each point gives two vertices and each pair of neighbouring points one quad: 2 points make 2
    // triangles, 3 points make 4 triangles and 6 vertices.
    EXPECT_EQ(mesh.triangleCount(), 2);
    mark->addPoint({0, 0, 2}, side);
    ++mark->markSectionCount;
    mark->updateMesh();
    EXPECT_EQ(mesh.triangleCount(), 4);
    EXPECT_EQ(mesh.vertices.size(), 6u);
    // Left vertex first, half the wheel width from the contact, lifted by the ground offset.
    EXPECT_NEAR(mesh.vertices[0].x, -mark->wheelWidth / 2, 1e-5f);
    EXPECT_NEAR(mesh.vertices[0].y, mark->groundOffset, 1e-5f);
    EXPECT_EQ(mesh.uv[0], eng::Vec2(0, 1));
    EXPECT_EQ(mesh.uv[1], eng::Vec2(0, 0));
    // The second point has u = 2/6. Times the texture scale of 3 checked next, that is 1, so the
    // texture repeats once per section.
    EXPECT_NEAR(mesh.uv[2].x, 2.f / 6.f, 1e-6f);
    EXPECT_EQ(mark->brakeMark[2]->getComponent<eng::MeshRenderer>()->sharedMaterial()->mainTextureScale,
              eng::Vec2(3, 1));
    // With the index back at 0, the next initMesh starts again at slot 1.
    mark->reset();
    EXPECT_EQ(mark->currentMark, 0);
    EXPECT_FALSE(mark->hasInitMesh);
}

TEST(GravityControl, TiltGivesSteering) {
    using O = GravityControl::ScreenOrientation;
    // These values fit a gain of 1.4 followed by a clamp to -1..1: 0.5 gives 0.7, 0.8 would give
    // 1.12 and is cut to 1, and -2 is cut to -1. Portrait turns the sign round.
    EXPECT_NEAR(GravityControl::ratioFor({0.5f, 0, 0}, O::LandscapeLeft), 0.7f, 1e-6f);
    EXPECT_EQ(GravityControl::ratioFor({0.8f, 0, 0}, O::LandscapeLeft), 1.f);
    EXPECT_EQ(GravityControl::ratioFor({-2.f, 0, 0}, O::LandscapeRight), -1.f);
    EXPECT_NEAR(GravityControl::ratioFor({0.5f, 0.5f, 0}, O::Portrait), -0.7f, 1e-6f);
}

namespace {
// A knob under a panel at the origin; the touch ray looks straight at the panel from -Z.
template <class Stick = UIJoyStick>
struct Knob {
    eng::Object* panel;
    Stick* stick;
    eng::Vec3 touch{0.f};
    Knob(eng::Engine& e, DragKnob::AxisType axis) {
        panel = e.createObject("panel");
        eng::Object* knob = e.createObject("knob", panel);
        stick = panel->addComponent<Stick>();
        stick->target = &knob->transform();
        stick->currentAxis = axis;
        // The lambda keeps a pointer to this Knob, so a Knob must not be copied or moved once
        // built. The ray starts 10 in front of the touch point and runs along +Z, so it meets the
        // panel exactly there.
        stick->touchRay = [this] { return DragKnob::Ray{touch + eng::Vec3(0, 0, -10), {0, 0, 1}}; };
    }
    void drag(eng::Vec3 to) {
        // Set before the call, because the handler learns the position through the ray and not
        // from its argument.
        touch = to;
        stick->OnDrag({});
    }
};
} // namespace

TEST_F(EngineOnly, JoystickClampsAndSpringsHome) {
    Knob<> x(engine, DragKnob::AxisType::OnlyX);
    engine.runFrames(1);
    x.stick->OnPress(true);
    // The 150 is cut to the radius of 100, which reads as a ratio of 1; the 30 in Y is dropped by
    // the OnlyX axis.
    x.drag({150, 30, 0});
    EXPECT_FLOAT_EQ(x.stick->target->localPosition().x, 100.f);
    EXPECT_FLOAT_EQ(x.stick->joyStickPosX, 1.f);
    EXPECT_FLOAT_EQ(x.stick->joyStickPosY, 0.f);

    Knob<> n(engine, DragKnob::AxisType::Normal);
    engine.runFrames(1);
    n.stick->OnPress(true);
    // The pull is clamped by length, not per axis: (80, 80) is 113.1 long, so each part becomes 80
    // * 100 / 113.1 = 70.71.
    n.drag({80, 80, 0});
    EXPECT_NEAR(n.stick->target->localPosition().x, 70.71f, 0.01f);
    EXPECT_NEAR(n.stick->target->localPosition().y, 70.71f, 0.01f);
    EXPECT_NEAR(n.stick->joyStickPosX, 0.7071f, 1e-4f);
    EXPECT_NEAR(n.stick->joyStickPosY, 0.7071f, 1e-4f);

    n.stick->OnPress(false);
    engine.runFrames(5);
    EXPECT_GT(n.stick->joyStickPosX, 0.f);
    EXPECT_LT(n.stick->joyStickPosX, 0.7f);
    engine.runFrames(300);
    EXPECT_FALSE(n.stick->isReturning());
    // An exact comparison, so the spring must finish on the home position itself and not just
    // creep close to it.
    EXPECT_EQ(n.stick->target->localPosition(), eng::Vec3(0.f));
    EXPECT_EQ(n.stick->joyStickPosX, 0.f);

    // resetPos zeroes only X, as the race screen expects.
    x.stick->joyStickPosY = 0.5f;
    x.stick->resetPos();
    EXPECT_EQ(x.stick->joyStickPosX, 0.f);
    EXPECT_EQ(x.stick->joyStickPosY, 0.5f);
}

TEST_F(EngineOnly, SpringButtonRecordsTheRestPositionNearestItsRelease) {
    Knob<UIDragButtonSpring> b(engine, DragKnob::AxisType::OnlyX);
    b.stick->wantedPos = {{-60.f, 0.f}, {0.f, 0.f}, {60.f, 0.f}};
    b.stick->currentPosLevel = 1;
    engine.runFrames(1);
    // With rest positions at -60, 0 and 60 the borders lie at -30 and 30, hence 25 gives level 1
    // and 31 gives level 2. A drag to -150 is first cut to -100 and still lies nearest to -60.
    struct Case { float dragTo; int level; };
    // Released where the finger left it (clamped to the radius first), before it springs home.
    for (Case c : {Case{45.f, 2}, Case{-20.f, 1}, Case{-150.f, 0}, Case{25.f, 1}, Case{31.f, 2}}) {
        b.stick->OnPress(true);
        b.drag({c.dragTo, 0, 0});
        b.stick->OnPress(false);
        EXPECT_EQ(b.stick->currentPosLevel, c.level) << c.dragTo;
        // Lets the knob get home, so that each case starts from the centre.
        engine.runFrames(300);
        EXPECT_EQ(b.stick->target->localPosition(), eng::Vec3(0.f)) << "home again";
        EXPECT_EQ(b.stick->currentPosLevel, c.level) << "the spring home does not change the record";
    }
    // Without rest positions there is nothing to record.
    b.stick->wantedPos.clear();
    b.stick->OnPress(true);
    b.drag({-80, 0, 0});
    b.stick->OnPress(false);
    // The last case above left level 2. The position nearest to -80 would have been level 0, so an
    // unchanged 2 shows that nothing was recorded.
    EXPECT_EQ(b.stick->currentPosLevel, 2);
}

TEST_F(EngineOnly, SpinnersTurnAndFollowersPoint) {
    eng::Object* fan = engine.createObject("fan");
    auto* spin = fan->addComponent<WingRotate>();
    spin->rotateSpeed = 90.f;
    spin->currentAxis = WingRotate::RotateAxis::y;
    // Nothing draws them: they keep still.
    engine.runFrames(eng::PHYSICS_RATE / 2);
    // Half a second has passed and the rotation must still be exactly the identity.
    EXPECT_EQ(fan->transform().localRotation(), eng::Quat(1.f, 0.f, 0.f, 0.f));

    engine.systemInfo().graphicsDeviceAvailable = true;
    engine.runFrames(eng::PHYSICS_RATE);  // 1 s
    EXPECT_NEAR(eng::math::angle(fan->transform().localRotation(), eng::math::euler(0, 90.f, 0)), 0.f, 0.5f);

    eng::Object* bike = engine.createObject("bike");
    eng::Object* axle = engine.createObject("axle", bike);
    // The axle sits 0.3 below and 1 behind the arm, which gives the direction (0, 0.3, 1) expected
    // at the end.
    axle->transform().setLocalPosition({0, -0.3f, -1.f});
    eng::Object* arm = engine.createObject("arm", bike);
    arm->transform().setLocalPosition({0, 0, 0});
    arm->addComponent<RearFollowWheel>()->target = &axle->transform();
    engine.runFrames(1);
    // The arm's forward runs from the axle to the arm.
    const eng::Vec3 f = arm->transform().localRotation() * eng::Vec3(0, 0, 1);
    EXPECT_NEAR(glm::dot(f, glm::normalize(eng::Vec3(0, 0.3f, 1.f))), 1.f, 1e-4f);
}
