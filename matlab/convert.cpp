/*
 * Copies images, match fields and window sizes between host arrays and the library's bitmaps. A
 * converter checks the shape, wraps the data in Planes, which turns a point and a plane number
 * into a column-major index, and fills a new record tile by tile. For images, with_image_planes
 * picks the element type once, so the loops inside are compiled for that type. Matches outside the
 * target image are clamped and can be counted, while window sizes out of range are refused. Planes
 * doesn't check the element type or the number of planes, so that has to happen before an element
 * is read.
 */
#include "matlab/convert.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <string_view>

#include "core/masks.h"
#include "core/saturate.h"
#include "matlab/gateway.h"

namespace fieldmatch {
namespace {

constexpr std::size_t FIELD_PLANES = 3;

std::size_t dimensions(const mxArray* array) { return mxGetNumberOfDimensions(array); }
std::size_t dimension(const mxArray* array, int index) { return mxGetDimensions(array)[index]; }

// The count is tested first because a 2-D array has no third entry in its list of dimensions.
bool has_planes(const mxArray* array, std::size_t planes) {
  return dimensions(array) == 3 && dimension(array, 2) == planes;
}

// A dimension as an int. An empty array can be enormously long at no cost to the host, while a
// record would still need a pointer for each row.
int side(const mxArray* array, int index) {
  const std::size_t longest = mxIsEmpty(array) ? 1 << 24 : 1 << 30;
  const std::size_t length = dimension(array, index);
  if (length >= longest) {
    refuse(formatted("an array has a dimension of %zu; it must be below %zu", length, longest));
  }
  return static_cast<int>(length);
}

Size size_of(const mxArray* array) { return {side(array, 1), side(array, 0)}; }

// The elements of a host array, by pixel and plane.
template <class T>
class Planes {
 public:
  explicit Planes(const mxArray* array)
      : size(size_of(array)),
        data_(static_cast<T*>(mxGetData(array))),
        area_(std::ptrdiff_t{size.w} * size.h) {}

  // Planes follow one another, and within a plane the columns do. In an array 4 high and 5 wide,
  // point (2, 1) of plane 1 is element 1 * 20 + 2 * 4 + 1 = 29. The offset is computed as
  // ptrdiff_t, since an area can exceed an int.
  T& operator()(Point at, int plane) const {
    return data_[plane * area_ + std::ptrdiff_t{at.x} * size.h + at.y];
  }

  // Has to be declared before area_, whose initialiser reads it: members are initialised in the
  // order of their declarations.
  const Size size;

 private:
  T* data_;
  std::ptrdiff_t area_;
};

// Visits every point, tile by tile, so that neither the array nor the record is walked against its
// grain for longer than the cache can bear.
template <class Visit>
void for_each_in_tiles(Size size, const Visit& visit) {
  constexpr Size TILE = {16, 64};
  for (int y = 0; y < size.h; y += TILE.h) {
    for (int x = 0; x < size.w; x += TILE.w) {
      for_each_point({x, y, std::min(x + TILE.w, size.w), std::min(y + TILE.h, size.h)}, visit);
    }
  }
}

template <class CellAt>
BitmapPtr make_bitmap(Size size, const CellAt& cell_at) {
  BitmapPtr bitmap = new_bitmap(size.w, size.h);
  for_each_in_tiles(size, [&](Point at) { bitmap->at(at) = cell_at(at); });
  return bitmap;
}

// values_at(Point) gives a pixel's three ints.
template <class T, class ValuesAt>
mxArray* make_array(mxClassID class_id, Size size, const ValuesAt& values_at) {
  // The host wants the number of rows first, so the height comes before the width.
  const mwSize sides[] = {static_cast<mwSize>(size.h), static_cast<mwSize>(size.w), 3};
  mxArray* array = mxCreateNumericArray(3, sides, class_id, mxREAL);
  if (!array) throw std::bad_alloc();
  const Planes<T> planes(array);
  for_each_in_tiles(size, [&](Point at) {
    const std::array<int, 3> values = values_at(at);
    for (int k = 0; k < 3; ++k) planes(at, k) = static_cast<T>(values[k]);
  });
  return array;
}

// Returns convert(planes) for the array's class.
template <class Convert>
auto with_image_planes(const mxArray* array, const Convert& convert) {
  if (mxIsUint8(array)) return convert(Planes<const std::uint8_t>(array));
  if (mxIsSingle(array)) return convert(Planes<const float>(array));
  if (mxIsDouble(array)) return convert(Planes<const double>(array));
  refuse("bitmap not uint8, single, or double");
}

// For a uint8 argument this overload wins over the template below, so bytes pass through unscaled.
int to_channel(std::uint8_t value) { return value; }

// In the value's own precision.
template <class Real>
int to_channel(Real value) {
  // NaN fails the comparison and so gives 0. Clamping comes before the cast, which would be
  // undefined for values beyond an int. An input of 0.5 becomes 127.5 and is cut to 127.
  return value > 0 ? static_cast<int>(std::min<Real>(value, 1) * CHANNEL_MAX) : 0;
}

template <class T, class Value>
T to_element(Value value) {
  // A real value goes to an integer type by way of int, because a direct cast is undefined when
  // the value doesn't fit. For uint8, 300.7 becomes 300 and then 44, and -1.0 becomes 255.
  if constexpr (std::is_integral_v<T> && !std::is_integral_v<Value>) {
    return static_cast<T>(saturate(value));
  } else {
    return static_cast<T>(value);
  }
}

void require_field_shape(const mxArray* array) {
  const auto refuse_shape = [](const std::string& shape) {
    refuse("field dims != 3 (" + shape + " array where nn field expected)");
  };
  const std::size_t count = dimensions(array);
  if (count == 1) refuse_shape(formatted("%zu 1d", dimension(array, 0)));
  if (count == 2) refuse_shape(formatted("%zux%zu 2d", dimension(array, 0), dimension(array, 1)));
  if (count != 3) refuse_shape(formatted("%zu dimension", count));
  // The third plane is required although mx_to_field reads only the first two.
  if (!has_planes(array, FIELD_PLANES)) refuse("field channels != 3");
  if (!mxIsInt32(array)) refuse("field is not int32");
}

}  // namespace

BitmapPtr mx_to_bitmap(const mxArray* array) {
  if (mx_channels(array) != CHANNELS) refuse("color channels != 3");
  return with_image_planes(array, [](const auto& planes) {
    return make_bitmap(planes.size, [&](Point at) {
      return pack_pixel(to_channel(planes(at, 0)), to_channel(planes(at, 1)),
                        to_channel(planes(at, 2)));
    });
  });
}

BitmapPtr mx_to_float_bitmap(const mxArray* array) {
  if (dimensions(array) != 2 && !has_planes(array, CHANNELS)) {
    refuse("float bitmap doesn't have 2 dims or 3 dims with 3 channels");
  }
  if (!mxIsUint8(array) && !mxIsDouble(array)) refuse("float bitmap not uint8 or double");
  // A sparse double matrix passes both checks above, but its data holds only the stored elements,
  // so indexing it like a full array would run past the end.
  if (mxIsSparse(array)) return nullptr;
  return with_image_planes(array, [](const auto& planes) {
    return make_bitmap(planes.size,
                       [&](Point at) { return pack_float(to_element<float>(planes(at, 0))); });
  });
}

BitmapPtr mx_to_field(const Params* p, const mxArray* array, int bw, int bh, int* nclamped,
                      int trim) {
  *nclamped = 0;
  require_field_shape(array);
  // A width below 1 is refused later; until then it must not overflow.
  const Size positions = patch_positions({bw, bh}, trim ? std::max(p->patch_w, 1) : 1);
  const Planes<const std::int32_t> planes(array);
  // Counted in 64 bits, since a field can have more cells than an int can hold, and capped at
  // INT_MAX on return. The sum isn't synchronised, so the cells must be visited by one thread.
  std::int64_t clamped = 0;
  BitmapPtr field = make_bitmap(planes.size, [&](Point at) {
    const Point match = {planes(at, 0), planes(at, 1)};
    clamped += !positions.contains(match);
    return pack_position(positions.nearest(match));
  });
  *nclamped = static_cast<int>(std::min<std::int64_t>(clamped, INT_MAX));
  return field;
}

BitmapPtr mx_to_field_into(const Params* p, const mxArray* array, Size target) {
  int clamped;
  return mx_to_field(p, array, target.w, target.h, &clamped, TRIM);
}

BitmapPtr mx_to_winsize_field(const Params*, const mxArray* array, int w, int h) {
  // A 2-D array holds one number per position, which then serves as both width and height;
  // otherwise the second plane gives the height.
  const bool square = dimensions(array) == 2;
  if (!(square || has_planes(array, 2)) || dimension(array, 0) != static_cast<std::size_t>(h) ||
      dimension(array, 1) != static_cast<std::size_t>(w)) {
    refuse(formatted(
        "winsize field dims=%zu (a [%dx%d] or [%dx%dx2] field of window size is expected)",
        dimensions(array), h, w, h, w));
  }
  if (!mxIsInt32(array)) refuse("winsize field is not int32");
  const Planes<const std::int32_t> planes(array);
  return make_bitmap(planes.size, [&](Point at) {
    const Point size = {planes(at, 0), planes(at, square ? 0 : 1)};
    // Sizes share the packed form of positions, so each must fit it. Unlike a match, a size that
    // doesn't fit is refused and not clamped.
    if (!PACKABLE.contains(size)) {
      refuse(
          formatted("awinsize holds a window %d wide and %d high; a width must be 0 to %d and "
                    "a height 0 to %d",
                    size.x, size.y, PACKABLE.w - 1, PACKABLE.h - 1));
    }
    return pack_position(size);
  });
}

template <class T>
VecBitmapPtr<T> mx_to_vecbitmap(const mxArray* array) {
  // Called only for its refusal: the third dimension read below exists only in a 3-D array.
  mx_channels(array);
  return with_image_planes(array, [&](const auto& planes) {
    const int n = side(array, 2);
    VecBitmapPtr<T> image = new_vecbitmap<T>(planes.size.w, planes.size.h, n);
    // Without planes a pixel has no values, so there is no element to take the address of.
    if (n == 0) return image;
    for_each_in_tiles(planes.size, [&](Point at) {
      T* pixel = &image->at(at);
      for (int k = 0; k < n; ++k) pixel[k] = to_element<T>(planes(at, k));
    });
    return image;
  });
}

// The template's body is visible only in this source file, so a further element type needs its own
// line here to link.
template VecBitmapPtr<std::uint8_t> mx_to_vecbitmap(const mxArray*);
template VecBitmapPtr<float> mx_to_vecbitmap(const mxArray*);

mxArray* bitmap_to_mx(const Bitmap* image) {
  return make_array<std::uint8_t>(mxUINT8_CLASS, image->size(), [&](Point at) {
    const int pixel = image->at(at);
    return std::array{pixel_r(pixel), pixel_g(pixel), pixel_b(pixel)};
  });
}

// annd is read at every position of ann, so it must be at least as large.
mxArray* field_to_mx(const Bitmap* ann, const Bitmap* annd) {
  return make_array<std::int32_t>(mxINT32_CLASS, ann->size(), [&](Point at) {
    const Point match = unpack_position(ann->at(at));
    return std::array{match.x, match.y, annd->at(at)};
  });
}

// Comparing lengths first means that a longer string never reaches the buffer. A keyword can have
// at most 254 characters, as mxGetString also needs room for the final null and reports failure
// otherwise.
bool mx_string_equals(const mxArray* array, const char* keyword) {
  char text[255];
  const std::string_view wanted = keyword;
  return mxIsChar(array) && mxGetNumberOfElements(array) == wanted.size() &&
         mxGetString(array, text, sizeof text) == 0 && text == wanted;
}

bool mx_is_float(const mxArray* array) { return mxIsDouble(array) || mxIsSingle(array); }

std::size_t mx_channels(const mxArray* array) {
  if (dimensions(array) != 3) refuse("dims != 3");
  return dimension(array, 2);
}

}  // namespace fieldmatch
