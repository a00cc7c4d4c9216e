// The framework clock's frame pass with 10,000 timers in one space, beside a plain loop over
// an array of the same 10,000 records doing the same work (accumulate the frame's delta,
// compare with the gap, call through a function pointer when due). The two run in alternating
// blocks of 32 frames, the order swapped every block, and the ratio is the median of the
// blocks' ratios, so that a burst of load from other processes moves one block's ratio rather
// than the result. Counters: ns per timer per frame for both (medians over the blocks), the
// ratio (goal <= 1.5) and heap allocations per frame pass (goal 0).
#include <benchmark/benchmark.h>

#include <algorithm>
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
    using Clock = std::chrono::steady_clock;
    auto plainFrame = [&] {
        const float dt = game.DeltaTime();
        for (Record& r : records) {
            r.accumulated += dt;
            if (r.gap <= r.accumulated) {
                r.call(r.target);
                r.accumulated = 0.0f;
            }
        }
        benchmark::DoNotOptimize(records.data());
    };
    constexpr int kBlock = 32;
    std::vector<double> ratios, voPer, plainPer;
    long allocs = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const bool voFirst = ratios.size() % 2 == 0;
        double voNs = 0.0, plainNs = 0.0;
        for (int half = 0; half < 2; ++half) {
            const auto t0 = Clock::now();
            if ((half == 0) == voFirst) {
                const long before = bench::heapAllocations.load(std::memory_order_relaxed);
                for (int f = 0; f < kBlock; ++f) time.FramePass();
                allocs += bench::heapAllocations.load(std::memory_order_relaxed) - before;
                voNs = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
            } else {
                for (int f = 0; f < kBlock; ++f) plainFrame();
                plainNs = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
            }
        }
        ratios.push_back(voNs / plainNs);
        voPer.push_back(voNs / kBlock / kTimers);
        plainPer.push_back(plainNs / kBlock / kTimers);
        frames += kBlock;
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["timers"] = kTimers;
    state.counters["blocks"] = static_cast<double>(ratios.size());
    state.counters["votime_ns_per_timer"] = median(voPer);
    state.counters["plain_ns_per_timer"] = median(plainPer);
    state.counters["ratio"] = median(ratios);
    state.counters["heap_allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(frames);
    benchmark::DoNotOptimize(tickers.data());
}
BENCHMARK(BM_VoTimeFramePass);

}  // namespace
