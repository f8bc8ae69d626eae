#pragma once

#include <bit>
#include <climits>
#include <cstdint>
#include <memory>

#include "core/failure.h"
#include "core/geometry.h"

namespace fieldmatch {

// A grid of 32-bit cells. What a cell means depends on the grid's role:
//
//   image         a packed pixel, whose top byte is always 0 (the kernels count on that)
//   field         a packed position: where in another image this position's match lies
//   distance map  the patch distance of that match, or NO_DISTANCE
//   mask          0 for usable; anything else for masked, or a region label
//   weights       a float (see FloatBitmap)
//
// No operation on cells checks its coordinates. A Bitmap{w, h} has no cells and stands in for an
// image where only the size is read.
struct Bitmap {
  int w = 0;
  int h = 0;
  std::unique_ptr<int*[]> rows = nullptr;  // rows[y] is data + y * w
  std::unique_ptr<int[]> data = nullptr;

  Size size() const { return {w, h}; }
  int& at(Point p) { return rows[p.y][p.x]; }
  const int& at(Point p) const { return rows[p.y][p.x]; }
};

inline constexpr int NO_DISTANCE = INT_MAX;

// Accepts null.
void delete_bitmap(Bitmap* bitmap);

struct BitmapDeleter {
  void operator()(Bitmap* bitmap) const { delete_bitmap(bitmap); }
};
using BitmapPtr = std::unique_ptr<Bitmap, BitmapDeleter>;

// The cells are not cleared. Throws std::bad_alloc for a size that can't be had.
BitmapPtr new_bitmap(int w, int h);
BitmapPtr copy_image(const Bitmap* src);
void fill_bitmap(Bitmap* bitmap, int value);
void clear_bitmap(Bitmap* bitmap);
// Copies the top-left w x h cells. The four coordinates must be 0.
void blit(const Bitmap* src, Bitmap* dst, int sx, int sy, int dx, int dy, int w, int h);
// Copies every cell of src.
void copy_cells(const Bitmap* src, Bitmap* dst);

inline int get_pixel(const Bitmap* bitmap, int x, int y) { return bitmap->at({x, y}); }
inline void set_pixel(Bitmap* bitmap, int x, int y, int value) { bitmap->at({x, y}) = value; }

inline constexpr int CHANNELS = 3;
inline constexpr int CHANNEL_MAX = 255;
inline int pack_pixel(int r, int g, int b) { return r | g << 8 | b << 16; }
inline int pixel_r(int pixel) { return pixel & 0xff; }
inline int pixel_g(int pixel) { return (pixel >> 8) & 0xff; }
inline int pixel_b(int pixel) { return (pixel >> 16) & 0xff; }

// A position is packed with x in the low 12 bits and y, signed, above them. Window sizes and the
// (scale, angle) pairs of rotated matches share this layout.
inline constexpr int PACKED_X_BITS = 12;
inline constexpr Size PACKABLE = {1 << PACKED_X_BITS, 1 << (31 - PACKED_X_BITS)};
inline int pack_position(Point p) { return p.x | p.y << PACKED_X_BITS; }
inline Point unpack_position(int cell) { return {cell & (PACKABLE.w - 1), cell >> PACKED_X_BITS}; }
// Whether a field can name every one of the positions of the image called `name`.
Fault packing_fault(const char* name, Size positions);

inline void getnn(const Bitmap* ann, int x, int y, int* bx, int* by) {
  const Point match = unpack_position(get_pixel(ann, x, y));
  *bx = match.x;
  *by = match.y;
}

// A Bitmap whose cells hold the bits of floats.
using FloatBitmap = Bitmap;
inline int pack_float(float value) { return std::bit_cast<int>(value); }
inline float unpack_float(int cell) { return std::bit_cast<float>(cell); }

// The product of two 16.16 fixed-point numbers.
inline std::int64_t fixmul(int a, int b) { return (std::int64_t{a} * b) >> 16; }

}  // namespace fieldmatch
