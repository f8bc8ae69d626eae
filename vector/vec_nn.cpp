/*
 * Matches single vector pixels of a to pixels of b. vec_init_nn makes a starting field and
 * vec_init_dist its distances; vec_nn then improves both in place, offering neighbours' matches
 * and random samples to vec_try_candidate. vec_minnn first merges a second field into the first
 * and then refines the result through vec_nn. The stored distance is the bound for later
 * comparisons, so annd must belong to ann before a search or a merge begins.
 */
#include "vector/vec_nn.h"

#include <algorithm>

#include "core/dispatch.h"
#include "core/init_dist.h"
#include "core/init_nn.h"
#include "core/window.h"
#include "search/band_scan.h"
#include "search/minnn.h"
#include "search/random_search.h"
#include "vector/short_rand.h"

namespace fieldmatch {
namespace {

constexpr int PIXEL_W = 1;  // a pixel is a whole patch here

template <class T>
struct VecSearch {
  const Params* p;
  const VecBitmap<T>* a;
  const VecBitmap<T>* b;
  Bitmap* ann;
  VecBitmap<VecDist<T>>* annd;
  Masks masks;
  int iter_offset;
  // Also the number of threads when vec_minnn_n merges fields.
  int bands;
};

// MODE settles at compile time which masks and windows take part, so the inner loop doesn't decide
// it again for each candidate.
template <class T, Mode MODE>
[[gnu::flatten]] void scan_row(const VecSearch<T> s, const SamplePlan& plan, std::uint32_t seed,
                               const ScanRow row) {
  const Masks masks = masks_in<MODE>(s.masks);
  const Windows windows = {s.p, s.a->size(), s.b->size()};
  row.for_each_position([&](Point at) {
    VecDist<T> dist = s.annd->at(at);
    if (dist == 0 || masks.skips(at)) return;
    Point best = unpack_position(s.ann->at(at));
    const T* apix = s.a->pixel(at);
    const int label = masks.label(at);
    const Window window = MODE == Mode::WINDOWED ? windows.at(at) : Window{};
    const auto offer = [&](Point candidate) {
      // The window belongs to the position in a, so a neighbour's match can fall outside it even
      // though it was allowed there.
      if (MODE == Mode::WINDOWED && !window.contains(candidate)) return;
      vec_try_candidate(&dist, &best.x, &best.y, apix, s.b, candidate.x, candidate.y, masks.bmask,
                        masks.region_masks, label, s.p);
    };

    if (s.p->propagate) {
      // The moved match may leave b: (0, 5) with the step (-1, 0) gives (-1, 5). Nothing is
      // checked here; the filter in vec_try_candidate gets b's size for that.
      row.for_each_neighbour(at, [&](const Neighbour& from) { offer(from.match() + from.step); });
    }
    PositionStream stream(seed, at);
    random_search(plan, s.b->size(), stream, best, [&](Point candidate, int) { offer(candidate); });
    s.ann->at(at) = pack_position(best);
    s.annd->at(at) = dist;
  });
}

template <class T, Mode MODE>
void vec_nn_n(const VecSearch<T>& s) {
  const Box box = work_box(s.p, s.a->size(), s.masks.amask, NO_TRIM);
  if (s.p->nn_iters > 0 && s.masks.leave_work(box, s.a->size())) {
    require_patch_positions("vec_nn", s.a->size(), s.b->size(), PIXEL_W);
    fail_on(packing_fault("b", s.b->size()));
  }
  BandScan frame(Bands(box, s.bands), /*sources=*/s.ann->size(), s.ann, /*companion=*/nullptr);
  // The default plan takes over when no pass is due or a has no pixels. Masks play no part in this
  // choice.
  const SamplePlan plan = vec_nn_samples(s.p, s.a->size())
                              ? SamplePlan(s.p, s.b->size(), SHORT_DRAW_SCALE)
                              : SamplePlan();
  for (int i = 0; i < s.p->nn_iters; ++i) {
    // One draw per pass, even if the masks leave nothing to do, so the process-wide generator
    // advances by nn_iters in either case. The bands share the seed and don't touch the generator.
    const std::uint32_t seed = short_rand();
    frame.run_pass(is_backward(i, s.iter_offset),
                   [&](const ScanRow& row) { scan_row<T, MODE>(s, plan, seed, row); });
  }
}

template <class T>
void vec_minnn_n(const VecSearch<T>& s, const Bitmap* ann2) {
  const FieldMerge merge = {.box = work_box(s.p, s.a->size(), s.masks.amask, NO_TRIM),
                            .b_positions = s.b->size(),
                            .masks = s.masks,
                            .threads = s.bands};
  if (s.masks.leave_work(merge.box, s.a->size())) {
    require_patch_position("vec_minnn", "a", s.a->size(), PIXEL_W);
  }
  merge.run(s.ann, s.annd, ann2, [&](Point at, Point candidate, VecDist<T> bound) {
    // A result at or above `bound` may be a partial sum, so it tells only that the candidate isn't
    // closer and must not be stored as a distance.
    return vec_dist_below(s.a->pixel(at), s.b->pixel(candidate), bound, s.p);
  });
}

float full_dist(const float* p, const float* q, const Params* params) {
  return vec_dist(p, q, params);
}

// The bound INT_MAX never cuts the sum short for vectors of up to MAX_BYTE_VEC_LEN elements: 33025
// * 65025 = 2147450625 is still below it. The result is then exact.
int full_dist(const std::uint8_t* p, const std::uint8_t* q, const Params* params) {
  return vec_dist_below(p, q, dist_type_max<int>(), params);
}

}  // namespace

template <class T>
BitmapPtr vec_init_nn(const Params* p, const VecBitmap<T>* a, const VecBitmap<T>* b,
                      const Bitmap* bmask, const RegionMasks* region_masks,
                      const RegionMasks* amask) {
  // These two bitmaps carry just the image sizes for init_nn; they are given no pixels.
  const Bitmap a_size = {a->w, a->h};
  const Bitmap b_size = {b->w, b->h};
  return init_nn(p, &a_size, &b_size, bmask, region_masks, amask, NO_TRIM, /*ann_window=*/nullptr,
                 /*awinsize=*/nullptr);
}

template <class T>
VecBitmapPtr<VecDist<T>> vec_init_dist(const Params* p, const VecBitmap<T>* a,
                                       const VecBitmap<T>* b, const Bitmap* ann,
                                       const Bitmap* bmask, const RegionMasks* region_masks,
                                       const RegionMasks* amask) {
  const Masks masks = {amask, bmask, region_masks};
  masks.require_label_size(a->size(), b->size());
  const Box box = work_box(p, a->size(), amask, NO_TRIM);
  if (masks.leave_work(box, a->size())) {
    require_patch_positions("vec_init_dist", a->size(), b->size(), PIXEL_W);
  }
  auto annd = new_vecbitmap<VecDist<T>>(a->w, a->h, 1);
  // Pixels that the box or the masks leave out keep this maximum. The count is widened before
  // multiplying, since 50000 * 50000 would overflow an int.
  std::fill_n(annd->data.get(), std::ptrdiff_t{a->w} * a->h, dist_type_max<VecDist<T>>());
  measure_field(box, ann, masks, annd.get(),
                [&](Point at, Point match) { return full_dist(a->pixel(at), b->pixel(match), p); });
  return annd;
}

template <class T>
void vec_nn(const Params* p, const VecBitmap<T>* a, const VecBitmap<T>* b, Bitmap* ann,
            VecBitmap<VecDist<T>>* annd, const RegionMasks* amask, const Bitmap* bmask, int, int,
            const RefineParams*, int iter_offset, int, int, const RegionMasks* region_masks,
            int cores) {
  fail_on(vec_algorithm_fault(p->algorithm));
  const Masks masks = {amask, bmask, region_masks};
  with_mode(p, masks, [&]<Mode MODE>() {
    vec_nn_n<T, MODE>({p, a, b, ann, annd, masks, iter_offset, cores_or_default(cores, p)});
  });
}

template <class T>
void vec_minnn(const Params* p, const VecBitmap<T>* a, const VecBitmap<T>* b, Bitmap* ann,
               VecBitmap<VecDist<T>>* annd, const Bitmap* ann2, const Bitmap* bmask, int reserved1,
               int reserved2, const RefineParams* rp, const RegionMasks* region_masks,
               const RegionMasks* amask, int cores) {
  if (!rp) fail("vec_minnn_n: rp is NULL");
  const Masks masks = {amask, bmask, region_masks};
  vec_minnn_n<T>({p, a, b, ann, annd, masks, /*iter_offset=*/0, cores_or_default(cores, p)}, ann2);
  const Params refine = rp->applied_to(*p);
  // The merge has to be finished first, as this search starts from the merged ann and annd.
  // `cores` is passed on unresolved, so a negative value now means the count in `refine`, not the
  // one in `p`.
  vec_nn(&refine, a, b, ann, annd, amask, bmask, reserved1, reserved2, rp, /*iter_offset=*/0,
         RESERVED, RESERVED, region_masks, cores);
}

// An empty Fault stands for a supported algorithm, and fail_on lets it pass.
Fault vec_algorithm_fault(int algorithm) {
  if (algorithm == CPU || algorithm == CPUTILED) return {};
  return formatted("vec_nn: algorithm %d unsupported", algorithm);
}

// The template bodies are visible only in this source file, so callers elsewhere link to these
// instances. Another element type would need its own four lines.
template decltype(vec_init_nn<std::uint8_t>) vec_init_nn<std::uint8_t>;
template decltype(vec_init_nn<float>) vec_init_nn<float>;
template decltype(vec_init_dist<std::uint8_t>) vec_init_dist<std::uint8_t>;
template decltype(vec_init_dist<float>) vec_init_dist<float>;
template decltype(vec_nn<std::uint8_t>) vec_nn<std::uint8_t>;
template decltype(vec_nn<float>) vec_nn<float>;
template decltype(vec_minnn<std::uint8_t>) vec_minnn<std::uint8_t>;
template decltype(vec_minnn<float>) vec_minnn<float>;

}  // namespace fieldmatch
