#include "platform/core/SlabHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace platform {
namespace {

// A size no engine type has, so that the pool is the test's alone: 8,000 bytes in its pool,
// 8 to a slab.
constexpr std::size_t kOdd = 7990;
constexpr std::size_t kStride = 8000;
constexpr int kPerSlab = 8;

std::uintptr_t Address(void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

TEST(SlabHeapTest, ObjectsMadeInARowLieInARowAndFreedSlotsAreTakenFirst) {
    std::vector<void*> made;
    for (int i = 0; i < kPerSlab - 2; ++i) made.push_back(slab::Allocate(kOdd));
    for (std::size_t i = 1; i < made.size(); ++i)
        EXPECT_EQ(Address(made[i]) - Address(made[i - 1]), kStride) << i;
    for (void* p : made) EXPECT_EQ(Address(p) % 16, 0u);

    slab::Free(made[1], kOdd);
    slab::Free(made[3], kOdd);
    const std::set<void*> reused{slab::Allocate(kOdd), slab::Allocate(kOdd)};
    EXPECT_EQ(reused, (std::set<void*>{made[1], made[3]}));
    made.push_back(slab::Allocate(kOdd));
    EXPECT_EQ(Address(made.back()) - Address(made[made.size() - 2]), kStride);
    for (void* p : made) slab::Free(p, kOdd);
}

TEST(SlabHeapTest, SlabsGoBackWhenTheirLastObjectGoesButOneIsKept) {
    std::vector<void*> made;
    std::set<std::uintptr_t> slabs;
    for (int i = 0; i < kPerSlab * 5; ++i) {
        made.push_back(slab::Allocate(kOdd));
        std::memset(made.back(), 0xab, kOdd);  // the whole size is usable
        slabs.insert(Address(made.back()) & ~std::uintptr_t{0xffff});
    }
    EXPECT_EQ(slabs.size(), 5u);
    const std::size_t full = slab::SlabCount();
    // Emptied out of order, half of them first: no slab empties until its last one goes.
    for (std::size_t i = 0; i < made.size(); i += 2) slab::Free(made[i], kOdd);
    EXPECT_EQ(slab::SlabCount(), full);
    for (std::size_t i = 1; i < made.size(); i += 2) slab::Free(made[i], kOdd);
    EXPECT_EQ(slab::SlabCount(), full - 4);

    // The kept slab serves the next objects, and filling it again needs no other.
    made.clear();
    for (int i = 0; i < kPerSlab; ++i) made.push_back(slab::Allocate(kOdd));
    EXPECT_EQ(slab::SlabCount(), full - 4);
    for (void* p : made) slab::Free(p, kOdd);
    EXPECT_EQ(slab::SlabCount(), full - 4);
}

TEST(SlabHeapTest, LargerSizesGoToTheSystemHeap) {
    const std::size_t before = slab::SlabCount();
    void* big = slab::Allocate(slab::kMaxSize + 1);
    std::memset(big, 0, slab::kMaxSize + 1);
    EXPECT_EQ(slab::SlabCount(), before);
    slab::Free(big, slab::kMaxSize + 1);
    slab::Free(nullptr, 64);
}

}  // namespace
}  // namespace platform
