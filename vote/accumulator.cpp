/*
 * Sums weighted patches of b into one cell per pixel of a and turns the cells into an image. An
 * Accumulator clears its cells first, then Strips add patches to the rows given to them.
 * vote_mean_image comes last, when no thread is voting any more.
 */
#include "vote/accumulator.h"

#include <algorithm>
#include <cstdint>

#include "core/allocation.h"
#include "core/dispatch.h"
#include "core/threads.h"

namespace fieldmatch {
namespace {

// NaN gives 0.
template <class Number>
int to_channel(Number value) {
  // The min comes before the cast, as a double beyond the range of int can't be cast.
  return value > 0 ? static_cast<int>(std::min<Number>(value, CHANNEL_MAX)) : 0;
}

// Multiplying by the reciprocal rounds a few halves down where dividing wouldn't; results depend on
// that.
int mean_pixel(const VoteCell<double>& cell) {
  const double scale = cell.weight == 0 ? 1.0 : 1.0 / cell.weight;
  const auto mean = [&](double sum) { return to_channel(sum * scale + 0.5); };
  return pack_pixel(mean(cell.sum0), mean(cell.sum1), mean(cell.sum2));
}

int mean_pixel(const VoteCell<int>& cell) {
  // Adding half the count rounds to nearest: 8 over 3 gives (8 + 1) / 3 = 3, and 7 over 3 gives 2.
  // In 64 bits that addition can't overflow.
  const std::int64_t count = cell.weight == 0 ? 1 : cell.weight;
  const auto mean = [&](int sum) { return to_channel((sum + (count >> 1)) / count); };
  return pack_pixel(mean(cell.sum0), mean(cell.sum1), mean(cell.sum2));
}

template <int PW, class T>
void add_rows(VoteCell<T>* cells, int cells_stride, const int* pixels, int pixels_stride, int rows,
              T weight) {
  for (std::ptrdiff_t y = 0; y < rows; ++y) {
    for (int x = 0; x < PW; ++x) {
      add_pixel(cells[y * cells_stride + x], pixels[y * pixels_stride + x], weight);
    }
  }
}

}  // namespace

template <class T>
BitmapPtr vote_mean_image(const VoteCell<T>* cells, int w, int h, const Bitmap* ainit) {
  BitmapPtr image = new_bitmap(w, h);
  parallel_points(box_of({w, h}), CURRENT_THREADS, [&](Point at) {
    const VoteCell<T>& cell = cells[std::ptrdiff_t{at.y} * w + at.x];
    image->at(at) = ainit && cell.weight == 0 ? ainit->at(at) : mean_pixel(cell);
  });
  return image;
}

template <class T>
Accumulator<T>::Accumulator(Size size)
    : size_(size), cells_(new_block<VoteCell<T>>({size.w, size.h})) {
  parallel_points(box_of(size), CURRENT_THREADS, [&](Point p) { at(p) = {}; });
}

// Picks the add_rows for this patch width once, so that add_patch doesn't choose again for each
// patch.
template <class T>
Strip<T>::Strip(Accumulator<T>& cells, const Box& rows, const Bitmap* b, int patch_w)
    : cells_(cells),
      rows_(rows),
      b_(b),
      patch_w_(patch_w),
      add_rows_(with_width(patch_w, []<int PW>() -> AddRows { return add_rows<PW, T>; })) {}

template <class T>
Box Strip<T>::voters(const Box& box) const {
  // For rows 10 to 19 and patch_w 8 the voters run from y = 3, whose patch ends in row 10, to y =
  // 19.
  return {box.xmin, std::max(box.ymin, rows_.ymin - patch_w_ + 1), box.xmax,
          std::min(box.ymax, rows_.ymax)};
}

template <class T>
void Strip<T>::add_patch(Point in_b, Point in_a, T weight) {
  // `first` skips the patch rows above the strip, by the same step in b and in a. With rows 10 to
  // 19, patch_w 8 and in_a.y = 7 it is 3 and `end` is 8, so 5 rows are added. Columns aren't cut,
  // so the patch must fit the width.
  const Point first = {0, std::max(rows_.ymin - in_a.y, 0)};
  const int end = std::min(rows_.ymax - in_a.y, patch_w_);
  add_rows_(&cells_.at(in_a + first), cells_.size().w, &b_->at(in_b + first), b_->w, end - first.y,
            weight);
}

template BitmapPtr vote_mean_image(const VoteCell<int>*, int, int, const Bitmap*);
template BitmapPtr vote_mean_image(const VoteCell<double>*, int, int, const Bitmap*);
template class Accumulator<int>;
template class Accumulator<double>;
template class Strip<int>;
template class Strip<double>;

}  // namespace fieldmatch
