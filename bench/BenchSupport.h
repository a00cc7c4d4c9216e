// What the benchmark programs share: a heap counter (each program that includes this replaces
// the global allocation functions, so it counts every allocation the process makes) and a
// clock for the pieces that Google Benchmark's own loop cannot time apart, such as a subject
// and its baseline measured side by side in one run.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<long> heapAllocations{0};
inline std::atomic<long> heapBytes{0};

inline double NowSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Seconds taken by `f()`.
template <typename F>
double Seconds(F&& f) {
    const double start = NowSeconds();
    f();
    return NowSeconds() - start;
}

}  // namespace bench

// GCC cannot see that the replaced pair matches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    bench::heapAllocations.fetch_add(1, std::memory_order_relaxed);
    bench::heapBytes.fetch_add(static_cast<long>(size), std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
