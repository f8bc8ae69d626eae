/*
 * Creates, sorts, frees and dumps a grid of int lists. The dump passes over the cells twice, first
 * to count the words and then to write them, because the count leads the file.
 */
#include "core/index_grid.h"

#include <algorithm>
#include <climits>

#include "core/allocation.h"

namespace fieldmatch {

void delete_index_grid(IndexGrid* grid) { delete grid; }

IndexGridPtr new_index_grid(int w, int h) {
  IndexGridPtr grid(new IndexGrid{{}, w, h});
  // Clamped so that a negative side can't turn into a huge count; grid->w and grid->h keep the
  // values passed.
  grid->cells.resize(element_count<std::vector<int>>({std::max(w, 0), std::max(h, 0)}));
  return grid;
}

void sort_index_grid(IndexGrid* grid) {
  for (std::vector<int>& list : grid->cells) std::sort(list.begin(), list.end());
}

int dump_index_grid(const char* path, const IndexGrid* grid) {
  std::size_t words = 2;  // w and h
  for (const std::vector<int>& list : grid->cells) words += 1 + list.size();
  if (words > INT_MAX) return EOF;  // the first word couldn't say so

  std::FILE* file = std::fopen(path, "wb");
  if (!file) return EOF;
  std::fprintf(stderr, "number of elements: %d\n", static_cast<int>(words));
  // The count leaves itself out: a 1x1 grid holding {5, 9} has 2 + 1 + 2 = 5 words, in a file of
  // six.
  for (const int word : {static_cast<int>(words), grid->w, grid->h}) write_int32_le(file, word);
  for (const std::vector<int>& list : grid->cells) {
    write_int32_le(file, static_cast<int>(list.size()));
    for (const int value : list) write_int32_le(file, value);
  }
  // Read before fclose, after which the stream may not be touched. fclose can still fail on its
  // own when it flushes the last bytes.
  const bool write_failed = std::ferror(file) != 0;
  const int closed = std::fclose(file);
  return write_failed ? EOF : closed;
}

int write_int32_le(std::FILE* file, int value) {
  int result = 0;
  for (int shift = 0; shift < 32 && result != EOF; shift += 8) {
    // Low byte first: 258 becomes 2, 1, 0, 0.
    result = std::fputc((value >> shift) & 0xff, file);
  }
  return result;
}

}  // namespace fieldmatch
