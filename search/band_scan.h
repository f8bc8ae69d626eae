#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/bitmap.h"
#include "core/threads.h"

namespace fieldmatch {

// One row of a field and of the plane that goes with it, if any.
struct RowCells {
  const int* ann = nullptr;
  const int* companion = nullptr;
};

// A position that the scan has just left, offering its match to the current one.
struct Neighbour {
  bool horizontal;  // it lies in the same row
  Point step;       // from the neighbour to the current position
  Point at;
  RowCells row;

  Point match() const { return unpack_position(row.ann[at.x]); }
  int companion() const { return row.companion[at.x]; }
};

// One row of a pass.
struct ScanRow {
  int y;
  int first_x;
  int length;
  int step;      // 1 in a forward pass, -1 in a backward one
  Size sources;  // the columns and rows that may serve as neighbours
  RowCells own;
  RowCells behind;  // row y - step; null when that is no source

  template <class Visit>
  void for_each_position(const Visit& visit) const {
    for (int i = 0; i < length; ++i) visit(Point{first_x + i * step, y});
  }

  // The horizontal neighbour comes first; ties depend on it.
  template <class Visit>
  void for_each_neighbour(Point at, const Visit& visit) const {
    const int x = at.x - step;
    if (x >= 0 && x < sources.w) {
      visit(Neighbour{.horizontal = true, .step = {step, 0}, .at = {x, y}, .row = own});
    }
    if (behind.ann) {
      visit(
          Neighbour{.horizontal = false, .step = {0, step}, .at = {at.x, y - step}, .row = behind});
    }
  }
};

// The columns that pass a match on sideways, and the rows that pass one up or down. The last patch
// column and row don't; results depend on that.
inline Size patch_sources(const Bitmap* ann, int patch_w) { return ann->size().trimmed(patch_w); }

// Whether a pass runs from the bottom right to the top left. A negative sum runs forward.
inline bool is_backward(int iteration, int iter_offset) {
  return (std::int64_t{iteration} + iter_offset) % 2 == 1;
}

// The frame of every scanning search: passes over a box in alternating directions, one band of rows
// per thread, while the rows' task updates the field in place.
//
// A band's first row looks back at a row that another thread is changing, so it is given a copy
// made before the pass. That is why the threads need no lock, and why the result depends on the
// number of bands but never on timing.
class BandScan {
 public:
  // `companion` is a plane that neighbours read along with `ann`, or null.
  BandScan(const Bands& bands, Size sources, const Bitmap* ann, const Bitmap* companion);

  void run_pass(bool backward, const std::function<void(const ScanRow&)>& task);

 private:
  RowCells row(int y) const;
  RowCells source_row(int y) const;

  Bands bands_;
  Size sources_;
  const Bitmap* ann_;
  const Bitmap* companion_;
  BitmapPtr ann_edges_;  // one row per band
  BitmapPtr companion_edges_;
  std::vector<RowCells> edges_;
};

}  // namespace fieldmatch
