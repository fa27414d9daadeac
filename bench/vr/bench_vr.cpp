// The head-mounted ride: a drawn frame (stereo pair and distortion grid) with every coin, boost
// and car of the pools in play ahead of the rider, and a 30-minute ride without a window.
#include "bench/render/FrameMeasure.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/gl/OffscreenRenderer.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Light.h"
#include "engine/storage/KeyValueStore.h"
#include "game/gamedata/GameData.h"
#include "game/vr/VRAiPool.h"
#include "game/vr/VRAutoRider.h"
#include "game/vr/VRCameraController.h"
#include "game/vr/VRCoinPool.h"
#include "game/vr/VRGameController.h"
#include "game/vr/VROilPool.h"
#include "game/vr/VRTriggerBox.h"
#include "game/vr/VrPanels.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

// Gives a benchmark an empty store for as long as it lives. Both benchmarks declare it before
// their engine, so the scene is destroyed while the store is still open, on an early return too.
struct ScratchStore {
    std::filesystem::path file = std::filesystem::temp_directory_path() / "veldrane_bench_vr.db";
    ScratchStore() {
        // A file left by an interrupted run would otherwise feed old progress into
        // GameData::init().
        std::filesystem::remove(file);
        eng::KeyValueStore::shared().open(file);
        GameData::init();
    }
    ~ScratchStore() {
        eng::KeyValueStore::shared().close();
        std::filesystem::remove(file);
    }
};

// The cars still ride and are recycled, but touching them no longer ends the run.
void harmlessTraffic() {
    // Call this only once the ride's scene is built, since it reads VRAiPool::instance. Cars
    // without a trigger box are passed over.
    for (eng::Transform* c : VRAiPool::instance->carList)
        if (auto* box = c->object().getComponent<VRTriggerBox>()) box->setEnabled(false);
}

void BM_VrFrameFullPools(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    eng::Log::setStderrEnabled(false);
    ScratchStore store;
    eng::RenderSettings::reset();
    {
        // The inner block destroys the renderer and the engine before logging to stderr is
        // switched back on.
        eng::Engine engine({std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
        eng::OffscreenRenderer offscreen(engine, width, height);
        if (!offscreen.ok()) {
            state.SkipWithError("no OpenGL context");
            return;
        }
        registerVrScenes(engine);
        engine.loadScene("VRMode");
        engine.runFrames(2);
        VRCameraController* rider = VRCameraController::instance;
        if (!rider) {
            state.SkipWithError("the ride's scene did not build");
            return;
        }
        harmlessTraffic();
        // Held still, so what is placed ahead stays in view for the whole measurement.
        rider->currentSpeed = 0.f;
        rider->motorAcc = 0.f;
        const float z = rider->transform().position().z;
        // Four x positions, 5 apart, shared by the coins, boosts and cars placed below.
        const float lanes[4] = {26.f, 31.f, 36.f, 41.f};
        for (size_t i = 0; i < VRCoinPool::instance->coinList.size(); ++i)
            VRCoinPool::instance->setCoin(lanes[i % 4], 0.f, z + 20.f + 25.f * static_cast<float>(i));
        // The lane index is shifted by one against the coins: boost 0 goes to x = 31 at z + 30,
        // and boost 3 wraps round to x = 26 at z + 135.
        for (size_t i = 0; i < VROilPool::instance->oilList.size(); ++i)
            VROilPool::instance->setOil(lanes[(i + 1) % 4], 0.f, z + 30.f + 35.f * static_cast<float>(i));
        // Cars stand 11 apart, and the lanes at 26 and 31 get 180 where the other two get 0. Car 5
        // lands at x = 31, z + 95, with 180.
        for (size_t i = 0; i < VRAiPool::instance->carList.size(); ++i)
            VRAiPool::instance->setAiCar(lanes[i % 4], 0.2f, z + 40.f + 11.f * static_cast<float>(i), 0.f, i % 4 < 2 ? 180.f : 0.f, 0.f);
        engine.runFrames(5);
        // Read after the five frames, so the counters tell what is still in use, not what was
        // placed.
        state.counters["coinsInPlay"] = static_cast<double>(VRCoinPool::instance->pool.usingList.size());
        state.counters["carsInPlay"] = static_cast<double>(VRAiPool::instance->pool.usingList.size());
        bench::measureFrames(state, engine, offscreen, "vr", width, height);
    }
    eng::Log::setStderrEnabled(true);
}

// Uses no OffscreenRenderer, so the frames run without drawing. The fixed seed gives each
// iteration the same random sequence.
void BM_VrHeadlessRide30Minutes(benchmark::State& state) {
    eng::Log::setStderrEnabled(false);
    ScratchStore store;
    for (auto _ : state) {
        eng::Random::seed(7);
        eng::Engine engine({std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
        eng::InputSystem input(engine);
        registerVrScenes(engine);
        engine.loadScene("VRMode");
        // Lets the scene come up before the rider is added and harmlessTraffic() reads the car
        // pool.
        engine.frame();
        engine.createObject("VRAutoRider")->addComponent<VRAutoRider>();
        harmlessTraffic();
        // In frames: 60 a second for 60 seconds, 3600 in all, matching the clock's step of 1/60 s.
        const int minute = 60 * 60;
        const auto t0 = std::chrono::steady_clock::now();
        engine.runFrames(minute);
        // The peak is a high-water mark of the whole process and can't fall, so earlier benchmarks
        // count in it too. What tells of the ride is how far the end value rises above this one
        // over the other 29 minutes.
        const double afterMinuteMB = bench::peakMemoryMB();
        engine.runFrames(29 * minute);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // About 1800 s, for 108000 frames and the one run before t0. A wall time of 20 s would
        // give a ratio of about 90.
        const double simulated = engine.time().time();
        state.counters["simSecondsPerWallSecond"] = simulated / wall;
        state.counters["wallSeconds"] = wall;
        state.counters["peakMemAfter1MinMB"] = afterMinuteMB;
        state.counters["peakMemEndMB"] = bench::peakMemoryMB();
        state.counters["score"] = VRGameController::instance ? VRGameController::instance->currentScore : 0.f;
        state.counters["stage"] = VRGameController::instance ? VRGameController::instance->currentRoadIndex : 0;
        state.counters["coins"] = VRCameraController::instance ? VRCameraController::instance->currentCoin : 0;
        // The acceleration input is reached statically, not through this engine, so it is cleared
        // here rather than left for the next user.
        eng::Input::clearAcceleration();
    }
    eng::Log::setStderrEnabled(true);
}

} // namespace

BENCHMARK(BM_VrFrameFullPools)->Args({800, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond)->MinTime(2.0);
// One iteration is fixed, so the library does not repeat the long ride to fill its minimum time.
BENCHMARK(BM_VrHeadlessRide30Minutes)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
