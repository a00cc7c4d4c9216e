/*
 * Drives the engine frame by frame with random input and fails the run when a measured quantity
 * outgrows what the warm-up showed. The constructor fills two tables, weighted actions and gauges,
 * which callers may extend before Run. On each frame Run first runs the steps that have come due,
 * then on about one frame in thirty draws an action through ActOnce, and then steps the engine. An
 * action that needs a follow-up, such as letting a button go, hands it to Context::later, which
 * queues it in pending_ against frame_.
 */
#include "sim/SimSoak.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>

#include "framework/VoTime.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/InputTranslator.h"
#include "platform/ui/UIButton.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro for this, while Clang answers through __has_feature. That is asked in a
// nested #if, as a preprocessor without it could not parse the call.
#define WEAPONSIM_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WEAPONSIM_SOAK_ASAN 1
#endif
#endif
#if defined(WEAPONSIM_SOAK_ASAN)
// The sanitizer's allocator keeps its own books (g++ ships no header for them).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {
namespace {

// A line of /proc/self/status such as "VmRSS:    1234 kB", in bytes.
double StatusBytes(const char* field) {
    std::ifstream in("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        // strtod skips the blanks and stops at the unit: "VmRSS:    1234 kB" gives 1234 * 1024 =
        // 1263616.
        return std::strtod(line.c_str() + prefix.size(), nullptr) * 1024.0;
    }
    // Reached when the file cannot be opened or lacks the field; a gauge that reads 0 stays under
    // its bound.
    return 0.0;
}

}  // namespace

double SimSoak::ResidentBytes() {
    return StatusBytes("VmRSS");
}

double SimSoak::PeakResidentBytes() {
    return StatusBytes("VmHWM");
}

double SimSoak::HeapBytes() {
#if defined(WEAPONSIM_SOAK_ASAN)
    return static_cast<double>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    // uordblks leaves out blocks that malloc took straight from mmap, so hblkhd is added; without
    // it a leak of large buffers would not show.
    return static_cast<double>(m.uordblks + m.hblkhd);
#else
    return 0.0;
#endif
}

SimSoak::SimSoak(platform::Engine& engine, SimHooks& hooks, std::uint64_t seed)
    : engine_(engine), hooks_(hooks), rng_(seed) {
    // Hold and tap share this flag, so neither can press or release the button while the other has
    // it down. Ownership is shared because the lambdas outlive the constructor.
    auto held = std::make_shared<bool>(false);
    auto paused = std::make_shared<bool>(false);
    AddAction({"click", 6, [](Context& c) {
                   std::vector<platform::UIButton*> buttons =
                       c.engine.FindObjectsOfType<platform::UIButton>();
                   std::erase_if(buttons,
                                 [](const platform::UIButton* b) { return !b->interactable; });
                   // With no button left the upper end would be -1, a range
                   // uniform_int_distribution does not allow.
                   if (!buttons.empty())
                       buttons[static_cast<std::size_t>(
                                   c.Uniform(0, static_cast<int>(buttons.size()) - 1))]
                           ->Click();
               }});
    AddAction({"hold", 4, [held](Context& c) {
                   if (*held) return;
                   *held = true;
                   c.engine.input().QueueButton(platform::render::kFireButton, true);
                   // The step captures the engine and the flag but not the Context, which is a
                   // local of Run while pending_ belongs to the object.
                   c.later(c.Uniform(1, 240), [held, &engine = c.engine] {
                       engine.input().QueueButton(platform::render::kFireButton, false);
                       *held = false;
                   });
               }});
    AddAction({"tap", 2, [held](Context& c) {
                   if (*held) return;
                   *held = true;
                   c.engine.input().QueueButton(platform::render::kFireButton, true);
                   // The press is queued before this frame's engine step and the release before
                   // the next one, so one step lies between them.
                   c.later(1, [held, &engine = c.engine] {
                       engine.input().QueueButton(platform::render::kFireButton, false);
                       *held = false;
                   });
               }});
    AddAction({"shake", 2, [](Context& c) {
                   using namespace platform::render;
                   platform::InputState& input = c.engine.input();
                   input.QueueAcceleration(ShakeJolt(0));
                   for (int frame = 1; frame < kShakeFrames; ++frame)
                       c.later(frame,
                               [&input, frame] { input.QueueAcceleration(ShakeJolt(frame)); });
                   c.later(kShakeFrames, [&input] { input.QueueAcceleration(kRestingGravity); });
               }});
    AddAction({"back", 2, [](Context& c) { c.engine.input().QueueBackKey(); }});
    AddAction({"pause", 1, [paused](Context& c) {
                   if (*paused) return;
                   *paused = true;
                   c.engine.SetPaused(true);
                   // The delay counts the run's frames, not engine time, so the resume comes due
                   // while the engine is paused. The flag turns away a second pause, which the
                   // first one's resume would cut short.
                   c.later(c.Uniform(1, 120), [paused, &engine = c.engine] {
                       engine.SetPaused(false);
                       *paused = false;
                   });
               }});

    // What the app serves through its hooks; failures are part of the run.
    if (hooks_.pick)
        AddAction({"pick", 3, [](Context& c) {
                       std::string e;
                       c.hooks.pick(c.Uniform(0, 9), e);
                   }});
    // Hooks are tested once, here, so the app has to fill them in before it builds a SimSoak; one
    // set later gets no action.
    if (hooks_.color)
        AddAction({"color", 1, [](Context& c) {
                       std::string e;
                       c.hooks.color({c.Uniform(0, 100) / 100.0f, c.Uniform(0, 100) / 100.0f,
                                      c.Uniform(0, 100) / 100.0f, 1.0f},
                                     e);
                   }});
    if (hooks_.adsFill)
        AddAction({"ads fill", 1, [](Context& c) {
                       std::string e;
                       c.hooks.adsFill(c.Uniform(0, 3) != 0, e);
                   }});
    if (hooks_.adsShowFail)
        AddAction({"ads showfail", 1, [](Context& c) {
                       std::string e;
                       c.hooks.adsShowFail(c.Uniform(0, 3) == 0, e);
                   }});
    if (hooks_.adsLatency)
        AddAction({"ads latency", 1, [](Context& c) {
                       std::string e;
                       c.hooks.adsLatency(c.Uniform(0, 30) / 10.0, e);
                   }});
    if (hooks_.remoteFail)
        AddAction({"remote fail", 1, [](Context& c) {
                       std::string e;
                       c.hooks.remoteFail(e);
                   }});
    if (hooks_.remoteThrottle)
        AddAction({"remote throttle", 1, [](Context& c) {
                       std::string e;
                       c.hooks.remoteThrottle(e);
                   }});
    if (hooks_.permission)
        AddAction({"permission", 1, [](Context& c) {
                       std::string e;
                       c.hooks.permission(c.Uniform(0, 1) == 1, e);
                   }});

    AddGauge({"objects", [] { return static_cast<double>(platform::Object::LiveCount()); }});
    // This gauge and the timers and routines gauges capture `this`, so the object must stay where
    // it was built.
    AddGauge({"tweens", [this] { return static_cast<double>(engine_.tweens().ActiveCount()); }});
    AddGauge({"timers", [this] {
                  const auto* t = engine_.FindFirstObjectOfType<Vo::VoTime>();
                  return t ? static_cast<double>(t->TimerCount() + t->FlashCount()) : 0.0;
              }});
    AddGauge(
        {"routines", [this] { return static_cast<double>(engine_.routines().RunningCount()); }});
    // Flat: a few MiB of slack over the warm-up's peak for caches that fill late.
    AddGauge({"heap", [] { return HeapBytes(); }, 1.0, 8.0 * 1024 * 1024, "bytes"});
#if !defined(WEAPONSIM_SOAK_ASAN)
    // Under the address sanitizer its quarantine fills the resident set for a long while.
    AddGauge({"rss", [] { return ResidentBytes(); }, 1.0, 32.0 * 1024 * 1024, "bytes"});
#endif
}

void SimSoak::AddAction(Action action) {
    actions_.push_back(std::move(action));
}

void SimSoak::AddGauge(Gauge gauge) {
    gauges_.push_back(std::move(gauge));
}

// A weighted draw: each weight is taken off the pick until it goes negative. The built-in weights
// 6, 4, 2, 2, 2 and 1 add up to 17; a pick of 7 leaves 1 after click and -3 after hold, so hold
// acts.
void SimSoak::ActOnce(Context& context) {
    int total = 0;
    for (const Action& a : actions_) total += a.weight;
    if (total <= 0) return;
    int pick = context.Uniform(0, total - 1);
    for (Action& a : actions_) {
        if ((pick -= a.weight) < 0) {
            // Counts draws, not effects: a hold drawn while the button is down still adds one.
            ++a.done;
            a.act(context);
            return;
        }
    }
}

int SimSoak::Run(std::int64_t frames, float dt, std::ostream& report, std::ostream& err) {
    Context context{
        engine_, hooks_, rng_, [this](std::int64_t after, std::function<void()> step) {
            // At least one frame ahead: a step that rescheduled itself with 0 would be due again
            // at once, and the loop over due steps would not end.
            pending_.push_back({frame_ + std::max<std::int64_t>(1, after), std::move(step)});
        }};
    auto show = [](const Gauge& g, double v) {
        char buf[64];
        if (std::string_view(g.unit) == "bytes")
            std::snprintf(buf, sizeof buf, "%s %.0f KiB", g.name.c_str(), v / 1024.0);
        else
            std::snprintf(buf, sizeof buf, "%s %.0f", g.name.c_str(), v);
        return std::string(buf);
    };
    // Runs parallel to gauges_ and is sized once, so no gauge may be added while Run is going.
    std::vector<double> warmPeak(gauges_.size(), 0.0);
    bool bounded = false;
    for (frame_ = 1; frame_ <= frames; ++frame_) {
        // Due steps run in the order they were scheduled; a step may schedule more.
        for (std::size_t i = 0; i < pending_.size();) {
            if (pending_[i].frame <= frame_) {
                // Moved out and erased before the call, because the step may push to pending_ and
                // reallocate it. The index stays put, as the erase slides the next entry into its
                // place.
                std::function<void()> step = std::move(pending_[i].step);
                pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
                step();
            } else {
                ++i;
            }
        }
        if (context.Uniform(0, 29) == 0) ActOnce(context);
        engine_.Step(dt);
        if (frame_ % kCheckEvery != 0) continue;

        std::string line = "soak: frame " + std::to_string(frame_) + ":";
        std::string broken;
        for (std::size_t i = 0; i < gauges_.size(); ++i) {
            Gauge& g = gauges_[i];
            const double v = g.read();
            g.peak = std::max(g.peak, v);
            line += (i ? ", " : " ") + show(g, v);
            if (!bounded) {
                warmPeak[i] = std::max(warmPeak[i], v);
            } else if (v > g.bound && broken.empty()) {
                // Only the first gauge past its bound is explained. substr drops the name that
                // show puts in front: "heap 2048 KiB" leaves "2048 KiB".
                broken = show(g, v) + " is past its bound of " +
                         show(g, g.bound).substr(g.name.size() + 1) + " (warm-up peak " +
                         show(g, warmPeak[i]).substr(g.name.size() + 1) + ")";
            }
        }
        report << line << "\n";
        if (!broken.empty()) {
            err << "soak: frame " << frame_ << ": " << broken << "\n";
            return 1;
        }
        // Comes after the comparison, so the readings at frames 10,000, 20,000 and 30,000 only
        // feed the warm-up peak, and frame 40,000 is the first to be judged. A peak of 500 objects
        // gives a bound of 500 * 2 + 64 = 1064.
        if (!bounded && frame_ >= kWarmUp) {
            for (std::size_t i = 0; i < gauges_.size(); ++i)
                gauges_[i].bound = warmPeak[i] * gauges_[i].factor + gauges_[i].slack;
            bounded = true;
        }
    }
    std::string line = "soak: " + std::to_string(frames) + " frames; peaks:";
    for (std::size_t i = 0; i < gauges_.size(); ++i)
        line += (i ? ", " : " ") + show(gauges_[i], gauges_[i].peak);
    char buf[64];
    // Gauge peaks are sampled at the checks only; this one is kept by the kernel and also catches
    // a spike between them.
    std::snprintf(buf, sizeof buf, "; peak resident %.0f KiB", PeakResidentBytes() / 1024.0);
    report << line << buf << "\n";
    line = "soak: input:";
    for (std::size_t i = 0; i < actions_.size(); ++i)
        line += (i ? ", " : " ") + actions_[i].name + " " + std::to_string(actions_[i].done);
    report << line << "\n";
    return 0;
}

}  // namespace app
