#pragma once

#include "core/bitmap.h"

namespace fieldmatch::bench {

// A generated picture with the statistics of a photograph: coloured regions with sharp edges,
// shading at every scale, texture in some places, and sensor noise. Views 0 and 1 show the same
// scenery from slightly different standpoints, so that patches find close matches but no exact
// ones.
BitmapPtr scenery(Size size, int view);

}  // namespace fieldmatch::bench
