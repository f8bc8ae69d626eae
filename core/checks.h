#pragma once

#include "core/bitmap.h"
#include "core/masks.h"
#include "core/params.h"

// Checks of a field and its distances. Each fails at the first fault it finds. Masks may be null.

namespace fieldmatch {

// patch_dist_direct for the width and weights in Params, after checking both positions.
int patch_dist_checked(const Params* p, const Bitmap* a, int ax, int ay, const Bitmap* b, int bx,
                       int by, int cutoff, const RegionMasks* region_masks);

// The top byte of every pixel is 0.
void check_alpha(const Bitmap* image);

// Every distance lies within `tolerance` of the true one. Fails without a message.
void check_dists(const Params* p, const Bitmap* a, const Bitmap* b, const Bitmap* ann,
                 const Bitmap* annd, int tolerance, const RegionMasks* amask);

// Every match is a patch position of b that the masks admit.
void check_field(const Params* p, const Bitmap* ann, const Bitmap* b, const Bitmap* bmask,
                 const RegionMasks* amask, const RegionMasks* region_masks);

// Moves every match that is no patch position of b to the nearest one, and returns their number.
int clamp_field(const Params* p, Bitmap* ann, const Bitmap* b);

}  // namespace fieldmatch
