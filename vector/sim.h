#pragma once

#include "core/bitmap.h"
#include "core/masks.h"
#include "core/params.h"

// init_nn, init_dist, nn and vote for matches that may be rotated. The field has a second plane,
// `ann_sim`, with each match's scale and angle (see Pose). The last three fail for a b below 2 x 2,
// and for a plane that doesn't cover the patch positions.

namespace fieldmatch {

// Also stores a new random `ann_sim`, whose cells are 0 where there is no patch position.
BitmapPtr sim_init_nn(const Params* p, const Bitmap* a, const Bitmap* b, BitmapPtr* ann_sim);

BitmapPtr sim_init_dist(const Params* p, const Bitmap* a, const Bitmap* b, const Bitmap* ann,
                        const Bitmap* ann_sim);

// Scans in `cores` bands (negative: p->cores) and reports each pass on the standard error stream.
// `amask` only narrows the box; the other masks, `rp` and the reserved arguments are not read.
void sim_nn(const Params* p, const Bitmap* a, const Bitmap* b, Bitmap* ann, Bitmap* ann_sim,
            Bitmap* annd, const RegionMasks* amask, const Bitmap* bmask, int reserved1,
            int reserved2, const RefineParams* rp, int iter_offset, int reserved3, int reserved4,
            const RegionMasks* region_masks, int cores);

// Coherence votes of weight 1. Nothing after `ann_sim` is read.
BitmapPtr sim_vote(const Params* p, const Bitmap* b, const Bitmap* ann, const Bitmap* ann_sim,
                   const Bitmap* bnn, int reserved0, const Bitmap* bmask,
                   const FloatBitmap* bweight, double coherence_weight, double completeness_weight,
                   const RegionMasks* amask, const FloatBitmap* aweight, const Bitmap* ainit,
                   const void* reserved1, int reserved2, int mask_self_only);

}  // namespace fieldmatch
