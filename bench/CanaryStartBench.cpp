// What making the music director costs when the main scene starts: the "Canary" template
// (rendered pieces, ambient loop and effects synthesised), the 53 sources, and the first bar,
// whose set is synthesised then. Each iteration is a fresh engine; "ms" is per director.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "app/art/CanaryAssets.h"
#include "audio/VoCanary.h"
#include "framework/VoTime.h"
#include "platform/core/Engine.h"

namespace {

void BM_CanaryStart(benchmark::State& state) {
    double spent = 0.0;
    for (auto _ : state) {
        platform::Engine engine;
        app::AddCanaryAssets(engine);
        Vo::VoTime::Singleton();
        spent += bench::Seconds([] { Vo::VoCanary::Initialize(); });
        engine.Step(1.0f / 60);  // the bank's pool is made in the director's first frame
    }
    state.counters["ms"] = 1e3 * spent / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CanaryStart)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

#include "app/art/MusicSynth.h"

namespace {

void BM_SynthParts(benchmark::State& state) {
    using M = app::MusicSynth;
    double bar = 0, pieces = 0, effects = 0;
    for (auto _ : state) {
        bar += bench::Seconds([] {
            for (auto l : {M::Layer::Pad, M::Layer::Bass, M::Layer::Arpeggio, M::Layer::Melody,
                           M::Layer::Bell, M::Layer::Drums})
                benchmark::DoNotOptimize(M::Bar(M::Chord::Am, l));
        });
        pieces += bench::Seconds([] {
            benchmark::DoNotOptimize(M::Overworld(1));
            benchmark::DoNotOptimize(M::Overworld(2));
            benchmark::DoNotOptimize(M::Ambient("BG_Z1"));
        });
        effects += bench::Seconds([] {
            for (int i = 0; i < 3; ++i) benchmark::DoNotOptimize(M::Coin(i));
            benchmark::DoNotOptimize(M::Chime());
        });
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["set_ms"] = 1e3 * bar / n;
    state.counters["pieces_ms"] = 1e3 * pieces / n;
    state.counters["effects_ms"] = 1e3 * effects / n;
}
BENCHMARK(BM_SynthParts)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
