#pragma once

#include <cstdint>

#include "core/candidate.h"
#include "core/dispatch.h"
#include "core/patch_dist.h"
#include "core/window.h"
#include "search/band_scan.h"
#include "search/engines.h"
#include "search/random_search.h"

namespace fieldmatch {

// The distance of two patches from that of the pair one step behind them, at the neighbour: one
// column or row of pixels has entered, and one has left.
template <int PW, class Isa>
int incremental_dist(View a, View b, const Neighbour& from, int dist_behind) {
  const auto line_dist = [&](int offset) {
    if (from.horizontal) {
      int sum = 0;
      for (int y = 0; y < PW; ++y) sum += pixel_cost(a.row(y)[offset], b.row(y)[offset]);
      return sum;
    }
    return LoadedPatch<PW, Isa, 1>(a.moved({0, offset})).dist(b.moved({0, offset}));
  };
  const bool forward = from.step.x + from.step.y > 0;
  return dist_behind + line_dist(forward ? PW - 1 : 0) - line_dist(forward ? -1 : PW);
}

// What a step reads of its Search. An engine makes one per row, as a local variable, so that the
// compiler can keep it in registers and drop the tests that the mode doesn't make.
template <Mode MODE>
struct Scene {
  static constexpr int CACHED_PIXELS = 1 << 20;  // about what a processor keeps close by

  explicit Scene(const Search& search)
      : p(search.p),
        a(view_of(search.a)),
        b(view_of(search.b)),
        b_positions(search.b_positions),
        masks(masks_in<MODE>(search.masks)),
        windows{p, search.a->size(), search.b->size(), search.ann_window, search.awinsize},
        weighted(MODE == Mode::WINDOWED && weights_in_use(p)),
        large_b(std::int64_t{b_positions.w} * b_positions.h > CACHED_PIXELS) {}

  // A match at distance 0 can't be beaten.
  bool needs_step(Point at, int dist) const { return dist != 0 && !masks.skips(at); }

  const Params* p;
  View a, b;
  Size b_positions;
  Masks masks;
  Windows windows;
  bool weighted;
  bool large_b;
};

// One visit to one position of a: holds its best match so far while candidates are offered.
template <int PW, Mode MODE, class Isa>
class Step {
 public:
  Step(const Scene<MODE>& scene, Point at, int match, int dist)
      : scene_(scene),
        at_(at),
        a_(scene.a.moved(at)),
        patch_(a_),
        filter_{scene.b_positions, scene.masks, scene.masks.label(at)},
        window_(MODE == Mode::WINDOWED ? scene.windows.at(at) : Window{}),
        best_(unpack_position(match)),
        dist_(dist) {}

  int match() const { return pack_position(best_); }
  int dist() const { return dist_; }

  // Tries a candidate that may well be the current match.
  void offer(Point candidate) {
    if (candidate != best_) consider(candidate, [&](View b) { return measure(b); });
  }

  // Tries a neighbour's match, moved along with the scan.
  void propagate(const Neighbour& from) {
    const Point candidate = from.match() + from.step;
    if constexpr (MODE == Mode::WINDOWED) {
      offer(candidate);  // here even a masked neighbour passes its match on
    } else if (candidate != best_ && !scene_.masks.skips(from.at)) {
      consider(candidate, [&](View b) {
        const int dist_behind = from.companion();
        if (dist_behind == NO_DISTANCE || (from.horizontal && !COLUMNS_PAY)) return measure(b);
        return incremental_dist<PW, Isa>(a_, b, from, dist_behind);
      });
    }
  }

  void sample(const SamplePlan& plan, Size ends, std::uint32_t seed) {
    PositionStream stream(seed, at_);
    random_search(plan, ends, stream, best_, [&](Point candidate, int radius) {
      consider(candidate, [&](View b) { return surely_loses(b, radius) ? dist_ : measure(b); });
    });
  }

 private:
  static constexpr int ROW_WORDS = LoadedPatch<PW, Isa>::ROW_WORDS;
  // Two columns summed pixel by pixel cost more than a whole narrow patch summed word by word.
  static constexpr bool COLUMNS_PAY = ROW_WORDS > 2;

  // Affects speed alone. Samples from far away nearly always lose by much, so a cheap test can turn
  // them down; near ones would pass it too often for the branch to be predicted. One test spares
  // the fetching of rows that aren't in the cache, the other the arithmetic of a wide patch.
  bool surely_loses(View b, int radius) const {
    constexpr int FAR = 8;
    constexpr int VERY_FAR = 64;
    if (scene_.weighted) return false;
    if (scene_.large_b && radius >= VERY_FAR && patch_.first_row_dist(b) >= dist_) return true;
    return ROW_WORDS > 1 && radius >= FAR && patch_.surely_not_below(b, dist_);
  }

  int measure(View b) const {
    if (scene_.weighted) return bounded_sum<Cost::WEIGHTED>(PW, a_, b, dist_, scene_.p);
    return patch_.dist(b);
  }

  template <class Measure>
  void consider(Point candidate, const Measure& measure_patch) {
    if (MODE == Mode::WINDOWED && !window_.contains(candidate)) return;
    take_if_closer(&dist_, &best_.x, &best_.y, candidate, filter_,
                   [&] { return measure_patch(scene_.b.moved(candidate)); });
  }

  const Scene<MODE>& scene_;
  Point at_;
  View a_;
  LoadedPatch<PW, Isa> patch_;
  CandidateFilter filter_;
  Window window_;
  Point best_;
  int dist_;
};

// Runs a lambda `[&]<int PW, class Isa>() {...}` for the search's width on this processor.
template <class Instance>
void with_kernels(const Search& search, const Instance& instance) {
  with_width(search.p->patch_w, [&]<int PW>() {
    simd::with_best_isa([&]<class Isa>() { instance.template operator()<PW, Isa>(); });
  });
}

}  // namespace fieldmatch
