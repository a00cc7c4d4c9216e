// The page's sound: a Web Audio context, made on the first tap as browsers require, whose
// script processor pulls interleaved stereo from a render function on the main thread.
#pragma once

#include <functional>

namespace platform::web {

class WebAudio {
  public:
    using Render = std::function<void(float* interleaved, int frames)>;

    // The context's sample rate, known before Start (0 where there is no Web Audio).
    static int SampleRate();
    // Creates or resumes the context; call from inside a user gesture. Idempotent.
    static void Start(Render render);
    static bool running();
};

}  // namespace platform::web
