// Input for one frame: virtual buttons by name, the back key and the accelerometer. A
// backend or the sim runner queues the state; it becomes current at the input step of the
// next frame, and the went-down / went-up edges are computed against the frame before.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class InputState {
  public:
    void QueueButton(std::string_view name, bool down);
    void QueueBackKey() { backQueued_ = true; }
    void QueueAcceleration(Vec3 g) { accelQueued_ = g; }

    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    bool BackKeyDown() const { return backDown_; }
    Vec3 acceleration() const { return accel_; }

    void BeginFrame();  // the engine's input step

  private:
    struct Button {
        bool queued = false;
        bool held = false;
        bool previous = false;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    const Button* Find(std::string_view name) const;

    std::unordered_map<std::string, Button, NameHash, std::equal_to<>> buttons_;
    bool backQueued_ = false;
    bool backDown_ = false;
    Vec3 accelQueued_{0.0f, -1.0f, 0.0f};  // a phone lying still reads about 1 g
    Vec3 accel_{0.0f, -1.0f, 0.0f};
};

// The static face that game code uses.
class Input {
  public:
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static bool BackKeyDown();
    static Vec3 acceleration();
};

}  // namespace platform
