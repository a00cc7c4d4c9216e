// Instructions per pair per frame, for the pairs of PairsBench (a catalogue gun on auto and a
// catalogue saber held), counted by callgrind rather than timed: run it through
// tools/bench-instructions.sh, which starts it under callgrind with collection off. Each K
// switches collection on for its measured frames only and dumps them as "pairs-K"; the script
// subtracts the K = 0 frame (the app with no pair, same run) and divides by K. Run without
// callgrind it just steps the frames and reports nothing worth reading.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <string>

#include "AppDriver.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "weapons/GameManager.h"
#include "weapons/WeaponData.h"

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kMeasuredFrames = 60;

const platform::Prefab* FirstModel(const std::vector<const WeaponData*>& list) {
    for (const WeaponData* d : list)
        if (d && d->weaponPrefab) return d->weaponPrefab;
    return nullptr;
}

void BM_PairsInstructions(benchmark::State& state) {
    const int pairs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        platform::Engine engine;
        bench::AppDriver app(engine);
        std::string error;
        if (!app.Start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine.input().QueueButton("Shoot", true);
        app.Wait(10.0f);
        const GameManager* gm = GameManager::instance();
        const platform::Prefab* gun = gm ? FirstModel(gm->riflesList) : nullptr;
        const platform::Prefab* saber = gm ? FirstModel(gm->sabersList) : nullptr;
        if (!gun || !saber) {
            state.SkipWithError("no gun or saber model in the catalogue");
            return;
        }
        platform::GameObject& container = engine.CreateObject("Pairs");
        for (int i = 0; i < pairs; ++i) {
            engine.Instantiate(*gun, &container);
            engine.Instantiate(*saber, &container);
        }
        for (int i = 0; i < 600; ++i) engine.Step(kDt);

        CALLGRIND_TOGGLE_COLLECT;
        for (int f = 0; f < kMeasuredFrames; ++f) engine.Step(kDt);
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(("frames-" + std::to_string(pairs)).c_str());

        CALLGRIND_TOGGLE_COLLECT;
        engine.Destroy(container);
        engine.Step(kDt);
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(("teardown-" + std::to_string(pairs)).c_str());
    }
    state.counters["pairs"] = pairs;
    state.counters["measured_frames"] = kMeasuredFrames;
}

}  // namespace

BENCHMARK(BM_PairsInstructions)->Arg(0)->Arg(1)->Arg(10)->Arg(100)->Iterations(1);
