/*
 * Improves a field of patch matches in place, and blends the patches that such fields name into an
 * image. The search sweeps in alternating directions; each position tries the matches of two
 * neighbours the sweep has already passed, then random spots around its best match, and stores
 * match and distance together for later positions to build on. The vote sums overlapping patches
 * of b and divides by their weight.
 */
#include "bench/baseline.h"

#include <algorithm>
#include <vector>

#include "core/dispatch.h"
#include "core/random.h"

namespace fieldmatch::bench {
namespace {

constexpr int PASSES = 5;

// Blue takes no mask, since the top byte of an image cell is 0. The largest result is 3 * 255 *
// 255 = 195075, so even a 16 x 16 patch sums to 49939200 and fits an int.
int cost(int p, int q) {
  const int dr = (p & 0xff) - (q & 0xff);
  const int dg = ((p >> 8) & 0xff) - ((q >> 8) & 0xff);
  const int db = (p >> 16) - (q >> 16);
  return dr * dr + dg * dg + db * db;
}

template <int PW>
int bounded_dist(const int* apatch, const Bitmap* b, Point at, int cutoff) {
  int sum = 0;
  for (int dy = 0; dy < PW; ++dy) {
    const int* row = b->rows[at.y + dy] + at.x;
    for (int dx = 0; dx < PW; ++dx) {
      sum += cost(apatch[dy * PW + dx], row[dx]);
      // A sum cut short is above the cutoff, so a caller that takes only smaller distances never
      // stores a partial one.
      if (sum > cutoff) return sum;
    }
  }
  return sum;
}

template <int PW>
void improve(const Bitmap* a, const Bitmap* b, Bitmap* ann, Bitmap* annd, int x, int y, int step,
             std::uint32_t seed) {
  int apatch[PW * PW];
  for (int dy = 0; dy < PW; ++dy) std::copy_n(a->rows[y + dy] + x, PW, apatch + dy * PW);
  Point best = unpack_position(ann->rows[y][x]);
  int dist = annd->rows[y][x];
  // Nothing is strictly closer than 0. Leaving out the draws disturbs no other position, as each
  // derives its own from the pass seed.
  if (dist == 0) return;
  const auto take = [&](Point c, int d) {
    if (d >= dist) return;
    best = c;
    dist = d;
  };

  // Moving a patch by one step swaps one column or row, so the neighbour's distance is corrected
  // instead of summed anew, which needs exact values in annd. With PW = 7 and step 1, offset 6
  // enters and -1 leaves; with step -1, 0 enters and 7 leaves.
  const int entering = step > 0 ? PW - 1 : 0;
  const int leaving = step > 0 ? -1 : PW;
  if (x - step >= 0 && x - step < a->w - PW) {
    const Point c = unpack_position(ann->rows[y][x - step]) + Point{step, 0};
    if (c != best && c.x >= 0 && c.x <= b->w - PW) {
      int d = annd->rows[y][x - step];
      for (int k = 0; k < PW; ++k) {
        d += cost(a->rows[y + k][x + entering], b->rows[c.y + k][c.x + entering]) -
             cost(a->rows[y + k][x + leaving], b->rows[c.y + k][c.x + leaving]);
      }
      take(c, d);
    }
  }
  if (y - step >= 0 && y - step < a->h - PW) {
    const Point c = unpack_position(ann->rows[y - step][x]) + Point{0, step};
    if (c != best && c.y >= 0 && c.y <= b->h - PW) {
      int d = annd->rows[y - step][x];
      for (int k = 0; k < PW; ++k) {
        d += cost(a->rows[y + entering][x + k], b->rows[c.y + entering][c.x + k]) -
             cost(a->rows[y + leaving][x + k], b->rows[c.y + leaving][c.x + k]);
      }
      take(c, d);
    }
  }

  std::uint32_t s = mwc_step(seed ^ (x | y << 11));
  for (int r = std::max(b->w, b->h); r >= 1; r /= 2) {
    // The window follows the best match, and its upper ends are exclusive. With b 740 wide, PW =
    // 7, best.x = 700 and r = 185, x is drawn from 515 to 732. b must be wider and taller than a
    // patch, or a range would be empty.
    const int xlo = std::max(best.x - r, 0), xhi = std::min(best.x + r + 1, b->w - PW);
    const int ylo = std::max(best.y - r, 0), yhi = std::min(best.y + r + 1, b->h - PW);
    const std::uint32_t s1 = mwc_step(s);
    s = mwc_step(s1);
    const Point c = {xlo + static_cast<int>(s1 % (xhi - xlo)),
                     ylo + static_cast<int>(s % (yhi - ylo))};
    if (c != best) take(c, bounded_dist<PW>(apatch, b, c, dist));
  }
  ann->rows[y][x] = pack_position(best);
  annd->rows[y][x] = dist;
}

template <int PW>
void search(const Bitmap* a, const Bitmap* b, Bitmap* ann, Bitmap* annd) {
  const int columns = a->w - PW + 1;
  const int rows = a->h - PW + 1;
  for (int pass = 0; pass < PASSES; ++pass) {
    const std::uint32_t seed = mwc_next();
    const int step = pass % 2 == 0 ? 1 : -1;
    for (int y = step > 0 ? 0 : rows - 1; y >= 0 && y < rows; y += step) {
      for (int x = step > 0 ? 0 : columns - 1; x >= 0 && x < columns; x += step) {
        improve<PW>(a, b, ann, annd, x, y, step, seed);
      }
    }
  }
}

constexpr int VOTE_PW = 7;

struct Cell {
  double r, g, b, weight;
};

void add_patch(Cell* cells, int stride, Point to, const Bitmap* b, Point from, double weight) {
  for (int dy = 0; dy < VOTE_PW; ++dy) {
    const int* pixels = b->rows[from.y + dy] + from.x;
    Cell* row = cells + (to.y + dy) * stride + to.x;
    for (int dx = 0; dx < VOTE_PW; ++dx) {
      row[dx].r += (pixels[dx] & 0xff) * weight;
      row[dx].g += ((pixels[dx] >> 8) & 0xff) * weight;
      row[dx].b += (pixels[dx] >> 16) * weight;
      row[dx].weight += weight;
    }
  }
}

}  // namespace

void baseline_nn(int patch_w, const Bitmap* a, const Bitmap* b, Bitmap* ann, Bitmap* annd) {
  with_width(patch_w, [&]<int PW>() { search<PW>(a, b, ann, annd); });
}

BitmapPtr baseline_vote(const Bitmap* b, const Bitmap* ann, const Bitmap* bnn) {
  const auto votes_of = [&](const Bitmap* field, bool reverse) {
    std::vector<Cell> cells(ann->w * ann->h);
    const Size positions = patch_positions(field->size(), VOTE_PW);
    // With two fields, the patches of each weigh 1 in total, so the larger image does not outvote
    // the other.
    const double weight = bnn ? 1.0 / (positions.w * positions.h) : 1.0;
    for_each_point(box_of(positions), [&](Point at) {
      const Point match = unpack_position(field->at(at));
      // Pixels come from b either way: ann says where in b to read, bnn where in the output to
      // write.
      add_patch(cells.data(), ann->w, reverse ? match : at, b, reverse ? at : match, weight);
    });
    return cells;
  };
  const std::vector<Cell> coherence = votes_of(ann, /*reverse=*/false);
  const std::vector<Cell> completeness =
      bnn ? votes_of(bnn, /*reverse=*/true) : std::vector<Cell>();

  BitmapPtr image = new_bitmap(ann->w, ann->h);
  for (int i = 0; i < ann->w * ann->h; ++i) {
    Cell sum = coherence[i];
    if (bnn) {
      const Cell& more = completeness[i];
      sum = {sum.r + more.r, sum.g + more.g, sum.b + more.b, sum.weight + more.weight};
    }
    // A patch of ann starts at every position, so a pixel has some weight even where no match of
    // bnn lands.
    const double scale = 1.0 / sum.weight;
    const auto mean = [&](double channel) { return static_cast<int>(channel * scale + 0.5); };
    image->data[i] = pack_pixel(mean(sum.r), mean(sum.g), mean(sum.b));
  }
  return image;
}

}  // namespace fieldmatch::bench
