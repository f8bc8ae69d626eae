#pragma once

#include <cstdint>
#include <cstdlib>

#include "core/bitmap.h"
#include "core/params.h"

namespace fieldmatch {

// The b positions in which one a position may look for its match. A side of 0 or less admits none.
struct Window {
  Point centre;
  int w, h;

  bool contains(Point in_b) const {
    return 2 * std::abs(std::int64_t{in_b.x} - centre.x) < w &&
           2 * std::abs(std::int64_t{in_b.y} - centre.y) < h;
  }
};

// The window of every position of a.
struct Windows {
  const Params* p;
  Size a, b;
  const Bitmap* ann_window = nullptr;  // centres; else each position scaled from a to b
  const Bitmap* awinsize = nullptr;    // sizes; else the one size in Params

  Window at(Point in_a) const {
    const Point centre = ann_window ? unpack_position(ann_window->at(in_a))
                                    : Point{static_cast<int>(std::int64_t{b.w} * in_a.x / a.w),
                                            static_cast<int>(std::int64_t{b.h} * in_a.y / a.h)};
    const Point size =
        awinsize ? unpack_position(awinsize->at(in_a)) : Point{p->window_w, p->window_h};
    return {centre, size.x, size.y};
  }
};

inline bool in_window(const Params* p, const Bitmap* a, const Bitmap* b, int ax, int ay, int bx,
                      int by, const Bitmap* ann_window, const Bitmap* awinsize) {
  return Windows{p, a->size(), b->size(), ann_window, awinsize}.at({ax, ay}).contains({bx, by});
}

}  // namespace fieldmatch
