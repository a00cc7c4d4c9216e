#include "platform/core/SlabHeap.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(PLATFORM_ASAN)
#include <sanitizer/asan_interface.h>
#define SLAB_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SLAB_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SLAB_POISON(p, n) ((void)(p), (void)(n))
#define SLAB_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace platform::slab {
namespace {

constexpr std::size_t kSlabBytes = 64 * 1024;  // also the alignment: a slot finds its slab
constexpr std::size_t kStep = 16;
constexpr std::size_t kHeader = 64;  // the objects start one cache line in

struct FreeSlot {
    FreeSlot* next;
};

struct Pool;

struct Slab {
    Pool* pool;
    Slab* prev;  // in the pool's list of slabs with room
    Slab* next;
    FreeSlot* free;
    char* bump;  // the first slot never used
    std::uint32_t live;
    bool listed;
};
static_assert(sizeof(Slab) <= kHeader);

struct Pool {
    std::size_t size = 0;
    std::size_t perSlab = 0;
    // Slabs with room, oldest first: new objects fill the oldest one, so objects made in a row
    // stay in a row.
    Slab* first = nullptr;
    Slab* last = nullptr;
    Slab* spare = nullptr;  // one empty slab kept, so a pool that empties and fills again
                            // does not go to the system heap each time
};

std::array<Pool, kMaxSize / kStep> pools;
std::size_t slabCount = 0;

char* SlotsOf(Slab* s) {
    return reinterpret_cast<char*>(s) + kHeader;
}

void Link(Pool& pool, Slab* s) {
    s->listed = true;
    s->next = nullptr;
    s->prev = pool.last;
    (pool.last ? pool.last->next : pool.first) = s;
    pool.last = s;
}

void Unlink(Pool& pool, Slab* s) {
    s->listed = false;
    (s->prev ? s->prev->next : pool.first) = s->next;
    (s->next ? s->next->prev : pool.last) = s->prev;
    s->prev = s->next = nullptr;
}

void Reset(Pool& pool, Slab* s) {
    s->pool = &pool;
    s->prev = s->next = nullptr;
    s->free = nullptr;
    s->bump = SlotsOf(s);
    s->live = 0;
    s->listed = false;
    SLAB_POISON(SlotsOf(s), kSlabBytes - kHeader);
}

Slab* NewSlab(Pool& pool) {
    Slab* s = pool.spare;
    if (s) {
        pool.spare = nullptr;
    } else {
        s = static_cast<Slab*>(std::aligned_alloc(kSlabBytes, kSlabBytes));
        if (!s) throw std::bad_alloc();
        ++slabCount;
        Reset(pool, s);
    }
    Link(pool, s);
    return s;
}

}  // namespace

void* Allocate(std::size_t size) {
    if (size > kMaxSize) return ::operator new(size);
    Pool& pool = pools[size == 0 ? 0 : (size - 1) / kStep];
    if (pool.size == 0) {
        pool.size = ((size == 0 ? 1 : size) + kStep - 1) / kStep * kStep;
        pool.perSlab = (kSlabBytes - kHeader) / pool.size;
    }
    Slab* s = pool.first ? pool.first : NewSlab(pool);
    void* p;
    if (s->free) {
        SLAB_UNPOISON(s->free, sizeof(FreeSlot));
        p = s->free;
        s->free = s->free->next;
    } else {
        p = s->bump;
        s->bump += pool.size;
    }
    SLAB_UNPOISON(p, pool.size);
    if (++s->live == pool.perSlab) Unlink(pool, s);
    return p;
}

void Free(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size > kMaxSize) {
        ::operator delete(p);
        return;
    }
    Slab* s = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(p) & ~(kSlabBytes - 1));
    Pool& pool = *s->pool;
    auto* slot = static_cast<FreeSlot*>(p);
    slot->next = s->free;
    s->free = slot;
    SLAB_POISON(p, pool.size);
    if (!s->listed) Link(pool, s);
    if (--s->live > 0) return;
    Unlink(pool, s);
    if (!pool.spare) {
        Reset(pool, s);
        pool.spare = s;
    } else {
        --slabCount;
        std::free(s);
    }
}

std::size_t SlabCount() {
    return slabCount;
}

}  // namespace platform::slab
