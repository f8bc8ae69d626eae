/*
 * Fills a vector image with the r, g and b bytes of each pixel's patch through one running
 * pointer, which needs the pixels visited in the row order that VecBitmap indexes by, and converts
 * int distance maps to and from Bitmap.
 */
#include "vector/vecbitmap.h"

#include <cinttypes>

namespace fieldmatch {

VecBitmapPtr<std::uint8_t> bitmap_to_patch_vectors(const Params* p, const Bitmap* img) {
  // 50000 squared no longer fits an int, so the product is taken in 64 bits.
  const std::uint64_t patch_pixels = std::int64_t{p->patch_w} * p->patch_w;
  if (static_cast<std::uint64_t>(p->vec_len) != CHANNELS * patch_pixels) {
    fail(formatted("vec_len (%d) != 3*patch_w**2 (%" PRIu64 ")", p->vec_len,
                   CHANNELS * patch_pixels));
  }
  auto vectors = new_vecbitmap<std::uint8_t>(img->w, img->h, p->vec_len);
  std::uint8_t* next = vectors->data.get();
  for_each_point(box_of(img->size()), [&](Point at) {
    for_each_point(Box{0, 0, p->patch_w, p->patch_w}, [&](Point offset) {
      const int pixel = img->at(img->size().nearest(at + offset));
      for (const int channel : {pixel_r(pixel), pixel_g(pixel), pixel_b(pixel)}) {
        *next++ = static_cast<std::uint8_t>(channel);
      }
    });
  });
  // A negative patch_w passes the first test and writes nothing.
  const std::ptrdiff_t expected = std::ptrdiff_t{img->w} * img->h * p->vec_len;
  // With patch_w -8, vec_len 192 and a 10 x 10 image, 19200 elements are expected and 0 written,
  // so this fails rather than return uncleared memory.
  if (const std::ptrdiff_t written = next - vectors->data.get(); written != expected) {
    fail(formatted("n != npatches (%td != %td)", expected, written));
  }
  return vectors;
}

BitmapPtr vecbitmap_to_bitmap(const VecBitmap<int>* v) {
  // at() gives only a pixel's first element; a larger n would lose the rest.
  if (v->n != 1) fail(formatted("vecbitmap n != 1 (%d)", v->n));
  BitmapPtr b = new_bitmap(v->w, v->h);
  for_each_point(box_of(v->size()), [&](Point at) { b->at(at) = v->at(at); });
  return b;
}

VecBitmapPtr<int> bitmap_to_vecbitmap(const Bitmap* b) {
  auto v = new_vecbitmap<int>(b->w, b->h, 1);
  for_each_point(box_of(b->size()), [&](Point at) { v->at(at) = b->at(at); });
  return v;
}

}  // namespace fieldmatch
