#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <vector>

#include "core/bitmap.h"
#include "core/init_dist.h"
#include "core/init_nn.h"
#include "core/masks.h"
#include "core/params.h"
#include "core/random.h"
#include "search/minnn.h"
#include "search/nn.h"
#include "vector/sim.h"
#include "vector/vec_nn.h"
#include "vote/vote.h"

namespace fieldmatch {

inline void PrintTo(Point p, std::ostream* out) { *out << '(' << p.x << ", " << p.y << ')'; }

template <class CellAt>
BitmapPtr grid(Size size, const CellAt& cell_at) {
  BitmapPtr bitmap = new_bitmap(size.w, size.h);
  for_each_point(box_of(size), [&](Point at) { bitmap->at(at) = cell_at(at.x, at.y); });
  return bitmap;
}

inline BitmapPtr filled(Size size, int value) {
  return grid(size, [&](int, int) { return value; });
}

inline std::vector<int> cells(const BitmapPtr& bitmap) {
  return {bitmap->data.get(), bitmap->data.get() + bitmap->w * bitmap->h};
}

// Channel k of test picture s.
inline int value(int x, int y, int k, int s) {
  return (x * x / 4 + y * y / 3 + 3 * x * (k + 1) + 5 * y * s + (x * y * (k + s)) % 23) % 256;
}

inline BitmapPtr picture(Size size, int s) {
  return grid(size, [&](int x, int y) {
    return pack_pixel(value(x, y, 0, s), value(x, y, 1, s), value(x, y, 2, s));
  });
}

template <class T>
VecBitmapPtr<T> vector_picture(Size size, int s, int n) {
  auto image = new_vecbitmap<T>(size.w, size.h, n);
  for_each_point(box_of(size), [&](Point at) {
    for (int k = 0; k < n; ++k) (&image->at(at))[k] = static_cast<T>(value(at.x, at.y, k, s));
  });
  return image;
}

inline void restart_generators() {
  *SharedGenerator() = MwcState();
  std::srand(1);
}

// Sets the OpenMP thread count for as long as it lives.
class ThreadCount {
 public:
  explicit ThreadCount(int threads);
  ~ThreadCount();

 private:
  int before_;
};

// The inputs and the field of one search, with the library's long calls spelled out once. A new
// one restarts the generators.
struct Problem {
  static constexpr Size A = {40, 30};
  static constexpr Size B = {36, 33};

  Params p;
  BitmapPtr a = picture(A, 1);
  BitmapPtr b = picture(B, 2);
  std::unique_ptr<RegionMasks> amask, region_masks;
  BitmapPtr bmask, ann_window, awinsize;
  int iter_offset = 0;
  BitmapPtr ann, annd, ann_sim;

  Problem() { restart_generators(); }

  // A field from a into b.
  static BitmapPtr some_field();
  std::unique_ptr<RegionMasks> regions(BitmapPtr labels) const;
  // All three masks; b takes a's size.
  void add_masks();

  void start();  // init_nn and init_dist
  void improve();
  void search();  // both
  void merge(const BitmapPtr& ann2, RefineParams rp);
  // check_field and check_dists; they end the process on a fault.
  void check() const;

  void start_rotated();
  void improve_rotated();
  BitmapPtr vote_rotated() const;

  // The search on vector pictures of a's and b's sizes, merging `ann2` if that is given.
  template <class T>
  void search_vectors(int n, const Bitmap* ann2 = nullptr);
};

// The inputs of one vote.
struct Election {
  Params p;
  BitmapPtr b = picture(Problem::B, 2);
  BitmapPtr ann = Problem::some_field();
  BitmapPtr bnn, bmask, bweight, aweight, ainit;
  std::unique_ptr<RegionMasks> amask;
  double coherence_weight = 1;
  double completeness_weight = 1;
  int mask_self_only = MASK_SELF_ONLY;

  void add_amask_and_ainit();
  void add_everything();
  BitmapPtr run() const;
};

}  // namespace fieldmatch
