/*
 * Prints a table of how each catalogue weapon sounds, followed by the menu and loading music, or a
 * line of figures for a recorded file. With a recording, Main hands over to MeasureRecording and
 * does not load the catalogue. Otherwise it loads the catalogue, has SoundCheck render and measure
 * the weapons and music, and adds loudness and true peak from the local Measure, which runs
 * libebur128 over the same samples. Results go to `out` and complaints to `err`; the return value
 * is 0, or 2 for bad arguments or an unreadable file.
 */
#include "sim/SoundReport.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <ostream>

#include "app/data/CatalogueLoader.h"
#include "app/data/DataFiles.h"
#include "sim/SoundCheck.h"

namespace app {
namespace {

struct Loudness {
    // Minus infinity stands for silence or nothing measured, and Fixed prints it as -inf.
    double integrated = -HUGE_VAL;  // LUFS
    double momentaryMax = -HUGE_VAL;
    double truePeakDb = -HUGE_VAL;  // dBTP, the louder ear
};

Loudness Measure(const std::vector<float>& stereo) {
    Loudness l;
    ebur128_state* st = ebur128_init(2, SoundCheck::kRate,
                                     EBUR128_MODE_I | EBUR128_MODE_M | EBUR128_MODE_TRUE_PEAK);
    // The library returns null when it cannot set up its state; the fields then keep their minus
    // infinity.
    if (!st) return l;
    // Momentary loudness is read as it goes, every 100 ms.
    const std::size_t frames = stereo.size() / 2;
    // 4800 frames. The momentary window reaches back 400 ms, so neighbouring readings share three
    // quarters of their sound and a short loud passage is not lost between them.
    const std::size_t step = SoundCheck::kRate / 10;
    for (std::size_t at = 0; at < frames; at += step) {
        const std::size_t n = std::min(step, frames - at);
        // The library counts frames, not floats: the offset into the interleaved samples is
        // doubled, n is not.
        ebur128_add_frames_float(st, stereo.data() + 2 * at, n);
        double m = 0.0;
        if (ebur128_loudness_momentary(st, &m) == EBUR128_SUCCESS && std::isfinite(m))
            l.momentaryMax = std::max(l.momentaryMax, m);
    }
    // Asked for after the last piece, since it covers what has been added so far.
    ebur128_loudness_global(st, &l.integrated);
    double peak = 0.0;
    for (unsigned ch = 0; ch < 2; ++ch) {
        double p = 0.0;
        // A linear value with 1.0 at 0 dBTP. It is estimated between the samples too, so it can
        // exceed the highest sample.
        if (ebur128_true_peak(st, ch, &p) == EBUR128_SUCCESS) peak = std::max(peak, p);
    }
    l.truePeakDb = peak > 0.0 ? 20.0 * std::log10(peak) : -HUGE_VAL;
    ebur128_destroy(&st);
    return l;
}

// There is no default case, so a compiler can warn when a family is added without a name here.
const char* FamilyName(Catalogue::Family f) {
    switch (f) {
        case Catalogue::Family::Rifle:
            return "rifle";
        case Catalogue::Family::Scifi:
            return "scifi";
        case Catalogue::Family::Saber:
            return "saber";
    }
    return "";
}

std::string Fixed(double v, int decimals) {
    if (!std::isfinite(v)) return "-inf";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// The file is read as bare interleaved floats, with no header and in the machine's own byte order.
int MeasureRecording(const std::string& path, std::ostream& out, std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "weaponsim: sound-report: cannot read the recording '" << path << "'\n";
        return 2;
    }
    SoundCheck::Render r;
    float frame[2];
    // A last frame that is cut short fails the read and is dropped.
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
        r.stereo.push_back(frame[0]);
        r.stereo.push_back(frame[1]);
        // There is no mixer to ask here, so the highest recorded sample fills the field from which
        // SoundCheck::Measure takes its peak.
        r.peakBeforeLimiter =
            std::max({r.peakBeforeLimiter, std::fabs(frame[0]), std::fabs(frame[1])});
    }
    std::size_t full = 0, ceiling = 0, identical = 0, sounding = 0;
    for (std::size_t i = 0; i + 1 < r.stereo.size(); i += 2) {
        const float l = r.stereo[i], rr = r.stereo[i + 1];
        if (std::fabs(l) >= 1.0f || std::fabs(rr) >= 1.0f) ++full;
        // 0.8913 is 10^(-1/20), or -1 dBFS. A frame at full scale is counted here as well.
        if (std::fabs(l) > 0.8913f || std::fabs(rr) > 0.8913f) ++ceiling;
        // Silent frames are left out, as they would pass for alike and raise the share. The
        // samples must be equal, whereas correlation ignores level: a right ear at half the left's
        // level correlates at 1 and yet is not alike.
        if (l != 0.0f || rr != 0.0f) {
            ++sounding;
            if (l == rr) ++identical;
        }
    }
    const SoundCheck::Figures f = SoundCheck::Measure(r);
    const Loudness l = Measure(r.stereo);
    out << path << ": " << Fixed(static_cast<double>(r.stereo.size()) / 2 / SoundCheck::kRate, 1)
        << " s; peak " << Fixed(f.peakDb, 1) << " dBFS, true peak " << Fixed(l.truePeakDb, 1)
        << " dBTP; loudness " << Fixed(l.integrated, 1) << " LUFS (max M "
        << Fixed(l.momentaryMax, 1) << "); > 1 kHz " << Fixed(100.0 * f.highShare, 0)
        << " %; ears' correlation " << Fixed(f.correlation, 2) << "; sounding frames alike in "
        << "both ears " << Fixed(sounding ? 100.0 * identical / sounding : 0.0, 1)
        << " %; frames at full scale " << full << ", over -1 dBFS " << ceiling << "\n";
    return 0;
}

}  // namespace

int SoundReport::Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string path = DataFilePath("catalogue.json");
    std::string recording;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option needs a value after it: as the last argument it falls through to the usage
        // text, as an unknown one does. Given twice, the later value holds.
        if (args[i] == "--catalogue" && i + 1 < args.size()) {
            path = args[++i];
        } else if (args[i] == "--recording" && i + 1 < args.size()) {
            recording = args[++i];
        } else {
            err << "usage: weaponsim sound-report [--catalogue FILE]\n"
                   "       weaponsim sound-report --recording FILE   a recording of the player\n"
                   "           (SDL_AUDIODRIVER=disk: 32-bit float stereo at 48 kHz)\n";
            return 2;
        }
    }
    if (!recording.empty()) return MeasureRecording(recording, out, err);
    Catalogue catalogue;
    if (!CatalogueLoader::LoadFile(path, catalogue)) {
        err << "weaponsim: sound-report: cannot read the catalogue '" << path << "'\n";
        return 2;
    }
    // The loop below compares addresses within this vector and keeps `nearest` as a pointer into
    // it, so it must not change meanwhile.
    const std::vector<SoundCheck::Weapon> weapons = SoundCheck::Weapons(catalogue);

    out << "Each weapon's shot (sabers: hum) rendered offline through the mixer at "
        << SoundCheck::kRate / 1000 << " kHz, in the middle of its dojo's first room.\n"
        << "peak: before the limiter; true peak and loudness: EBU R128 (libebur128);\n"
        << "> 1 kHz: share of the energy; decay: from the peak to 40 dB under it;\n"
        << "corr: of the two ears; nearest: the weapon whose spectrum is closest (dB apart).\n\n";
    out << "| weapon | kind | room | peak dBFS | true peak dBTP | loudness LUFS (max M) | "
           "> 1 kHz | onset ms | decay s | corr | nearest (dB) |\n"
        << "|---|---|---|---|---|---|---|---|---|---|---|\n";
    double shotPeak = -HUGE_VAL, shotLoudness = -HUGE_VAL;
    for (const SoundCheck::Weapon& w : weapons) {
        const Loudness l = Measure(w.render.stereo);
        const SoundCheck::Weapon* nearest = nullptr;
        double distance = std::numeric_limits<double>::infinity();
        for (const SoundCheck::Weapon& other : weapons) {
            if (&other == &w) continue;
            // Of two equally close weapons the earlier in the list wins, as the test is strict.
            // The relation need not be mutual: A's nearest may be B while B's is C.
            const double d = SoundCheck::Distance(w.figures, other.figures);
            if (d < distance) {
                distance = d;
                nearest = &other;
            }
        }
        const SoundCheck::Figures& f = w.figures;
        // Eleven cells in the order of the heading; a column added here needs its place in the
        // heading and in the row of dashes too.
        out << "| " << w.name << " | " << FamilyName(w.family) << " "
            << (w.family == Catalogue::Family::Saber ? "hum" : "shot") << " | "
            << platform::AudioRooms::Name(w.room) << " | " << Fixed(f.peakDb, 1) << " | "
            << Fixed(l.truePeakDb, 1) << " | " << Fixed(l.integrated, 1) << " ("
            << Fixed(l.momentaryMax, 1) << ") | " << Fixed(100.0 * f.highShare, 0) << " % | "
            << Fixed(f.onsetMs, 2) << " | " << Fixed(f.decaySeconds, 2) << " | "
            << Fixed(f.correlation, 2) << " | " << (nearest ? nearest->name : "-") << " ("
            << Fixed(distance, 1) << ") |\n";
        // Sabers stay out, because the music is compared with shots and not with hums.
        if (w.family != Catalogue::Family::Saber) {
            shotPeak = std::max(shotPeak, f.peakDb);
            shotLoudness = std::max(shotLoudness, l.momentaryMax);
        }
    }

    const SoundCheck::Music music = SoundCheck::MenuMusic();
    const Loudness ml = Measure(music.render.stereo);
    // Integer division gives whole seconds, so 61.9 s prints as 61. The differences are positive
    // when the music is the quieter: a shot peak of -1 against a music peak of -13 prints 12.0.
    out << "\nMenu music (its loop, " << music.render.stereo.size() / 2 / SoundCheck::kRate
        << " s): peak " << Fixed(music.figures.peakDb, 1) << " dBFS, true peak "
        << Fixed(ml.truePeakDb, 1) << " dBTP, loudness " << Fixed(ml.integrated, 1)
        << " LUFS (max M " << Fixed(ml.momentaryMax, 1) << "); "
        << Fixed(shotPeak - music.figures.peakDb, 1) << " dB under the loudest shot's peak, "
        << Fixed(shotLoudness - ml.momentaryMax, 1)
        << " dB under its momentary loudness; ears' correlation "
        << Fixed(music.figures.correlation, 2) << "; limited frames: " << music.render.limitedFrames
        << ".\n";
    const SoundCheck::Music loading = SoundCheck::LoadingMusic();
    const Loudness ll = Measure(loading.render.stereo);
    // Converted to double before dividing, so that this length keeps its decimal.
    out << "Loading music ("
        << Fixed(static_cast<double>(loading.render.stereo.size()) / 2 / SoundCheck::kRate, 1)
        << " s): peak " << Fixed(loading.figures.peakDb, 1) << " dBFS, loudness "
        << Fixed(ll.integrated, 1) << " LUFS (max M " << Fixed(ll.momentaryMax, 1) << "), "
        << Fixed(ml.integrated - ll.integrated, 1) << " dB under the menu music's.\n";
    return 0;
}

}  // namespace app
