// A steady frame: N components updating, each keeping one routine waiting; each routine ends
// after a quarter second or a little more (spread so that some end every frame) and its
// component starts the next one. Once warmed up, the frame should reuse every coroutine frame:
// heap_allocs counts FramePool heap requests made during the timed loop and should read 0.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/FramePool.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {

using namespace platform;

constexpr float kDt = 1.0f / 60.0f;

class Worker : public Component {
  public:
    explicit Worker(float cooldown) : cooldown_(cooldown) {}

    float travelled = 0.0f;
    int cycles = 0;

  protected:
    void Update() override {
        travelled += Time::deltaTime();
        if (!pending_.IsRunning()) pending_ = StartRoutine(Cooldown());
    }

  private:
    Routine Cooldown() {
        co_await WaitForSeconds(cooldown_);
        ++cycles;
    }

    float cooldown_;
    RoutineHandle pending_;
};

void BM_SteadyFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    for (int i = 0; i < count; ++i)
        engine.CreateObject("worker" + std::to_string(i))
            .AddComponent<Worker>(0.25f + static_cast<float>(i % 16) * kDt);
    // Fills the frame pool and the scheduler's slot table.
    for (int i = 0; i < 120; ++i) engine.Step(kDt);

    const std::size_t heapBefore = FramePool::HeapAllocations();
    for (auto _ : state) engine.Step(kDt);
    const std::size_t heapAfter = FramePool::HeapAllocations();

    state.counters["components"] = count;
    state.counters["heap_allocs"] = static_cast<double>(heapAfter - heapBefore);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SteadyFrame)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096);

}  // namespace
