// Assets loaded by name: prefabs, clips, sprites. One registry per engine, filled by the app
// at start-up; a lookup of an unknown name yields null.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "platform/core/Prefab.h"

namespace platform {

class Resources {
  public:
    // `asset` must not be null, as it is dereferenced at once. Adding the same type and name again
    // replaces the earlier asset, so references from the first Add dangle unless something else
    // shares ownership.
    template <typename T>
    T& Add(std::string name, std::shared_ptr<T> asset) {
        T& ref = *asset;
        assets_[Key{std::type_index(typeid(T)), std::move(name)}] = std::move(asset);
        return ref;
    }
    template <typename T>
    T* Get(std::string_view name) const {
        // KeyView lets the lookup compare against `name` directly, without building a std::string.
        const auto it = assets_.find(KeyView{std::type_index(typeid(T)), name});
        // The cast is sound because the key holds the exact type given to Add; asking for a base
        // class of it finds nothing.
        return it == assets_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    const Prefab& AddPrefab(Prefab prefab) {
        // Copied out first, because the next line moves the prefab away.
        std::string name = prefab.name();
        return Add(std::move(name), std::make_shared<Prefab>(std::move(prefab)));
    }
    const Prefab* GetPrefab(std::string_view name) const { return Get<Prefab>(name); }

    void Clear() { assets_.clear(); }

  private:
    struct Key {
        std::type_index type;
        std::string name;
    };
    struct KeyView {
        std::type_index type;
        std::string_view name;
    };
    struct Less {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            if (a.type != b.type) return a.type < b.type;
            return std::string_view(a.name) < std::string_view(b.name);
        }
    };
    std::map<Key, std::shared_ptr<void>, Less> assets_;
};

}  // namespace platform
