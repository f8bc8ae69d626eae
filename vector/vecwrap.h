#pragma once

#include "core/bitmap.h"
#include "core/masks.h"
#include "core/params.h"

// One interface to three kinds of matching between RGB images, chosen by `mode`. `ann_sim` is
// needed for ROTATED_PATCHES, and may be null otherwise. The other arguments are those of init_nn,
// init_dist, nn and vote.

namespace fieldmatch {

enum VecwrapMode : int {
  RGB_PATCHES = 0,
  PATCH_VECTORS = 1,  // the vector search on each pixel's patch; needs vec_len = 3 * patch_w^2
  ROTATED_PATCHES = 2,
};

BitmapPtr vecwrap_init_nn(int mode, const Params* p, const Bitmap* a, const Bitmap* b,
                          const Bitmap* bmask, const RegionMasks* region_masks,
                          const RegionMasks* amask, BitmapPtr* ann_sim);

BitmapPtr vecwrap_init_dist(int mode, const Params* p, const Bitmap* a, const Bitmap* b,
                            const Bitmap* ann, const Bitmap* bmask, const RegionMasks* region_masks,
                            const RegionMasks* amask, const Bitmap* ann_sim);

void vecwrap_nn(int mode, const Params* p, const Bitmap* a, const Bitmap* b, Bitmap* ann,
                Bitmap* annd, const RegionMasks* amask, const Bitmap* bmask, int reserved1,
                int reserved2, const RefineParams* rp, int iter_offset, int reserved3,
                int reserved4, const RegionMasks* region_masks, int cores, Bitmap* ann_sim);

// PATCH_VECTORS votes as RGB_PATCHES does. Where a match's patch leaves b, the last column and row
// of b and `bweight` repeat; a match of `bnn` whose patch leaves a moves to the nearest that fits.
BitmapPtr vecwrap_vote(int mode, const Params* p, const Bitmap* b, const Bitmap* ann,
                       const Bitmap* ann_sim, const Bitmap* bnn, const Bitmap* bmask,
                       const FloatBitmap* bweight, double coherence_weight,
                       double completeness_weight, const RegionMasks* amask,
                       const FloatBitmap* aweight, const Bitmap* ainit, const void* reserved1,
                       int reserved2, int mask_self_only);

}  // namespace fieldmatch
