#include "framework/VoAppStart.h"

#include "framework/VoCore.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Vo {

void VoAppStart::Start() {
    if (!VoCore::HasBeenInitialized()) {
        VoCore::Initialize();
        VoDebug::SetIsActive(debugMode);
        // The first read makes VoDebug, and with it the overlay when debugging is on.
        VoDebug::Singleton().debugProfile = debugProfile;
        VoDebug::Initialize();
    }
    EnsureTransitioner();
    VoTransitioner* transitioner = VoCore::Singleton().Transitioner();

    VoPool& pool = VoPool::Singleton();
    pool.Clear();
    int started = 0;
    for (const VoPool::PoolEntry& entry : poolObjects) {
        std::shared_ptr<VoLoader> loader = pool.AddPoolList(entry);
        if (!loader) continue;
        if (transitioner) transitioner->AddLoader(loader);
        loader->Start();
        ++started;
    }
    if (started > 0 && transitioner && transitioner->fadeState != VoTransitioner::FadeType::Out) {
        transitioner->SetToOut();
        transitioner->OnSceneSwitched();
    }
}

// Nothing in the flow makes the transitioner; the start-up does, once per process (and again
// should it have been destroyed), so that every scene change has one.
void VoAppStart::EnsureTransitioner() {
    if (VoCore::Singleton().Transitioner()) return;
    const platform::Prefab* prefab =
        transitionerPrefab ? transitionerPrefab : engine().resources().GetPrefab("VoTransitioner");
    if (!prefab) return;
    platform::GameObject& object = engine().Instantiate(*prefab);
    auto* transitioner = object.GetComponentInChildren<VoTransitioner>(true);
    if (!transitioner) {
        platform::Log::Error("VoAppStart: the transitioner template has no VoTransitioner");
        engine().Destroy(object);
        return;
    }
    VoCore::Singleton().SetTransitioner(transitioner);
    transitioner->SetToIn();
}

}  // namespace Vo
