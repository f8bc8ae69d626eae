#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/failure.h"
#include "core/geometry.h"
#include "core/params.h"
#include "core/random.h"

namespace fieldmatch {

// Whether a random search of b with these settings would start and then might never end. Some
// that would end are refused too.
Fault radius_fault(const Params* p, Size b);

// What the random searches of all positions have in common, worked out once per call.
struct SamplePlan {
  // A plan without samples.
  SamplePlan() = default;
  // Fails on a radius_fault.
  SamplePlan(const Params* p, Size b, double draw_scale);

  std::vector<int> radii;  // from the largest down
  // rs_iters in two parts. A position whose first stream value, times draw_scale, is above
  // 1 - fraction takes one more sample at every radius.
  std::int64_t whole = 0;
  double fraction = 0;
  double draw_scale = 0;
};

// The random numbers of one position in one pass. They depend on nothing but the pass's seed and
// the position, so it doesn't matter which thread gets there, or when.
class PositionStream {
 public:
  // The shift is 11, not the 12 of a packed position; results depend on it.
  PositionStream(std::uint32_t seed, Point at)
      : value_(mwc_step(seed ^ static_cast<std::uint32_t>(at.x | at.y << 11))) {}

  std::uint32_t value() const { return value_; }
  // The next number from `low` up to but not including `high`.
  int draw(int low, int high) {
    value_ = mwc_step(value_);
    return low + static_cast<int>(value_ % static_cast<std::uint32_t>(high - low));
  }
  // The next number within `radius` of `centre`, from 0 up to but not including `end`.
  int draw_near(int centre, int radius, int end) {
    return draw(std::max(centre - radius, 0), std::min(centre + radius + 1, end));
  }

 private:
  std::uint32_t value_;
};

// Calls offer(candidate, radius) for samples in shrinking squares around `best`, cut off at 0 and
// below `ends`. `offer` moves `best` when it takes a candidate, and the next square moves with it;
// it may also draw from the stream.
template <class Offer>
void random_search(const SamplePlan& plan, Size ends, PositionStream& stream, const Point& best,
                   const Offer& offer) {
  const bool extra = plan.fraction > 1 - stream.value() * plan.draw_scale;
  const std::int64_t samples = plan.whole + extra;
  for (const int radius : plan.radii) {
    for (std::int64_t i = 0; i < samples; ++i) {
      const int x = stream.draw_near(best.x, radius, ends.w);
      const int y = stream.draw_near(best.y, radius, ends.h);
      offer(Point{x, y}, radius);
    }
  }
}

}  // namespace fieldmatch
