// Steady frames of the real app: a rifle firing on full auto and a saber held, with the heap
// allocations made during the timed frames counted (the goal is none). The baseline in the
// same run is the app's frame in its main scene before a weapon is placed; `ratio` is the
// frame with the weapon over it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AppDriver.h"
#include "BenchSupport.h"
#include "platform/core/Engine.h"

namespace {

void RunSteady(benchmark::State& state, const char* style, int index) {
    platform::Engine engine;
    bench::AppDriver app(engine);
    std::string error;
    if (!app.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The baseline: the same app settled in its main scene (start-up services done, menus
    // still), no weapon placed.
    app.Wait(10.0f);
    constexpr int kBaseFrames = 300;
    const double baseFrame = bench::Seconds([&] {
                                 for (int i = 0; i < kBaseFrames; ++i) engine.Step(1.0f / 60);
                             }) /
                             kBaseFrames;
    if (!app.Place(style, index, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.input().QueueButton("Shoot", true);
    // Warm-up: pools fill, a magazine empties and reloads, a saber activates.
    for (int i = 0; i < 1200; ++i) engine.Step(1.0f / 60);

    const long before = bench::heapAllocations.load();
    long frames = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        seconds += bench::Seconds([&] { engine.Step(1.0f / 60); });
        ++frames;
    }
    const double frame = seconds / static_cast<double>(frames);
    state.counters["heap_allocs_per_frame"] =
        static_cast<double>(bench::heapAllocations.load() - before) / static_cast<double>(frames);
    state.counters["us_per_frame"] = frame * 1e6;
    state.counters["base_us_per_frame"] = baseFrame * 1e6;
    state.counters["ratio"] = frame / baseFrame;
}

void BM_RifleAuto(benchmark::State& state) {
    RunSteady(state, "StyleRifle", 0);
}
void BM_SaberHeld(benchmark::State& state) {
    RunSteady(state, "StyleSaber", 0);
}

}  // namespace

BENCHMARK(BM_RifleAuto)->Iterations(6000)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaberHeld)->Iterations(1500)->Repetitions(3)->ReportAggregatesOnly(true);
