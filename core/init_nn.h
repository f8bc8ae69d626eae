#pragma once

#include "core/bitmap.h"
#include "core/masks.h"
#include "core/params.h"

namespace fieldmatch {

// A random field of a's size: each patch position of a that `amask` doesn't skip names a b position
// that the masks admit, and every other cell is 0. Only the sizes of a and b are read. The masks
// and the window fields have their image's size, or are null. With NO_TRIM every pixel of b is a
// position, not only those at which a patch fits.
//
// A label that no admitted b position carries draws among those of another, with a warning on the
// standard error stream; if `bmask` admits none at all, the cells stay 0.
//
// With windows in use a position draws up to 64 times to hit its window. If it never does, it takes
// its `ann_window` centre, or without one the last miss. So a centre must be a patch position of b,
// not merely inside b. The window fields are ignored unless Params has a window or weights.
BitmapPtr init_nn(const Params* p, const Bitmap* a, const Bitmap* b, const Bitmap* bmask,
                  const RegionMasks* region_masks, const RegionMasks* amask, int trim,
                  const Bitmap* ann_window, const Bitmap* awinsize);

}  // namespace fieldmatch
