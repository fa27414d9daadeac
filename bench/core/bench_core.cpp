// What the menu start and the frame loop cost: loading and fully saving the progress store, one
// bike table lookup (each reads the table text afresh), and one engine frame carrying a thousand
// components.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/storage/KeyValueStore.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/MotoData.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

std::filesystem::path benchDir() {
    return std::filesystem::temp_directory_path() / ("veldrane-bench-" + std::to_string(::getpid()));
}

// A store in which every key of the progress exists with a played-in value.
void fillStore() {
    auto& store = eng::KeyValueStore::shared();
    store.close();
    std::filesystem::remove_all(benchDir());
    store.open(benchDir() / "progress.db");
    GameData::init();
    for (int b = 0; b < GameData::MOTO_COUNT; ++b) {
        GameData::isMotoBuy[b] = true;
        GameData::motoLevel[b] = 1 + b % 6;
        GameData::startUpgradeTime[b] = 63871234567LL + b;
    }
    for (int n = 0; n < GameData::LEVEL_COUNT; ++n) {
        GameData::isLevelUnlock[n] = true;
        GameData::levelRank[n] = 1 + n % 6;
        for (int r = 0; r < GameData::TOP_SCORE_COUNT; ++r)
            GameData::levelTop3ScoreAndName[n][r] = "t,Rider" + std::to_string(r) + "," + std::to_string(90 + n + r);
    }
    GameData::playerName = "Benchmark";
    GameData::saveLevelTopScores();
    GameData::saveAllData();
}

void BM_GameDataInitAndSaveAll(benchmark::State& state) {
    eng::Log::setStderrEnabled(false);
    fillStore();
    for (auto _ : state) {
        GameData::init();
        GameData::saveAllData();
        benchmark::DoNotOptimize(GameData::currentMoney);
    }
    eng::KeyValueStore::shared().close();
    std::filesystem::remove_all(benchDir());
}
BENCHMARK(BM_GameDataInitAndSaveAll)->Unit(benchmark::kMicrosecond);

void BM_GameDataInitOnly(benchmark::State& state) {
    eng::Log::setStderrEnabled(false);
    fillStore();
    for (auto _ : state) {
        GameData::init();
        benchmark::DoNotOptimize(GameData::currentMoney);
    }
    eng::KeyValueStore::shared().close();
    std::filesystem::remove_all(benchDir());
}
BENCHMARK(BM_GameDataInitOnly)->Unit(benchmark::kMicrosecond);

// Setting up one bike reads top speed, motor torque and brake torque; a race sets up six.
void BM_MotoDataBikeSetUp(benchmark::State& state) {
    eng::Log::setStderrEnabled(false);
    if (!MotoData::init()) {
        state.SkipWithError("the bike table is missing");
        return;
    }
    int bike = 0;
    for (auto _ : state) {
        const int level = 1 + bike % 6;
        float sum = MotoData::getCurrentMotoValue(bike, 0, level) + MotoData::getCurrentMotoValue(bike, 2, level) +
                    MotoData::getCurrentMotoValue(bike, 4, level);
        benchmark::DoNotOptimize(sum);
        bike = (bike + 1) % 10;
    }
}
BENCHMARK(BM_MotoDataBikeSetUp)->Unit(benchmark::kMicrosecond);

// A typical light component: reads the frame time and moves its object a little every frame and
// every physics step.
struct Spinner : eng::Component {
    float angle = 0;
    void update() override {
        angle += 90.f * eng::Time::deltaTime();
        transform().setLocalPosition({angle, 0.f, 0.f});
    }
    void fixedUpdate() override { angle += 0.001f; }
};

void BM_EngineFrameWithComponents(benchmark::State& state) {
    eng::Engine engine({std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine.createObject("spinner" + std::to_string(i))->addComponent<Spinner>();
    engine.frame();  // the start() calls
    for (auto _ : state) engine.frame();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EngineFrameWithComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
