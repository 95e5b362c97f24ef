#pragma once
// One line of latency figures: the median, the 99th percentile and the largest sample.
#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

inline void PrintPercentiles(const char *what, std::vector<double> us, const char *goal) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    auto at = [&](double share) { return us[std::min(us.size() - 1, static_cast<size_t>(share * us.size()))]; };
    std::printf("   %-42s p50 %8.1f us  p99 %8.1f us  max %8.1f us%s\n", what, at(0.50), at(0.99), us.back(), goal);
}

}  // namespace bench
