#pragma once

#include "core/bitmap.h"

// The yardstick of the benchmark: the default search and the default vote as straightforward scalar
// loops, built with the library's compiler flags. They repeat the library's rules on purpose, share
// none of its search or vote code, and must give its results exactly.

namespace fieldmatch::bench {

// `nn` with a default Params but for the width.
void baseline_nn(int patch_w, const Bitmap* a, const Bitmap* b, Bitmap* ann, Bitmap* annd);

// `vote` with a default Params and both weights 1, on one thread. `bnn` may be null.
BitmapPtr baseline_vote(const Bitmap* b, const Bitmap* ann, const Bitmap* bnn);

}  // namespace fieldmatch::bench
