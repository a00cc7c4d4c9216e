// Steady frames of the real app: a rifle firing on full auto and a saber held, with the heap
// allocations made during the timed frames counted (the goal is none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIButton.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Counting replacements of the global allocation functions; GCC cannot see that the pair
// matches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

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
    platform::GameObject* menu = engine.FindObject("WeaponSelectMenu");
    std::vector<platform::UIButton*> entries;
    if (menu) menu->GetComponentsInChildren(entries);
    if (static_cast<int>(entries.size()) <= entryFromEnd) {
        state.SkipWithError("no weapon to pick");
        return;
    }
    entries[entries.size() - 1 - static_cast<std::size_t>(entryFromEnd)]->Click();
    engine.input().QueueButton("Shoot", true);
    // Warm-up: pools fill, a magazine empties and reloads, a saber activates.
    for (int i = 0; i < 1200; ++i) engine.Step(1.0f / 60);

    const long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        engine.Step(1.0f / 60);
        ++frames;
    }
    state.counters["heap_allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(frames);
}

void BM_RifleAuto(benchmark::State& state) {
    RunSteady(state, "StyleRifle", 4);
}
void BM_SaberHeld(benchmark::State& state) {
    RunSteady(state, "StyleSaber", 3);
}

}  // namespace

BENCHMARK(BM_RifleAuto)->Iterations(6000);
BENCHMARK(BM_SaberHeld)->Iterations(1500);
