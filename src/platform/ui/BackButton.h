// The view framework's back-button service. Whoever takes over the back key holds the service
// off; it is enabled again when every hold has been released, or at once by force. While it
// is enabled, a back key press is offered to its listeners (none in the app by default).
//
// Process-wide, like the key it serves.
#pragma once

#include <functional>

namespace platform {

class BackButton {
  public:
    static void Disable() { ++holds_; }  // one more hold
    static void Enable() {               // releases one hold
        if (holds_ > 0) --holds_;
    }
    static void EnableByForce() { holds_ = 0; }
    static bool IsDisabled() { return holds_ > 0; }
    static int holdCount() { return holds_; }

    // Called by whoever reads the key; does nothing while held off.
    static void OnBackPressed() {
        if (holds_ == 0 && onBack) onBack();
    }
    static inline std::function<void()> onBack;

  private:
    static inline int holds_ = 0;
};

}  // namespace platform
