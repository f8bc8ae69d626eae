#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/bitmap.h"
#include "core/masks.h"
#include "core/params.h"
#include "core/simd.h"

// The distance of two patches: the sum of the squared differences of their pixels' channels. PW is
// the patch width. Nothing here checks that a patch lies inside its image.

namespace fieldmatch {

// Whether the channel weights of Params enter a distance. Unweighted kernels accept a null Params.
enum class Cost { UNWEIGHTED, WEIGHTED };

template <Cost COST = Cost::UNWEIGHTED>
int pixel_cost(int a, int b, const Params* p = nullptr) {
  int dr = pixel_r(a) - pixel_r(b);
  int dg = pixel_g(a) - pixel_g(b);
  int db = pixel_b(a) - pixel_b(b);
  if constexpr (COST == Cost::WEIGHTED) {
    dr *= p->weight_r;
    dg *= p->weight_g;
    db *= p->weight_b;
  }
  return dr * dr + dg * dg + db * db;
}

// An image seen from one of its pixels, as the hot loops hold it.
struct View {
  const int* origin;
  std::ptrdiff_t stride;

  const int* row(int y) const { return origin + y * stride; }
  View moved(Point by) const { return {row(by.y) + by.x, stride}; }
};

inline View view_of(const Bitmap* image, Point from = {0, 0}) {
  return View{image->data.get(), image->w}.moved(from);
}

// The `apatch` that the kernels take: a patch's pixels, row after row.
template <int PW>
std::array<int, PW * PW> copy_patch(const Bitmap* a, Point at) {
  std::array<int, PW * PW> apatch;
  for (int y = 0; y < PW; ++y) std::copy_n(&a->at({at.x, at.y + y}), PW, &apatch[y * PW]);
  return apatch;
}

// The first ROWS rows of a patch of a, loaded once to be compared with many patches of b, without
// channel weights. A row is plain bytes here: the fourth byte of a pixel is 0 in both images, so it
// adds nothing to a distance. The pixels must outlive this object.
template <int PW, class Isa = simd::Common, int ROWS = PW>
class LoadedPatch {
 public:
  static constexpr int ROW_WORDS = (PW + Isa::CELLS - 1) / Isa::CELLS;

  explicit LoadedPatch(View a) {
    Isa::run([&] {
      for (int y = 0; y < ROWS; ++y) {
        for (int i = 0; i < ROW_WORDS; ++i) load(words_[y][i], a.row(y), i);
      }
    });
  }

  int dist(View b) const { return sum<&Sum::add_squared, ROWS>(b); }
  int first_row_dist(View b) const { return sum<&Sum::add_squared, 1>(b); }

  // A test far cheaper than dist(b) that is never true when dist(b) < bound, and mostly true when
  // it is well above: n squares add up to at least (the sum of their roots)^2 / n.
  bool surely_not_below(View b, int bound) const {
    constexpr int TESTED_ROWS = std::min(ROWS, 8);
    const std::int64_t roots = sum<&Sum::add_absolute, TESTED_ROWS>(b);
    return roots * roots >= std::int64_t{bound} * (CHANNELS * PW * TESTED_ROWS);
  }

 private:
  using Word = typename Isa::Word;
  using Sum = typename Isa::Sum;

  static void load(Word& word, const int* row, int index) {
    const int* cells = row + index * Isa::CELLS;
    if (index + 1 < ROW_WORDS) return word.template load<Isa::CELLS>(cells);
    word.template load<PW - (ROW_WORDS - 1) * Isa::CELLS>(cells);
  }

  template <auto ADD, int SUMMED_ROWS>
  int sum(View b) const {
    return Isa::run([&] {
      Sum sum;
      for (int y = 0; y < SUMMED_ROWS; ++y) {
        for (int i = 0; i < ROW_WORDS; ++i) {
          Word word;
          load(word, b.row(y), i);
          (sum.*ADD)(word, words_[y][i]);
        }
      }
      return sum.total();
    });
  }

  Word words_[ROWS][ROW_WORDS];
};

// Sums pixel by pixel, row after row, and stops at the first sum above `cutoff`.
template <Cost COST>
int bounded_sum(int patch_w, View a, View b, int cutoff, const Params* p) {
  int sum = 0;
  for (int y = 0; y < patch_w; ++y) {
    for (int x = 0; x < patch_w; ++x) {
      sum += pixel_cost<COST>(a.row(y)[x], b.row(y)[x], p);
      if (sum > cutoff) return sum;
    }
  }
  return sum;
}

// The distance if it is at most `cutoff`, else the first running sum above it.
template <int PW, Cost COST = Cost::UNWEIGHTED>
int patch_dist_bounded(const int* apatch, const Bitmap* b, int bx, int by, int cutoff,
                       const Params* p) {
  return bounded_sum<COST>(PW, {apatch, PW}, view_of(b, {bx, by}), cutoff, p);
}

template <int PW, Cost COST = Cost::UNWEIGHTED>
int patch_dist_full(const int* apatch, const Bitmap* b, int bx, int by, const Params* p) {
  if (COST == Cost::UNWEIGHTED) return LoadedPatch<PW>({apatch, PW}).dist(view_of(b, {bx, by}));
  return patch_dist_bounded<PW, COST>(apatch, b, bx, by, NO_DISTANCE, p);
}

// patch_dist_bounded without a copy of the patch; NO_DISTANCE when the region labels differ.
template <int PW, Cost COST = Cost::UNWEIGHTED>
int patch_dist_direct(const Params* p, const Bitmap* a, int ax, int ay, const Bitmap* b, int bx,
                      int by, int cutoff, const RegionMasks* region_masks) {
  const Masks masks = {.region_masks = region_masks};
  if (masks.label({ax, ay}) != masks.label({bx, by})) return NO_DISTANCE;
  return bounded_sum<COST>(PW, view_of(a, {ax, ay}), view_of(b, {bx, by}), cutoff, p);
}

}  // namespace fieldmatch
