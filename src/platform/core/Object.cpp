/*
 * Keeps the table that turns object ids into pointers, and the storage that objects live in.
 * Construction claims a slot, a freed one if possible, and copies its generation into the id;
 * destruction empties the slot, raises the generation and offers the slot for reuse.
 */
#include "platform/core/Object.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneChanges.h"
#include "platform/core/SlabHeap.h"

namespace platform {

// Slot 0 stays empty: a default id resolves to null.
struct Object::Table {
    std::vector<Entry> entries = std::vector<Entry>(1);
    std::vector<std::uint32_t> free;
    std::uint32_t live = 0;
};

// Built on first use, so an object made by a static constructor in another source file finds it
// ready.
Object::Table& Object::table() {
    static Table t;
    return t;
}

Object::Object() {
    Table& t = table();
    std::uint32_t slot = 0;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(t.entries.size());
        t.entries.emplace_back();
        // Growing may move the entries, so the pointer and count that Resolve reads must be
        // refreshed here; reusing a slot moves nothing.
        entries_ = t.entries.data();
        entryCount_ = static_cast<std::uint32_t>(t.entries.size());
    }
    t.entries[slot].object = this;
    id_ = {slot, t.entries[slot].generation};
    ++t.live;
}

Object::~Object() {
    Table& t = table();
    Entry& e = t.entries[id_.slot];
    e.object = nullptr;
    // An object with id {5, 1} leaves slot 5 at generation 2, so its successor there is {5, 2} and
    // the old id no longer matches.
    ++e.generation;
    SceneChanges::Note();  // its handles read null from now on
    t.free.push_back(id_.slot);
    --t.live;
}

void* Object::operator new(std::size_t size) {
#if defined(PLATFORM_ASAN)
    return ::operator new(size);
#else
    return slab::Allocate(size);
#endif
}

void Object::operator delete(void* p, std::size_t size) noexcept {
#if defined(PLATFORM_ASAN)
    ::operator delete(p, size);
#else
    slab::Free(p, size);
#endif
}

std::uint32_t Object::LiveCount() {
    return table().live;
}

void RefDereferenceFailed(const char* mangledType, bool wasSet) {
    int status = 0;
    char* name = abi::__cxa_demangle(mangledType, nullptr, nullptr, &status);
    std::fprintf(stderr, "Ref<%s> dereferenced %s\n", status == 0 && name ? name : mangledType,
                 wasSet ? "after its object was destroyed" : "while null");
    // The demangler allocates its result with malloc; after a failure this is a harmless free of
    // null.
    std::free(name);
    std::abort();
}

}  // namespace platform
