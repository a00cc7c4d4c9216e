/*
 * Reports the active scene's name to the debug overlay on start.
 */
#include "app/scenes/DebugSceneNote.h"

#include "framework/VoDebug.h"
#include "platform/core/Engine.h"

namespace app {

void DebugSceneNote::Start() {
    Vo::VoDebug::AddToDebugCanvas("Scene " + engine().activeSceneName() + " started");
}

}  // namespace app
