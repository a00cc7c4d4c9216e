// Size-classed free lists for coroutine frames: once a routine shape has run, starting it
// again reuses its block, so steady frames do not reach the heap. Main thread only.
#pragma once

#include <cstddef>

namespace platform {

class FramePool {
  public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size) noexcept;

    // Blocks handed out and not yet returned; a leak check for tests.
    static std::size_t Outstanding();
    // Heap requests made so far (pool refills and oversized frames).
    static std::size_t HeapAllocations();
};

}  // namespace platform
