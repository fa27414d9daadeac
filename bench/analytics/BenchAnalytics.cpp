// What one collected event costs when the queue is full: every CollectEvent stamps the event,
// drops the oldest and rewrites the whole 1024-line pending file. Goal: under 2 ms per event.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/storage/KeyValueStore.h"
#include "game/analytics/AppAnalyticsCollector.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Shaped like an ad load event, the game's most common one.
AppAnalyticsCollector::Json adEvent(int n) {
    auto e = AppAnalyticsCollector::NewEvent("immersive_ad_load_success");
    e["ad_unit_id"] = "ca-app-pub-0000000000000000/1234567890";
    e["ad_name"] = "overlay_playgame";
    e["aspect"] = "16:5";
    e["aspect_mode"] = "ScreenPriority";
    e["attempt"] = "1/3";
    e["error_code"] = -1;
    e["error_type"] = "unknown";
    e["loaded_aspect"] = "16:5";
    e["seq"] = n;
    return e;
}

void BM_CollectEventFullQueue(benchmark::State& state) {
    eng::Log::setStderrEnabled(false);
    fs::path dir = fs::temp_directory_path() / ("veldrane-bench-analytics-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::Paths::setDataDir(dir);
    eng::KeyValueStore::shared().open(dir / "progress.db");
    AppAnalyticsCollector::ResetForNewRun();
    AppAnalyticsCollector::SetEndpoint("");  // measure the queue, not the network
    eng::Engine engine({std::make_shared<eng::ManualClock>(1.0 / 60), 0.01f});
    for (int i = 0; i < AppAnalyticsCollector::MAX_PENDING; ++i) AppAnalyticsCollector::CollectEvent(adEvent(i));
    const fs::path file = dir / "app_analytics_pending.jsonl";

    int n = AppAnalyticsCollector::MAX_PENDING;
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        AppAnalyticsCollector::CollectEvent(adEvent(n++));
        state.PauseTiming();
        bytes += fs::file_size(file);
        state.ResumeTiming();
    }
    state.counters["queued"] = static_cast<double>(AppAnalyticsCollector::PendingEvents().size());
    state.counters["bytes_written_per_event"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetItemsProcessed(state.iterations());

    AppAnalyticsCollector::ResetForNewRun();
    eng::KeyValueStore::shared().close();
    fs::remove_all(dir);
}
BENCHMARK(BM_CollectEventFullQueue)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
