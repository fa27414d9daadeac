// How fast the renderer draws a race-like frame offscreen on Mesa's software rasteriser:
// frames per second, draw calls and triangles per frame, the CPU time spent building and
// submitting a frame, and the process's peak memory. Run under a display (xvfb-run) or with EGL.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" env LIBGL_ALWAYS_SOFTWARE=1 bench_render
// With VELDRANE_BENCH_PNG=/some/prefix each case also writes its last frame as a PNG.
#include "bench/render/FrameMeasure.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gl/OffscreenRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/ShowcaseScene.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

namespace {

void BM_RenderShowcaseFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    eng::Log::setStderrEnabled(false);
    eng::RenderSettings::reset();
    eng::Engine engine({std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
    eng::OffscreenRenderer offscreen(engine, width, height);
    if (!offscreen.ok()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    eng::registerRenderShowcase(engine);
    engine.loadScene(eng::SHOWCASE_SCENE);
    engine.runFrames(10);  // uploads and the first particles out of the way
    glFinish();
    bench::measureFrames(state, engine, offscreen, "showcase", width, height);
    eng::Log::setStderrEnabled(true);
}

} // namespace

BENCHMARK(BM_RenderShowcaseFrame)->Args({800, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
