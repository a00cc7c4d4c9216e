// Base of everything the engine can hand out a weak handle to. An object is known by an id
// (slot + generation) in a process-wide table; a stale id resolves to null, never to a
// recycled object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace platform {

struct ObjectId {
    std::uint32_t slot = 0;  // 0 is never issued: a default id is "no object"
    std::uint32_t generation = 0;

    friend bool operator==(ObjectId, ObjectId) = default;
    explicit operator bool() const { return slot != 0; }
};

class Object {
  public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId Id() const { return id_; }

    // Objects come from the slab heap (platform/core/SlabHeap.h): those made together lie
    // together, and a teardown frees them without the system heap's bookkeeping.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(p, size, align);
    }

    // The live object behind an id, or null once it has been destroyed. Inline: every Ref
    // dereference comes here.
    static Object* Resolve(ObjectId id) {
        if (id.slot >= entryCount_) return nullptr;
        const Entry& e = entries_[id.slot];
        return e.generation == id.generation ? e.object : nullptr;
    }

    // Live objects in the process; a leak check for tests.
    static std::uint32_t LiveCount();

  private:
    struct Entry {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    struct Table;
    static Table& table();
    // The table's entries as Resolve reads them, refreshed whenever the table grows. Plain
    // pointers, so that they are set before any static constructor can make an object.
    static inline const Entry* entries_ = nullptr;
    static inline std::uint32_t entryCount_ = 0;

    ObjectId id_;
};

}  // namespace platform
