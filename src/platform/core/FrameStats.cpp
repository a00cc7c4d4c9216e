/*
 * Counts frame times in fixed-width buckets and answers percentiles and over-budget counts from
 * them. The count, sum and maximum are kept apart from the buckets, so mean and max carry no
 * bucket rounding.
 */
#include "platform/core/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

void FrameStats::Record(double seconds) {
    if (!(seconds >= 0.0)) return;  // NaN and negatives are no frame
    // 16.67 ms falls in bucket 166; anything past the range is counted in the last bucket.
    const int b = std::min(kBuckets - 1, static_cast<int>(seconds / kBucketSeconds));
    ++buckets_[static_cast<std::size_t>(b)];
    ++count_;
    total_ += seconds;
    max_ = std::max(max_, seconds);
}

double FrameStats::Percentile(double fraction) const {
    if (count_ == 0) return 0.0;
    const double wanted = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(count_);
    // Half of 5 frames is 2.5, so rank 3. At least 1, or a fraction of 0 would stop at bucket 0
    // even when it is empty.
    const std::uint64_t rank =
        std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::ceil(wanted)));
    std::uint64_t seen = 0;
    for (int b = 0; b < kBuckets; ++b) {
        seen += buckets_[static_cast<std::size_t>(b)];
        // The bucket's upper edge, but never past the longest frame seen.
        if (seen >= rank) return std::min(max_, (b + 1) * kBucketSeconds);
    }
    return max_;
}

std::uint64_t FrameStats::Over(double seconds) const {
    std::uint64_t n = 0;
    // Starts at the first bucket wholly above the limit: 17.75 ms lies in bucket 177, so counting
    // begins at 178.
    const int first = static_cast<int>(std::floor(seconds / kBucketSeconds)) + 1;
    for (int b = std::max(0, first); b < kBuckets; ++b) n += buckets_[static_cast<std::size_t>(b)];
    return n;
}

std::string FrameStats::Report(double budgetSeconds) const {
    char line[256];
    const double m = mean();
    std::snprintf(
        line, sizeof line,
        "frames %llu, mean %.2f ms (%.1f fps), p50 %.1f, p90 %.1f, p99 %.1f, max %.1f ms, "
        "%llu over %.1f ms",
        static_cast<unsigned long long>(count_), m * 1e3, m > 0 ? 1.0 / m : 0.0,
        Percentile(0.5) * 1e3, Percentile(0.9) * 1e3, Percentile(0.99) * 1e3, max_ * 1e3,
        static_cast<unsigned long long>(Over(budgetSeconds)), budgetSeconds * 1e3);
    return line;
}

}  // namespace platform
