/*
 * Feeds the browser's audio callback from one stored render function. SampleRate and Start share a
 * single context kept in Module.wa, and Start attaches a script processor that calls
 * weaponsim_audio_pull for each block. The pull renders into a reused buffer and returns its
 * address, from which the callback copies the two output channels.
 */
#include "platform/web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform::web {
namespace {

WebAudio::Render& RenderFunction() {
    static WebAudio::Render render;
    return render;
}

std::vector<float>& Buffer() {
    static std::vector<float> buffer;
    return buffer;
}

// The context is made up front (suspended until a gesture resumes it) so that the mixer
// knows the device's rate from the start.
// clang-format off
EM_JS(int, wa_rate, (), {
    const A = window.AudioContext || window.webkitAudioContext;
    if (!A) return 0;
    if (!Module.wa) Module.wa = { ctx: new A(), node: null };
    return Module.wa.ctx.sampleRate | 0;
});

EM_JS(void, wa_start, (), {
    const A = window.AudioContext || window.webkitAudioContext;
    if (!A) return;
    if (!Module.wa) Module.wa = { ctx: new A(), node: null };
    const wa = Module.wa;
    if (!wa.node) {
        const node = wa.ctx.createScriptProcessor(1024, 0, 2);
        node.onaudioprocess = (e) => {
            const out = e.outputBuffer;
            const n = out.length;
            const p = Module._weaponsim_audio_pull(n) >> 2;
            const l = out.getChannelData(0), r = out.getChannelData(1);
            for (let i = 0; i < n; ++i) {
                // The shift made the byte address a float index, so frame 3 is read at p + 6
                // (left) and p + 7 (right).
                l[i] = HEAPF32[p + 2 * i];
                r[i] = HEAPF32[p + 2 * i + 1];
            }
        };
        node.connect(wa.ctx.destination);
        // Keeping the node stops a second start from attaching another processor.
        wa.node = node;
    }
    if (wa.ctx.state !== "running") wa.ctx.resume();
});

EM_JS(int, wa_running, (), {
    return Module.wa && Module.wa.node && Module.wa.ctx.state === "running" ? 1 : 0;
});
// clang-format on

}  // namespace

int WebAudio::SampleRate() {
    return wa_rate();
}

void WebAudio::Start(Render render) {
    // The first non-empty render function stays; one passed later is ignored.
    if (!RenderFunction()) RenderFunction() = std::move(render);
    wa_start();
}

bool WebAudio::running() {
    return wa_running() != 0;
}

}  // namespace platform::web

extern "C" EMSCRIPTEN_KEEPALIVE float* weaponsim_audio_pull(int frames) {
    std::vector<float>& buffer = platform::web::Buffer();
    if (buffer.size() < static_cast<std::size_t>(frames) * 2)
        buffer.resize(static_cast<std::size_t>(frames) * 2);
    // Clearing first makes the block silent when no render function is set, instead of repeating
    // the previous samples.
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    if (auto& render = platform::web::RenderFunction()) render(buffer.data(), frames);
    return buffer.data();
}
