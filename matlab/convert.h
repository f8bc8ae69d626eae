#pragma once

#include <mex.h>

#include "core/bitmap.h"
#include "core/params.h"
#include "vector/vecbitmap.h"

// Between the host's column-major arrays and the library's row-major records. Row y and column x of
// an array is cell (x, y). A converter refuses an array of the wrong shape or class.

namespace fieldmatch {

// H x W x 3. uint8 values are taken as they are; single and double ones are clamped to [0, 1] (NaN
// gives 0), multiplied by 255 and truncated.
BitmapPtr mx_to_bitmap(const mxArray* array);

// The first plane of an H x W or H x W x 3 array, uint8 or double, unscaled. Null for a sparse
// array, which Arguments reports.
BitmapPtr mx_to_float_bitmap(const mxArray* array);

// int32 H x W x 3, with x and y in the first two planes. A match that is no position of a bw x bh
// image (with TRIM, no patch position) is clamped, and counted in *nclamped.
BitmapPtr mx_to_field(const Params* p, const mxArray* array, int bw, int bh, int* nclamped,
                      int trim);
// The same with TRIM, for a caller that doesn't want the count.
BitmapPtr mx_to_field_into(const Params* p, const mxArray* array, Size target);

// int32 h x w (square windows) or h x w x 2 (widths, then heights). Refuses a size that can't be
// packed.
BitmapPtr mx_to_winsize_field(const Params* p, const mxArray* array, int w, int h);

// H x W x n, uint8, single or double, unscaled. T is std::uint8_t, which keeps the low byte of the
// truncated value, or float.
template <class T>
VecBitmapPtr<T> mx_to_vecbitmap(const mxArray* array);

// uint8 h x w x 3.
mxArray* bitmap_to_mx(const Bitmap* image);

// int32 h x w x 3: x, y and distance.
mxArray* field_to_mx(const Bitmap* ann, const Bitmap* annd);

bool mx_string_equals(const mxArray* array, const char* keyword);
bool mx_is_float(const mxArray* array);

// The third dimension. Refuses an array that doesn't have exactly three.
std::size_t mx_channels(const mxArray* array);

}  // namespace fieldmatch
