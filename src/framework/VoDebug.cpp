/*
 * Makes the on-screen overlay from its resource at initialisation when debugging is on, and passes
 * messages to it through a static reference.
 */
#include "framework/VoDebug.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Vo {

void VoDebug::OnInitialize() {
    if (!isActive) return;
    platform::Engine* engine = platform::Engine::Current();
    const platform::Prefab* prefab =
        engine ? engine->resources().GetPrefab("VoDebugCanvas") : nullptr;
    if (!prefab) {
        platform::Log::Error("VoDebug: no resource named VoDebugCanvas");
        return;
    }
    platform::GameObject& object = engine->Instantiate(*prefab);
    debugCanvas = object.GetComponentInChildren<VoDebugCanvas>(true);
    engine->DontDestroyOnLoad(object);
    object.SetName("Debug Canvas");
}

// Reads only the static reference, so a message sent early never creates the VoDebug instance.
void VoDebug::AddToDebugCanvas(std::string_view message) {
    if (VoDebugCanvas* canvas = debugCanvas.Get()) canvas->Add(message);
}

}  // namespace Vo
