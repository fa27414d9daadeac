// The cost of the UI per frame on a busy menu: forty career cards in a scroll view (each a
// shadowed rounded panel, a button, two labels), drawn, hit-tested and updated.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIScreen.h"

#include <benchmark/benchmark.h>

namespace {

// Each benchmark builds its own Menu before its timed loop, so the building is not measured.
// engine must stay declared before input, which is constructed from it.
struct Menu {
    eng::Engine engine{{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP}};
    eng::InputSystem input{engine};
    eng::UIRoot* root;
    eng::UILabel* speed;
    Menu() {
        eng::Log::setStderrEnabled(false);
        engine.systemInfo().screenWidth = 1920;
        engine.systemInfo().screenHeight = 1080;
        eng::UIScreen::poll(engine);
        root = eng::UIBuild::root(engine);
        auto* list = eng::UIBuild::scrollView(&root->object(), "scrollView", {760, 300}, eng::UIScrollView::Movement::Horizontal);
        auto* grid = eng::UIBuild::grid(list->content(), "grid", {190, 280}, 0);
        for (int i = 0; i < 40; ++i) {
            auto* card = eng::UIBuild::roundedPanel(&grid->object(), "item" + std::to_string(i + 1), {170, 260}, eng::UIBuild::PANEL_TOP,
                                                    eng::UIBuild::PANEL_BOTTOM, {0, 0}, 1);
            eng::UIBuild::label(&card->object(), "level", "Level " + std::to_string(i + 1), 26, eng::UIBuild::TEXT, {0, 100}, 3, true);
            // i % 3 is 0 for i = 0, 3, 6 and so on, which makes levels 1, 4 and 7 time trials: 14
            // of the forty cards.
            eng::UIBuild::label(&card->object(), "rule", i % 3 ? "Knock-out" : "Time trial", 20, eng::UIBuild::TEXT_DIM, {0, -60}, 3);
            eng::UIBuild::button(&card->object(), "btTrack" + std::to_string(i), "Race", {130, 44}, eng::UIBuild::ACCENT, nullptr, {0, -100}, 3);
        }
        speed = eng::UIBuild::label(&root->object(), "speedValue", "000 km/h", 30, eng::UIBuild::TEXT, {300, 200}, 5, true);
        // Run before any timing, so that first-frame work stays out of the results.
        engine.runFrames(2);
    }
};

void BM_MenuDrawList(benchmark::State& state) {
    Menu m;
    int triangles = 0;
    for (auto _ : state) {
        // A fresh list per iteration keeps commands from piling up and counts the list's own
        // allocations in the cost.
        eng::UIDrawList list;
        m.root->buildDrawList(list, {1920, 1080});
        triangles = list.triangleCount();
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_MenuDrawList)->Unit(benchmark::kMicrosecond);

void BM_MenuRaycast(benchmark::State& state) {
    Menu m;
    float x = 0;
    for (auto _ : state) {
        // The first ray is at x = 37. Since 1887 is not above 1900, x still steps to 1924, just
        // past the 1920 wide screen, and then restarts at 0: 53 points along mid-height.
        x = x > 1900 ? 0 : x + 37;
        benchmark::DoNotOptimize(eng::UIEventSystem::raycast(m.engine, {x, 540}));
    }
}
BENCHMARK(BM_MenuRaycast)->Unit(benchmark::kMicrosecond);

void BM_MenuFrame(benchmark::State& state) {
    Menu m;
    for (auto _ : state) m.engine.frame();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

// The HUD's speedometer label changes every frame.
void BM_ChangingLabel(benchmark::State& state) {
    Menu m;
    int v = 0;
    for (auto _ : state) {
        // Runs through 0 to 299 and starts over, so the text differs from the one before in each
        // iteration and an unchanged label is never what gets measured.
        m.speed->setText(std::to_string(v++ % 300) + " km/h");
        eng::UIGeometry g;
        m.speed->fill(g);
        benchmark::DoNotOptimize(g.quads.data());
    }
}
BENCHMARK(BM_ChangingLabel)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
