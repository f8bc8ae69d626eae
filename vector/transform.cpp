/*
 * Turns a match's position, scale index and angle index into the origin and steps with which its
 * patch is sampled in b. The sines, cosines and scales come from read-only tables, built once per
 * process and shared by the threads.
 */
#include "vector/transform.h"

#include <cmath>
#include <numbers>

namespace fieldmatch {
namespace {

struct AngleScaleTables {
  static constexpr double SMALLEST_SCALE = 1.0;
  static constexpr double LARGEST_SCALE = 1.0;
  int cos_tab[INDEX_STEPS];
  int sin_tab[INDEX_STEPS];
  int scale_tab[INDEX_STEPS];

  AngleScaleTables() {
    const auto fixed = [](double value) { return static_cast<int>(value * FIXED_ONE); };
    const double lowest = std::log(SMALLEST_SCALE);
    const double span = std::log(LARGEST_SCALE) - lowest;
    for (int i = 0; i < INDEX_STEPS; ++i) {
      const double angle = i * (2 * std::numbers::pi / INDEX_STEPS);
      cos_tab[i] = fixed(std::cos(angle));
      sin_tab[i] = fixed(std::sin(angle));
      // The scales are spaced evenly in their logarithm. With both limits at 1 the span is 0, so
      // each entry is exp(0), or FIXED_ONE.
      scale_tab[i] = fixed(std::exp(i * span / INDEX_STEPS + lowest));
    }
  }
};

// A local static is built once, and no thread sees it before it is complete.
const AngleScaleTables& angle_scale_tables() {
  static const AngleScaleTables tables;
  return tables;
}

}  // namespace

void init_angle_scale_tables() { angle_scale_tables(); }

PatchTransform* patch_transform(PatchTransform* out, const Params* p, int bx, int by, int scale,
                                int angle) {
  if (scale < 0 || scale >= INDEX_STEPS) {
    fail(formatted("scale out of range: %d (%d)", scale, INDEX_STEPS));
  }
  const AngleScaleTables& tables = angle_scale_tables();
  // The mask is a modulo because INDEX_STEPS is a power of two; it also wraps negatives, -1 to
  // 4095.
  const int turn = angle & (INDEX_STEPS - 1);
  const int cosine = static_cast<int>(fixmul(tables.cos_tab[turn], tables.scale_tab[scale]));
  const int sine = static_cast<int>(fixmul(tables.sin_tab[turn], tables.scale_tab[scale]));
  // Chosen so that the centre pixel stays put under any turn. For patch_w 7 and a quarter turn
  // (sine 1, cosine 0), x0 is bx and y0 is by + 6. The products need 64 bits: a corner of 32768
  // times FIXED_ONE exceeds an int.
  const auto origin = [&](std::int64_t corner, std::int64_t per_half_width) {
    return static_cast<int>(corner * FIXED_ONE + per_half_width * (p->patch_w / 2));
  };
  *out = {.x0 = origin(bx, FIXED_ONE - sine - cosine),
          .y0 = origin(by, FIXED_ONE + sine - cosine),
          .col_dx = cosine,
          .col_dy = -sine,
          .row_dx = sine,
          .row_dy = cosine};
  return out;
}

void check_offset(const Params* p, const Bitmap* b, int ax, int ay, int bx, int by) {
  if (patch_positions(b->size(), p->patch_w).contains({bx, by})) return;
  fail(formatted("offset (%d, %d) => (%d, %d) out of range b: %dx%d", ax, ay, bx, by, b->w, b->h));
}

}  // namespace fieldmatch
