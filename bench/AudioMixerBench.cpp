// The audio callback's work: one 512-frame device buffer (10.7 ms at 48 kHz) with N voices
// resampled, panned and limited. The baseline is a plain loop that sums the same number of
// samples from N buffers without resampling; "ratio" is mixer time over baseline time, and
// "budget_pct" the share of the buffer's real-time length the mixer used.
//
// BM_MixTenMs is the game's load: 10 ms buffers (480 frames at 48 kHz) with 53 voices (the
// effect bank's 35, the music director's tracks, the weapons), each pitched and panned, on
// both buses, half of them positional, the effects in the reverb of the gun dojo's opening
// backdrop (the firing range) as the player sets it; it reports the time per buffer and the
// heap allocations made inside the callback (goals: 0.2 ms, 0). BM_MixBuffer stays dry, as
// the menus are: its ratio is the resampling and panning against a plain sum.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "BenchSupport.h"
#include "platform/devices/AudioClip.h"
#include "platform/devices/AudioMixer.h"
#include "platform/devices/AudioRoom.h"

namespace {

using namespace platform;

constexpr int kRate = 48000;
constexpr int kBuffer = 512;

AudioClip Tone(int i) {
    AudioClip c;
    c.frequency = 22050;
    c.samples.resize(22050);
    for (std::size_t s = 0; s < c.samples.size(); ++s)
        c.samples[s] = 0.3f * std::sin(static_cast<float>(s) * 0.01f * static_cast<float>(i + 1));
    return c;
}

double BaselineSeconds(int voices, const std::vector<AudioClip>& clips) {
    std::vector<float> out(2 * kBuffer);
    const auto t0 = std::chrono::steady_clock::now();
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < voices; ++v) {
            const float* s = clips[static_cast<std::size_t>(v)].samples.data() + round;
            for (int i = 0; i < kBuffer; ++i) {
                out[2 * static_cast<std::size_t>(i)] += s[i] * 0.5f;
                out[2 * static_cast<std::size_t>(i) + 1] += s[i] * 0.5f;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kRounds;
}

void BM_MixBuffer(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    std::vector<AudioClip> clips;
    for (int i = 0; i < voices; ++i) clips.push_back(Tone(i));
    AudioMixer mixer(kRate, 1024);
    for (int i = 0; i < voices; ++i)
        mixer.Start(clips[static_cast<std::size_t>(i)], 1.0f + 0.01f * static_cast<float>(i), true,
                    0.0, AudioBus::Effects, {0.8f, static_cast<float>(i % 3) - 1.0f, 0.0f, 1.0f});
    std::vector<float> out(2 * kBuffer);
    mixer.Render(out.data(), kBuffer);

    double spent = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        mixer.Render(out.data(), kBuffer);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(out.data());
    }
    const double perBuffer = spent / static_cast<double>(state.iterations());
    const double baseline = BaselineSeconds(voices, clips);
    state.counters["us_per_buffer"] = perBuffer * 1e6;
    state.counters["ratio"] = baseline > 0 ? perBuffer / baseline : 0.0;
    state.counters["budget_pct"] = 100.0 * perBuffer / (static_cast<double>(kBuffer) / kRate);
    state.counters["peak"] = mixer.peak();
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(16)->Arg(60);

void BM_MixTenMs(benchmark::State& state) {
    constexpr int kFrames = kRate / 100;
    const int voices = static_cast<int>(state.range(0));
    std::vector<AudioClip> clips;
    for (int i = 0; i < voices; ++i) clips.push_back(Tone(i));
    AudioMixer mixer(kRate, 1024);
    for (int i = 0; i < voices; ++i) {
        const float pitch = 0.8f + 0.45f * static_cast<float>(i) / static_cast<float>(voices);
        const float pan = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(voices - 1);
        const AudioMixer::Mix mix{0.7f, pan, i % 2 ? 0.5f : 0.0f, 0.6f};
        mixer.Start(clips[static_cast<std::size_t>(i)], pitch, true, 0.0,
                    i % 3 ? AudioBus::Effects : AudioBus::Music, mix);
    }
    mixer.SetBusGain(AudioBus::Music, 0.8f);
    mixer.SetRoom(AudioRooms::Shape(AudioRoom::Range));
    std::vector<float> out(2 * kFrames);
    mixer.Render(out.data(), kFrames);  // fills the lead

    double spent = 0.0;
    long allocations = 0;
    for (auto _ : state) {
        const long before = bench::heapAllocations.load(std::memory_order_relaxed);
        spent += bench::Seconds([&] { mixer.Render(out.data(), kFrames); });
        allocations += bench::heapAllocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(out.data());
    }
    const double perBuffer = spent / static_cast<double>(state.iterations());
    state.counters["ms_per_buffer"] = perBuffer * 1e3;
    state.counters["budget_pct"] = 100.0 * perBuffer / 0.010;
    state.counters["callback_allocs"] = static_cast<double>(allocations);
    state.counters["voices"] = mixer.activeVoices();
}
BENCHMARK(BM_MixTenMs)->Arg(53);

}  // namespace
