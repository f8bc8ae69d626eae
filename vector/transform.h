#pragma once

#include <cstdint>

#include "core/bitmap.h"
#include "core/params.h"

// The geometry of a rotated match. Coordinates are 16.16 fixed-point numbers that wrap around, so
// only the first 32768 rows of b can be sampled.

namespace fieldmatch {

inline constexpr int FIXED_BITS = 16;
inline constexpr int FIXED_ONE = 1 << FIXED_BITS;

// An angle index counts this many steps to the full turn, and is read modulo that. A scale index
// lies below it; every one of them stands for the scale 1.
inline constexpr int INDEX_STEPS = 4096;

// Builds the tables behind patch_transform now, and not during its first call.
void init_angle_scale_tables();

// Where the pixels of a patch lie in b: pixel (i, j) is at (x0, y0) + i * col + j * row.
struct PatchTransform {
  int x0, y0;
  int col_dx, col_dy;
  int row_dx, row_dy;

  Point locate(Point pixel) const {
    const auto along = [&](std::int64_t origin, std::int64_t col, std::int64_t row) {
      return static_cast<int>(origin + pixel.x * col + pixel.y * row);
    };
    return {along(x0, col_dx, row_dx), along(y0, col_dy, row_dy)};
  }
};

// The patch at (bx, by), turned about its centre pixel; returns `out`. Fails for a scale index out
// of range.
PatchTransform* patch_transform(PatchTransform* out, const Params* p, int bx, int by, int scale,
                                int angle);

// A match of the rotated-patch search: a cell of `ann` and one of `ann_sim`, which packs the scale
// and angle indices like an x and a y.
struct Pose {
  Point at;
  int scale;
  int angle;

  static Pose unpack(int ann_cell, int ann_sim_cell) {
    const Point indices = unpack_position(ann_sim_cell);
    return {unpack_position(ann_cell), indices.x, indices.y};
  }
  int packed_indices() const { return pack_position({scale, angle}); }
  PatchTransform transform(const Params* p) const {
    PatchTransform t;
    return *patch_transform(&t, p, at.x, at.y, scale, angle);
  }
  friend bool operator==(const Pose&, const Pose&) = default;
};

// The three channels of b at a fixed-point position, which is clamped into b. b must be at least
// 2 x 2.
inline void sample_bilinear(const Bitmap* b, int x, int y, int* c0, int* c1, int* c2) {
  struct Between {
    int first;     // of the two pixels
    int fraction;  // the weight of the second
  };
  const auto between = [](int coordinate, int pixels) -> Between {
    if (coordinate < 0) return {0, 0};
    if (coordinate >> FIXED_BITS >= pixels - 1) return {pixels - 2, FIXED_ONE};
    return {coordinate >> FIXED_BITS, coordinate & (FIXED_ONE - 1)};
  };
  const auto blend = [](int from, int to, int fraction) {
    return from + ((to - from) * fraction >> FIXED_BITS);
  };
  const Between column = between(x, b->w);
  const Between row = between(y, b->h);
  const int* top = &b->at({column.first, row.first});
  const int* bottom = top + b->w;
  const auto sample = [&](int (*channel)(int)) {
    return blend(blend(channel(top[0]), channel(top[1]), column.fraction),
                 blend(channel(bottom[0]), channel(bottom[1]), column.fraction), row.fraction);
  };
  *c0 = sample(pixel_r);
  *c1 = sample(pixel_g);
  *c2 = sample(pixel_b);
}

// One pixel of the patch that `t` places in b.
inline int sample_patch(const Bitmap* b, const PatchTransform& t, Point pixel) {
  const Point in_b = t.locate(pixel);
  int c0, c1, c2;
  sample_bilinear(b, in_b.x, in_b.y, &c0, &c1, &c2);
  return pack_pixel(c0, c1, c2);
}

// Fails unless (bx, by) is a patch position of b. ax and ay serve the message.
void check_offset(const Params* p, const Bitmap* b, int ax, int ay, int bx, int by);

}  // namespace fieldmatch
