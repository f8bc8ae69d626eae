/*
 * Sums squared differences in one loop shared by the overloads, which differ in element type and
 * in having a bound.
 */
#include "vector/vec_dist.h"

namespace fieldmatch {
namespace {

template <class T>
VecDist<T> bounded_sum(const T* p, const T* q, int length, VecDist<T> max) {
  VecDist<T> sum = 0;
  for (int k = 0; k < length; ++k) {
    const VecDist<T> difference = p[k] - q[k];
    sum += difference * difference;
    // Squares are never negative, so a sum above `max` can't come back under it.
    if (sum > max) break;
  }
  return sum;
}

}  // namespace

// No sum exceeds infinity, so the loop runs through the whole vector.
float vec_dist(const float* p, const float* q, const Params* params) {
  return bounded_sum(p, q, params->vec_len, std::numeric_limits<float>::infinity());
}

float vec_dist(const float* p, const float* q, float max, const Params* params) {
  return bounded_sum(p, q, params->vec_len, max);
}

int vec_dist(const std::uint8_t* p, const std::uint8_t* q, int max, const Params* params) {
  return bounded_sum(p, q, params->vec_len, max);
}

}  // namespace fieldmatch
