#pragma once

#include "core/bitmap.h"
#include "core/masks.h"
#include "core/params.h"
#include "core/threads.h"

namespace fieldmatch {

// The distance map of the field `ann`, weighted when Params has channel weights. Cells that are no
// patch position, that `amask` skips or whose match the masks refuse hold NO_DISTANCE. Every match
// must be a patch position of b. The masks have their image's size, or are null. Windows play no
// part.
BitmapPtr init_dist(const Params* p, const Bitmap* a, const Bitmap* b, const Bitmap* ann,
                    const Bitmap* bmask, const RegionMasks* region_masks, const RegionMasks* amask);

// The loop of init_dist, for any kind of distance map: stores measure(position, match) wherever
// the masks allow it.
template <class Distances, class Measure>
void measure_field(const Box& box, const Bitmap* ann, const Masks& masks, Distances* annd,
                   const Measure& measure) {
  parallel_points(box, CURRENT_THREADS, [&](Point at) {
    if (masks.skips(at)) return;
    const Point match = unpack_position(ann->at(at));
    if (masks.admits(match, masks.label(at))) annd->at(at) = measure(at, match);
  });
}

}  // namespace fieldmatch
