/*
 * Hands out blocks in multiples of 64 bytes and keeps returned ones on one linked list per size
 * class, threaded through the freed memory itself. Free works out the list from the size, so it
 * must get the size that Allocate was given.
 */
#include "platform/core/FramePool.h"

#include <new>

namespace platform {
namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // up to 2 KiB; bigger frames go to the heap

struct FreeBlock {
    FreeBlock* next;
};

struct State {
    FreeBlock* heads[kClasses] = {};
    std::size_t outstanding = 0;
    std::size_t heapAllocations = 0;
};

State& state() {
    static State s;
    return s;
}

std::size_t ClassOf(std::size_t size) {
    // 1 to 64 bytes give class 0, 65 gives 1, 2048 gives 31; 2049 gives 32, past the last list.
    return (size + kGranule - 1) / kGranule - 1;
}

}  // namespace

void* FramePool::Allocate(std::size_t size) {
    State& s = state();
    ++s.outstanding;
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ++s.heapAllocations;
        return ::operator new(size);
    }
    if (FreeBlock* b = s.heads[c]) {
        s.heads[c] = b->next;
        return b;
    }
    ++s.heapAllocations;
    // Takes the full class size, because any later frame of this class may reuse the block.
    return ::operator new((c + 1) * kGranule);
}

void FramePool::Free(void* p, std::size_t size) noexcept {
    if (!p) return;
    State& s = state();
    --s.outstanding;
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = s.heads[c];
    s.heads[c] = b;
}

std::size_t FramePool::Outstanding() {
    return state().outstanding;
}
std::size_t FramePool::HeapAllocations() {
    return state().heapAllocations;
}

}  // namespace platform
