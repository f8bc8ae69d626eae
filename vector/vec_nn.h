#pragma once

#include "core/failure.h"
#include "vector/vec_dist.h"
#include "vector/vecbitmap.h"

// init_nn, init_dist, nn and minnn for vector images, with T either std::uint8_t or float. A pixel
// is a whole patch here: every pixel of b is a possible match, and every pixel of a is searched,
// unless an amask keeps the search to the patch positions that it leaves open. Both images have
// p->vec_len elements per pixel. Channel weights enter no distance.

namespace fieldmatch {

// The last patch_w - 1 columns and rows start at (0, 0), not at random; results depend on that.
template <class T>
BitmapPtr vec_init_nn(const Params* p, const VecBitmap<T>* a, const VecBitmap<T>* b,
                      const Bitmap* bmask, const RegionMasks* region_masks,
                      const RegionMasks* amask);

template <class T>
VecBitmapPtr<VecDist<T>> vec_init_dist(const Params* p, const VecBitmap<T>* a,
                                       const VecBitmap<T>* b, const Bitmap* ann,
                                       const Bitmap* bmask, const RegionMasks* region_masks,
                                       const RegionMasks* amask);

// Scans in `cores` bands (negative: p->cores) for both CPU and CPUTILED, and fails for any other
// algorithm.
template <class T>
void vec_nn(const Params* p, const VecBitmap<T>* a, const VecBitmap<T>* b, Bitmap* ann,
            VecBitmap<VecDist<T>>* annd, const RegionMasks* amask, const Bitmap* bmask,
            int reserved1, int reserved2, const RefineParams* rp, int iter_offset, int reserved3,
            int reserved4, const RegionMasks* region_masks, int cores);

template <class T>
void vec_minnn(const Params* p, const VecBitmap<T>* a, const VecBitmap<T>* b, Bitmap* ann,
               VecBitmap<VecDist<T>>* annd, const Bitmap* ann2, const Bitmap* bmask, int reserved1,
               int reserved2, const RefineParams* rp, const RegionMasks* region_masks,
               const RegionMasks* amask, int cores);

Fault vec_algorithm_fault(int algorithm);

// Whether vec_nn would plan a random search on an image of this size. The plan may hold no sample,
// as with an rs_max of 0.
inline bool vec_nn_samples(const Params* p, Size a) { return p->nn_iters > 0 && !a.empty(); }

}  // namespace fieldmatch
