#include "platform/devices/AudioSource.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace platform {
namespace {

// A clip played for exactly its length must still count as playing on its last frame: frame
// times summed in float land a few nanoseconds past the end.
constexpr double kEndSlack = 1e-5;

// Every enabled source, in the order they were enabled. Leaving is O(1): the slot goes null
// and the holes are squeezed out when they are many or when the list is read, so tearing
// down N sources costs O(N), not O(N^2).
struct SourceRegistry {
    std::vector<AudioSource*> all;
    std::size_t holes = 0;
};

SourceRegistry& Registry() {
    static SourceRegistry r = [] {
        SourceRegistry s;
        s.all.reserve(64);
        return s;
    }();
    return r;
}

// Per engine with voices: the unscaled frame time of every frame since the last change that
// its frame hook saw. A voice catching up moves at this rate through the frames before the
// current one; when the rate changes, the hook first moves every voice up to the frame before.
struct FrameTimeWatch {
    Engine* engine;
    float dt;
};

std::vector<FrameTimeWatch>& Watches() {
    static std::vector<FrameTimeWatch> w;
    return w;
}

FrameTimeWatch* WatchOf(const Engine& engine) {
    for (FrameTimeWatch& w : Watches())
        if (w.engine == &engine) return &w;
    return nullptr;
}

// Held by the hook: its engine's watch goes when the hook does, with the engine.
class WatchOwner {
  public:
    explicit WatchOwner(Engine& engine) : engine_(&engine) {}
    WatchOwner(WatchOwner&& other) noexcept : engine_(std::exchange(other.engine_, nullptr)) {}
    WatchOwner& operator=(WatchOwner&&) = delete;
    ~WatchOwner() {
        if (engine_)
            std::erase_if(Watches(),
                          [this](const FrameTimeWatch& w) { return w.engine == engine_; });
    }
    Engine& engine() const { return *engine_; }

  private:
    Engine* engine_;
};

// The first of the sums position + step, + step, ... (each rounded, as a frame after frame of
// them is) that passes `end`, counted in steps; 0 when the rounding could decide it, so the
// sums must be made. Each sum rounds by at most half an ulp of a value below end + step, so
// `drift` (twice that, over the sums and this check's own) bounds how far the k-th sum lies
// from position + k * step.
int FramesToEnd(double position, double step, double end) {
    if (!(step > 0.0) || !(position >= 0.0) || !(position <= end)) return 0;
    const double crossing = (end - position) / step;
    if (!(crossing < 1e8)) return 0;
    const double k = std::floor(crossing) + 1.0;
    const double drift = (k + 4.0) * (end + step) * 0x1p-52;
    if (!(position + (k - 1.0) * step + drift < end && position + k * step - drift > end)) return 0;
    return static_cast<int>(k);
}

}  // namespace

AudioSource::AudioSource() {
    SetWantsUpdate(false);  // voices move when read, not every frame
}

void AudioSource::WatchFrameTime(Engine& engine) {
    if (WatchOf(engine)) return;
    Watches().push_back({&engine, Time::unscaledDeltaTime()});
    // Between changes of the frame time the watch already holds the rate: the hook runs
    // only when it changes.
    engine.AddFrameHook(
        [owner = WatchOwner(engine)] {
            FrameTimeWatch* w = WatchOf(owner.engine());
            const float dt = Time::unscaledDeltaTime();
            if (!w || dt == w->dt) return;
            const int before = Time::frameCount() - 1;
            for (const AudioSource* s : Registry().all)
                if (s && &s->engine() == &owner.engine()) s->SettleThrough(before);
            w->dt = dt;
        },
        true);
}

void AudioSource::Settle(bool positions) const {
    if (!main_.active && activeShots_ == 0) return;
    const int now = Time::frameCount();
    SettleThrough(engine().UpdatePassed(*this) ? now : now - 1, positions);
}

void AudioSource::SettleThrough(int lastFrame, bool positions) const {
    if (!main_.active && activeShots_ == 0) return;
    const FrameTimeWatch* w = WatchOf(engine());
    const double before = w ? static_cast<double>(w->dt) : 0.0;
    const double now = Time::unscaledDeltaTime();
    // Whether every frame to move through had the same time, so an end frame answers.
    const bool quick = !positions && (lastFrame < Time::frameCount() || before == now);
    if (main_.active) SettleVoice(main_, lastFrame, loop, before, now, quick);
    for (unsigned rest = activeShots_; rest != 0; rest &= rest - 1) {
        const int i = std::countr_zero(rest);
        if (!SettleVoice(oneShots_[static_cast<std::size_t>(i)], lastFrame, false, before, now,
                         quick))
            activeShots_ = static_cast<std::uint8_t>(activeShots_ & ~(1u << i));
    }
}

bool AudioSource::SettleVoice(Voice& v, int lastFrame, bool looping, double before, double now,
                              bool quick) {
    if (!v.active || v.settledFrame >= lastFrame) return v.active;
    if (quick && !looping && v.delay <= 0.0) {
        const double end = (v.clip ? static_cast<double>(v.clip->length()) : 0.0) + kEndSlack;
        // Worked out again when the clip's length or the frame time changed since.
        if ((v.endFrame != 0 && v.endDt == before && v.endAt == end) ||
            WorkOutEnd(v, before, end)) {
            if (lastFrame < v.endFrame) return true;
            v.active = false;
            v.ranOut = true;
            v.position = 0.0;
            v.settledFrame = lastFrame;
            return false;
        }
    }
    // A wrap of a loop leaves the sums an end frame was worked out from.
    if (looping) v.endFrame = 0;
    const int current = Time::frameCount();
    const int lastBefore = std::min(lastFrame, current - 1);
    if (lastBefore > v.settledFrame) Run(v, lastBefore - v.settledFrame, before, looping);
    if (lastFrame == current && v.active) Advance(v, now, looping);
    v.settledFrame = lastFrame;
    return v.active;
}

bool AudioSource::WorkOutEnd(Voice& v, double dt, double end) {
    const int frames = FramesToEnd(v.position, dt * std::fabs(static_cast<double>(v.pitch)), end);
    if (frames <= 0) return false;
    v.endFrame = v.settledFrame + frames;
    v.endDt = dt;
    v.endAt = end;
    return true;
}

void AudioSource::Run(Voice& v, int frames, double dt, bool looping) {
    for (; frames > 0 && v.delay > 0.0; --frames)
        if (!Advance(v, dt, looping)) return;
    if (frames <= 0) return;
    // The same sums as frame after frame of Advance, in a tight loop.
    const double length = v.clip ? v.clip->length() : 0.0;
    const double step = dt * std::fabs(static_cast<double>(v.pitch));
    double position = v.position;
    if (looping && length > 0.0) {
        for (; frames > 0; --frames) {
            position += step;
            if (position >= length) position = std::fmod(position, length);
        }
    } else {
        const double end = length + kEndSlack;
        for (; frames > 0; --frames) {
            position += step;
            if (position > end) {
                v.active = false;
                v.ranOut = true;
                position = 0.0;
                break;
            }
        }
    }
    v.position = position;
}

void AudioSource::Register() {
    if (registryIndex_ >= 0) return;
    auto& r = Registry();
    registryIndex_ = static_cast<std::ptrdiff_t>(r.all.size());
    r.all.push_back(this);
}

void AudioSource::Unregister() {
    if (registryIndex_ < 0) return;
    auto& r = Registry();
    r.all[static_cast<std::size_t>(registryIndex_)] = nullptr;
    registryIndex_ = -1;
    if (++r.holes > r.all.size() / 2) Compact();
}

void AudioSource::Compact() {
    auto& r = Registry();
    std::size_t w = 0;
    for (AudioSource* s : r.all) {
        if (!s) continue;
        s->registryIndex_ = static_cast<std::ptrdiff_t>(w);
        r.all[w++] = s;
    }
    r.all.resize(w);
    r.holes = 0;
}

const std::vector<AudioSource*>& AudioSource::All() {
    if (Registry().holes > 0) Compact();
    return Registry().all;
}

void AudioSource::StartMain(float delay, bool delayed) {
    // The platform refuses to play a source that is switched off.
    if (!clip || !isActiveAndEnabled()) return;
    main_ = Voice{clip,
                  volume,
                  pitch,
                  0.0,
                  std::max(0.0, static_cast<double>(delay)),
                  true,
                  Time::frameCount(),
                  ++serial_};
    main_.settledFrame = main_.startFrame;
    WatchFrameTime(engine());
    TraceEvent ev("sound");
    ev.Str("source", gameObject().name())
        .Str("clip", clip->name)
        .Num("pitch", pitch)
        .Num("volume", volume);
    if (loop) ev.Bool("loop", true);
    if (delayed) ev.Num("delay", delay);
    if (!track.empty()) ev.Str("track", track);
}

void AudioSource::Play() {
    StartMain(0.0f, false);
}

void AudioSource::PlayDelayed(float seconds) {
    StartMain(seconds, true);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    Settle(false);  // which slots are free
    Voice* slot = nullptr;
    if (activeShots_ != 0xFFu >> (8 - kMaxOneShots))
        slot = &oneShots_[static_cast<std::size_t>(std::countr_one(activeShots_))];
    else
        slot =
            &*std::min_element(oneShots_.begin(), oneShots_.end(),
                               [](const Voice& a, const Voice& b) { return a.serial < b.serial; });
    activeShots_ |= static_cast<std::uint8_t>(1u << (slot - oneShots_.data()));
    const float v = volume * volumeScale;
    *slot = Voice{oneShot, v, pitch, 0.0, 0.0, true, Time::frameCount(), ++serial_};
    slot->settledFrame = slot->startFrame;
    WatchFrameTime(engine());
    TraceEvent ev("sound");
    ev.Str("source", gameObject().name())
        .Str("clip", oneShot->name)
        .Num("pitch", pitch)
        .Num("volume", v);
    if (!track.empty()) ev.Str("track", track);
}

void AudioSource::Silence() {
    main_.active = false;
    main_.ranOut = false;
    main_.position = 0.0;
    main_.delay = 0.0;
    for (Voice& v : oneShots_) {
        v.active = false;
        v.ranOut = false;
    }
    activeShots_ = 0;
}

void AudioSource::Stop() {
    const bool wasPlaying = isPlaying();
    Silence();
    if (!wasPlaying) return;
    TraceEvent ev("sound_stop");
    ev.Str("source", gameObject().name());
    if (!track.empty()) ev.Str("track", track);
}

bool AudioSource::isPlaying() const {
    Settle(false);
    // A delayed start is not audible yet.
    if (main_.active && main_.delay <= 0.0) return true;
    return activeShots_ != 0;
}

float AudioSource::DistanceGain(Vec3 listener) const {
    const float d = Vec3::Distance(WorldPosition(gameObject()), listener);
    const float lo = std::max(0.0f, minDistance);
    const float hi = std::max(lo, maxDistance);
    if (rolloffMode == RolloffMode::Linear) {
        if (hi <= lo) return d <= lo ? 1.0f : 0.0f;
        return std::clamp(1.0f - (d - lo) / (hi - lo), 0.0f, 1.0f);
    }
    // Inverse distance from minDistance on; beyond maxDistance it stops falling.
    const float c = std::clamp(d, lo, hi);
    return c <= 0.0f ? 1.0f : std::min(1.0f, lo / c);
}

float AudioSource::time() const {
    Settle();
    return main_.active ? static_cast<float>(main_.position) : 0.0f;
}

bool AudioSource::Advance(Voice& v, double dt, bool looping) {
    if (v.delay > 0.0) {
        v.delay -= dt;
        if (v.delay > 0.0) return true;
        dt = -v.delay;  // the part of the frame after the delay ran out
        v.delay = 0.0;
    }
    const double length = v.clip ? v.clip->length() : 0.0;
    // A negative pitch plays backwards on the platform: the voice lasts just as long.
    v.position += dt * std::fabs(static_cast<double>(v.pitch));
    if (looping && length > 0.0) {
        if (v.position >= length) v.position = std::fmod(v.position, length);
    } else if (v.position > length + kEndSlack) {
        v.active = false;
        v.ranOut = true;
        v.position = 0.0;
    }
    return v.active;
}

void AudioSource::Awake() {}  // playback starts in OnEnable, which also covers re-enabling

void AudioSource::OnEnable() {
    Register();
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Silence();
    Unregister();
}

void AudioSource::OnDestroy() {
    Unregister();
}

AudioSource::~AudioSource() {
    Unregister();
}

}  // namespace platform
