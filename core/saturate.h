#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

namespace fieldmatch {

// Truncates toward zero like a cast, but is defined for every value: those beyond the range of an
// int give its ends, and NaN gives 0.
inline int saturate(double value) {
  return std::isnan(value) ? 0 : static_cast<int>(std::clamp<double>(value, INT_MIN, INT_MAX));
}

}  // namespace fieldmatch
