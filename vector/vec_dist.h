#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/candidate.h"
#include "core/params.h"
#include "core/simd.h"
#include "vector/vecbitmap.h"

// The distance of two vector pixels: the sum of the squared differences of their params->vec_len
// elements. Floats are summed in single precision, in element order.

namespace fieldmatch {

// The type of the distance of two vectors of T.
template <class T>
using VecDist = std::conditional_t<std::is_same_v<T, float>, float, int>;

// The NO_DISTANCE of a distance type.
template <class Dist>
constexpr Dist dist_type_max() {
  return std::numeric_limits<Dist>::max();
}

// The longest byte vectors whose distance always fits an int.
inline constexpr int MAX_BYTE_VEC_LEN = INT_MAX / (UINT8_MAX * UINT8_MAX);

float vec_dist(const float* p, const float* q, const Params* params);

// The distance if it is at most `max`, else the first running sum above it.
float vec_dist(const float* p, const float* q, float max, const Params* params);
int vec_dist(const std::uint8_t* p, const std::uint8_t* q, int max, const Params* params);

// The distance if it is below `bound`, else any number that isn't. That is all a search needs, and
// it lets bytes be summed a word at a time.
inline float vec_dist_below(const float* p, const float* q, float bound, const Params* params) {
  return vec_dist(p, q, bound, params);
}

inline int vec_dist_below(const std::uint8_t* p, const std::uint8_t* q, int bound,
                          const Params* params) {
  using Isa = simd::Common;
  constexpr int WORD_BYTES = Isa::CELLS * simd::CELL_BYTES;
  constexpr int WORDS_PER_TEST = 4;
  const int length = params->vec_len;
  Isa::Sum words;
  int done = 0;
  const auto add_word = [&]<int CELLS>() {
    Isa::Word from_p, from_q;
    from_p.load<CELLS>(p + done);
    from_q.load<CELLS>(q + done);
    words.add_squared(from_p, from_q);
    done += CELLS * simd::CELL_BYTES;
  };
  while (length - done >= WORDS_PER_TEST * WORD_BYTES) {
    for (int i = 0; i < WORDS_PER_TEST; ++i) add_word.operator()<Isa::CELLS>();
    if (words.total() >= bound) return bound;
  }
  while (length - done >= WORD_BYTES) add_word.operator()<Isa::CELLS>();
  while (length - done >= simd::CELL_BYTES) add_word.operator()<1>();
  int sum = words.total();
  for (; done < length; ++done) sum += (p[done] - q[done]) * (p[done] - q[done]);
  return sum;
}

// Tries b's pixel (cx, cy) for the a pixel `apix`, whose label is `label`. The masks may be null.
template <class T>
void vec_try_candidate(VecDist<T>* best, int* bx, int* by, const T* apix, const VecBitmap<T>* b,
                       unsigned cx, unsigned cy, const Bitmap* bmask,
                       const RegionMasks* region_masks, int label, const Params* p) {
  const Point candidate = {static_cast<int>(cx), static_cast<int>(cy)};
  const CandidateFilter filter = {b->size(), {.bmask = bmask, .region_masks = region_masks}, label};
  // Long vectors cost more than a mispredicted branch.
  if (candidate == Point{*bx, *by} || !filter.admits(candidate)) return;
  take_if_closer(best, bx, by, candidate, filter,
                 [&] { return vec_dist_below(apix, b->pixel(candidate), *best, p); });
}

}  // namespace fieldmatch
