// What one collected event costs when the queue is full: the event is stamped, the oldest is
// dropped and one line is appended to the journal (with a compaction now and then). Goal: at
// most 20 us of CPU and 1 KB written per event. Also an hour of offline play, simulated: the ad
// loader keeps collecting while every upload fails; goal: under 2 MB written in the hour.
//
// Bytes written are what the process handed to write() ("wchar" in /proc/self/io), so the
// journal's appends, its compactions and anything else the collector writes all count.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/storage/KeyValueStore.h"
#include "game/analytics/AppAnalyticsCollector.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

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

double bytesWritten() {
    std::ifstream io("/proc/self/io");
    std::string key;
    double value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return 0;
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A fresh data directory and collector for one benchmark.
struct Scratch {
    fs::path dir;
    explicit Scratch(const char* name) {
        eng::Log::setStderrEnabled(false);
        dir = fs::temp_directory_path() / (std::string("veldrane-bench-") + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        eng::Paths::setDataDir(dir);
        eng::KeyValueStore::shared().open(dir / "progress.db");
        AppAnalyticsCollector::ResetForNewRun();
    }
    ~Scratch() {
        AppAnalyticsCollector::ResetForNewRun();
        AppAnalyticsCollector::SetClockForTests({});
        eng::KeyValueStore::shared().close();
        fs::remove_all(dir);
        eng::Log::setStderrEnabled(true);
    }
};

void BM_CollectEventFullQueue(benchmark::State& state) {
    Scratch scratch("analytics");
    AppAnalyticsCollector::SetEndpoint("");  // measure the queue, not the network
    eng::Engine engine({std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
    for (int i = 0; i < AppAnalyticsCollector::MAX_PENDING; ++i) AppAnalyticsCollector::CollectEvent(adEvent(i));

    int n = AppAnalyticsCollector::MAX_PENDING;
    const double bytesBefore = bytesWritten();
    const double cpuBefore = cpuSeconds();
    for (auto _ : state) AppAnalyticsCollector::CollectEvent(adEvent(n++));
    const double cpu = cpuSeconds() - cpuBefore;
    const double bytes = bytesWritten() - bytesBefore;
    const double events = static_cast<double>(state.iterations());
    state.counters["queued"] = static_cast<double>(AppAnalyticsCollector::PendingEvents().size());
    state.counters["cpu_us_per_event"] = cpu * 1e6 / events;
    state.counters["bytes_written_per_event"] = bytes / events;
    state.counters["journal_bytes"] = static_cast<double>(fs::file_size(scratch.dir / "app_analytics_pending.jsonl"));
    state.SetItemsProcessed(state.iterations());
}
// Enough events for several compactions, so their share is in the figure.
BENCHMARK(BM_CollectEventFullQueue)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// One hour offline: an ad event every 2.9 s of play (the rate at which the ad loader's retries
// and loads produced events when this was measured) against an endpoint that refuses every
// connection, the 5 s retries included. Wall and engine time advance together, simulated.
void BM_OfflineHourSoak(benchmark::State& state) {
    for (auto _ : state) {
        Scratch scratch("soak");
        AppAnalyticsCollector::SetEndpoint("http://127.0.0.1:9/ingest");  // the discard port: refused
        auto clock = std::make_shared<eng::ManualClock>(1.0 / 30);
        eng::Engine engine({clock, eng::PHYSICS_STEP});
        double now = 0;
        AppAnalyticsCollector::SetClockForTests([&] { return now; });
        const double before = bytesWritten();
        int n = 0;
        double nextEvent = 0;
        for (; now < 3600; now += 1.0 / 30) {
            if (now >= nextEvent) {
                AppAnalyticsCollector::CollectEvent(adEvent(n++));
                nextEvent += 2.9;
            }
            engine.frame();
        }
        const double bytes = bytesWritten() - before;
        state.counters["events"] = n;
        state.counters["queued"] = static_cast<double>(AppAnalyticsCollector::PendingEvents().size());
        state.counters["bytes_written_in_the_hour"] = bytes;
    }
}
BENCHMARK(BM_OfflineHourSoak)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
