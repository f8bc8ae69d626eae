#pragma once

#include <cstddef>
#include <memory>

#include "core/bitmap.h"
#include "core/simd.h"

namespace fieldmatch {

// What one pixel has received. T is int or double.
template <class T>
struct VoteCell {
  T sum0, sum1, sum2;  // weight times red, green and blue
  T weight;
};

inline void add_pixel(VoteCell<int>& cell, int pixel, int weight) {
  cell.sum0 += pixel_r(pixel) * weight;
  cell.sum1 += pixel_g(pixel) * weight;
  cell.sum2 += pixel_b(pixel) * weight;
  cell.weight += weight;
}

// The same sums, two at a time: a 1 in the pixel's spare byte counts the weight.
inline void add_pixel(VoteCell<double>& cell, int pixel, double weight) {
  static_assert(sizeof cell == 4 * sizeof(double));
  simd::add_scaled_bytes(&cell, pixel | 1 << 24, weight);
}

// The rounded means of w x h cells, clamped to 0..255 (negative weights can push them outside). A
// cell of weight 0 takes the pixel of `ainit`, if that is given.
template <class T>
BitmapPtr vote_mean_image(const VoteCell<T>* cells, int w, int h, const Bitmap* ainit = nullptr);

// One VoteCell for each pixel of a, all 0 at first.
template <class T>
class Accumulator {
 public:
  explicit Accumulator(Size size);

  Size size() const { return size_; }
  VoteCell<T>& at(Point p) { return cells_[std::ptrdiff_t{p.y} * size_.w + p.x]; }
  BitmapPtr mean_image(const Bitmap* ainit) const {
    return vote_mean_image(cells_.get(), size_.w, size_.h, ainit);
  }

 private:
  Size size_;
  std::unique_ptr<VoteCell<T>[]> cells_;
};

// A run of an accumulator's rows that one thread has to itself. The thread casts every vote that
// touches those rows, and the strip cuts the patches off at its edges. So threads never share a
// cell, and each cell adds up its votes in the same order however the rows are split.
template <class T>
class Strip {
 public:
  // Only the rows of `rows` count.
  Strip(Accumulator<T>& cells, const Box& rows, const Bitmap* b, int patch_w);

  // Those of the positions in `box` whose patches touch this strip.
  Box voters(const Box& box) const;
  // Adds b's patch at `in_b` to the cells of the patch at `in_a`, which must touch this strip.
  void add_patch(Point in_b, Point in_a, T weight);

 private:
  using AddRows = void (*)(VoteCell<T>* cells, int cells_stride, const int* pixels,
                           int pixels_stride, int rows, T weight);

  Accumulator<T>& cells_;
  Box rows_;
  const Bitmap* b_;
  int patch_w_;
  AddRows add_rows_;
};

}  // namespace fieldmatch
