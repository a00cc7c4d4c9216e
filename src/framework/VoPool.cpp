/*
 * Keeps one VoPoolList per template name and passes requests to the list found. AddPoolList
 * registers a list under the shared holder and returns whatever loader its filling needs; Clear
 * drops the lists and puts a new holder in place.
 */
#include "framework/VoPool.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Vo {

void VoPool::Clear() {
    // Copies go back first, while their lists and the old holder still exist.
    DeactivateAll();
    activeListDictionary.Clear();
    platform::Engine* engine = platform::Engine::Current();
    if (!engine) return;
    if (platform::GameObject* old = poolHolder.Get()) engine->Destroy(*old);
    platform::GameObject& holder = engine->CreateObject("Pool Holder");
    engine->DontDestroyOnLoad(holder);
    poolHolder = &holder;
}

std::shared_ptr<VoLoader> VoPool::AddPoolList(const PoolEntry& entry) {
    if (!entry.modelPrefab) {
        platform::Log::Error("VoPool: a pool entry without a template");
        return nullptr;
    }
    const std::string& name = entry.modelPrefab->name();
    // Checked before anything is made, so a rejected duplicate leaves the first list as it was.
    if (activeListDictionary.Find(name)) {
        platform::Log::Error("VoPool: a second pool for '" + name + "'");
        return nullptr;
    }
    // A holder from another engine, or none yet: the first Clear has not run here.
    if (!poolHolder) Clear();
    auto list = std::make_unique<VoPoolList>(poolHolder.Get());
    // Taken before the move: the list stays at one address however the map shifts its pointers,
    // which the loader's binding to it also relies on.
    VoPoolList& ref = *list;
    activeListDictionary.Insert(name, std::move(list));
    return ref.Initialize(*entry.modelPrefab, entry.maxAmount, entry.isHardCapped,
                          entry.loadPerFrame);
}

VoPoolList* VoPool::List(std::string_view prefabName) {
    auto* found = activeListDictionary.Find(prefabName);
    return found ? found->get() : nullptr;
}

platform::GameObject* VoPool::GetNew(std::string_view prefabName) {
    VoPoolList* list = Singleton().List(prefabName);
    return list ? list->GetNew() : nullptr;
}

void VoPool::DeactivateAll() {
    activeListDictionary.ForEach(
        [](const std::string&, const std::unique_ptr<VoPoolList>& list) { list->DeactivateAll(); });
}

void VoPool::Deactivate(std::string_view prefabName) {
    if (VoPoolList* list = List(prefabName)) list->DeactivateAll();
}

}  // namespace Vo
