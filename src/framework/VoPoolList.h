// The copies of one template: a free list and an active list, both oldest first. Soft-capped
// lists grow when they run dry; hard-capped ones recycle their oldest active copy.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/VoLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

namespace Vo {

class VoPoolObject;

class VoPoolList : public platform::Object {
  public:
    // Makes this list's holder under `parent`.
    explicit VoPoolList(platform::GameObject* parent);
    ~VoPoolList() override;

    // Creates maxAmount copies now (loadPerFrame 0, no loader) or returns a loader, not yet
    // started, that creates loadPerFrame copies per frame.
    std::shared_ptr<VoLoader> Initialize(const platform::Prefab& modelPrefab, int maxAmount,
                                         bool isHardCapped, int loadPerFrame);
    // A copy, handed out; null when a hard-capped list has nothing at all.
    platform::GameObject* GetNew();
    void SwitchToFree(VoPoolObject& poolObject);
    void DeactivateAll();

    const std::string& Name() const { return name; }
    platform::GameObject* Holder() const { return poolHolder.Get(); }
    const std::vector<platform::Ref<VoPoolObject>>& FreeObjects() const { return freeObjects; }
    const std::vector<platform::Ref<VoPoolObject>>& ActiveObjects() const { return activeObjects; }

  private:
    VoPoolObject* CreateNewActiveObject();
    void VoidCreateNewActiveObject();
    VoPoolObject* RecycleActiveObject();

    std::vector<platform::Ref<VoPoolObject>> freeObjects;
    std::vector<platform::Ref<VoPoolObject>> activeObjects;
    const platform::Prefab* modelPrefab = nullptr;
    platform::Ref<platform::GameObject> poolHolder;
    bool isHardCapped = false;
    int objectCount = 0;
    std::string name = "Unnamed";
    std::shared_ptr<VoLoader> loader_;  // the filling loader lives as long as its list
};

}  // namespace Vo
