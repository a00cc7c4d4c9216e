#include "platform/devices/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/devices/AudioClip.h"

namespace platform {
namespace {

constexpr int kChunkFrames = 4096;  // the most taken from the ring in one go
constexpr double kReleaseSeconds = 0.12;

std::uint8_t SlotOf(AudioMixer::Handle h) {
    return static_cast<std::uint8_t>(h & 0xFFu);
}
std::uint32_t GenerationOf(AudioMixer::Handle h) {
    return h >> 8;
}

}  // namespace

AudioMixer::AudioMixer(int sampleRate, int leadFrames)
    : sampleRate_(std::max(8000, sampleRate)),
      lead_(std::clamp(leadFrames, 0, 1 << 15)),
      stopFade_(std::max(1, static_cast<int>(kStopFadeSeconds * sampleRate_ + 0.5))),
      reverb_(sampleRate_) {
    busGain_.fill(1.0f);
    for (auto& e : ended_) e.store(0, std::memory_order_relaxed);
    const std::size_t capacity = static_cast<std::size_t>(lead_ + kChunkFrames + 2 * kBlockFrames);
    ring_.assign(capacity * 2, 0.0f);
    release_ = static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * sampleRate_)));
}

bool AudioMixer::Send(const Command& c) {
    if (commands_.Push(c)) return true;
    ++dropped_;
    return false;
}

AudioMixer::Handle AudioMixer::Start(const AudioClip& clip, float pitch, bool loop,
                                     double delaySeconds, AudioBus bus, const Mix& mix) {
    // A streamed clip holds no samples: without a reader it is silence, and nothing to mix.
    const int frames = clip.stream ? 0 : clip.sampleFrames();
    if (frames <= 1 || clip.frequency <= 0 || clip.channels <= 0 || !std::isfinite(pitch) ||
        pitch == 0.0f)
        return 0;
    // A slot is free once the device has ended its voice: a stopped one still fades out.
    // When none is, a fading voice gives way before a playing one, the oldest first.
    int slot = -1, oldest = 0, oldestFading = -1;
    for (int i = 0; i < kMaxVoices; ++i) {
        if (ended_[i].load(std::memory_order_acquire) == generation_[i]) {
            slot = i;
            break;
        }
        if (startOrder_[i] < startOrder_[oldest]) oldest = i;
        if (!live_[i] && (oldestFading < 0 || startOrder_[i] < startOrder_[oldestFading]))
            oldestFading = i;
    }
    if (slot < 0) slot = oldestFading >= 0 ? oldestFading : oldest;
    // Generations wrap within 24 bits and skip 0, so that no handle is 0.
    std::uint32_t gen = (generation_[slot] + 1) & 0xFFFFFFu;
    if (gen == 0) gen = 1;

    Command c;
    c.op = Op::Start;
    c.slot = static_cast<std::uint8_t>(slot);
    c.bus = bus;
    c.loop = loop;
    c.generation = gen;
    clip.Realize();  // a clip made on first play is made now, before the device sees it
    c.samples = clip.samples.data();
    c.frames = frames;
    c.channels = clip.channels;
    c.step = static_cast<double>(pitch) * clip.frequency / sampleRate_;
    c.delayFrames = static_cast<int>(
        std::clamp(delaySeconds, 0.0, 3600.0) * static_cast<double>(sampleRate_) + 0.5);
    c.mix = mix;
    if (!Send(c)) return 0;
    generation_[slot] = gen;
    live_[slot] = true;
    startOrder_[slot] = ++starts_;
    return (gen << 8) | static_cast<std::uint32_t>(slot);
}

void AudioMixer::Change(Handle voice, const Mix& mix) {
    if (!IsPlaying(voice)) return;
    Command c;
    c.op = Op::Change;
    c.slot = SlotOf(voice);
    c.generation = GenerationOf(voice);
    c.mix = mix;
    Send(c);
}

void AudioMixer::Stop(Handle voice) {
    if (!IsPlaying(voice)) return;
    Command c;
    c.op = Op::Stop;
    c.slot = SlotOf(voice);
    c.generation = GenerationOf(voice);
    // A full queue would leave the voice on; it is then free only once it ends by itself.
    if (Send(c)) live_[c.slot] = false;
}

void AudioMixer::SetBusGain(AudioBus bus, float gain) {
    Command c;
    c.op = Op::BusGain;
    c.bus = bus;
    c.busGain = std::isfinite(gain) ? std::max(0.0f, gain) : 0.0f;
    Send(c);
}

void AudioMixer::SetRoom(const RoomShape& room) {
    Command c;
    c.op = Op::Room;
    c.room = room;
    Send(c);
}

bool AudioMixer::IsPlaying(Handle voice) const {
    const std::uint8_t slot = SlotOf(voice);
    if (voice == 0 || slot >= kMaxVoices) return false;
    const std::uint32_t gen = GenerationOf(voice);
    return live_[slot] && generation_[slot] == gen &&
           ended_[slot].load(std::memory_order_acquire) != gen;
}

void AudioMixer::Gains(const Mix& m, float bus, float& left, float& right) {
    const float blend = std::clamp(m.spatialBlend, 0.0f, 1.0f);
    const float distance = std::clamp(m.attenuation, 0.0f, 1.0f);
    float g = std::max(0.0f, m.gain) * (1.0f - blend + blend * distance) * bus;
    if (!std::isfinite(g)) g = 0.0f;
    const float pan = std::isfinite(m.pan) ? std::clamp(m.pan, -1.0f, 1.0f) : 0.0f;
    // Equal power: the centre is 3 dB down in each ear, a hard pan is full in one.
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
    left = g * std::cos(angle);
    right = g * std::sin(angle);
}

void AudioMixer::Apply(const Command& c) {
    if (c.op == Op::BusGain) {
        busGain_[static_cast<std::size_t>(c.bus) % kAudioBusCount] = c.busGain;
        return;
    }
    if (c.op == Op::Room) {
        reverb_.SetShape(c.room);
        return;
    }
    Voice& v = voices_[c.slot];
    switch (c.op) {
        case Op::Start:
            v = Voice{};
            v.samples = c.samples;
            v.frames = c.frames;
            v.channels = c.channels;
            v.step = c.step;
            v.position = c.step < 0.0 ? static_cast<double>(c.frames - 1) : 0.0;
            v.delayFrames = c.delayFrames;
            v.loop = c.loop;
            v.bus = c.bus;
            v.generation = c.generation;
            v.mix = c.mix;
            v.active = true;
            break;
        case Op::Change:
            if (v.active && v.generation == c.generation) v.mix = c.mix;
            break;
        case Op::Stop:
            if (!v.active || v.generation != c.generation || v.fadeLeft > 0) break;
            if (v.fresh || v.delayFrames > 0) {  // not heard yet: nothing to fade
                v.active = false;
                ended_[c.slot].store(v.generation, std::memory_order_release);
            } else {
                v.fadeLeft = stopFade_;
            }
            break;
        case Op::BusGain:
        case Op::Room:
            break;
    }
}

void AudioMixer::MixVoice(Voice& v, float* block, int slot) {
    float left = 0.0f, right = 0.0f;
    Gains(v.mix, busGain_[static_cast<std::size_t>(v.bus) % kAudioBusCount], left, right);
    if (v.fresh) {
        v.left = left;
        v.right = right;
        v.fresh = false;
    }
    // Gains glide across the block, so a change of volume or pan does not click. A stopped
    // voice's gains fall instead, in a straight line to nothing over what is left of its fade.
    int end = kBlockFrames;
    bool faded = false;  // the fade ends within this block
    float gl = v.left, gr = v.right;
    float dl = (left - v.left) / kBlockFrames, dr = (right - v.right) / kBlockFrames;
    if (v.fadeLeft > 0) {
        end = std::min(kBlockFrames, v.fadeLeft);
        dl = -gl / static_cast<float>(v.fadeLeft);
        dr = -gr / static_cast<float>(v.fadeLeft);
        v.fadeLeft -= end;
        faded = v.fadeLeft == 0;
        v.left = v.fadeLeft > 0 ? gl + dl * static_cast<float>(end) : 0.0f;
        v.right = v.fadeLeft > 0 ? gr + dr * static_cast<float>(end) : 0.0f;
    } else {
        v.left = left;
        v.right = right;
    }

    int i = 0;
    if (v.delayFrames > 0) {
        i = std::min(v.delayFrames, kBlockFrames);
        v.delayFrames -= i;
        gl += dl * i;
        gr += dr * i;
    }
    const int last = v.frames - 1;
    const double length = static_cast<double>(v.frames);
    const int ch = v.channels;
    const float perChannel = 1.0f / static_cast<float>(ch);
    while (i < end) {
        // The common case, a mono clip played forwards away from its end, runs without the
        // wrap and end checks: as many frames as stay clear of the last sample.
        if (ch == 1 && v.step > 0.0 && v.position >= 0.0 && v.position < last) {
            // A hair short, so that rounding never reaches the last sample.
            const double room = (static_cast<double>(last) - v.position) / v.step - 1e-6;
            int run = room >= kBlockFrames ? end - i : static_cast<int>(room);
            if (run > end - i) run = end - i;
            if (run > 0) {
                const float* src = v.samples;
                double pos = v.position;
                const double stepd = v.step;
                for (int k = 0; k < run; ++k, ++i, gl += dl, gr += dr) {
                    const int a = static_cast<int>(pos);
                    const float frac = static_cast<float>(pos - a);
                    const float sv = src[a] + (src[a + 1] - src[a]) * frac;
                    block[2 * i] += sv * gl;
                    block[2 * i + 1] += sv * gr;
                    pos += stepd;
                }
                v.position = pos;
                continue;
            }
        }
        double pos = v.position;
        if (v.loop) {
            if (pos >= length) pos -= length * std::floor(pos / length);
            if (pos < 0.0) pos += length * std::ceil(-pos / length);
            if (pos >= length) pos = 0.0;
        } else if (pos > last || pos < 0.0) {
            v.active = false;
            break;
        }
        const int a = static_cast<int>(pos);
        const int b = a + 1 > last ? (v.loop ? 0 : last) : a + 1;
        const float frac = static_cast<float>(pos - a);
        auto at = [&](int c) {
            const float sa = v.samples[a * ch + c];
            const float sb = v.samples[b * ch + c];
            return sa + (sb - sa) * frac;
        };
        if (ch == 2) {
            // A stereo clip keeps its two ears; the pan weighs them as it weighs a mono one.
            block[2 * i] += at(0) * gl;
            block[2 * i + 1] += at(1) * gr;
        } else {
            float s = 0.0f;
            for (int c = 0; c < ch; ++c) s += at(c);
            s *= perChannel;
            block[2 * i] += s * gl;
            block[2 * i + 1] += s * gr;
        }
        v.position = pos + v.step;
        ++i;
        gl += dl;
        gr += dr;
    }
    if (faded) v.active = false;
    if (!v.active) ended_[slot].store(v.generation, std::memory_order_release);
}

void AudioMixer::MixBlock(float* block) {
    Command c;
    while (commands_.Pop(c)) Apply(c);

    // The effects gather apart, so that the room hears them and not the music.
    float effects[2 * kBlockFrames];
    std::memset(block, 0, sizeof(float) * 2 * kBlockFrames);
    std::memset(effects, 0, sizeof(effects));
    int active = 0;
    for (int slot = 0; slot < kMaxVoices; ++slot) {
        Voice& v = voices_[slot];
        if (!v.active) continue;
        MixVoice(v, v.bus == AudioBus::Effects ? effects : block, slot);
        ++active;
    }
    active_.store(active, std::memory_order_relaxed);
    reverb_.Process(effects, block, kBlockFrames);
    for (int i = 0; i < 2 * kBlockFrames; ++i) block[i] += effects[i];

    float peak = peak_.load(std::memory_order_relaxed);
    float rawPeak = rawPeak_.load(std::memory_order_relaxed);
    std::uint64_t limited = 0;
    for (int i = 0; i < kBlockFrames; ++i) {
        float l = block[2 * i] * kHeadroom, r = block[2 * i + 1] * kHeadroom;
        if (!std::isfinite(l)) l = 0.0f;
        if (!std::isfinite(r)) r = 0.0f;
        const float level = std::max(std::fabs(l), std::fabs(r));
        rawPeak = std::max(rawPeak, level);
        // Instant attack: the gain drops to the ceiling on the very sample that would pass it,
        // and recovers slowly so that the correction is not heard as a buzz.
        const float wanted = level > kCeiling ? kCeiling / level : 1.0f;
        envelope_ = std::min(wanted, envelope_ + (1.0f - envelope_) * release_);
        if (envelope_ < 0.999f) ++limited;
        l *= envelope_;
        r *= envelope_;
        block[2 * i] = l;
        block[2 * i + 1] = r;
        peak = std::max(peak, std::max(std::fabs(l), std::fabs(r)));
    }
    peak_.store(peak, std::memory_order_relaxed);
    rawPeak_.store(rawPeak, std::memory_order_relaxed);
    if (limited) limited_.fetch_add(limited, std::memory_order_relaxed);
}

void AudioMixer::Render(float* out, int frames) {
    const std::size_t capacity = ring_.size() / 2;
    float block[2 * kBlockFrames];
    while (frames > 0) {
        const int n = std::min(frames, kChunkFrames);
        while (ringLevel_ < static_cast<std::size_t>(n + lead_)) {
            MixBlock(block);
            std::size_t w = (ringRead_ + ringLevel_) % capacity;
            for (int i = 0; i < kBlockFrames; ++i) {
                ring_[2 * w] = block[2 * i];
                ring_[2 * w + 1] = block[2 * i + 1];
                if (++w == capacity) w = 0;
            }
            ringLevel_ += kBlockFrames;
        }
        for (int i = 0; i < n; ++i) {
            out[2 * i] = ring_[2 * ringRead_];
            out[2 * i + 1] = ring_[2 * ringRead_ + 1];
            if (++ringRead_ == capacity) ringRead_ = 0;
        }
        ringLevel_ -= static_cast<std::size_t>(n);
        out += 2 * n;
        frames -= n;
        rendered_.fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
    }
}

}  // namespace platform
