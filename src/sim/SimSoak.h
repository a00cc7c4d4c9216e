// A long run of random input against the app: clicks on whatever is clickable, holds and taps
// of the fire button, shakes, the back key, going to the background and back, and whatever
// the app's sim hooks serve (picks, colours, ad and remote-config failures). Every
// `kCheckEvery` frames it reads its gauges (live objects, tweens, timers, routines, heap and
// resident memory); after a warm-up each must stay under a bound set from what the warm-up
// saw, or the run stops and reports.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <random>
#include <string>
#include <vector>

#include "sim/SimHooks.h"

namespace platform {
class Engine;
}  // namespace platform

namespace app {

class SimSoak {
  public:
    static constexpr std::int64_t kCheckEvery = 10'000;
    static constexpr std::int64_t kWarmUp = 30'000;  // frames before the bounds are set

    // What an action gets to act with. `Later` runs a step after `frames` more frames.
    struct Context {
        platform::Engine& engine;
        SimHooks& hooks;
        std::mt19937_64& rng;
        std::function<void(std::int64_t frames, std::function<void()> step)> later;
        int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    };
    struct Action {
        std::string name;
        int weight = 1;  // relative odds of being picked on a frame that acts
        std::function<void(Context&)> act;
        std::int64_t done = 0;
    };
    struct Gauge {
        std::string name;
        std::function<double()> read;
        // Allowed over the warm-up's peak: peak * factor + slack.
        double factor = 2.0;
        double slack = 64.0;
        const char* unit = "";
        double peak = 0.0;   // over the whole run
        double bound = 0.0;  // set once the warm-up is over
    };

    // The built-in actions and gauges; the hooks the app serves add theirs.
    SimSoak(platform::Engine& engine, SimHooks& hooks, std::uint64_t seed);

    // Extension points: a new kind of input or a new thing that must stay bounded.
    void AddAction(Action action);
    void AddGauge(Gauge gauge);

    // Runs `frames` frames of `dt`, a report line to `report` every check. Returns 0, or 1
    // with the reason on `err` when a gauge broke its bound.
    int Run(std::int64_t frames, float dt, std::ostream& report, std::ostream& err);

    // The current and the peak resident memory of the process, in bytes (0 where unknown).
    static double ResidentBytes();
    static double PeakResidentBytes();
    // Bytes the allocator has handed out and not got back.
    static double HeapBytes();

  private:
    struct Pending {
        std::int64_t frame;
        std::function<void()> step;
    };

    void ActOnce(Context& context);

    platform::Engine& engine_;
    SimHooks& hooks_;
    std::mt19937_64 rng_;
    std::vector<Action> actions_;
    std::vector<Gauge> gauges_;
    std::vector<Pending> pending_;
    std::int64_t frame_ = 0;
};

}  // namespace app
