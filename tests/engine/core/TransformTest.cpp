#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

using namespace eng;

namespace {
void expectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
struct TransformTest : ::testing::Test {
    Engine e{EngineConfig{std::make_shared<ManualClock>(0.1), eng::PHYSICS_STEP}};
};
} // namespace

TEST_F(TransformTest, EulerConventionYawTurnsForwardTowardsRight) {
    Transform& t = e.createObject("t")->transform();
    t.setEulerAngles({0, 90, 0});
    expectVec(t.forward(), {1, 0, 0});
    t.setEulerAngles({90, 0, 0});
    expectVec(t.forward(), {0, -1, 0});  // positive pitch looks down
    t.setEulerAngles({0, 0, 90});
    expectVec(t.up(), {-1, 0, 0});       // positive roll tips the top to the left
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    Transform& t = e.createObject("t")->transform();
    const Vec3 cases[] = {{10, 20, 30}, {350, 45, 5}, {0, 270, 0}, {30, 0, 300}};
    for (Vec3 c : cases) {
        t.setEulerAngles(c);
        Vec3 back = t.eulerAngles();
        Quat a = math::euler(c), b = math::euler(back);
        EXPECT_LT(math::angle(a, b), 0.01f) << c.x << "," << c.y << "," << c.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.f);
            EXPECT_LT(back[i], 360.f);
        }
    }
}

TEST_F(TransformTest, ParentingWithAndWithoutKeepingTheWorldPose) {
    Object* parent = e.createObject("p");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    parent->transform().setLocalScale(Vec3(2.f));

    Object* a = e.createObject("a");
    a->transform().setPosition({10, 0, 5});
    a->transform().setParent(&parent->transform(), true);
    expectVec(a->transform().position(), {10, 0, 5});
    expectVec(a->transform().localPosition(), {-2.5f, 0, 0});
    expectVec(a->transform().lossyScale(), Vec3(1.f));

    Object* b = e.createObject("b");
    b->transform().setLocalPosition({0, 0, 1});
    b->transform().setParent(&parent->transform(), false);
    expectVec(b->transform().localPosition(), {0, 0, 1});
    expectVec(b->transform().position(), {12, 0, 0});  // scaled by 2, turned right

    expectVec(parent->transform().transformPoint({0, 0, 1}), {12, 0, 0});
    expectVec(parent->transform().inverseTransformPoint({12, 0, 0}), {0, 0, 1});
    expectVec(parent->transform().transformDirection({0, 0, 1}), {1, 0, 0});
    expectVec(parent->transform().inverseTransformDirection({1, 0, 0}), {0, 0, 1});
    EXPECT_EQ(parent->transform().find("b"), &b->transform());
    EXPECT_EQ(parent->transform().childCount(), 2);
}

TEST_F(TransformTest, CyclesAreRefusedAndLookAtFacesTheTarget) {
    Object* p = e.createObject("p");
    Object* c = e.createObject("c", p);
    p->transform().setParent(&c->transform());
    EXPECT_EQ(p->transform().parent(), nullptr);

    Transform& t = e.createObject("t")->transform();
    t.setPosition({0, 0, 0});
    t.lookAt(Vec3{5, 0, 5});
    expectVec(t.forward(), glm::normalize(Vec3{1, 0, 1}));
}

TEST(MathHelpers, AnglesAndInterpolation) {
    EXPECT_FLOAT_EQ(math::lerpAngle(350.f, 10.f, 0.5f), 360.f);
    EXPECT_FLOAT_EQ(math::deltaAngle(10.f, 350.f), -20.f);
    EXPECT_FLOAT_EQ(math::pingPong(3.f, 2.f), 1.f);
    EXPECT_FLOAT_EQ(math::pingPong(5.f, 2.f), 1.f);
    EXPECT_FLOAT_EQ(math::pingPong(4.f, 2.f), 0.f);
    EXPECT_NEAR(math::angle(Vec2{1, 0}, Vec2{0, 1}), 90.f, 1e-4);
    EXPECT_NEAR(math::angle(Vec2{1, 0}, Vec2{-1, 0}), 180.f, 1e-3);
    EXPECT_FLOAT_EQ(math::angle(Vec2{0, 0}, Vec2{0, 1}), 0.f);
    EXPECT_FLOAT_EQ(math::clamp01(1.5f), 1.f);
    EXPECT_FLOAT_EQ(math::clamp01(-0.5f), 0.f);
    Vec2 g = math::groundPlane({3, 7, -2});
    EXPECT_FLOAT_EQ(g.x, 3.f);
    EXPECT_FLOAT_EQ(g.y, -2.f);
    EXPECT_FLOAT_EQ(math::inverseLerp(2.f, 2.f, 5.f), 0.f);
}

// Decompositions are remembered by the rotation's exact bits: asking again, in another order and
// after many other rotations have taken the remembered places, gives each rotation its own angles.
TEST(MathHelpers, EulerAnglesAskedAgainAreEachRotationsOwn) {
    std::vector<Quat> rotations;
    std::vector<Vec3> first;
    for (int i = 0; i < 300; ++i) {
        rotations.push_back(math::euler(float(i % 89) - 44.f, float(i) * 1.7f, float(i % 13) * 9.f));
        first.push_back(math::eulerAngles(rotations.back()));
    }
    // -0 and +0 differ in bits only; both must still read as the same angles.
    rotations.push_back(Quat(1.f, 0.f, 0.f, 0.f));
    rotations.push_back(Quat(1.f, -0.f, 0.f, -0.f));
    first.push_back(math::eulerAngles(rotations[300]));
    first.push_back(math::eulerAngles(rotations[301]));
    EXPECT_EQ(first[300], first[301]);
    for (size_t i = rotations.size(); i-- > 0;) {
        Vec3 again = math::eulerAngles(rotations[i]);
        EXPECT_EQ(again, first[i]) << "rotation " << i;
        Quat back = math::euler(again);
        EXPECT_GT(std::fabs(glm::dot(back, rotations[i])), 0.9999f) << "rotation " << i;
    }
}

// World poses are kept between asks; every change above or at a transform must drop them. A
// grandchild asked before each change reads, bit for bit, what a fresh copy of the same chain
// (never asked before) reads after it.
TEST_F(TransformTest, KeptWorldPosesFollowEveryChangeAboveThem) {
    Object* g = e.createObject("g");
    Object* p = e.createObject("p", g);
    Object* c = e.createObject("c", p);
    g->transform().setPosition({1, 2, 3});
    g->transform().setEulerAngles({10, 20, 30});
    p->transform().setLocalPosition({0, 1, 2});
    p->transform().setLocalEulerAngles({0, 45, 5});
    p->transform().setLocalScale({1, 2, 1});
    c->transform().setLocalPosition({0.5f, 0, 1});
    c->transform().setLocalEulerAngles({3, 0, 7});

    // The same locals from the root down to c, in new objects.
    auto freshCopy = [&] {
        std::vector<Transform*> chain;
        for (Transform* t = &c->transform(); t; t = t->parent()) chain.insert(chain.begin(), t);
        Object* copy = nullptr;
        for (Transform* t : chain) {
            copy = e.createObject("copy", copy);
            copy->transform().restoreLocalPose(t->localPosition(), t->localRotation());
            copy->transform().setLocalScale(t->localScale());
        }
        return copy;
    };
    using Change = std::pair<const char*, std::function<void()>>;
    const std::vector<Change> changes{
        {"root moved", [&] { g->transform().setLocalPosition({4, 5, 6}); }},
        {"root turned", [&] { g->transform().rotate(Vec3(0, 1, 0), 33.f, Space::World); }},
        {"root scaled", [&] { g->transform().setLocalScale({2, 1, 1}); }},
        {"parent turned", [&] { p->transform().setLocalRotation(math::euler(5, 6, 7)); }},
        {"parent pose put back", [&] { p->transform().restoreLocalPose({1, 1, 1}, math::euler(0, 90, 0)); }},
        {"parent placed in the world", [&] { p->transform().setPositionAndRotation({9, 8, 7}, math::euler(0, 10, 0)); }},
        {"child placed in the world", [&] { c->transform().setPosition({-1, -2, -3}); }},
        {"child turned in the world", [&] { c->transform().setRotation(math::euler(1, 2, 3)); }},
        {"child moved to the root keeping its locals", [&] { c->transform().setParent(&g->transform(), false); }},
        {"child moved back keeping its world pose", [&] { c->transform().setParent(&p->transform(), true); }},
        {"root moved again", [&] { g->transform().translate({0, 1, 0}); }},
    };
    for (const auto& [what, change] : changes) {
        (void)c->transform().position();  // the chain's poses are kept now
        (void)c->transform().rotation();
        change();
        Object* copy = freshCopy();
        EXPECT_EQ(c->transform().position(), copy->transform().position()) << what;
        EXPECT_EQ(c->transform().rotation(), copy->transform().rotation()) << what;
        EXPECT_EQ(c->transform().localToWorldMatrix(), copy->transform().localToWorldMatrix()) << what;
        e.destroyImmediate(&copy->transform().root().object());
    }
}

// The yaw or the roll alone reads as the whole decomposition does, asked before or after it; a
// pitch worked out later, after only the yaw and roll were, is the right one too.
TEST(MathHelpers, YawAndRollAloneMatchTheWholeDecomposition) {
    std::vector<Quat> rotations;
    std::vector<Vec3> whole;
    for (int i = 0; i < 200; ++i) {
        const Quat q = math::euler(float(i % 71) - 35.f, float(i) * 2.3f, float(i % 17) * 7.f - 50.f);
        float yaw, roll;
        Vec3 a;
        if (i % 2) {
            yaw = math::eulerYaw(q);
            roll = math::eulerRoll(q);
            a = math::eulerAngles(q);
        } else {
            a = math::eulerAngles(q);
            roll = math::eulerRoll(q);
            yaw = math::eulerYaw(q);
        }
        EXPECT_EQ(yaw, a.y) << "rotation " << i;
        EXPECT_EQ(roll, a.z) << "rotation " << i;
        EXPECT_GT(std::fabs(glm::dot(math::euler(a), q)), 0.9999f) << "rotation " << i;
        rotations.push_back(q);
        whole.push_back(a);
    }
    for (size_t i = 0; i < rotations.size(); ++i) EXPECT_EQ(math::eulerAngles(rotations[i]), whole[i]) << i;
}

// Building a rotation from Euler angles gives, bit for bit, the product of the three turns about
// the axes (yaw, then pitch, then roll), including the signs of its zero parts: the upright and
// no-roll poses the bikes build each step are taken by shorter paths that must change nothing.
TEST(MathHelpers, EulerIsExactlyTheProductOfItsThreeTurns) {
    auto turn = [](float degrees, Vec3 axis) { return glm::angleAxis(degrees * math::DEG2RAD, axis); };
    auto bits = [](Quat q) {
        std::array<std::uint32_t, 4> b;
        std::memcpy(b.data(), &q[0], sizeof b);
        return b;
    };
    const std::vector<float> sides{0.f, -0.f, 12.5f, -33.f, 90.f, 180.f, 1e-30f, -7e-3f};
    for (float pitch : sides)
        for (float roll : sides)
            for (int i = -4000; i <= 4000; ++i) {
                // Whole degrees and the floats in between, both signs, past a full turn.
                const float yaw = i % 2 ? float(i) * 0.0917f : std::nextafter(float(i / 2), 1e9f);
                const Quat want = turn(yaw, math::UP) * turn(pitch, math::RIGHT) * turn(roll, math::FORWARD);
                const Quat got = math::euler(pitch, yaw, roll);
                if (bits(got) != bits(want)) {
                    ADD_FAILURE() << "pitch " << pitch << " yaw " << yaw << " roll " << roll;
                    return;
                }
            }
    // The special values go the long way and still agree.
    for (float yaw : {0.f, -0.f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        const Quat want = turn(yaw, math::UP) * turn(0.f, math::RIGHT) * turn(0.f, math::FORWARD);
        const Quat got = math::euler(0.f, yaw, 0.f);
        for (int k = 0; k < 4; ++k) {
            if (std::isnan(want[k])) {
                EXPECT_TRUE(std::isnan(got[k])) << yaw;
            } else {
                EXPECT_EQ(std::signbit(got[k]), std::signbit(want[k])) << yaw;
                EXPECT_EQ(got[k], want[k]) << yaw;
            }
        }
    }
}
