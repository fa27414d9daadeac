// The race's speed and size: a headless three-lap race on each track (simulated race seconds per
// wall-clock second, and the process's peak memory), and building the "Racing" scene of each
// track (track model, colliders, six bikes) the first time and again.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/KeyValueStore.h"
#include "game/bike/MotorController.h"
#include "game/frontend/Loading.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/MotoData.h"
#include "game/race/GameController.h"
#include "game/race/SceneLoader.h"
#include "game/raceui/RaceScenes.h"
#include "game/raceui/UIComplete.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>

namespace {

// The headless race's frame: the same as the program's `--headless --race` runs.
constexpr double FRAME = 1.0 / 30.0;

double peakMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

void setUpRace(int track, int laps) {
    static bool once = [] {
        eng::Log::setStderrEnabled(false);
        auto dir = std::filesystem::temp_directory_path() / "veldrane_bench_race";
        std::filesystem::create_directories(dir);
        eng::KeyValueStore::shared().open(dir / "progress.db");
        MotoData::init();
        GameData::init();
        return true;
    }();
    (void)once;
    GlobalData::init();
    GlobalData::isGoodDevice = false;
    GlobalData::currentTrackID = track;
    GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::Normal);
    GlobalData::laps = laps;
    GlobalData::currentRaceType = static_cast<int>(RaceType::QuickRace);
    GlobalData::gameState = static_cast<int>(GameState::QuickStart);
    GameController::debugMode = false;
    Loading::progress = Loading::HandoffProgress;
    Loading::hasGet100 = false;
}

void BM_HeadlessRace(benchmark::State& state) {
    const int track = static_cast<int>(state.range(0));
    double simulated = 0, wall = 0;
    bool finished = true;
    for (auto _ : state) {
        setUpRace(track, 3);
        eng::Random::seed(7);
        auto clock = std::make_shared<eng::ManualClock>(FRAME);
        eng::Engine e({clock, 0.01f});
        e.time().setMaximumDeltaTime(0.1f);
        registerRaceScenes(e, RaceSceneOptions{true});
        auto t0 = std::chrono::steady_clock::now();
        e.loadScene("Racing");
        finished = e.runUntil([] { return UIComplete::instance != nullptr; }, static_cast<int>(1800 / FRAME)) && finished;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated += e.time().time();
    }
    state.counters["simSeconds"] = simulated / static_cast<double>(state.iterations());
    state.counters["speedup"] = wall > 0 ? simulated / wall : 0;
    state.counters["peakMB"] = peakMB();
    state.counters["finished"] = finished ? 1 : 0;
}

void BM_BuildRacingScene(benchmark::State& state) {
    const int track = static_cast<int>(state.range(0));
    double coldMs = -1;
    for (auto _ : state) {
        setUpRace(track, 1);
        auto clock = std::make_shared<eng::ManualClock>(1.0 / 30);
        eng::Engine e({clock, 0.01f});
        registerRaceScenes(e, RaceSceneOptions{true});
        auto t0 = std::chrono::steady_clock::now();
        e.loadScene("Racing");
        e.frame();  // the race controller's start builds the track and the six bikes
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (coldMs < 0) coldMs = ms;
        benchmark::DoNotOptimize(SceneLoader::currentTrack);
    }
    state.counters["coldMs"] = coldMs;
    state.counters["peakMB"] = peakMB();
}

} // namespace

BENCHMARK(BM_BuildRacingScene)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_HeadlessRace)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
