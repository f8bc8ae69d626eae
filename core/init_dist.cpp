/*
 * Measures the distance of every match that the masks allow in an existing field. Patch width,
 * label size and image sizes are checked first, because measure_field runs in parallel, where fail
 * must not be called.
 */
#include "core/init_dist.h"

#include "core/dispatch.h"
#include "core/patch_dist.h"

namespace fieldmatch {

BitmapPtr init_dist(const Params* p, const Bitmap* a, const Bitmap* b, const Bitmap* ann,
                    const Bitmap* bmask, const RegionMasks* region_masks,
                    const RegionMasks* amask) {
  fail_on(width_fault(p->patch_w));
  const Masks masks = {amask, bmask, region_masks};
  masks.require_label_size(a->size(), b->size());
  const Box box = work_box(p, a->size(), amask, TRIM);
  // When amask skips the whole box no patch is read, so images smaller than a patch are accepted.
  if (masks.leave_work(box, a->size())) {
    require_patch_positions("init_dist", a->size(), b->size(), p->patch_w);
  }

  BitmapPtr annd = new_bitmap(a->w, a->h);
  fill_bitmap(annd.get(), NO_DISTANCE);
  const bool weighted = weights_in_use(p);
  with_width(p->patch_w, [&]<int PW>() {
    measure_field(box, ann, masks, annd.get(), [&](Point at, Point match) {
      // LoadedPatch knows no channel weights, so weighted distances are summed pixel by pixel from
      // a copy of the patch.
      if (!weighted) return LoadedPatch<PW>(view_of(a, at)).dist(view_of(b, match));
      return patch_dist_full<PW, Cost::WEIGHTED>(copy_patch<PW>(a, at).data(), b, match.x, match.y,
                                                 p);
    });
  });
  return annd;
}

}  // namespace fieldmatch
