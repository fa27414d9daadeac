// One physics step of a race on the flat test loop: six computer-ridden bikes (wheels, bodies,
// the riders' ray casts, contacts and gates).
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/bike/AIControl.h"
#include "game/bike/BikeModels.h"
#include "game/bike/MotorController.h"
#include "game/bike/TestLoop.h"
#include "game/gamedata/GlobalData.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

// Counts heap allocations, so the per-step figure shows whether the step allocates.
static std::atomic<long long> g_allocations{0};
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

static void BM_PhysicsStepSixBikes(benchmark::State& state) {
    eng::Log::setStderrEnabled(false);
    GlobalData::isGoodDevice = true;
    auto clock = std::make_shared<eng::ManualClock>(eng::PHYSICS_STEP);
    eng::Engine engine(eng::EngineConfig{clock, eng::PHYSICS_STEP});
    TestLoop::build(engine);
    for (int slot = 0; slot < 6; ++slot) {
        eng::Object* o = BikeModels::build(slot);
        o->setTag("AIMoto");
        o->transform().setPositionAndRotation(TestLoop::startPosition(slot), TestLoop::startRotation());
        auto* mc = o->getComponent<MotorController>();
        mc->currentLoadID = slot;
        mc->initWithWayPoints(TestLoop::WAYPOINTS);
        mc->applyAttributes(100.f + 5.f * slot, 300.f, 500.f);
        auto* ai = o->getComponent<AIControl>();
        ai->init();
        ai->setCanBrake();
    }
    engine.runFrames(300);  // off the grid and up to speed
    const long long before = g_allocations.load();
    for (auto _ : state) engine.frame();
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_step"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsStepSixBikes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
