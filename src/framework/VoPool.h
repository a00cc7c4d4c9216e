// Ready-made copies of templates, found by the template's name, kept under the persistent
// "Pool Holder". Handing out and giving back move copies between two lists and allocate
// nothing once the copies exist. Clear() (every scene switch) gives everything back, forgets
// the lists and replaces the holder; it must have run once before the first AddPoolList.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/SlotMap.h"
#include "framework/TypeName.h"
#include "framework/VoLoader.h"
#include "framework/VoPoolList.h"
#include "framework/VoSingleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

namespace Vo {

class VoPool : public VoSingleton<VoPool> {
  public:
    struct PoolEntry {
        const platform::Prefab* modelPrefab = nullptr;  // its name is the pool's name
        int maxAmount = 0;                              // copies made up front
        bool isHardCapped = false;
        int loadPerFrame = 0;  // 0: all at registration; N: N per frame through a loader
    };

    void Clear();
    // The loader that will fill the list (not started), or null when it was filled at once
    // or could not be registered (no template, or the name is taken: logged as an error).
    std::shared_ptr<VoLoader> AddPoolList(const PoolEntry& poolEntry);
    void DeactivateAll();
    void Deactivate(std::string_view prefabName);
    template <typename T>
    void Deactivate() {
        Deactivate(TypeName<T>());
    }

    // A copy of the named template, handed out; null when no list has that name.
    static platform::GameObject* GetNew(std::string_view prefabName);
    // For a template named exactly like its component type.
    template <typename T>
    static T* GetNew() {
        platform::GameObject* o = GetNew(TypeName<T>());
        return o ? o->GetComponent<T>() : nullptr;
    }

    VoPoolList* List(std::string_view prefabName);
    platform::GameObject* Holder() const { return poolHolder.Get(); }

  protected:
    void OnInitialize() override {}

  private:
    friend class VoSingleton<VoPool>;
    VoPool() = default;

    struct NameHash {
        // string and string_view hash alike, so lookups by a view need no string.
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    platform::Ref<platform::GameObject> poolHolder;
    SlotMap<std::string, std::unique_ptr<VoPoolList>, NameHash> activeListDictionary;
};

}  // namespace Vo
