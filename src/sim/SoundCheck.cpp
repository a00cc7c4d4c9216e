/*
 * Renders clips offline through the mixer and reduces each render to figures that can be compared.
 * Play turns takes into stereo samples, and Measure reads those, together with the mixer's own
 * peak, into Figures. Weapons synthesizes a clip for each gun and saber, then chooses its room,
 * builds its take, plays it and measures it; the two music methods do the same for a single clip.
 * Distance needs finished Figures only. A Take merely points at its clip, so the clip has to
 * outlive the Play that uses it.
 */
#include "sim/SoundCheck.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "app/art/MusicSynth.h"
#include "app/art/SoundSynth.h"
#include "platform/devices/AudioMixer.h"

namespace app {
namespace {

// In-place forward radix-2 transform, unscaled. The length must be a power of two, which Measure
// sees to by padding.
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // j is i with its bits reversed, counted up by carrying from the top bit down. For n = 8, i =
    // 1, 2, 3 give j = 4, 2, 6. The test i < j swaps each pair once; a second swap would undo the
    // first.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> w(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> z(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * z;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                z *= w;
            }
        }
    }
}

double Db(double level) {
    return level > 0.0 ? 20.0 * std::log10(level) : -300.0;
}

}  // namespace

SoundCheck::Render SoundCheck::Play(const std::vector<Take>& takes) {
    platform::AudioMixer mixer(kRate, 0);
    double seconds = 0.0;
    for (const Take& t : takes) seconds = std::max(seconds, t.seconds);
    const int frames = static_cast<int>(seconds * kRate);
    Render out;
    out.stereo.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    std::vector<std::pair<platform::AudioMixer::Handle, int>> stops;
    for (const Take& t : takes) {
        if (!t.clip) continue;
        if (t.room != platform::AudioRoom::None) mixer.SetRoom(platform::AudioRooms::Shape(t.room));
        const auto h =
            mixer.Start(*t.clip, 1.0f, t.loop, t.delay, t.bus, {.gain = t.volume, .pan = t.pan});
        if (t.loop) stops.emplace_back(h, static_cast<int>((t.delay + t.playSeconds) * kRate));
    }
    // In device-sized pieces, so that a loop stops where it was told to.
    constexpr int kPiece = 512;
    for (int at = 0; at < frames; at += kPiece) {
        // A stop falls on the first piece boundary at or after its time: 1.5 s is frame 72000, so
        // the loop stops at 141 * 512 = 72192, 4 ms later. Zeroing the handle keeps Stop to one
        // call.
        for (auto& [h, stopAt] : stops)
            if (h && at >= stopAt) {
                mixer.Stop(h);
                h = 0;
            }
        mixer.Render(out.stereo.data() + 2 * at, std::min(kPiece, frames - at));
    }
    out.peakBeforeLimiter = mixer.peakBeforeLimiter();
    out.limitedFrames = mixer.limitedFrames();
    return out;
}

SoundCheck::Figures SoundCheck::Measure(const Render& render, double stopSeconds) {
    Figures f;
    const std::vector<float>& s = render.stereo;
    const std::size_t frames = s.size() / 2;
    if (frames == 0) return f;
    f.peakDb = Db(render.peakBeforeLimiter);

    float peak = 0.0f;
    std::size_t peakAt = 0, first = frames, last = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const float level = std::max(std::fabs(s[2 * i]), std::fabs(s[2 * i + 1]));
        if (level > peak) {
            peak = level;
            peakAt = i;
        }
    }
    // A second pass, since the threshold of 1 % (-40 dB) needs the final peak. In silence nothing
    // passes it, `first` stays at `frames`, and onset and decay come out 0.
    for (std::size_t i = 0; i < frames; ++i) {
        const float level = std::max(std::fabs(s[2 * i]), std::fabs(s[2 * i + 1]));
        if (level > peak * 0.01f) {
            first = std::min(first, i);
            last = i;
        }
    }
    for (std::size_t i = first; i < frames; ++i)
        if (std::max(std::fabs(s[2 * i]), std::fabs(s[2 * i + 1])) >= 0.5f * peak) {
            f.onsetMs = 1000.0 * static_cast<double>(i - first) / kRate;
            break;
        }
    // A peak that comes after the stop wins over it. The test below guards the unsigned
    // subtraction when the sound has died away before `from`.
    const std::size_t from = std::max(peakAt, static_cast<std::size_t>(stopSeconds * kRate));
    f.decaySeconds = static_cast<double>(last > from ? last - from : 0) / kRate;

    // A sliding 400 ms window, the span of a momentary loudness meter.
    const std::size_t window = std::min<std::size_t>(frames, kRate * 2 / 5);
    double energy = 0.0, loudestWindow = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        energy += 0.5 * (static_cast<double>(s[2 * i]) * s[2 * i] +
                         static_cast<double>(s[2 * i + 1]) * s[2 * i + 1]);
        // Drops the frame that slides out: the full window is 19200 frames, so frame 19200 drops
        // frame 0. Only complete windows compete for the loudest.
        if (i >= window)
            energy -=
                0.5 * (static_cast<double>(s[2 * (i - window)]) * s[2 * (i - window)] +
                       static_cast<double>(s[2 * (i - window) + 1]) * s[2 * (i - window) + 1]);
        if (i + 1 >= window) loudestWindow = std::max(loudestWindow, energy);
    }
    // The energy is already squared, hence 10 and not 20 before the logarithm: a full-scale sine
    // in both ears has a mean of 0.5 and reads about -3.0 dB.
    f.loudestDb = loudestWindow > 0.0
                      ? 10.0 * std::log10(loudestWindow / static_cast<double>(window))
                      : -300.0;

    double lr = 0.0, ll = 0.0, rr = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        lr += static_cast<double>(s[2 * i]) * s[2 * i + 1];
        ll += static_cast<double>(s[2 * i]) * s[2 * i];
        rr += static_cast<double>(s[2 * i + 1]) * s[2 * i + 1];
    }
    // A silent ear would mean a division by zero, so it counts as mono.
    f.correlation = ll > 0.0 && rr > 0.0 ? lr / std::sqrt(ll * rr) : 1.0;

    // The spectrum of the two ears' sum over the whole render.
    std::size_t n = 1;
    while (n < frames) n <<= 1;
    // Zeros fill the rest up to n: 2 s are 96000 frames, so n = 131072 and a bin is about 0.37 Hz
    // wide. What is opposite in the two ears cancels in the sum and is missing from the shares and
    // bands.
    std::vector<std::complex<double>> spectrum(n);
    for (std::size_t i = 0; i < frames; ++i) spectrum[i] = 0.5 * (s[2 * i] + s[2 * i + 1]);
    Fft(spectrum);
    const double binHz = static_cast<double>(kRate) / static_cast<double>(n);
    double total = 0.0, high = 0.0;
    std::array<double, kBands> bands{};
    // Bin 0 is the constant offset and has no logarithm; for real input the bins above n / 2
    // mirror those below.
    for (std::size_t k = 1; k < n / 2; ++k) {
        const double hz = static_cast<double>(k) * binHz;
        const double e = std::norm(spectrum[k]);
        total += e;
        if (hz >= 1000.0) high += e;
        // The floor matters below 100 Hz: 90 Hz gives -0.46, which a bare cast would put in band
        // 0. 1000 Hz gives 9.97, so band 9. Sound under 100 Hz counts in the total but in no band.
        const int band = static_cast<int>(std::floor(3.0 * std::log2(hz / 100.0)));
        if (band >= 0 && band < kBands) bands[static_cast<std::size_t>(band)] += e;
    }
    f.highShare = total > 0.0 ? high / total : 0.0;
    const double loudest = *std::max_element(bands.begin(), bands.end());
    for (int b = 0; b < kBands; ++b) {
        const double e = bands[static_cast<std::size_t>(b)];
        // Floored at -60 dB: below that the shape says nothing a listener hears.
        f.bandsDb[static_cast<std::size_t>(b)] =
            loudest > 0.0 ? std::max(-60.0, 10.0 * std::log10(std::max(e, 1e-30) / loudest))
                          : -60.0;
    }
    return f;
}

// Both shapes are relative to their own loudest band, so loudness hardly matters. One band 12 dB
// apart and the rest alike gives sqrt(144 / 24), about 2.4.
double SoundCheck::Distance(const Figures& a, const Figures& b) {
    double sum = 0.0;
    for (int i = 0; i < kBands; ++i) {
        const double d =
            a.bandsDb[static_cast<std::size_t>(i)] - b.bandsDb[static_cast<std::size_t>(i)];
        sum += d * d;
    }
    return std::sqrt(sum / kBands);
}

SoundCheck::Music SoundCheck::MenuMusic() {
    Music m;
    m.clips.push_back(SoundSynth::Music());
    const double seconds = m.clips.back().length();
    // The loop's stop time equals the end of the render, so no piece reaches it and the music is
    // measured without a stop.
    m.render = Play({{.clip = &m.clips.back(),
                      .bus = platform::AudioBus::Music,
                      .loop = true,
                      .playSeconds = seconds,
                      .seconds = seconds}});
    m.figures = Measure(m.render);
    return m;
}

SoundCheck::Music SoundCheck::LoadingMusic() {
    Music m;
    m.clips.push_back(MusicSynth::Loading());
    m.render = Play({{.clip = &m.clips.back(),
                      .bus = platform::AudioBus::Music,
                      .seconds = m.clips.back().length()}});
    m.figures = Measure(m.render);
    return m;
}

platform::AudioRoom SoundCheck::DojoRoom(Catalogue::Family family) {
    // The shooting dojo opens on the range, the saber dojo in the bamboo garden.
    return family == Catalogue::Family::Saber ? platform::AudioRoom::Bamboo
                                              : platform::AudioRoom::Range;
}

// The take points into `weapon`, which has to stay in place until the take is played. Both
// branches leave 2 s after the sound for the room's tail.
SoundCheck::Take SoundCheck::TakeOf(const Weapon& weapon, platform::AudioRoom room) {
    Take t;
    t.clip = &weapon.clip;
    t.room = room;
    if (weapon.family == Catalogue::Family::Saber) {
        t.loop = true;
        t.playSeconds = 1.5;
        t.seconds = 3.5;
    } else {
        t.seconds = weapon.clip.length() + 2.0;
    }
    return t;
}

std::vector<SoundCheck::Weapon> SoundCheck::Weapons(const Catalogue& catalogue) {
    std::vector<Weapon> all;
    auto guns = [&](const std::vector<Catalogue::Gun>& list, Catalogue::Family family) {
        for (const Catalogue::Gun& g : list) {
            Weapon& w = all.emplace_back();
            w.name = g.name;
            w.family = family;
            w.clip = SoundSynth::Shot(g, family);
        }
    };
    guns(catalogue.rifles, Catalogue::Family::Rifle);
    guns(catalogue.scifi, Catalogue::Family::Scifi);
    for (const Catalogue::Saber& s : catalogue.sabers) {
        Weapon& w = all.emplace_back();
        w.name = s.name;
        w.family = Catalogue::Family::Saber;
        w.clip = SoundSynth::Hum(s);
    }
    // Takes are made only once all records are in: a later emplace_back could move the records and
    // leave take.clip dangling. Returning the vector keeps its storage, so the pointers hold for
    // the caller, but a copied record still points at the original's clip.
    for (Weapon& w : all) {
        w.room = DojoRoom(w.family);
        w.take = TakeOf(w, w.room);
        w.render = Play({w.take});
        w.figures = Measure(w.render, w.take.loop ? w.take.playSeconds : 0.0);
    }
    return all;
}

}  // namespace app
