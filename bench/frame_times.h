#pragma once

// Frames timed one by one, in process CPU time (a software GL rasteriser works on threads
// of its own) and wall time, reported as the median, the 99th percentile and the worst.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace nimbrel::bench {

class FrameTimes {
 public:
  void Begin() {
    cpu0_ = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    wall0_ = Seconds(CLOCK_MONOTONIC);
  }
  void End() {
    cpu_.push_back(Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0_);
    wall_.push_back(Seconds(CLOCK_MONOTONIC) - wall0_);
  }
  void Report(benchmark::State& state) const {
    constexpr double kMs = 1e3;
    state.counters["cpu_median_ms"] = Percentile(cpu_, 0.5) * kMs;
    state.counters["cpu_p99_ms"] = Percentile(cpu_, 0.99) * kMs;
    state.counters["wall_median_ms"] = Percentile(wall_, 0.5) * kMs;
    state.counters["wall_p99_ms"] = Percentile(wall_, 0.99) * kMs;
    state.counters["wall_worst_ms"] = Percentile(wall_, 1.0) * kMs;
  }

 private:
  static double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  static double Percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const size_t at = std::min(samples.size() - 1, static_cast<size_t>(p * static_cast<double>(samples.size())));
    return samples[at];
  }
  std::vector<double> cpu_, wall_;
  double cpu0_ = 0, wall0_ = 0;
};

}  // namespace nimbrel::bench
