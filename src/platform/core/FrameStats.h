// Frame times of a run in 0.1 ms buckets up to a quarter second (longer ones share the last),
// for the percentiles the player prints with --stats. Fixed size: recording allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {

class FrameStats {
  public:
    static constexpr double kBucketSeconds = 0.0001;
    static constexpr int kBuckets = 2500;

    void Record(double seconds);
    std::uint64_t count() const { return count_; }
    // The frame time that `fraction` of the frames (0..1) did not exceed, to a bucket's width.
    double Percentile(double fraction) const;
    double max() const { return max_; }
    double mean() const { return count_ ? total_ / static_cast<double>(count_) : 0.0; }
    // Frames longer than `seconds`.
    std::uint64_t Over(double seconds) const;

    // "frames 600, mean 16.67 ms (60.0 fps), p50 16.7, p90 16.8, p99 17.1, max 18.0 ms, 0
    // over 17.7 ms".
    std::string Report(double budgetSeconds) const;

  private:
    std::array<std::uint32_t, kBuckets> buckets_{};
    std::uint64_t count_ = 0;
    double total_ = 0.0;
    double max_ = 0.0;
};

}  // namespace platform
