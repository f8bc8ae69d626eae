/*
 * Lists the radii that a random search goes through, and refuses settings with which that list
 * might never end.
 */
#include "search/random_search.h"

#include "core/saturate.h"

namespace fieldmatch {
namespace {

int first_radius(const Params* p, Size b) { return std::min(p->rs_max, std::max(b.w, b.h)); }

}  // namespace

Fault radius_fault(const Params* p, Size b) {
  if (first_radius(p, b) < p->rs_min) return {};
  if (p->rs_min < 1) return formatted("rs_min is %d; it must be at least 1", p->rs_min);
  // A NaN fails this comparison and so is refused too.
  if (p->rs_ratio < 1) return {};
  return formatted("rs_ratio is %g; it must be below 1", p->rs_ratio);
}

SamplePlan::SamplePlan(const Params* p, Size b, double draw_scale)
    : whole(saturate(p->rs_iters)),
      fraction(p->rs_iters - static_cast<double>(whole)),
      draw_scale(draw_scale) {
  fail_on(radius_fault(p, b));
  // With rs_max 100, a 40x30 b, rs_min 5 and rs_ratio 0.5 this gives 40, 20, 10 and 5.
  for (int r = first_radius(p, b); r >= p->rs_min; r = saturate(r * p->rs_ratio)) {
    radii.push_back(r);
  }
}

}  // namespace fieldmatch
