// The framework's debug switch: an on/off flag, a numbered profile that code can test to turn
// on optional diagnostics, and the on-screen overlay ("Debug Canvas", made from the resource
// "VoDebugCanvas" when VoDebug is initialised while the flag is on).
#pragma once

#include <string_view>

#include "framework/VoDebugCanvas.h"
#include "framework/VoSingleton.h"
#include "platform/core/Ref.h"

namespace Vo {

class VoDebug : public VoSingleton<VoDebug> {
  public:
    enum class DebugProfile { None = 0, Profile1, Profile2, Profile3, Profile4, Profile5 };

    static bool IsActive() { return isActive; }
    static void SetIsActive(bool value) { isActive = value; }
    static bool IsProfile1() { return Singleton().debugProfile == DebugProfile::Profile1; }
    static bool IsProfile2() { return Singleton().debugProfile == DebugProfile::Profile2; }
    static bool IsProfile3() { return Singleton().debugProfile == DebugProfile::Profile3; }
    static bool IsProfile4() { return Singleton().debugProfile == DebugProfile::Profile4; }
    static bool IsProfile5() { return Singleton().debugProfile == DebugProfile::Profile5; }

    // Ignored when there is no overlay.
    static void AddToDebugCanvas(std::string_view message);
    static VoDebugCanvas* Canvas() { return debugCanvas.Get(); }

    DebugProfile debugProfile = DebugProfile::None;

    // Tests only, beside VoSingleton's reset: the flag back to its start value.
    static void ResetFlagsForTests() {
        isActive = true;
        debugCanvas = nullptr;
    }

  protected:
    void OnInitialize() override;

  private:
    friend class VoSingleton<VoDebug>;
    VoDebug() = default;

    static inline bool isActive = true;
    static inline platform::Ref<VoDebugCanvas> debugCanvas;
};

}  // namespace Vo
