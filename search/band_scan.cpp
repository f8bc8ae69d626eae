/*
 * Runs scanning passes in which each band of rows is walked in order by one task while the field
 * changes underneath. run_pass saves the edge rows first, then starts the tasks; they only read
 * edges_, and the caller's task does the updating of cells.
 */
#include "search/band_scan.h"

#include <algorithm>

namespace fieldmatch {
namespace {

const int* copy_row(const int* row, Bitmap* edges, int band) {
  if (!row) return nullptr;
  std::copy_n(row, edges->w, edges->rows[band]);
  return edges->rows[band];
}

}  // namespace

BandScan::BandScan(const Bands& bands, Size sources, const Bitmap* ann, const Bitmap* companion)
    : bands_(bands),
      sources_(sources),
      ann_(ann),
      companion_(companion),
      ann_edges_(new_bitmap(ann->w, bands.size())),
      companion_edges_(companion ? new_bitmap(companion->w, bands.size()) : nullptr),
      edges_(bands.size()) {}

void BandScan::run_pass(bool backward, const std::function<void(const ScanRow&)>& task) {
  const int step = backward ? -1 : 1;
  const auto start_of = [&](const Box& band) {
    return backward ? Point{band.xmax - 1, band.ymax - 1} : Point{band.xmin, band.ymin};
  };
  // For a band of rows 10 to 19, a forward pass saves row 9 and a backward one row 20.
  for (int index = 0; index < bands_.size(); ++index) {
    const RowCells edge = source_row(start_of(bands_[index]).y - step);
    edges_[index] = {copy_row(edge.ann, ann_edges_.get(), index),
                     copy_row(edge.companion, companion_edges_.get(), index)};
  }
  parallel_tasks(bands_.size(), [&](int index) {
    const Box band = bands_[index];
    const Point start = start_of(band);
    for (int i = 0; i < band.height(); ++i) {
      const int y = start.y + i * step;
      // Rows after the first look at the live row before them, so a match can travel through the
      // whole band in one pass.
      const RowCells behind = i == 0 ? edges_[index] : source_row(y - step);
      task({y, start.x, band.width(), step, sources_, row(y), behind});
    }
  });
}

RowCells BandScan::row(int y) const {
  return {ann_->rows[y], companion_ ? companion_->rows[y] : nullptr};
}

RowCells BandScan::source_row(int y) const {
  return y >= 0 && y < sources_.h ? row(y) : RowCells{};
}

}  // namespace fieldmatch
