#pragma once

#include "core/bitmap.h"
#include "core/candidate.h"
#include "core/masks.h"
#include "core/params.h"
#include "core/threads.h"

namespace fieldmatch {

// Takes over every match of `ann2` that is a patch position of b, passes the masks and is strictly
// closer, then refines the result with `nn` and the settings of `rp`. The merge itself ignores
// windows. A negative `cores` stands for p->cores. Does nothing for a width outside 1 to 16.
// `ann2` has a's size, and the masks their image's.
void minnn(const Params* p, const Bitmap* a, const Bitmap* b, Bitmap* ann, Bitmap* annd,
           const Bitmap* ann2, const Bitmap* bmask, int reserved1, int reserved2,
           const RefineParams* rp, const RegionMasks* region_masks, const RegionMasks* amask,
           int cores);

// The merge of minnn, for any kind of distance map.
struct FieldMerge {
  Box box;
  Size b_positions;
  Masks masks;
  int threads;

  // measure(position, candidate, bound) need only be exact below the bound.
  template <class Distances, class Measure>
  void run(Bitmap* ann, Distances* annd, const Bitmap* ann2, const Measure& measure) const {
    parallel_points(box, threads, [&](Point at) {
      if (masks.skips(at)) return;
      const Point candidate = unpack_position(ann2->at(at));
      if (!CandidateFilter{b_positions, masks, masks.label(at)}.admits(candidate)) return;
      if (const auto d = measure(at, candidate, annd->at(at)); d < annd->at(at)) {
        ann->at(at) = ann2->at(at);
        annd->at(at) = d;
      }
    });
  }
};

}  // namespace fieldmatch
