// Steady frames of the real app: a rifle firing on full auto and a saber held, with the heap
// allocations made during the timed frames counted (the goal is none). The baseline in the
// same run is the app's frame with the dojo empty (no weapon placed); `ratio` is the frame
// with the weapon over it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIButton.h"

namespace {

void Click(platform::Engine& engine, const char* name) {
    if (platform::GameObject* o = engine.FindObject(name))
        if (auto* b = o->GetComponent<platform::UIButton>()) b->Click();
}

void RunSteady(benchmark::State& state, const char* style, int entryFromEnd) {
    platform::Engine engine;
    if (!app::RegisterApp(engine)) {
        state.SkipWithError("the app could not start");
        return;
    }
    app::StartApp(engine);
    engine.Step(1.0f / 60);
    Click(engine, style);
    engine.Step(1.0f / 60);
    constexpr int kBaseFrames = 300;
    const double baseFrame = bench::Seconds([&] {
                                 for (int i = 0; i < kBaseFrames; ++i) engine.Step(1.0f / 60);
                             }) /
                             kBaseFrames;
    platform::GameObject* menu = engine.FindObject("WeaponSelectMenu");
    std::vector<platform::UIButton*> entries;
    if (menu) menu->GetComponentsInChildren(entries);
    // The list's entries, not its back button.
    std::erase_if(entries,
                  [](const platform::UIButton* b) { return b->buttonName != "WeaponSelect"; });
    if (static_cast<int>(entries.size()) <= entryFromEnd) {
        state.SkipWithError("no weapon to pick");
        return;
    }
    entries[entries.size() - 1 - static_cast<std::size_t>(entryFromEnd)]->Click();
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
    RunSteady(state, "StyleRifle", 4);
}
void BM_SaberHeld(benchmark::State& state) {
    RunSteady(state, "StyleSaber", 3);
}

}  // namespace

BENCHMARK(BM_RifleAuto)->Iterations(6000)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaberHeld)->Iterations(1500)->Repetitions(3)->ReportAggregatesOnly(true);
