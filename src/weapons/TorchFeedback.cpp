/*
 * Passes on/off requests to the torch plugin while it has an instance, and keeps Java exceptions
 * from reaching the caller; failing_ holds whether the latest call failed.
 */
#include "weapons/TorchFeedback.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/java/JavaBridge.h"
#include "weapons/FlashlightPlugin.h"

void TorchFeedback::Set(bool on) {
    FlashlightPlugin* torch = FlashlightPlugin::instance();
    if (!torch) return;
    try {
        if (on)
            torch->TurnOn();
        else
            torch->TurnOff();
        failing_ = false;
    } catch (const platform::JavaException& e) {
        if (!failing_) platform::Log::Error(std::string("Torch call failed: ") + e.what());
        failing_ = true;
    }
}
