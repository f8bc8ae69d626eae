/*
 * Computes each pixel from its coordinates and the view alone, so threads can fill the picture in
 * any order with the same result. Hashed grid values are interpolated into smooth noise, summed
 * over several scales, and combined into region colours, light and tint.
 */
#include "bench/scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/threads.h"

namespace fieldmatch::bench {
namespace {

// A fixed value in [-1, 1) for each grid point of each layer.
double white_noise(int x, int y, int layer) {
  std::uint32_t h = x * 0x9E3779B1u + y * 0x85EBCA77u + layer * 0xC2B2AE3Du;
  h = (h ^ h >> 15) * 0x2C1B3C6Du;
  h = (h ^ h >> 12) * 0x297A2D39u;
  return (h ^ h >> 15) / 2147483648.0 - 1;
}

double smooth_noise(double x, double y, int layer) {
  // This needs floor, not a cast, since scene coordinates can be negative: -0.5 lies in cell -1 at
  // fraction 0.5.
  const int ix = static_cast<int>(std::floor(x));
  const int iy = static_cast<int>(std::floor(y));
  const auto along = [&](int row) {
    return std::lerp(white_noise(ix, row, layer), white_noise(ix + 1, row, layer), x - ix);
  };
  return std::lerp(along(iy), along(iy + 1), y - iy);
}

// Noise at every scale from `coarsest` pixels down to 2, each finer one `decay` times as strong.
double clouds(double x, double y, int coarsest, double decay, int layer) {
  double sum = 0;
  double strength = 1;
  for (int scale = coarsest; scale >= 2; scale /= 2, strength *= decay) {
    // Scale 2 already starts at layer 128, clear of the plain layers, so no two scales share grid
    // values.
    sum += strength * smooth_noise(x / scale, y / scale, layer + scale * 64);
  }
  return sum;
}

enum Layer { REGIONS, PALETTE, SHADE, TEXTURE, TINT, SENSOR = TINT + CHANNELS };

int pixel_at(Point at, int view) {
  // View 0 is the scene itself; pixel (0, 0) of view 1 shows the scene point (31, -17).
  const double turn = 0.04 * view;
  const double zoom = 1 + 0.05 * view;
  const double x = zoom * (at.x * std::cos(turn) - at.y * std::sin(turn)) + 31 * view;
  const double y = zoom * (at.x * std::sin(turn) + at.y * std::cos(turn)) - 17 * view;

  // Rounding down makes steps, hence the sharp edges: sums of 0.6 and 0.7 give regions 1 and 2.
  const int region = static_cast<int>(std::floor(3 * clouds(x, y, 128, 0.4, REGIONS)));
  const double roughness = std::max(0.1, white_noise(region, CHANNELS, PALETTE));
  const double light =
      35 * clouds(x, y, 128, 0.6, SHADE) + 20 * roughness * clouds(x, y, 8, 0.8, TEXTURE);
  const auto channel = [&](int k) {
    // The last term is sampled at the image pixel, not the scene point, and from other layers for
    // each view, so it does not move with the scenery.
    const double value = 120 + 55 * white_noise(region, k, PALETTE) + light +
                         12 * clouds(x, y, 64, 0.5, TINT + k) +
                         3 * white_noise(at.x, at.y, SENSOR + CHANNELS * view + k);
    return std::clamp(static_cast<int>(value), 0, CHANNEL_MAX);
  };
  return pack_pixel(channel(0), channel(1), channel(2));
}

}  // namespace

BitmapPtr scenery(Size size, int view) {
  BitmapPtr image = new_bitmap(size.w, size.h);
  parallel_points(box_of(size), CURRENT_THREADS,
                  [&](Point at) { image->at(at) = pixel_at(at, view); });
  return image;
}

}  // namespace fieldmatch::bench
