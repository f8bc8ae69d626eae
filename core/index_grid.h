#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

namespace fieldmatch {

// A grid of lists of ints.
struct IndexGrid {
  std::vector<std::vector<int>> cells;  // row-major
  int w;
  int h;

  std::vector<int>* cell(int x, int y) { return &cells[std::ptrdiff_t{y} * w + x]; }
};

// Accepts null.
void delete_index_grid(IndexGrid* grid);

struct IndexGridDeleter {
  void operator()(IndexGrid* grid) const { delete_index_grid(grid); }
};
using IndexGridPtr = std::unique_ptr<IndexGrid, IndexGridDeleter>;

// All lists are empty. A side of 0 or less gives a grid without cells.
IndexGridPtr new_index_grid(int w, int h);

// Sorts each list in ascending order.
void sort_index_grid(IndexGrid* grid);

// Writes a file of little-endian 32-bit words: the number of words that follow, w, h, and for each
// cell its length and its values. Reports that number on the standard error stream. Returns 0, or
// EOF when the file can't be opened or written.
int dump_index_grid(const char* path, const IndexGrid* grid);

// Returns the last byte written, or EOF.
int write_int32_le(std::FILE* file, int value);

}  // namespace fieldmatch
