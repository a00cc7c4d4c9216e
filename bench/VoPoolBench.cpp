// Pool hand-out and give-back once the pool is warm: GetNew by name, then giving the copy back,
// beside the engine work a pair cannot avoid (activating and deactivating the same kind of
// object directly). Counters: ns per pair for both, their ratio, and heap allocations per pair
// (goal 0), counted by a replaced global operator new.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchSupport.h"
#include "framework/VoObject.h"
#include "framework/VoPool.h"
#include "framework/VoPoolObject.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

// A pooled effect with the framework's hooks, as a real one would have.
class Spark : public Vo::VoObject {};

void BM_PoolHandOutAndGiveBack(benchmark::State& state) {
    platform::Engine engine;
    platform::Prefab prefab("Spark",
                            [](platform::GameObject& root) { root.AddComponent<Spark>(); });
    Vo::VoPool::ResetForTests();
    Vo::VoPool& pool = Vo::VoPool::Singleton();
    pool.Clear();
    pool.AddPoolList({&prefab, 32, false, 0});
    platform::GameObject& plain = engine.Instantiate(prefab);
    for (int i = 0; i < 64; ++i) {  // warm: every list has its capacity
        Vo::VoPool::GetNew("Spark")->GetComponent<Vo::VoPoolObject>()->Deactivate();
        plain.SetActive(false);
        plain.SetActive(true);
    }

    using Clock = std::chrono::steady_clock;
    double poolNs = 0.0, plainNs = 0.0;
    long allocs = 0;
    std::int64_t pairs = 0;
    constexpr int kBatch = 256;
    for (auto _ : state) {
        const long before = bench::heapAllocations.load(std::memory_order_relaxed);
        const auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            platform::GameObject* copy = Vo::VoPool::GetNew("Spark");
            copy->GetComponent<Vo::VoPoolObject>()->Deactivate();
        }
        const auto t1 = Clock::now();
        allocs += bench::heapAllocations.load(std::memory_order_relaxed) - before;
        for (int i = 0; i < kBatch; ++i) {
            plain.SetActive(false);
            plain.SetActive(true);
        }
        const auto t2 = Clock::now();
        poolNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        pairs += kBatch;
    }
    state.counters["pool_ns_per_pair"] = poolNs / static_cast<double>(pairs);
    state.counters["activate_ns_per_pair"] = plainNs / static_cast<double>(pairs);
    state.counters["ratio"] = poolNs / plainNs;
    state.counters["heap_allocs_per_pair"] =
        static_cast<double>(allocs) / static_cast<double>(pairs);
    Vo::VoPool::ResetForTests();
}
BENCHMARK(BM_PoolHandOutAndGiveBack);

}  // namespace
