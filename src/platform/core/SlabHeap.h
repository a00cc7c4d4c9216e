// Memory for engine objects: one pool per size (in steps of 16 bytes, up to kMaxSize), each a
// list of 64 KiB slabs filled in allocation order. Objects of one type made one after another
// sit side by side, so the frame and destroy walks read them in address order, and freeing one
// is a push on its slab's free list; a slab goes back to the system heap when its last object
// goes (the pool keeps one empty slab). Larger sizes go to the system heap. Main thread only,
// like the object table.
#pragma once

#include <cstddef>

// AddressSanitizer builds: objects keep to the system heap, whose quarantine catches a use
// after free that a reused slot would hide.
#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_ASAN 1
#endif
#endif

namespace platform::slab {

inline constexpr std::size_t kMaxSize = 8192;

void* Allocate(std::size_t size);
// `size` is the one given to Allocate.
void Free(void* p, std::size_t size) noexcept;

// Slabs held from the system heap, empty ones included; for tests.
std::size_t SlabCount();

}  // namespace platform::slab
