#pragma once

#include "core/masks.h"
#include "core/patch_dist.h"

namespace fieldmatch {

// Which b positions one a position may be matched with.
struct CandidateFilter {
  Size positions;  // of b; tested first, so that no mask is read outside them
  Masks masks;
  int label;  // of the a position

  bool admits(Point in_b) const { return positions.contains(in_b) && masks.admits(in_b, label); }
};

// The rule of every search: a candidate replaces the best match so far only if it is another
// position, passes the filter and is strictly closer. `measure()` gives the candidate's distance,
// or any number from `*best_d` up when it is no closer.
template <class Dist, class Measure>
void take_if_closer(Dist* best_d, int* best_x, int* best_y, Point candidate,
                    const CandidateFilter& filter, const Measure& measure) {
  if (!filter.positions.contains(candidate)) return;
  // Few candidates are closer, while the other tests are hard to predict, so they come last.
  const Dist d = measure();
  if (d < *best_d && candidate != Point{*best_x, *best_y} && filter.admits(candidate))
      [[unlikely]] {
    *best_d = d;
    *best_x = candidate.x;
    *best_y = candidate.y;
  }
}

// Tries the b position (x, y) for the a position whose patch is `apatch` and whose label is
// `label`.
template <int PW, Cost COST = Cost::UNWEIGHTED>
void try_candidate(int* best_d, int* best_x, int* best_y, const int* apatch, const Bitmap* b, int x,
                   int y, const Bitmap* bmask, const RegionMasks* region_masks, int label,
                   const Params* p) {
  const CandidateFilter filter = {
      patch_positions(b->size(), PW), {.bmask = bmask, .region_masks = region_masks}, label};
  take_if_closer(best_d, best_x, best_y, {x, y}, filter,
                 [&] { return patch_dist_bounded<PW, COST>(apatch, b, x, y, *best_d, p); });
}

}  // namespace fieldmatch
