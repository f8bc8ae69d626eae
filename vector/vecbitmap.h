#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/allocation.h"
#include "core/bitmap.h"
#include "core/masks.h"
#include "core/params.h"

namespace fieldmatch {

// An image whose pixels are vectors of n elements, stored side by side, row after row. T is
// std::uint8_t or float; a distance map has n = 1 and int or float elements.
template <class T>
struct VecBitmap {
  std::unique_ptr<T[]> data;
  int w;
  int h;
  int n;

  Size size() const { return {w, h}; }
  // The first element of a pixel.
  T& at(Point p) { return data[index(p)]; }
  const T& at(Point p) const { return data[index(p)]; }
  const T* pixel(Point p) const { return data.get() + index(p); }

 private:
  std::ptrdiff_t index(Point p) const { return (std::ptrdiff_t{p.y} * w + p.x) * n; }
};

template <class T>
using VecBitmapPtr = std::unique_ptr<VecBitmap<T>>;

// The elements are not cleared. Throws std::bad_alloc for a size that can't be had.
template <class T>
VecBitmapPtr<T> new_vecbitmap(int w, int h, int n) {
  return VecBitmapPtr<T>(new VecBitmap<T>{new_block<T>({w, h, n}), w, h, n});
}

// get_abox for a vector image. The searches pass NO_TRIM, since here a pixel is a whole patch.
template <class T>
Box* vec_get_abox(Box* out, const Params* p, const VecBitmap<T>* a, const RegionMasks* amask,
                  int trim) {
  *out = work_box(p, a->size(), amask, trim);
  return out;
}

// Turns each pixel into the bytes of its whole patch; past the edges the last column and row
// repeat. Fails unless p->vec_len is 3 * patch_w^2.
VecBitmapPtr<std::uint8_t> bitmap_to_patch_vectors(const Params* p, const Bitmap* img);

// Between the two forms of an int distance map.
BitmapPtr vecbitmap_to_bitmap(const VecBitmap<int>* v);
VecBitmapPtr<int> bitmap_to_vecbitmap(const Bitmap* b);

}  // namespace fieldmatch
