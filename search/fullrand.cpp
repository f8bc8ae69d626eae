/*
 * Improves a match field by random draws that threads make at once, without bands. nn_n_fullrand
 * copies ann and annd into a SharedField, lets a team share out the draws, and copies the cells of
 * the box back. Each draw runs improve_one, which picks a position, gets at most one candidate
 * from draw_candidate and stores it if it is closer.
 */
#include <omp.h>

#include <atomic>
#include <optional>

#include "core/allocation.h"
#include "core/candidate.h"
#include "core/dispatch.h"
#include "core/random.h"
#include "core/thread_runtime.h"
#include "search/band_scan.h"
#include "search/engines.h"

namespace fieldmatch {
namespace {

// The field while any thread may change any position. A match and its distance share one atomic
// word, so they are never seen apart; of two threads that improve one position, the later wins.
class SharedField {
 public:
  // The alignment lets the two 4-byte ints be loaded and stored as one 8-byte word.
  struct alignas(8) Cell {
    int match;
    int dist;
  };

  SharedField(const Bitmap* ann, const Bitmap* annd)
      : size_(ann->size()), cells_(new_block<std::atomic<Cell>>({size_.w, size_.h})) {
    for_each_point(box_of(size_), [&](Point at) { store(at, {ann->at(at), annd->at(at)}); });
  }

  Cell load(Point at) const { return cell(at).load(std::memory_order_relaxed); }
  void store(Point at, Cell value) { cell(at).store(value, std::memory_order_relaxed); }

 private:
  std::atomic<Cell>& cell(Point at) const { return cells_[std::ptrdiff_t{at.y} * size_.w + at.x]; }

  Size size_;
  std::unique_ptr<std::atomic<Cell>[]> cells_;
};

// Either the match of a position nearby, moved here, or the current match moved a little.
std::optional<Point> draw_candidate(const SharedField& field, Size sources, Point at, Point match,
                                    MwcState& generator) {
  constexpr double PROPAGATION_CHANCE = 0.56;
  constexpr double NEIGHBOUR_SPREAD = 6.3;
  constexpr double MATCH_SPREAD = 4.5;
  if (generator.next() * MWC_DRAW_SCALE >= PROPAGATION_CHANCE) {
    return match + generator.gauss_offset(MATCH_SPREAD);
  }
  const Point offset = generator.gauss_offset(NEIGHBOUR_SPREAD);
  // A miss gives up the draw instead of trying again, so the number of draws stays fixed.
  if (!sources.contains(at + offset)) return std::nullopt;
  // If the position at offset (3, -2) matches (40, 20), the candidate is (37, 22), which keeps the
  // two matches as far apart as the positions are.
  return unpack_position(field.load(at + offset).match) - offset;
}

template <int PW>
void improve_one(const Search& search, SharedField& field, MwcState& generator) {
  const Box& box = search.box;
  // nn_n_fullrand returns early on an empty box, so neither modulus is zero.
  const int x = box.xmin + static_cast<int>(generator.next() % box.width());
  const int y = box.ymin + static_cast<int>(generator.next() % box.height());
  const Point at = {x, y};
  const SharedField::Cell current = field.load(at);
  if (search.masks.skips(at) || current.dist == 0) return;

  Point best = unpack_position(current.match);
  int dist = current.dist;
  const auto candidate = draw_candidate(field, patch_sources(search.ann, PW), at, best, generator);
  if (!candidate) return;
  const CandidateFilter filter = {search.b_positions, search.masks, search.masks.label(at)};
  take_if_closer(&dist, &best.x, &best.y, *candidate, filter, [&] {
    return LoadedPatch<PW>(view_of(search.a, at)).dist(view_of(search.b, *candidate));
  });
  if (dist < current.dist) field.store(at, {pack_position(best), dist});
}

}  // namespace

void nn_n_fullrand(const Search& search) {
  init_gauss_tables();
  const Box& box = search.box;
  if (box.empty() || search.p->nn_iters < 1) return;
  const auto improve = with_width(search.p->patch_w, []<int PW>() { return &improve_one<PW>; });
  // The number of draws is nn_iters times this; counting them in rounds can't overflow.
  const std::int64_t draws_per_round = std::int64_t{box.width()} * box.height();

  SharedField field(search.ann, search.annd);
  // Holds a worksharing loop, so every thread of the team must call it; both branches below do.
  // Rounds need no barrier between them, as no draw relies on a finished round. A 100x50 box with
  // nn_iters 4 gives 4 rounds of 5000 draws.
  const auto take_share = [&](MwcState& generator) {
    for (int round = 0; round < search.p->nn_iters; ++round) {
#pragma omp for schedule(static) nowait
      for (std::int64_t i = 0; i < draws_per_round; ++i) improve(search, field, generator);
    }
  };
#pragma omp parallel num_threads(safe_team_size(CURRENT_THREADS))
  if (omp_get_num_threads() == 1) {
    take_share(*SharedGenerator());
  } else {
    MwcState own;
    own.seed(mwc_next());
    take_share(own);
  }

  // The team has ended, so plain writes are enough. Draws fall inside the box, so cells outside it
  // need no copying back.
  for_each_point(box, [&](Point at) {
    const SharedField::Cell cell = field.load(at);
    search.ann->at(at) = cell.match;
    search.annd->at(at) = cell.dist;
  });
}

}  // namespace fieldmatch
