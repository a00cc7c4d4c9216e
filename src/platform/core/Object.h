// Base of everything the engine can hand out a weak handle to. An object is known by an id
// (slot + generation) in a process-wide table; a stale id resolves to null, never to a
// recycled object.
#pragma once

#include <cstdint>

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

    // The live object behind an id, or null once it has been destroyed.
    static Object* Resolve(ObjectId id);

    // Live objects in the process; a leak check for tests.
    static std::uint32_t LiveCount();

  private:
    ObjectId id_;
};

}  // namespace platform
