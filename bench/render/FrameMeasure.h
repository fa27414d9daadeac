#pragma once
// The measuring half of every render benchmark: frames drawn while the benchmark runs, and what
// each one cost, reported the same way for every scene so that their rows compare.
#include "engine/core/Engine.h"
#include "engine/gl/OffscreenRenderer.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace bench {

inline double peakMemoryMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Runs the scene a frame per benchmark iteration and sets the fps, per-frame draw calls,
// triangles and CPU times, and the peak memory. With VELDRANE_BENCH_PNG=/some/prefix the last
// frame is also written as <prefix>_<caseName>_<width>x<height>.png.
inline void measureFrames(benchmark::State& state, eng::Engine& engine, eng::OffscreenRenderer& offscreen, const std::string& caseName,
                          int width, int height) {
    double cpuMs = 0, uiMs = 0, drawCalls = 0, triangles = 0;
    long long frames = 0;
    for (auto _ : state) {
        engine.frame();
        // Wait for the rasteriser: a frame counts once its pixels exist, as it would on screen.
        glFinish();
        const eng::RenderStats& s = offscreen.stats();
        cpuMs += s.cpuMilliseconds;
        uiMs += s.uiCpuMilliseconds;
        drawCalls += s.drawCalls;
        triangles += static_cast<double>(s.triangles);
        ++frames;
    }
    double n = static_cast<double>(std::max<long long>(1, frames));
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = drawCalls / n;
    state.counters["triangles"] = triangles / n;
    state.counters["cpuBuildMs"] = cpuMs / n;
    state.counters["cpuUiMs"] = uiMs / n;
    state.counters["peakMemMB"] = peakMemoryMB();
    if (const char* png = std::getenv("VELDRANE_BENCH_PNG"))
        offscreen.savePNG(std::string(png) + "_" + caseName + "_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
}

} // namespace bench
