// A real race frame: the "Racing" scene on the first track with six bikes ridden by the computer,
// the player's effects of a good device (shadow, dust, brake marks), the race cameras, minimap and
// HUD, drawn offscreen at the benchmark's sizes.
#include "bench/render/FrameMeasure.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gl/OffscreenRenderer.h"
#include "engine/render/Light.h"
#include "engine/storage/KeyValueStore.h"
#include "game/frontend/Loading.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/race/GameController.h"
#include "game/raceui/RaceScenes.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>

namespace {

void BM_RenderRaceFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    eng::Log::setStderrEnabled(false);
    // Progress is read from a scratch store, never from the player's.
    std::filesystem::path store = std::filesystem::temp_directory_path() / "veldrane_bench_race.db";
    std::filesystem::remove(store);
    eng::KeyValueStore::shared().open(store);
    eng::RenderSettings::reset();
    {
        eng::Engine engine({std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
        eng::OffscreenRenderer offscreen(engine, width, height);
        if (!offscreen.ok()) {
            state.SkipWithError("no OpenGL context");
            return;
        }
        registerRaceScenes(engine, RaceSceneOptions{true});
        GameData::init();
        GlobalData::init();
        GlobalData::isGoodDevice = true;
        GlobalData::currentTrackID = static_cast<int>(state.range(2));
        GlobalData::laps = 3;
        Loading::progress = Loading::HandoffProgress;
        Loading::hasGet100 = false;
        engine.loadScene("Racing");
        engine.runFrames(60 * 8);  // past the line-up and the countdown: the field is racing
        glFinish();
        if (!GameController::instance) {
            state.SkipWithError("the race scene did not start");
            return;
        }
        bench::measureFrames(state, engine, offscreen, "race", width, height);
    }
    eng::KeyValueStore::shared().close();
    std::filesystem::remove(store);
    eng::Log::setStderrEnabled(true);
}

} // namespace

// Track 0, the benchmark's two screen sizes.
BENCHMARK(BM_RenderRaceFrame)->Args({800, 480, 0})->Args({1280, 720, 0})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
