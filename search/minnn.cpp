/*
 * Merges a second field into the current one and then hands the result to `nn` for refinement. The
 * merge measures with the caller's parameters, while the search runs with a copy to which `rp` has
 * been applied. Both work on the same `ann` and `annd`, so the search starts from the merged
 * matches.
 */
#include "search/minnn.h"

#include "core/dispatch.h"
#include "core/patch_dist.h"
#include "search/nn.h"

namespace fieldmatch {

void minnn(const Params* p, const Bitmap* a, const Bitmap* b, Bitmap* ann, Bitmap* annd,
           const Bitmap* ann2, const Bitmap* bmask, int reserved1, int reserved2,
           const RefineParams* rp, const RegionMasks* region_masks, const RegionMasks* amask,
           int cores) {
  // Comes before the test of `rp`, so a bad width returns quietly even when `rp` is null.
  if (width_fault(p->patch_w)) return;
  if (!rp) fail("minnn: rp is NULL");

  const auto direct_dist = with_width(p->patch_w, [&]<int PW>() {
    return weights_in_use(p) ? &patch_dist_direct<PW, Cost::WEIGHTED> : &patch_dist_direct<PW>;
  });
  const FieldMerge merge = {.box = work_box(p, a->size(), amask, TRIM),
                            .b_positions = patch_positions(b->size(), p->patch_w),
                            .masks = {amask, bmask, region_masks},
                            .threads = cores_or_default(cores, p)};
  if (merge.masks.leave_work(merge.box, a->size())) {
    require_patch_position("minnn", "a", a->size(), p->patch_w);
  }
  merge.run(ann, annd, ann2, [&](Point at, Point candidate, int bound) {
    return direct_dist(p, a, at.x, at.y, b, candidate.x, candidate.y, bound, region_masks);
  });

  const Params refine = rp->applied_to(*p);
  nn(&refine, a, b, ann, annd, amask, bmask, reserved1, reserved2, rp, /*iter_offset=*/0, RESERVED,
     RESERVED, region_masks, cores, /*ann_window=*/nullptr, /*awinsize=*/nullptr);
}

}  // namespace fieldmatch
