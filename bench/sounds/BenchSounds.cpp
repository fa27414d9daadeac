// How long the synthesised sounds take to make (once each, on first use): the music loops are
// the big ones and must stay well under a loading screen's time.
#include "game/sounds/EffectSounds.h"
#include "game/sounds/EngineSound.h"
#include "game/sounds/MusicComposer.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MenuMusic(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MusicComposer::menuLoop());
}
BENCHMARK(BM_MenuMusic)->Unit(benchmark::kMillisecond);

void BM_RaceMusic(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MusicComposer::raceLoop());
}
BENCHMARK(BM_RaceMusic)->Unit(benchmark::kMillisecond);

void BM_EngineLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(EngineSound::makeLoop());
}
BENCHMARK(BM_EngineLoop)->Unit(benchmark::kMillisecond);

void BM_AllEffects(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(EffectSounds::buttonClick());
        benchmark::DoNotOptimize(EffectSounds::coin());
        benchmark::DoNotOptimize(EffectSounds::money());
        benchmark::DoNotOptimize(EffectSounds::collision());
        benchmark::DoNotOptimize(EffectSounds::countdownBeep());
        benchmark::DoNotOptimize(EffectSounds::countdownGo());
        benchmark::DoNotOptimize(EffectSounds::sandLoop());
        benchmark::DoNotOptimize(EffectSounds::fall());
    }
}
BENCHMARK(BM_AllEffects)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
