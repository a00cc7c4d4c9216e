// Input for one frame: virtual buttons by name, the back key and the accelerometer. A
// backend or the sim runner queues the state; it becomes current at the input step of the
// next frame, and the went-down / went-up edges are computed against the frame before.
//
// A button name resolves once to a ButtonId (process-wide, stable for the life of the
// process); the per-frame questions then index a flat array instead of hashing the name.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

struct ButtonId {
    std::uint32_t index = 0;
};

class InputState {
  public:
    // The id of a button name; the same name always gives the same id.
    static ButtonId Resolve(std::string_view name);

    void QueueButton(std::string_view name, bool down) { QueueButton(Resolve(name), down); }
    void QueueButton(ButtonId id, bool down);
    void QueueBackKey() { backQueued_ = true; }
    void QueueAcceleration(Vec3 g) { accelQueued_ = g; }

    bool GetButton(ButtonId id) const { return Held(id, 0); }
    bool GetButtonDown(ButtonId id) const { return Held(id, 0) && !Held(id, 1); }
    bool GetButtonUp(ButtonId id) const { return !Held(id, 0) && Held(id, 1); }
    bool GetButton(std::string_view name) const { return GetButton(Resolve(name)); }
    bool GetButtonDown(std::string_view name) const { return GetButtonDown(Resolve(name)); }
    bool GetButtonUp(std::string_view name) const { return GetButtonUp(Resolve(name)); }
    bool BackKeyDown() const { return backDown_; }
    Vec3 acceleration() const { return accel_; }

    void BeginFrame();  // the engine's input step

  private:
    struct Button {
        bool queued = false;
        bool held = false;
        bool previous = false;
    };
    // frames back: 0 this frame, 1 the one before.
    bool Held(ButtonId id, int back) const {
        if (id.index >= buttons_.size()) return false;
        const Button& b = buttons_[id.index];
        return back == 0 ? b.held : b.previous;
    }

    std::vector<Button> buttons_;  // by ButtonId; grows when a new name is queued
    bool backQueued_ = false;
    bool backDown_ = false;
    Vec3 accelQueued_{0.0f, -1.0f, 0.0f};  // a phone lying still reads about 1 g
    Vec3 accel_{0.0f, -1.0f, 0.0f};
};

// The static face that game code uses.
class Input {
  public:
    static ButtonId Resolve(std::string_view name) { return InputState::Resolve(name); }
    static bool GetButton(ButtonId id);
    static bool GetButtonDown(ButtonId id);
    static bool GetButtonUp(ButtonId id);
    static bool GetButton(std::string_view name) { return GetButton(Resolve(name)); }
    static bool GetButtonDown(std::string_view name) { return GetButtonDown(Resolve(name)); }
    static bool GetButtonUp(std::string_view name) { return GetButtonUp(Resolve(name)); }
    static bool BackKeyDown();
    static Vec3 acceleration();
};

}  // namespace platform
