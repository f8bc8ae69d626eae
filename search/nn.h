#pragma once

#include "core/bitmap.h"
#include "core/masks.h"
#include "core/params.h"

namespace fieldmatch {

// Improves the field `ann` from a into b, and its distances `annd`, in place with the engine that
// p->algorithm names. A match only ever gives way to a strictly closer one, except that GPUCPU and
// FULLRAND measure without channel weights, and so can make a weighted match worse.
//
// Every match must be a patch position of b and every distance exact or NO_DISTANCE, as init_nn and
// init_dist leave them. The masks (see Masks) and the window fields (see Windows) have their
// image's size, or are null. The window fields are ignored unless Params has a window or weights,
// and the centres of `ann_window` must be patch positions of b.
// `iter_offset` 1 makes the first pass run backward. `tiles` is the number of bands of CPUTILED;
// negative stands for p->cores. `rp` and the reserved arguments are not read.
void nn(const Params* p, const Bitmap* a, const Bitmap* b, Bitmap* ann, Bitmap* annd,
        const RegionMasks* amask, const Bitmap* bmask, int reserved1, int reserved2,
        const RefineParams* rp, int iter_offset, int reserved3, int reserved4,
        const RegionMasks* region_masks, int tiles, const Bitmap* ann_window,
        const Bitmap* awinsize);

// Whether `nn`, called without masks, would plan a random search with these settings. The plan may
// hold no sample, as with an rs_max of 0.
bool nn_samples(const Params* p);

}  // namespace fieldmatch
