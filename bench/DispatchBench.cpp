// The engine's per-frame Update walk over 10,000 started components against a plain loop of
// virtual calls over the same objects, timed side by side in each iteration. `ratio` is
// engine / plain loop (the goal is 1.2 or less). Variants: one component per object, and
// the same count with a tenth of them disabled and a tenth on inactive objects (the walk
// must skip those as cheaply as the loop calls the others).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace bench {
// Outside the anonymous namespace: with the class visible to this file only, the compiler
// would turn the baseline's virtual calls into direct ones.
class Probe : public platform::Component {
  public:
    // The baseline's entry: the same body behind the same kind of virtual call.
    virtual void Tick();
    long count = 0;

  protected:
    void Update() override;
};

// Out of line, as every real Update is, so neither loop can inline its calls.
__attribute__((noinline)) void Probe::Update() {
    ++count;
}
__attribute__((noinline)) void Probe::Tick() {
    ++count;
}

}  // namespace bench

namespace {

using bench::Probe;
using platform::Engine;

void RunDispatch(benchmark::State& state, bool mixed) {
    constexpr int kComponents = 10000;
    constexpr int kFramesPerIteration = 20;
    Engine engine;
    std::vector<Probe*> all;
    std::vector<Probe*> live;  // the ones the engine updates
    all.reserve(kComponents);
    for (int i = 0; i < kComponents; ++i) {
        Probe& p = engine.CreateObject("probe" + std::to_string(i)).AddComponent<Probe>();
        all.push_back(&p);
    }
    engine.Step(1.0f / 60);  // every component starts
    for (int i = 0; i < kComponents; ++i) {
        if (mixed && i % 10 == 3)
            all[static_cast<std::size_t>(i)]->SetEnabled(false);
        else if (mixed && i % 10 == 7)
            all[static_cast<std::size_t>(i)]->gameObject().SetActive(false);
        else
            live.push_back(all[static_cast<std::size_t>(i)]);
    }
    engine.Step(1.0f / 60);

    double engineSeconds = 0.0;
    double loopSeconds = 0.0;
    for (auto _ : state) {
        engineSeconds += bench::Seconds([&] {
            for (int f = 0; f < kFramesPerIteration; ++f) engine.Step(1.0f / 60);
        });
        loopSeconds += bench::Seconds([&] {
            for (int f = 0; f < kFramesPerIteration; ++f) {
                for (Probe* p : live) p->Tick();
                benchmark::ClobberMemory();
            }
        });
    }
    const double calls = static_cast<double>(state.iterations()) * kFramesPerIteration *
                         static_cast<double>(live.size());
    state.counters["engine_ns_per_call"] = engineSeconds * 1e9 / calls;
    state.counters["loop_ns_per_call"] = loopSeconds * 1e9 / calls;
    state.counters["ratio"] = engineSeconds / loopSeconds;
}

void BM_UpdateDispatch(benchmark::State& state) {
    RunDispatch(state, false);
}
void BM_UpdateDispatchMixed(benchmark::State& state) {
    RunDispatch(state, true);
}

}  // namespace

BENCHMARK(BM_UpdateDispatch)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_UpdateDispatchMixed)->Repetitions(3)->ReportAggregatesOnly(true);
