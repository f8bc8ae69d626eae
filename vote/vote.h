#pragma once

#include "core/bitmap.h"
#include "core/masks.h"
#include "core/params.h"

namespace fieldmatch {

// The values of `mask_self_only`: which votes `bmask` and `bweight` act on.
inline constexpr int MASK_ALL_VOTES = 0;
inline constexpr int MASK_SELF_ONLY = 1;  // the completeness votes alone

// An image of `ann`'s size, each pixel the weighted mean of the pixels of b voted into it.
//
// Each patch position of a casts a coherence vote: its match in b, into its own patch. With the
// reverse field `bnn`, each patch position of b also casts a completeness vote: its own patch, into
// its match in a. The two kinds then share out `coherence_weight` and `completeness_weight`;
// without `bnn` every vote weighs 1. Masked positions don't vote, the weight images are sampled at
// a patch's centre, and a pixel without votes is taken from `ainit`, or is black.
//
// Every record after `ann` may be null. No match is checked, and no size but that an `ann` with an
// `amask` holds a patch. CPUTILED votes in p->cores bands; a non-null `reserved1` makes it sum in
// double, and `reserved2` is not read.
BitmapPtr vote(const Params* p, const Bitmap* b, const Bitmap* ann, const Bitmap* bnn,
               const Bitmap* bmask, const FloatBitmap* bweight, double coherence_weight,
               double completeness_weight, const RegionMasks* amask, const FloatBitmap* aweight,
               const Bitmap* ainit, const void* reserved1, int reserved2, int mask_self_only);

}  // namespace fieldmatch
