#pragma once

#include "core/patch_dist.h"
#include "vector/transform.h"

// The distance of a patch of a and a rotated patch of b. PW is the patch width.

namespace fieldmatch {

// The distance if it is at most `max`, else the first running sum above it. With NO_DISTANCE for
// `max` that is the full form.
template <int PW>
int sim_patch_dist(const int* apatch, const Bitmap* b, PatchTransform t, int max) {
  int sum = 0;
  for (int y = 0; y < PW; ++y) {
    for (int x = 0; x < PW; ++x) {
      sum += pixel_cost(apatch[y * PW + x], sample_patch(b, t, {x, y}));
      if (sum > max) return sum;
    }
  }
  return sum;
}

// The full distance, whatever `max` is.
template <int PW>
int sim_patch_dist_at(const Params* p, const Bitmap* a, int ax, int ay, const Bitmap* b, int bx,
                      int by, int scale, int angle, int /*max*/) {
  const PatchTransform t = Pose{{bx, by}, scale, angle}.transform(p);
  return sim_patch_dist<PW>(copy_patch<PW>(a, {ax, ay}).data(), b, t, NO_DISTANCE);
}

// Replaces the five best values when the candidate, whose transform is `t`, differs from them, is a
// patch position of b and is strictly closer.
template <int PW>
void sim_try_candidate(int* best_d, int* best_x, int* best_y, int* best_scale, int* best_angle,
                       const int* apatch, const Bitmap* b, PatchTransform t, int cx, int cy,
                       int cscale, int cangle, const Params* /*p*/ = nullptr) {
  const Pose candidate = {{cx, cy}, cscale, cangle};
  if (candidate == Pose{{*best_x, *best_y}, *best_scale, *best_angle}) return;
  if (!patch_positions(b->size(), PW).contains(candidate.at)) return;
  if (const int d = sim_patch_dist<PW>(apatch, b, t, *best_d); d < *best_d) {
    *best_d = d;
    *best_x = cx;
    *best_y = cy;
    *best_scale = cscale;
    *best_angle = cangle;
  }
}

}  // namespace fieldmatch
