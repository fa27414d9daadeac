// Cost of one physics step of a race: six bikes (a box and an upright guard box each, two ray-cast
// wheels), four computer-rider rays per bike, a ring track of a few thousand triangles with walls
// and lap gates.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace eng;

namespace {

// The road's centreline is a circle of radius 300 and the surface runs from 292 to 308. With 1500
// segments each one is about 1.26 long and carries six triangles, 9000 in all.
constexpr float RING = 300.f;
constexpr float HALF_WIDTH = 8.f;
constexpr int SEGMENTS = 1500;

MeshPtr ringRoad() {
    auto m = std::make_shared<Mesh>();
    // One row more than there are segments: the last row repeats the first row's place, so segment
    // 1499 can index vertices 6000 to 6003 without wrapping round.
    for (int i = 0; i <= SEGMENTS; ++i) {
        float a = 2.f * math::PI * float(i) / SEGMENTS;
        Vec3 dir(std::sin(a), 0, std::cos(a));
        // Forty waves of height 0.05 round the ring, about 47 apart, keep the wheels' suspension
        // working. The wall tops stay level at 1.5.
        float bump = 0.05f * std::sin(a * 40.f);
        m->vertices.push_back(dir * (RING - HALF_WIDTH) + Vec3(0, bump, 0));
        m->vertices.push_back(dir * (RING + HALF_WIDTH) + Vec3(0, bump, 0));
        m->vertices.push_back(dir * (RING - HALF_WIDTH) + Vec3(0, 1.5f, 0));  // inner wall top
        m->vertices.push_back(dir * (RING + HALF_WIDTH) + Vec3(0, 1.5f, 0));  // outer wall top
    }
    for (std::uint32_t i = 0; i < SEGMENTS; ++i) {
        // Each row holds four vertices in the order pushed above: inner edge, outer edge, inner
        // wall top, outer wall top. Changing that order means changing these offsets too.
        std::uint32_t a = 4 * i, b = 4 * (i + 1);
        m->indices.insert(m->indices.end(), {a, b, a + 1, a + 1, b, b + 1});             // road
        m->indices.insert(m->indices.end(), {a, a + 2, b, b, a + 2, b + 2});             // inner wall
        m->indices.insert(m->indices.end(), {a + 1, b + 1, a + 3, a + 3, b + 1, b + 3}); // outer wall
    }
    return m;
}

struct Rider : Component {
    RigidBody* body = nullptr;
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;
    std::uint32_t mask = LayerMask::ALL;
    // The four ray results are not read; the rays are cast for their cost. The steering below
    // needs only the bike's own pose and velocity, and body, front and rear must be set before the
    // first step.
    void fixedUpdate() override {
        Transform& t = transform();
        Vec3 p = t.position() + Vec3(0, 0.5f, 0);
        RaycastHit hit;
        Physics::raycast(p, t.forward(), &hit, 40.f, mask);
        Physics::raycast(p, -t.right(), &hit, 30.f, mask);
        Physics::raycast(p, t.right(), &hit, 30.f, mask);
        Physics::raycast(p, Vec3(0, -1, 0), &hit, 10.f, mask);
        // Follow the ring: steer towards its tangent, keep the bike upright by its roll rate.
        Vec3 radial = math::normalizeSafe(Vec3(p.x, 0, p.z));
        // A quarter turn of the radial: at (0, 0, 300) the radial is (0, 0, 1) and the tangent (1,
        // 0, 0), the way round in which the bikes are placed.
        Vec3 tangent(radial.z, 0, -radial.x);
        float err = math::signedAngle(t.forward(), tangent, math::UP);
        // Twice the heading error, so the steering reaches its limit of 10 once the error is 5.
        front->steerAngle = std::clamp(err * 2.f, -10.f, 10.f);
        rear->motorTorque = glm::length(body->velocity()) < 40.f ? 900.f : 0.f;
        Vec3 fwd = t.forward();
        // Rounding can push the component just past 1, where asin would give NaN and spoil the
        // angular velocity.
        float roll = std::asin(std::clamp(t.right().y, -1.f, 1.f));
        Vec3 w = body->angularVelocity();
        // Replaces only the spin about the forward axis and leaves pitch and yaw rates alone. A
        // roll of 0.05 rad gives a roll rate of -0.5 rad/s, whatever it was before.
        body->setAngularVelocity(w + fwd * (-roll / 0.1f - glm::dot(w, fwd)));
    }
};

WheelCollider* wheel(Engine& e, Object* bike, Vec3 at) {
    Object* o = e.createObject("WheelCollider", bike);
    o->transform().setLocalPosition(at);
    auto* w = o->addComponent<WheelCollider>();
    w->radius = 0.3f;
    w->suspensionDistance = 0.05f;
    w->suspensionSpring = {7000.f, 100.f, 0.5f};
    w->forwardFriction = {2.f, 3.f, 20.f, 500.f, 2.f};
    w->sidewaysFriction = {0.2f, 2.f, 2.f, 750.f, 2.f};
    return w;
}

struct Race {
    std::unique_ptr<Engine> engine;
    Race() {
        Log::setStderrEnabled(false);
        // The clock advances by exactly one physics step per frame, so a timed frame holds one
        // step; a longer tick would put several into one figure.
        engine = std::make_unique<Engine>(EngineConfig{std::make_shared<ManualClock>(eng::PHYSICS_STEP), eng::PHYSICS_STEP});
        Engine& e = *engine;
        int road = LayerMask::defineLayer("Road");
        int moto = LayerMask::defineLayer("Moto");
        Object* track = e.createObject("track");
        track->setLayer(road);
        track->addComponent<MeshCollider>()->setMesh(ringRoad());
        for (int g = 0; g < 8; ++g) {
            float a = 2.f * math::PI * float(g) / 8.f;
            Object* gate = e.createObject(g == 0 ? "colliderTerminal" : "colliderHalf");
            // Turned 90 degrees past its angle on the ring, the box has its 16 wide side across
            // the road and its 0.2 side along the direction of travel.
            gate->transform().setPositionAndRotation(Vec3(std::sin(a), 0, std::cos(a)) * RING + Vec3(0, 1, 0),
                                                     math::euler(0, a * math::RAD2DEG + 90.f, 0));
            auto* box = gate->addComponent<BoxCollider>();
            box->setSize({HALF_WIDTH * 2, 3, 0.2f});
            box->setIsTrigger(true);
        }
        for (int i = 0; i < 6; ++i) {
            Object* bike = e.createObject("bike");
            bike->setLayer(moto);
            float a = 0.01f * float(i);
            // Staggered start: each bike is 2 further out (radius 295 to 305) and 0.01 rad, about
            // 3, further on than the last, so none overlap.
            Vec3 at = Vec3(std::sin(a), 0, std::cos(a)) * (RING - 5.f + 2.f * float(i)) + Vec3(0, 0.35f, 0);
            bike->transform().setPositionAndRotation(at, math::euler(0, 90.f, 0));
            auto* box = bike->addComponent<BoxCollider>();
            box->setSize({0.4f, 0.4f, 1.6f});
            box->setCenter({0, 0.25f, 0});
            auto* rb = bike->addComponent<RigidBody>();
            rb->setMass(150.f);
            rb->setAngularDrag(9.f);
            rb->setCenterOfMass({0, -0.25f, 0});
            Object* guard = e.createObject("FreezeCollider", bike);
            guard->addComponent<BoxCollider>()->setSize({0.7f, 1.f, 2.f});
            guard->transform().setLocalPosition({0, 0.6f, 0});
            auto* r = bike->addComponent<Rider>();
            r->body = rb;
            r->front = wheel(e, bike, {0, 0, 0.7f});
            r->rear = wheel(e, bike, {0, 0, -0.7f});
            r->mask = 1u << moto;
        }
        // Run before any timing, so that the benchmarks measure bikes in motion rather than the
        // drop onto the road.
        e.runFrames(300);  // under way
    }
};

void BM_RaceStep(benchmark::State& state) {
    Race race;
    for (auto _ : state) race.engine->frame();  // one frame of one step
    state.counters["bodies"] = PhysicsWorld::current()->bodyCount();
    state.counters["wheels"] = PhysicsWorld::current()->wheelCount();
}
BENCHMARK(BM_RaceStep)->Unit(benchmark::kMicrosecond);

void BM_RaycastOnTrack(benchmark::State& state) {
    Race race;
    RaycastHit hit;
    float a = 0.f;
    for (auto _ : state) {
        // No frame runs in this loop, so the world stands still and only the ray moves, about 0.3
        // along the centreline each time, which spreads the casts over different triangles.
        a += 0.001f;
        Vec3 p = Vec3(std::sin(a), 0, std::cos(a)) * RING + Vec3(0, 2, 0);
        benchmark::DoNotOptimize(Physics::raycast(p, Vec3(0, -1, 0), &hit, 10.f));
    }
}
BENCHMARK(BM_RaycastOnTrack)->Unit(benchmark::kNanosecond);

// A computer rider's look-out for other bikes: the level's layers are not in the mask.
void BM_RaycastForBikesOnly(benchmark::State& state) {
    Race race;
    RaycastHit hit;
    // Must come after the Race is built, since its constructor defines this layer.
    const std::uint32_t moto = 1u << LayerMask::nameToLayer("Moto");
    float a = 0.f;
    int hits = 0;
    for (auto _ : state) {
        a += 0.001f;
        Vec3 p = Vec3(std::sin(a), 0, std::cos(a)) * RING + Vec3(0, 0.5f, 0);
        // The tangent at p. Over its length of 40 the straight ray drifts about 2.7 outwards from
        // the centreline, still within the road's half width of 8.
        Vec3 ahead(std::cos(a), 0, -std::sin(a));
        hits += Physics::raycast(p, ahead, &hit, 40.f, moto) ? 1 : 0;
    }
    // Divided by the iteration count when reported: 250 hits in 1000 casts show as 0.25.
    state.counters["hitShare"] = benchmark::Counter(double(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaycastForBikesOnly)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
