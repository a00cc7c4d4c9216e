// The framework clock's frame pass with 10,000 timers in one space, beside a plain loop over
// an array of the same 10,000 records doing the same work (accumulate the frame's delta,
// compare with the gap, call through a function pointer when due). Counters: ns per timer per
// frame for both, their ratio (goal <= 1.5) and heap allocations per frame pass (goal 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "BenchSupport.h"
#include "framework/VoTime.h"
#include "platform/core/Engine.h"

namespace {

constexpr int kTimers = 10000;
constexpr float kDt = 1.0f / 60.0f;

struct Ticker {
    int fired = 0;
    void Tick() { ++fired; }
};

// The baseline's record: what a timer must hold at the least.
struct Record {
    float accumulated = 0.0f;
    float gap = 1.0f;
    void (*call)(Ticker*) = nullptr;
    Ticker* target = nullptr;
};

float GapOf(int i) {
    return 0.5f + static_cast<float>(i % 97) * (1.5f / 97.0f);
}

void BM_VoTimeFramePass(benchmark::State& state) {
    platform::Engine engine;
    engine.Step(kDt);
    std::vector<Ticker> tickers(kTimers), plainTickers(kTimers);
    for (int i = 0; i < kTimers; ++i)
        Vo::VoTime::Add(Vo::VoidDelegate::Bind<&Ticker::Tick>(tickers[static_cast<std::size_t>(i)]),
                        GapOf(i), 0);
    std::vector<Record> records(kTimers);
    for (int i = 0; i < kTimers; ++i) {
        Record& r = records[static_cast<std::size_t>(i)];
        r.gap = GapOf(i);
        r.call = [](Ticker* t) { t->Tick(); };
        r.target = &plainTickers[static_cast<std::size_t>(i)];
    }
    for (int i = 0; i < 240; ++i) engine.Step(kDt);  // every timer has fired; snapshots built

    Vo::VoTime& time = Vo::VoTime::Singleton();
    const Vo::VoTime::TimeSpace& game = Vo::VoTime::GetTimeSpaceOf(Vo::VoTime::TimeSpaceType::Game);
    double voNs = 0.0, plainNs = 0.0;
    long allocs = 0;
    std::int64_t frames = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const long before = bench::heapAllocations.load(std::memory_order_relaxed);
        const auto t0 = Clock::now();
        time.FramePass();
        const auto t1 = Clock::now();
        allocs += bench::heapAllocations.load(std::memory_order_relaxed) - before;
        const float dt = game.DeltaTime();
        for (Record& r : records) {
            r.accumulated += dt;
            if (r.gap <= r.accumulated) {
                r.call(r.target);
                r.accumulated = 0.0f;
            }
        }
        benchmark::DoNotOptimize(records.data());
        const auto t2 = Clock::now();
        voNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ++frames;
    }
    const double perVo = voNs / static_cast<double>(frames) / kTimers;
    const double perPlain = plainNs / static_cast<double>(frames) / kTimers;
    state.counters["timers"] = kTimers;
    state.counters["votime_ns_per_timer"] = perVo;
    state.counters["plain_ns_per_timer"] = perPlain;
    state.counters["ratio"] = perVo / perPlain;
    state.counters["heap_allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(frames);
    benchmark::DoNotOptimize(tickers.data());
}
BENCHMARK(BM_VoTimeFramePass);

}  // namespace
