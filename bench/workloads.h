#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/bitmap.h"

namespace fieldmatch::bench {

// One run of a workload: `prepare` makes the inputs and returns the work to time, which in turn
// returns its result (a field or an image).
struct Workload {
  using Work = std::function<const Bitmap*()>;

  std::string name;
  std::function<Work()> prepare;
};

// Two workloads whose times are set against each other.
struct Comparison {
  std::string slow;
  std::string fast;
  bool same_result;
};

std::vector<Workload> workloads();
std::vector<Comparison> comparisons();

}  // namespace fieldmatch::bench
