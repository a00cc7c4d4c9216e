// K pairs of real weapons from the catalogue in the running app: a gun firing on auto and a
// saber held, both under one container, 1/60 s frames. Each run first times the app's frame
// with no pair (the baseline, same run), then the frame with K pairs; `us_per_pair` is the
// difference divided by K (goal: 0.15 us, flat from 1 to 3,000 pairs). `teardown_ms` is the
// time to destroy the K pairs at once, `teardown_us_per_pair` the same per pair (flat means
// linear).
#include <benchmark/benchmark.h>

#include <string>

#include "AppDriver.h"
#include "BenchSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "weapons/GameManager.h"
#include "weapons/WeaponData.h"

namespace {

constexpr float kDt = 1.0f / 60;

const platform::Prefab* FirstModel(const std::vector<const WeaponData*>& list) {
    for (const WeaponData* d : list)
        if (d && d->weaponPrefab) return d->weaponPrefab;
    return nullptr;
}

void BM_Pairs(benchmark::State& state) {
    const int pairs = static_cast<int>(state.range(0));
    platform::Engine engine;
    bench::AppDriver app(engine);
    std::string error;
    if (!app.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.input().QueueButton("Shoot", true);
    app.Wait(10.0f);  // start-up services settle
    const GameManager* gm = GameManager::instance();
    const platform::Prefab* gun = gm ? FirstModel(gm->riflesList) : nullptr;
    const platform::Prefab* saber = gm ? FirstModel(gm->sabersList) : nullptr;
    if (!gun || !saber) {
        state.SkipWithError("no gun or saber model in the catalogue");
        return;
    }

    constexpr int kFrames = 60;
    auto timeFrames = [&] {
        return bench::Seconds([&] {
                   for (int f = 0; f < kFrames; ++f) engine.Step(kDt);
               }) /
               kFrames;
    };
    const double baseFrame = timeFrames();

    platform::GameObject& container = engine.CreateObject("Pairs");
    for (int i = 0; i < pairs; ++i) {
        engine.Instantiate(*gun, &container);
        engine.Instantiate(*saber, &container);
    }
    // Warm-up: effects copied, sabers activated, magazines emptied and reloaded, pools full.
    for (int i = 0; i < 600; ++i) engine.Step(kDt);

    const long allocsBefore = bench::heapAllocations.load();
    double frameSeconds = 0.0;
    long frames = 0;
    for (auto _ : state) {
        frameSeconds += bench::Seconds([&] { engine.Step(kDt); });
        ++frames;
    }
    const long allocs = bench::heapAllocations.load() - allocsBefore;
    const double frame = frameSeconds / static_cast<double>(frames);

    const double teardown = bench::Seconds([&] {
        engine.Destroy(container);
        engine.Step(kDt);
    });

    state.counters["pairs"] = pairs;
    state.counters["us_per_frame"] = frame * 1e6;
    state.counters["base_us_per_frame"] = baseFrame * 1e6;
    if (pairs > 0) {
        state.counters["us_per_pair"] = (frame - baseFrame) * 1e6 / pairs;
        state.counters["teardown_us_per_pair"] = teardown * 1e6 / pairs;
    }
    state.counters["teardown_ms"] = teardown * 1e3;
    state.counters["heap_allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(frames);
}

}  // namespace

BENCHMARK(BM_Pairs)
    ->Arg(0)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(300)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
