/*
 * Makes copies of one template and moves them between a free and an active list. Initialize fills
 * the free list at once or hands that work to a loader; GetNew takes the copy at the front, moves
 * it to the back of the active list and activates it, and SwitchToFree takes it back. When no free
 * copy is left, a hard-capped list reuses its oldest active copy, while an uncapped one makes a
 * new copy.
 */
#include "framework/VoPoolList.h"

#include <algorithm>

#include "framework/VoObject.h"
#include "framework/VoPoolObject.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"

namespace Vo {

VoPoolList::VoPoolList(platform::GameObject* parent) {
    platform::Engine* engine = platform::Engine::Current();
    if (engine) poolHolder = &engine->CreateObject(name, parent);
}

VoPoolList::~VoPoolList() = default;

std::shared_ptr<VoLoader> VoPoolList::Initialize(const platform::Prefab& prefab, int maxAmount,
                                                 bool hardCapped, int loadPerFrame) {
    modelPrefab = &prefab;
    isHardCapped = hardCapped;
    name = prefab.name();
    if (platform::GameObject* holder = poolHolder.Get()) holder->SetName(name + " Pool");
    freeObjects.clear();
    activeObjects.clear();
    // A negative amount would turn into a huge size in the cast, so it is raised to 0.
    freeObjects.reserve(static_cast<std::size_t>(std::max(0, maxAmount)));
    activeObjects.reserve(static_cast<std::size_t>(std::max(0, maxAmount)));
    if (loadPerFrame == 0) {
        for (int i = 0; i < maxAmount; ++i) CreateNewActiveObject();
        return nullptr;
    }
    loader_ = std::make_shared<VoLoader>();
    // An interval of 0 ticks every frame: 10 copies at 4 per frame take three frames, making 4, 4
    // and 2.
    loader_->Set(0.0f, loadPerFrame, maxAmount,
                 VoidDelegate::Bind<&VoPoolList::VoidCreateNewActiveObject>(*this));
    return loader_;
}

VoPoolObject* VoPoolList::CreateNewActiveObject() {
    platform::Engine* engine = platform::Engine::Current();
    platform::GameObject* holder = poolHolder.Get();
    if (!engine || !modelPrefab || !holder) return nullptr;
    std::string copyName = name + " " + std::to_string(objectCount);
    objectCount += 1;
    platform::GameObject& copy = engine->Instantiate(*modelPrefab, holder, copyName);
    // Added before the hooks are set, because InitializeDelegates looks this component up on the
    // copy.
    VoPoolObject& poolObject = copy.AddComponent<VoPoolObject>();
    poolObject.SetPoolInfo(*this, copyName);
    // Each call overwrites the hooks: with several VoObjects the last one's win.
    for (std::size_t i = 0; i < copy.componentCount(); ++i)
        if (auto* vo = dynamic_cast<VoObject*>(&copy.component(i))) vo->InitializeDelegates();
    freeObjects.push_back(&poolObject);
    return &poolObject;
}

void VoPoolList::VoidCreateNewActiveObject() {
    CreateNewActiveObject();
}

VoPoolObject* VoPoolList::RecycleActiveObject() {
    while (!activeObjects.empty()) {
        VoPoolObject* oldest = activeObjects.front().Get();
        activeObjects.erase(activeObjects.begin());
        if (!oldest) continue;  // destroyed behind the pool's back
        oldest->Recycle();
        return oldest;
    }
    return nullptr;
}

platform::GameObject* VoPoolList::GetNew() {
    VoPoolObject* copy = nullptr;
    while (!copy && !freeObjects.empty()) {
        // A reference to a destroyed copy reads as null and is dropped, and the loop tries the
        // next.
        copy = freeObjects.front().Get();
        freeObjects.erase(freeObjects.begin());
    }
    if (!copy) {
        if (isHardCapped) {
            copy = RecycleActiveObject();
        } else {
            copy = CreateNewActiveObject();
            // The new copy was just appended to the free list; it has to leave it, as it is handed
            // out at once.
            if (copy) freeObjects.pop_back();
        }
    }
    if (!copy) return nullptr;
    activeObjects.push_back(copy);
    copy->Activate();
    return &copy->gameObject();
}

void VoPoolList::SwitchToFree(VoPoolObject& poolObject) {
    const auto it = std::find_if(activeObjects.begin(), activeObjects.end(),
                                 [&](const auto& r) { return r.Get() == &poolObject; });
    if (it != activeObjects.end()) activeObjects.erase(it);
    freeObjects.push_back(&poolObject);
    platform::GameObject* holder = poolHolder.Get();
    platform::GameObject& object = poolObject.gameObject();
    if (holder && object.parent() != holder) {
        // Back under the holder where it stands in the world.
        const platform::Vec3 world = platform::WorldPosition(object);
        object.SetParent(holder);
        if (object.parent() == holder) platform::SetWorldPosition(object, world);
    }
}

void VoPoolList::DeactivateAll() {
    // Runs backwards because a give-back can shrink the list. With 3 entries, if the call at index
    // 2 removes two, index 1 is past the end and skipped, and index 0 is still handled.
    for (std::size_t i = activeObjects.size(); i-- > 0;) {
        if (i >= activeObjects.size()) continue;  // a hook gave back more than itself
        if (VoPoolObject* copy = activeObjects[i].Get()) copy->Deactivate();
    }
    activeObjects.clear();
}

}  // namespace Vo
