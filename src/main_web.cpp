// weaponsim in a browser: the app on the page's canvas, and the sim runner for scripts the
// page hands over (a page opened with ?sim runs no app, so that the two never share state).
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "app/Launch.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/SystemInfo.h"
#include "platform/devices/AudioMixer.h"
#include "platform/devices/AudioMixerFeed.h"
#include "platform/web/LocalStorageMedium.h"
#include "platform/web/WebClock.h"
#include "platform/web/WebPlayer.h"
#include "sim/SimRunner.h"

namespace {

// clang-format off
EM_JS(int, page_is_sim, (), {
    return new URLSearchParams(location.search).has("sim") ? 1 : 0;
});

// "?verbose": the app's information lines in the console, as the desktop's --verbose.
EM_JS(int, page_is_verbose, (), {
    return new URLSearchParams(location.search).has("verbose") ? 1 : 0;
});

EM_JS(int, page_language_is_thai, (), {
    return (navigator.language || "").toLowerCase().startsWith("th") ? 1 : 0;
});
// clang-format on

char* Copy(const std::string& s) {
    char* out = static_cast<char*>(std::malloc(s.size() + 1));
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

platform::AudioMixer* g_mixer = nullptr;

struct SimResult {
    int code = 0;
    std::string errors;
};
SimResult g_lastSim;

}  // namespace

extern "C" {

// Runs a sim script with the command line's options (space-separated); returns the trace.
EMSCRIPTEN_KEEPALIVE char* weaponsim_run_sim(const char* script, const char* options) {
    const std::string path = "/tmp/page.sim";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << script;
    std::vector<std::string> args = {path};
    std::istringstream words(options ? options : "");
    for (std::string w; words >> w;) args.push_back(w);
    std::ostringstream out, err;
    g_lastSim.code = app::SimRunner().Main(args, out, err);
    g_lastSim.errors = err.str();
    return Copy(out.str());
}

// The loudest sample the page's mixer has put out so far (0 before any sound).
EMSCRIPTEN_KEEPALIVE float weaponsim_audio_peak() {
    return g_mixer ? g_mixer->peak() : 0.0f;
}

EMSCRIPTEN_KEEPALIVE int weaponsim_last_sim_code() {
    return g_lastSim.code;
}

EMSCRIPTEN_KEEPALIVE char* weaponsim_last_sim_errors() {
    return Copy(g_lastSim.errors);
}

}  // extern "C"

int main() {
    if (page_is_sim()) return 0;

    static platform::web::LocalStorageMedium medium("weaponsim.settings");
    static platform::SettingsStore settings(medium);
    static platform::Engine engine;
    app::LaunchOptions launch;
    launch.app.debug = false;  // the developer layer is not for players
    launch.app.permissionDialogs = false;
    launch.language = page_language_is_thai() ? platform::SystemInfo::Language::Thai
                                              : platform::SystemInfo::Language::English;
    launch.clock = std::make_unique<platform::web::WebClock>();
    launch.verbose = page_is_verbose() != 0;
    if (!app::Launch(engine, settings, std::move(launch))) {
        platform::Log::Error("weaponsim: the app could not start");
        return 1;
    }
    // The same mixer as the desktop's, pulled by the page's audio device once a tap has
    // started it; until then nothing is fed, so nothing piles up.
    const int rate = platform::web::WebAudio::SampleRate();
    platform::web::WebPlayerOptions options;
    if (rate > 0) {
        static platform::AudioMixer mixer(rate, 1024);
        static platform::AudioMixerFeed feed(mixer);
        g_mixer = &mixer;
        options.audio = [](float* out, int frames) { mixer.Render(out, frames); };
        options.afterStep = [](float dt) {
            if (platform::web::WebAudio::running()) feed.Sync(dt);
        };
    } else {
        platform::Log::Error("sound: this browser has no Web Audio; playing silently");
    }
    platform::web::RunWebPlayer(engine, app::AppTorch(), std::move(options));
    return 0;
}
