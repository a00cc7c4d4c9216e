// 64,000 active float tweens advanced by TweenEngine::Update against a plain loop doing the
// same interpolation (elapsed time, default ease, lerp, store) over plain arrays, timed side
// by side. `ratio` is engine / loop; the goal is 5 ns per tween per frame or less.
//
// Steady: long tweens that stay active. Churn: short tweens of staggered lengths, each
// replaced by a new one when it completes, so the pool is recycled every frame in a
// different order; `bytes_per_tween_created` counts heap bytes per replacement after warm-up
// (the goal is 0). Field: the tweens write a float through a pointer (To(float*, ...));
// Callback: each stores its value through a step callback.
//
// `--frames N steady|churn field|callback` runs N frames of one case and no benchmark, for a
// count of instructions a tween a frame: tools/bench-instructions.sh runs it under callgrind.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/Ease.h"
#include "platform/core/Math.h"
#include "platform/core/TweenEngine.h"

namespace {

using platform::TweenEngine;

constexpr int kTweens = 64000;
constexpr float kDt = 1.0f / 60;

// The plain loop's state: what a tween needs, and nothing else.
struct PlainTweens {
    std::vector<float> from, to, duration, elapsed;
    explicit PlainTweens(int n) : from(n, 0.0f), to(n, 1.0f), duration(n), elapsed(n, 0.0f) {}
    void Step(float dt, float* out) {
        const std::size_t n = from.size();
        for (std::size_t i = 0; i < n; ++i) {
            elapsed[i] += dt;
            if (elapsed[i] >= duration[i]) elapsed[i] -= duration[i];
            const float t = platform::Evaluate(platform::Ease::Default, elapsed[i] / duration[i]);
            out[i] = platform::Lerp(from[i], to[i], t);
        }
    }
};

float Length(int i, bool churn) {
    // Churn: 0.2 s to 1.2 s, so about 1/40 of the tweens end every frame.
    return churn ? 0.2f + static_cast<float>(i % 61) / 60.0f : 1.0e6f;
}

struct Spawner {
    TweenEngine* tweens;
    std::vector<float>* values;
    bool field;
    long spawned = 0;
    void Spawn(int i, bool churn) {
        ++spawned;
        float* v = values->data() + i;
        auto handle = field ? tweens->To(v, 0.0f, 1.0f, Length(i, churn))
                            : tweens->To(0.0f, 1.0f, Length(i, churn), [v](float x) { *v = x; });
        if (churn) handle.OnComplete([this, i] { Spawn(i, true); });
    }
};

// The engine of one case, warmed up.
struct Case {
    TweenEngine tweens{kTweens};
    std::vector<float> values = std::vector<float>(kTweens, 0.0f);
    Spawner spawner;
    Case(bool churn, bool field) : spawner{&tweens, &values, field} {
        tweens.MakeCurrent();
        for (int i = 0; i < kTweens; ++i) spawner.Spawn(i, churn);
        // Churn: long enough that every tween has been replaced several times.
        for (int f = 0; f < (churn ? 300 : 10); ++f) tweens.Update(kDt, kDt);
    }
};

void RunTweens(benchmark::State& state, bool churn, bool field) {
    Case c(churn, field);
    TweenEngine& tweens = c.tweens;
    Spawner& spawner = c.spawner;
    std::vector<float> plainOut(kTweens, 0.0f);
    PlainTweens plain(kTweens);
    for (int i = 0; i < kTweens; ++i)
        plain.duration[static_cast<std::size_t>(i)] = Length(i, churn);

    const long spawnedBefore = spawner.spawned;
    const long bytesBefore = bench::heapBytes.load();
    double engineSeconds = 0.0;
    double loopSeconds = 0.0;
    for (auto _ : state) {
        engineSeconds += bench::Seconds([&] { tweens.Update(kDt, kDt); });
        loopSeconds += bench::Seconds([&] { plain.Step(kDt, plainOut.data()); });
        benchmark::DoNotOptimize(plainOut.data());
        benchmark::ClobberMemory();
    }
    const long bytes = bench::heapBytes.load() - bytesBefore;
    const long created = spawner.spawned - spawnedBefore;
    const double steps = static_cast<double>(state.iterations()) * kTweens;
    state.counters["engine_ns_per_tween"] = engineSeconds * 1e9 / steps;
    state.counters["loop_ns_per_tween"] = loopSeconds * 1e9 / steps;
    state.counters["ratio"] = engineSeconds / loopSeconds;
    state.counters["active"] = tweens.ActiveCount();
    if (churn) {
        state.counters["created_per_frame"] =
            static_cast<double>(created) / static_cast<double>(state.iterations());
        state.counters["bytes_per_tween_created"] =
            created > 0 ? static_cast<double>(bytes) / static_cast<double>(created) : 0.0;
    }
}

void BM_TweensSteadyField(benchmark::State& state) {
    RunTweens(state, false, true);
}
void BM_TweensChurnField(benchmark::State& state) {
    RunTweens(state, true, true);
}
void BM_TweensSteadyCallback(benchmark::State& state) {
    RunTweens(state, false, false);
}
void BM_TweensChurnCallback(benchmark::State& state) {
    RunTweens(state, true, false);
}

// Not inlined: callgrind's --toggle-collect counts what runs inside.
[[gnu::noinline]] void CountedFrames(TweenEngine& tweens, int frames) {
    for (int f = 0; f < frames; ++f) tweens.Update(kDt, kDt);
}

}  // namespace

BENCHMARK(BM_TweensSteadyField)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_TweensChurnField)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_TweensSteadyCallback)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_TweensChurnCallback)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    if (argc == 5 && std::string_view(argv[1]) == "--frames") {
        const int frames = std::atoi(argv[2]);
        const bool churn = std::string_view(argv[3]) == "churn";
        const bool field = std::string_view(argv[4]) == "field";
        Case c(churn, field);
        CountedFrames(c.tweens, frames);
        std::printf("%s %s: %d frames of %d tweens\n", churn ? "churn" : "steady",
                    field ? "field" : "callback", frames, kTweens);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
