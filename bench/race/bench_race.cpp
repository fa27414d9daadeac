// The race's speed and size: a headless three-lap six-bike race on each track (simulated race
// seconds per wall-clock second, CPU per bike-simulated-second, heap allocations per physics step
// once the race runs, and the process's peak memory), the median of the nine races, and building
// the "Racing" scene of each track (track model, colliders, six bikes) the first time and again.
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
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

// The replaced operators pair malloc with free themselves; GCC cannot see that across the inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every heap allocation of the process is counted where it reaches the C allocator, so that
// Bullet's own (which bypass operator new) count as much as ours, and the race loop's
// allocations per step can be read around any stretch of frames. Single-threaded, like the game.
namespace {
unsigned long long g_allocations = 0;
}

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t n) {
    ++g_allocations;
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) {
    ++g_allocations;
    return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) {
    ++g_allocations;
    return __libc_realloc(p, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    ++g_allocations;
    return __libc_memalign(alignment, n);
}
void* memalign(std::size_t alignment, std::size_t n) {
    ++g_allocations;
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    ++g_allocations;
    void* p = __libc_memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}

void* operator new(std::size_t n) {
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// The headless race's frame: the same as the program's `--headless --race` runs.
constexpr double FRAME = 1.0 / 30.0;
constexpr int BIKES = 6;
// Allocations are counted from here on: the scene is built, the countdown is over and every
// bike is under way, so what is left is the race's own loop.
constexpr double STEADY_FROM = 10.0;

double peakMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

struct RaceFigures {
    double wall = 0, simulated = 0, speedup = 0, cpuUsPerBikeSecond = 0, allocationsPerStep = 0, peakMB = 0;
    // Of the counted frames, those that allocated at all: a crash brings the rider's bodies into
    // the world and a rival's finish hands its bike over, and those allocate; plain racing frames
    // should not.
    int countedFrames = 0, allocatingFrames = 0;
    bool finished = false;
};
std::vector<RaceFigures> g_races;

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

// One race in this process; the figures of the whole race.
RaceFigures runRace(int track) {
    setUpRace(track, 3);
    eng::Random::seed(7);
    auto clock = std::make_shared<eng::ManualClock>(FRAME);
    eng::Engine e({clock, eng::PHYSICS_STEP});
    e.time().setMaximumDeltaTime(0.1f);
    registerRaceScenes(e, RaceSceneOptions{true});
    auto t0 = std::chrono::steady_clock::now();
    double c0 = cpuSeconds();
    e.loadScene("Racing");
    const int maxFrames = static_cast<int>(1800 / FRAME);
    int frames = 0;
    double steadyStart = -1;
    unsigned long long allocationsAtStart = 0;
    // The frame on which the player's bike finishes builds the results screen: that is the end of
    // the race, not its loop, so the count stops where that frame begins.
    double steadyEnd = -1;
    unsigned long long allocationsAtEnd = 0;
    int countedFrames = 0, allocatingFrames = 0;
    while (UIComplete::instance == nullptr && frames < maxFrames) {
        if (steadyStart < 0 && e.time().fixedTime() >= STEADY_FROM) {
            steadyStart = e.time().fixedTime();
            allocationsAtStart = g_allocations;
        }
        if (steadyStart >= 0 && steadyEnd >= steadyStart) {
            // The frame before this one, now known not to be the finishing frame.
            ++countedFrames;
            if (g_allocations != allocationsAtEnd) ++allocatingFrames;
        }
        steadyEnd = e.time().fixedTime();
        allocationsAtEnd = g_allocations;
        e.frame();
        ++frames;
    }
    RaceFigures f;
    f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double cpu = cpuSeconds() - c0;
    f.simulated = e.time().time();
    f.finished = UIComplete::instance != nullptr;
    f.speedup = f.wall > 0 ? f.simulated / f.wall : 0;
    f.cpuUsPerBikeSecond = f.simulated > 0 ? cpu / (BIKES * f.simulated) * 1e6 : 0;
    if (steadyStart >= 0) {
        double steps = (steadyEnd - steadyStart) / e.time().fixedDeltaTime();
        f.allocationsPerStep = steps > 0 ? (allocationsAtEnd - allocationsAtStart) / steps : 0;
    }
    f.countedFrames = countedFrames;
    f.allocatingFrames = allocatingFrames;
    f.peakMB = peakMB();
    return f;
}

// Each race runs in a child process of its own, so that its peak memory is that of one race (as
// in the program) and not of every race before it in this process.
bool runRaceInChild(int track, RaceFigures& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        RaceFigures f = runRace(track);
        ssize_t n = write(fds[1], &f, sizeof f);
        _exit(n == static_cast<ssize_t>(sizeof f) ? 0 : 1);
    }
    close(fds[1]);
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof out)) {
        ssize_t n = read(fds[0], reinterpret_cast<char*>(&out) + got, sizeof out - got);
        if (n <= 0) break;
        got += n;
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got == static_cast<ssize_t>(sizeof out) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_HeadlessRace(benchmark::State& state) {
    const int track = static_cast<int>(state.range(0));
    RaceFigures f;
    for (auto _ : state) {
        if (!runRaceInChild(track, f)) {
            state.SkipWithError("the race's process failed");
            return;
        }
        state.SetIterationTime(f.wall);
    }
    g_races.push_back(f);
    state.counters["simSeconds"] = f.simulated;
    state.counters["speedup"] = f.speedup;
    state.counters["cpuUsPerBikeSec"] = f.cpuUsPerBikeSecond;
    state.counters["allocsPerStep"] = f.allocationsPerStep;
    state.counters["allocatingFrames"] = f.allocatingFrames;
    state.counters["countedFrames"] = f.countedFrames;
    state.counters["peakMB"] = f.peakMB;
    state.counters["finished"] = f.finished ? 1 : 0;
}

struct BuildFigures {
    double ms = 0, peakMB = 0;
};

// One build of the "Racing" scene up to its first frame, when the race controller's start has
// built the track and the six bikes.
BuildFigures buildRacingScene(int track) {
    setUpRace(track, 1);
    auto clock = std::make_shared<eng::ManualClock>(1.0 / 30);
    eng::Engine e({clock, eng::PHYSICS_STEP});
    registerRaceScenes(e, RaceSceneOptions{true});
    auto t0 = std::chrono::steady_clock::now();
    e.loadScene("Racing");
    e.frame();
    BuildFigures f;
    f.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(SceneLoader::currentTrack);
    f.peakMB = peakMB();
    return f;
}

// The cold build in a fresh process of its own (this program run again with --cold-build N), as
// every race run pays it: nothing of an earlier track or build is cached there, and its peak
// memory is that of one build.
bool coldBuildInChild(int track, BuildFigures& out) {
    std::string cmd = "/proc/" + std::to_string(getpid()) + "/exe --cold-build " + std::to_string(track);
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    int n = std::fscanf(p, "%lf %lf", &out.ms, &out.peakMB);
    return pclose(p) == 0 && n == 2;
}

std::vector<double> g_coldBuilds;

double median(std::vector<double> v);

// Timed: warm builds (the track's model and every other once-per-process table already made);
// coldMs and peakMB: the first build in a fresh process, the median of three such processes.
void BM_BuildRacingScene(benchmark::State& state) {
    const int track = static_cast<int>(state.range(0));
    std::vector<double> ms, mb;
    for (int i = 0; i < 3; ++i) {
        BuildFigures f;
        if (!coldBuildInChild(track, f)) {
            state.SkipWithError("the cold build's process failed");
            return;
        }
        ms.push_back(f.ms);
        mb.push_back(f.peakMB);
    }
    BuildFigures cold{median(ms), median(mb)};
    buildRacingScene(track);  // warms this process's caches, untimed
    for (auto _ : state) buildRacingScene(track);
    g_coldBuilds.push_back(cold.ms);
    state.counters["coldMs"] = cold.ms;
    state.counters["peakMB"] = cold.peakMB;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The headline figures: the median of the races run (all nine tracks unless a filter narrowed them).
void printMedians() {
    if (!g_coldBuilds.empty())
        std::printf("median cold build of %zu race scenes: %.1f ms\n", g_coldBuilds.size(), median(g_coldBuilds));
    if (g_races.empty()) return;
    std::vector<double> speedup, cpu, allocations, peak;
    for (const RaceFigures& f : g_races) {
        speedup.push_back(f.speedup);
        cpu.push_back(f.cpuUsPerBikeSecond);
        allocations.push_back(f.allocationsPerStep);
        peak.push_back(f.peakMB);
    }
    int unfinished = 0;
    long long counted = 0, allocating = 0;
    for (const RaceFigures& f : g_races) {
        unfinished += f.finished ? 0 : 1;
        counted += f.countedFrames;
        allocating += f.allocatingFrames;
    }
    std::printf("median of %zu races: speedup %.1fx real time, %.1f us CPU per bike-simulated-second, "
                "%.3f allocations per step (%lld of %lld frames allocated), peak RSS %.1f MB (max %.1f MB), "
                "%d unfinished\n",
                g_races.size(), median(speedup), median(cpu), median(allocations), allocating, counted, median(peak),
                *std::max_element(peak.begin(), peak.end()), unfinished);
}

} // namespace

BENCHMARK(BM_HeadlessRace)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_BuildRacingScene)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--cold-build") {
        BuildFigures f = buildRacingScene(std::atoi(argv[2]));
        std::printf("%f %f\n", f.ms, f.peakMB);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printMedians();
    return 0;
}
