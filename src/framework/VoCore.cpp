#include "framework/VoCore.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace Vo {

void VoCore::SetTransitioner(VoTransitioner* transitioner) {
    _Transitioner = transitioner;
    if (!transitioner) return;
    platform::GameObject& object = transitioner->gameObject();
    object.SetName("Transitioner");
    // Only a root can survive scene loads: lift it out of whatever held it.
    if (object.parent()) object.SetParent(nullptr);
    object.engine().DontDestroyOnLoad(object);
}

void VoCore::FadeToScene(int sceneId) {
    if (VoTransitioner* t = Transitioner()) t->FadeToScene(sceneId);
}

void VoCore::FadeToScene(const std::string& sceneId) {
    if (VoTransitioner* t = Transitioner()) t->FadeToScene(sceneId);
}

}  // namespace Vo
