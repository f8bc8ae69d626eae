#pragma once

#include <algorithm>

namespace fieldmatch {

// A pixel, the top-left corner of a patch, or a step between two of them. x is the column.
struct Point {
  int x, y;

  friend bool operator==(Point, Point) = default;
  friend Point operator+(Point p, Point q) { return {p.x + q.x, p.y + q.y}; }
  friend Point operator-(Point p, Point q) { return {p.x - q.x, p.y - q.y}; }
};

// The points from (0, 0) up to but not including (w, h). Neither side is negative.
struct Size {
  int w, h;

  friend bool operator==(Size, Size) = default;
  bool empty() const { return w == 0 || h == 0; }
  bool contains(Point p) const {
    return static_cast<unsigned>(p.x) < static_cast<unsigned>(w) &&
           static_cast<unsigned>(p.y) < static_cast<unsigned>(h);
  }
  bool covers(Size other) const { return other.empty() || (w >= other.w && h >= other.h); }
  // The point inside that is closest to p. On a side of 0 that leaves a coordinate of -1 or 0.
  Point nearest(Point p) const {
    return {p.x < 0 ? 0 : std::min(p.x, w - 1), p.y < 0 ? 0 : std::min(p.y, h - 1)};
  }
  // Without the last `margin` columns and rows.
  Size trimmed(int margin) const { return {std::max(w - margin, 0), std::max(h - margin, 0)}; }
};

// The positions at which a whole patch lies inside an image.
inline Size patch_positions(Size image, int patch_w) { return image.trimmed(patch_w - 1); }

// For an even width, the pixel right of and below the middle.
inline Point patch_centre(Point position, int patch_w) {
  return position + Point{patch_w / 2, patch_w / 2};
}

// The points with xmin <= x < xmax and ymin <= y < ymax. An inverted box is empty.
struct Box {
  int xmin, ymin, xmax, ymax;

  friend bool operator==(const Box&, const Box&) = default;
  bool empty() const { return xmin >= xmax || ymin >= ymax; }
  int width() const { return xmin < xmax ? xmax - xmin : 0; }
  int height() const { return ymin < ymax ? ymax - ymin : 0; }
  bool contains(Point p) const { return p.x >= xmin && p.x < xmax && p.y >= ymin && p.y < ymax; }
  // Grows just enough to hold p.
  void include(Point p) {
    *this = {std::min(xmin, p.x), std::min(ymin, p.y), std::max(xmax, p.x + 1),
             std::max(ymax, p.y + 1)};
  }
};

inline Box box_of(Size size) { return {0, 0, size.w, size.h}; }

// Calls visit(Point) row by row, each row from left to right.
template <class Visit>
void for_each_point(const Box box, Visit visit) {
  for (int y = box.ymin; y < box.ymax; ++y) {
    for (int x = box.xmin; x < box.xmax; ++x) visit(Point{x, y});
  }
}

}  // namespace fieldmatch
