/*
 * Allocates each grid as one block of cells plus a table of pointers to its rows, and fills and
 * copies such grids.
 */
#include "core/bitmap.h"

#include <algorithm>

#include "core/allocation.h"

namespace fieldmatch {

void delete_bitmap(Bitmap* bitmap) { delete bitmap; }

BitmapPtr new_bitmap(int w, int h) {
  constexpr int TOO_MANY_ROWS = 1 << 30;
  // A width of 0 makes the cell count 0 for any h, so h needs a bound of its own. Negative sides
  // throw in new_block.
  if (h >= TOO_MANY_ROWS) throw std::bad_alloc();
  BitmapPtr bitmap(new Bitmap{w, h});
  bitmap->data = new_block<int>({w, h});
  bitmap->rows = new_block<int*>({h});
  // In int, y * w would overflow for a grid of 50000 x 50000.
  for (int y = 0; y < h; ++y) bitmap->rows[y] = bitmap->data.get() + std::ptrdiff_t{y} * w;
  return bitmap;
}

BitmapPtr copy_image(const Bitmap* src) {
  if (!src) fail("copy_image: Argument is NULL");
  BitmapPtr copy = new_bitmap(src->w, src->h);
  copy_cells(src, copy.get());
  return copy;
}

void fill_bitmap(Bitmap* bitmap, int value) {
  std::fill_n(bitmap->data.get(), std::ptrdiff_t{bitmap->w} * bitmap->h, value);
}

void clear_bitmap(Bitmap* bitmap) { fill_bitmap(bitmap, 0); }

void blit(const Bitmap* src, Bitmap* dst, int sx, int sy, int dx, int dy, int w, int h) {
  if (sx != 0 || sy != 0 || dx != 0 || dy != 0) {
    fail("blit not fully implemented, nonzero coords not supported");
  }
  if (w <= 0) return;
  // Goes row by row, as the widths may differ; both grids must have at least w x h cells.
  for (int y = 0; y < h; ++y) std::copy_n(src->rows[y], w, dst->rows[y]);
}

void copy_cells(const Bitmap* src, Bitmap* dst) { blit(src, dst, 0, 0, 0, 0, src->w, src->h); }

Fault packing_fault(const char* name, Size positions) {
  // With 4097 columns, x = 4096 would spill into y and read back as (0, 1).
  if (PACKABLE.covers(positions)) return {};
  return formatted("%s has positions up to x = %d, y = %d; a field holds at most x = %d, y = %d",
                   name, positions.w - 1, positions.h - 1, PACKABLE.w - 1, PACKABLE.h - 1);
}

}  // namespace fieldmatch
