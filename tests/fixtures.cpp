/*
 * Builds small pictures, fields and masks from arithmetic patterns and passes them to the
 * library's calls in the argument order they need. A Problem carries the search state between
 * calls: start makes ann and then annd from it, improve and merge work on that pair, and check
 * examines it. Masks therefore have to be added before start, and start has to come before the
 * other steps. The rotated calls follow the same order and share ann_sim as well. An Election
 * holds the inputs of a single vote, and those that were not added reach it as null.
 */
#include "tests/fixtures.h"

#include <omp.h>

#include "core/checks.h"

namespace fieldmatch {
namespace {

BitmapPtr some_amask() {
  // Label 1 covers two separate areas, columns 0 to 2 and an 8 x 6 rectangle, and everything else
  // is 0.
  return grid(Problem::A,
              [](int x, int y) { return x < 3 || (x >= 10 && x < 18 && y >= 8 && y < 14); });
}

BitmapPtr some_bmask(Size size) {
  return grid(size, [](int x, int y) { return (x + y) % 5 == 0; });
}

}  // namespace

// The old count is read in the initializer list, before the body changes it, so the destructor can
// put it back.
ThreadCount::ThreadCount(int threads) : before_(omp_get_max_threads()) {
  omp_set_num_threads(threads);
}
ThreadCount::~ThreadCount() { omp_set_num_threads(before_); }

BitmapPtr Problem::some_field() {
  // The remainders keep matches within (29, 26), so in a b of 36 x 33 a patch up to 7 wide fits:
  // 29 + 7 = 36 and 26 + 7 = 33.
  return grid(A, [](int x, int y) { return pack_position({(3 * x + y) % 30, (x + 2 * y) % 27}); });
}

std::unique_ptr<RegionMasks> Problem::regions(BitmapPtr labels) const {
  return std::make_unique<RegionMasks>(&p, std::move(labels), BOX_PER_LABEL);
}

void Problem::add_masks() {
  // The masks made below are all 40 x 30, so b is rebuilt at that size. A field made from the
  // earlier b no longer belongs to this one.
  b = picture(A, 2);
  amask = regions(some_amask());
  bmask = some_bmask(A);
  region_masks = regions(grid(A, [](int x, int) { return x >= 20; }));
}

void Problem::start() {
  ann = init_nn(&p, a.get(), b.get(), bmask.get(), region_masks.get(), amask.get(), TRIM,
                ann_window.get(), awinsize.get());
  annd = init_dist(&p, a.get(), b.get(), ann.get(), bmask.get(), region_masks.get(), amask.get());
}

void Problem::improve() {
  nn(&p, a.get(), b.get(), ann.get(), annd.get(), amask.get(), bmask.get(), RESERVED, RESERVED,
     /*rp=*/nullptr, iter_offset, RESERVED, RESERVED, region_masks.get(), /*tiles=*/-1,
     ann_window.get(), awinsize.get());
}

void Problem::search() {
  start();
  improve();
}

void Problem::merge(const BitmapPtr& ann2, RefineParams rp) {
  minnn(&p, a.get(), b.get(), ann.get(), annd.get(), ann2.get(), bmask.get(), RESERVED, RESERVED,
        &rp, region_masks.get(), amask.get(), /*cores=*/-1);
}

void Problem::check() const {
  check_field(&p, ann.get(), b.get(), bmask.get(), amask.get(), region_masks.get());
  check_dists(&p, a.get(), b.get(), ann.get(), annd.get(), /*tolerance=*/0, amask.get());
}

void Problem::start_rotated() {
  // Takes the address of ann_sim because the call fills it in; the distances below read it.
  ann = sim_init_nn(&p, a.get(), b.get(), &ann_sim);
  annd = sim_init_dist(&p, a.get(), b.get(), ann.get(), ann_sim.get());
}

void Problem::improve_rotated() {
  sim_nn(&p, a.get(), b.get(), ann.get(), ann_sim.get(), annd.get(), amask.get(), NO_MASK, RESERVED,
         RESERVED, /*rp=*/nullptr, iter_offset, RESERVED, RESERVED, NO_MASK, /*cores=*/-1);
}

BitmapPtr Problem::vote_rotated() const {
  return sim_vote(&p, b.get(), ann.get(), ann_sim.get(), nullptr, RESERVED, NO_MASK, nullptr, 1, 1,
                  NO_MASK, nullptr, nullptr, nullptr, RESERVED, MASK_SELF_ONLY);
}

template <class T>
void Problem::search_vectors(int n, const Bitmap* ann2) {
  // Set before the library calls, which learn the vector length from p. It stays set afterwards.
  p.vec_len = n;
  const auto va = vector_picture<T>(a->size(), 1, n);
  const auto vb = vector_picture<T>(b->size(), 2, n);
  ann = vec_init_nn(&p, va.get(), vb.get(), bmask.get(), region_masks.get(), amask.get());
  const auto dists = vec_init_dist(&p, va.get(), vb.get(), ann.get(), bmask.get(),
                                   region_masks.get(), amask.get());
  const RefineParams rp = {2, 1};
  vec_nn(&p, va.get(), vb.get(), ann.get(), dists.get(), amask.get(), bmask.get(), RESERVED,
         RESERVED, &rp, iter_offset, RESERVED, RESERVED, region_masks.get(), /*cores=*/-1);
  if (ann2) {
    vec_minnn(&p, va.get(), vb.get(), ann.get(), dists.get(), ann2, bmask.get(), RESERVED, RESERVED,
              &rp, region_masks.get(), amask.get(), /*cores=*/-1);
  }
  annd = grid(a->size(), [&](int x, int y) {
    const VecDist<T> dist = dists->at({x, y});
    // The largest value marks a missing distance and is translated before the cast, since a huge
    // float does not fit an int. Other float distances lose their fraction.
    return dist == dist_type_max<VecDist<T>>() ? NO_DISTANCE : static_cast<int>(dist);
  });
}

// The template's body is visible only here, so tests can link with just these two element types.
template void Problem::search_vectors<std::uint8_t>(int, const Bitmap*);
template void Problem::search_vectors<float>(int, const Bitmap*);

void Election::add_amask_and_ainit() {
  amask = std::make_unique<RegionMasks>(&p, some_amask(), BOX_PER_LABEL);
  ainit = picture(Problem::A, 1);
}

void Election::add_everything() {
  add_amask_and_ainit();
  // The reverse field, from b into a: matches stay within (33, 23), the last place where a patch 7
  // wide fits into 40 x 30.
  bnn = grid(Problem::B, [](int x, int y) {
    return pack_position({(x + 5 * y) % 34, (2 * x + y) % 24});
  });
  bmask = some_bmask(Problem::B);
  bweight = grid(Problem::B, [](int x, int) { return pack_float(1 + x % 3); });
  aweight = grid(Problem::A, [](int x, int y) { return pack_float((x + y) % 4); });
  // Multiples of the numbers of positions, so that every sum is exact.
  coherence_weight = 816;
  // With patches 7 wide, a has 34 * 24 = 816 positions and b has 30 * 27 = 810, so this is twice
  // b's count.
  completeness_weight = 1620;
}

BitmapPtr Election::run() const {
  return vote(&p, b.get(), ann.get(), bnn.get(), bmask.get(), bweight.get(), coherence_weight,
              completeness_weight, amask.get(), aweight.get(), ainit.get(), nullptr, RESERVED,
              mask_self_only);
}

}  // namespace fieldmatch
