// Short transient text notices, as the phone's toast shows them: one at a time, for a fixed
// time on the real-time clock; a new one takes the place of the one up (flipping a switch
// twice says where it ended, not both). The headless runtime keeps it so that a player can
// draw it and tests can read it.
//
// Trace: "toast" {text} for every message shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Toast {
  public:
    static constexpr double kShortSeconds = 2.0;
    static constexpr double kLongSeconds = 3.5;

    struct Message {
        std::string text;
        double until = 0.0;  // unscaled time at which it goes
    };

    static void Show(std::string_view text, bool longDuration = false);
    // The message still up at the current unscaled time, if any (at most one).
    static const std::vector<Message>& Current();
    static void Clear() { messages_.clear(); }

  private:
    static inline std::vector<Message> messages_;
};

}  // namespace platform
