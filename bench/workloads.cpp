/*
 * Builds the list of timed workloads and the pairs to compare. Preparing a workload makes a Job,
 * which holds the parameters, two views of the scenery and the grids, and returns a closure over
 * it, so that only the closure's call is timed. Each new Job resets the shared random state and
 * the OpenMP thread count, so no other Job may be made between a preparation and its run. Results
 * stay in the Job or in static storage, which keeps the returned plain pointers valid.
 */
#include "bench/workloads.h"

#include <omp.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "bench/baseline.h"
#include "bench/scenery.h"
#include "core/init_dist.h"
#include "core/init_nn.h"
#include "core/random.h"
#include "search/nn.h"
#include "vector/sim.h"
#include "vector/vec_nn.h"
#include "vote/vote.h"

namespace fieldmatch::bench {
namespace {

using Work = Workload::Work;

constexpr Size PHOTO = {740, 500};
constexpr Size LARGE = {1480, 1000};
constexpr int THREAD_COUNTS[] = {1, 2, 4, 8};
constexpr int WIDTHS[] = {3, 7, 11, 16};

const Bitmap* picture(Size size, int view) {
  // The key holds only the width and the view, so two sizes of equal width would share a picture;
  // those in use, 185, 370, 740 and 1480, differ. The map keeps the pictures until the program
  // ends, so a Job can hold plain pointers to them.
  static std::map<std::pair<int, int>, BitmapPtr> made;
  BitmapPtr& image = made[{size.w, view}];
  if (!image) image = scenery(size, view);
  return image.get();
}

// A search from one view of the scenery into the other, always from the same random start.
struct Job {
  // Resetting the random state here makes equal Jobs draw equal numbers whatever ran before.
  // Without it, the library and the baseline would start from different fields.
  explicit Job(const Params& params, Size size = PHOTO, int from_view = 0)
      : p(params), a(picture(size, from_view)), b(picture(size, 1 - from_view)) {
    *SharedGenerator() = MwcState();
    std::srand(1);
    omp_set_num_threads(p.cores);
  }

  // Must run before improve(), which works on both grids in place. The distances belong to the
  // field just made, so the order of the two calls is fixed.
  const Bitmap* start() {
    ann = init_nn(&p, a, b, NO_MASK, NO_MASK, NO_MASK, TRIM, nullptr, nullptr);
    annd = init_dist(&p, a, b, ann.get(), NO_MASK, NO_MASK, NO_MASK);
    return ann.get();
  }

  const Bitmap* improve() {
    nn(&p, a, b, ann.get(), annd.get(), NO_MASK, bmask.get(), RESERVED, RESERVED, nullptr,
       /*iter_offset=*/0, RESERVED, RESERVED, NO_MASK, p.cores, nullptr, nullptr);
    return ann.get();
  }

  Params p;
  const Bitmap* a;
  const Bitmap* b;
  BitmapPtr bmask, ann, annd, ann_sim, image;
};

// Shared, because std::function has to copy its closure, while a Job owns its grids through
// unique_ptr and cannot be copied.
std::shared_ptr<Job> started(const Params& p, Size size = PHOTO) {
  auto job = std::make_shared<Job>(p, size);
  job->start();
  return job;
}

// The capture is evaluated while the closure is built, so making the start field counts as
// preparation and is not timed.
Work search(const Params& p, Size size = PHOTO) {
  return [job = started(p, size)] { return job->improve(); };
}

// An empty mask, so that the field can be compared with the baseline's.
Work masked_search() {
  const auto job = started({});
  job->bmask = new_bitmap(PHOTO.w, PHOTO.h);
  // new_bitmap leaves the cells unset, and only 0 means usable.
  clear_bitmap(job->bmask.get());
  return [job] { return job->improve(); };
}

// The library makes the start field here too, so both searches begin from the same matches and the
// same random state.
Work baseline_search(int patch_w, Size size = PHOTO) {
  return [job = started({.patch_w = patch_w}, size)] {
    baseline_nn(job->p.patch_w, job->a, job->b, job->ann.get(), job->annd.get());
    return job->ann.get();
  };
}

Work initial_field(const Params& p) {
  return [job = std::make_shared<Job>(p)] { return job->start(); };
}

// Each pixel's 5 x 5 patch as a vector of 75 elements.
constexpr Params VECTORS = {.patch_w = 5, .vec_len = 75, .cores = 8};

template <class T>
std::shared_ptr<VecBitmap<T>> patch_vectors(const Bitmap* image) {
  const auto bytes = bitmap_to_patch_vectors(&VECTORS, image);
  auto vectors = new_vecbitmap<T>(bytes->w, bytes->h, bytes->n);
  // The end pointer is the start of the row after the last, so this copies the whole block. As
  // floats, the elements keep their byte values.
  std::copy(bytes->pixel({0, 0}), bytes->pixel({0, bytes->h}), vectors->data.get());
  return vectors;
}

template <class T>
Work vector_search() {
  const auto job = std::make_shared<Job>(VECTORS);
  const auto a = patch_vectors<T>(job->a), b = patch_vectors<T>(job->b);
  job->ann = vec_init_nn(&job->p, a.get(), b.get(), NO_MASK, NO_MASK, NO_MASK);
  // Converted to a shared_ptr so that the closure below can be copied; its captures keep the
  // vectors and distances alive.
  const std::shared_ptr annd =
      vec_init_dist(&job->p, a.get(), b.get(), job->ann.get(), NO_MASK, NO_MASK, NO_MASK);
  return [=] {
    vec_nn(&job->p, a.get(), b.get(), job->ann.get(), annd.get(), NO_MASK, NO_MASK, RESERVED,
           RESERVED, nullptr, /*iter_offset=*/0, RESERVED, RESERVED, NO_MASK, job->p.cores);
    return job->ann.get();
  };
}

// The distance of every pixel's vector to that of the same pixel in the other view.
Work byte_distances(int (*dist)(const std::uint8_t*, const std::uint8_t*, int, const Params*)) {
  // The start field itself goes unused; this provides annd as a grid for the results, which each
  // run overwrites.
  const auto job = started(VECTORS);
  const auto a = patch_vectors<std::uint8_t>(job->a), b = patch_vectors<std::uint8_t>(job->b);
  return [=] {
    for_each_point(box_of(PHOTO), [&](Point at) {
      job->annd->at(at) = dist(a->pixel(at), b->pixel(at), NO_DISTANCE, &job->p);
    });
    return job->annd.get();
  };
}

// Takes the place of start() for rotated matches: sim_init_nn also fills ann_sim through its last
// argument, and the distances need both grids.
std::shared_ptr<Job> started_rotated() {
  auto job = std::make_shared<Job>(Params{.nn_iters = 1, .cores = 8});
  job->ann = sim_init_nn(&job->p, job->a, job->b, &job->ann_sim);
  job->annd = sim_init_dist(&job->p, job->a, job->b, job->ann.get(), job->ann_sim.get());
  return job;
}

Work rotated_search() {
  return [job = started_rotated()] {
    sim_nn(&job->p, job->a, job->b, job->ann.get(), job->ann_sim.get(), job->annd.get(), NO_MASK,
           NO_MASK, RESERVED, RESERVED, nullptr, /*iter_offset=*/0, RESERVED, RESERVED, NO_MASK,
           job->p.cores);
    return job->ann.get();
  };
}

// Votes with the initial field, without a search. The image is kept in the Job so that the
// returned pointer outlives the call.
Work rotated_vote() {
  return [job = started_rotated()] {
    job->image =
        sim_vote(&job->p, job->b, job->ann.get(), job->ann_sim.get(), nullptr, RESERVED, NO_MASK,
                 nullptr, 1, 1, NO_MASK, nullptr, nullptr, nullptr, RESERVED, MASK_SELF_ONLY);
    return job->image.get();
  };
}

// Searches once per direction and keeps the result, so the votes share their input: index 0
// matches view 0 into view 1, index 1 the reverse. The field is moved out before its Job is
// destroyed.
const Bitmap* searched_field(int from_view) {
  static BitmapPtr fields[2];
  if (!fields[from_view]) {
    Job job({.algorithm = CPUTILED, .cores = 8}, PHOTO, from_view);
    job.start();
    job.improve();
    fields[from_view] = std::move(job.ann);
  }
  return fields[from_view].get();
}

enum Votes { COHERENCE, BOTH_KINDS };
using Voter = BitmapPtr (*)(const Params*, const Bitmap* b, const Bitmap* ann, const Bitmap* bnn);

BitmapPtr library_vote(const Params* p, const Bitmap* b, const Bitmap* ann, const Bitmap* bnn) {
  return vote(p, b, ann, bnn, NO_MASK, nullptr, 1, 1, NO_MASK, nullptr, nullptr, nullptr, RESERVED,
              MASK_SELF_ONLY);
}

BitmapPtr plain_vote(const Params*, const Bitmap* b, const Bitmap* ann, const Bitmap* bnn) {
  return baseline_vote(b, ann, bnn);
}

Work voting(Voter voter, const Params& p, Votes votes) {
  // The fields come before the vote's own Job: searching them sets 8 threads, and the Job made
  // afterwards sets the count that the vote asks for. The other way round, the vote that triggers
  // the search would run with 8.
  const Bitmap* ann = searched_field(0);
  const Bitmap* bnn = votes == BOTH_KINDS ? searched_field(1) : nullptr;
  return [=, job = std::make_shared<Job>(p)] {
    job->image = voter(&job->p, job->b, ann, bnn);
    return job->image.get();
  };
}

std::string named(const std::string& stem, int number) { return stem + std::to_string(number); }

}  // namespace

std::vector<Workload> workloads() {
  std::vector<Workload> all;
  // Names must be unique, as main.cpp finds workloads and times by them. The prepare functions are
  // only stored here, so listing makes no pictures; they capture by value because they outlive
  // this call.
  const auto add = [&](const std::string& name, std::function<Work()> prepare) {
    all.push_back({name, std::move(prepare)});
  };
  for (const int width : WIDTHS) {
    add(named("nn/baseline/width:", width), [=] { return baseline_search(width); });
    add(named("nn/cpu/width:", width), [=] { return search({.patch_w = width}); });
  }
  // Width 7 is spelled out here, while search({}) takes the default. The pair must give equal
  // results, so the two widths have to agree.
  add("nn/baseline/large", [] { return baseline_search(7, LARGE); });
  add("nn/cpu/large", [] { return search({}, LARGE); });
  add("nn/cpu/masked", masked_search);
  add("nn/cpu/windowed", [] { return search({.window_w = 41, .window_h = 41}); });
  add("nn/proponly", [] { return search({.algorithm = CPUTILED, .rs_max = 0, .cores = 8}); });
  for (const int threads : THREAD_COUNTS) {
    for (const auto& [stem, algorithm] : {std::pair{"nn/cputiled/threads:", CPUTILED},
                                          {"nn/gpucpu/threads:", GPUCPU},
                                          {"nn/fullrand/threads:", FULLRAND}}) {
      const Params p = {.algorithm = algorithm, .cores = threads};
      add(named(stem, threads), [=] { return search(p); });
    }
  }
  // Each size has four times the pixels of the one before: 23125, 92500, 370000 and 1480000.
  for (const Size size : {Size{185, 125}, Size{370, 250}, PHOTO, LARGE}) {
    add(named("nn/cputiled/pixels:", size.w * size.h),
        [=] { return search({.algorithm = CPUTILED, .cores = 8}, size); });
  }
  add("init/direct", [] { return initial_field({}); });
  add("init/windowed", [] { return initial_field({.window_w = 41, .window_h = 41}); });

  add("vec_nn/bytes", vector_search<std::uint8_t>);
  add("vec_nn/floats", vector_search<float>);
  add("vec_dist/bytewise", [] { return byte_distances(vec_dist); });
  add("vec_dist/wordwise", [] { return byte_distances(vec_dist_below); });
  add("sim_nn/one_pass", rotated_search);
  add("sim_vote", rotated_vote);

  for (const Votes votes : {COHERENCE, BOTH_KINDS}) {
    const std::string stem = votes == BOTH_KINDS ? "vote+bnn/" : "vote/";
    add(stem + "baseline", [=] { return voting(plain_vote, {}, votes); });
    add(stem + "default", [=] { return voting(library_vote, {}, votes); });
    add(stem + "one_thread", [=] { return voting(library_vote, {.cores = 1}, votes); });
    for (const int threads : THREAD_COUNTS) {
      add(named(stem + "cputiled/threads:", threads),
          [=] { return voting(library_vote, {.algorithm = CPUTILED, .cores = threads}, votes); });
    }
  }
  return all;
}

std::vector<Comparison> comparisons() {
  std::vector<Comparison> all;
  // These pairs are checked before any timing: a difference ends the program, and a name that
  // workloads() lacks makes the lookup throw. Pairs from other() only get a ratio, which is left
  // out when a time is missing.
  const auto same = [&](std::string slow, std::string fast) {
    all.push_back({std::move(slow), std::move(fast), /*same_result=*/true});
  };
  const auto other = [&](std::string slow, std::string fast) {
    all.push_back({std::move(slow), std::move(fast), /*same_result=*/false});
  };
  for (const int width : WIDTHS)
    same(named("nn/baseline/width:", width), named("nn/cpu/width:", width));
  same("nn/baseline/large", "nn/cpu/large");
  same("nn/baseline/width:7", "nn/cpu/masked");
  for (const int threads : THREAD_COUNTS)
    other("nn/baseline/width:7", named("nn/cputiled/threads:", threads));
  other("nn/baseline/width:7", "nn/gpucpu/threads:8");
  // The field may not depend on the thread count, so the run with one thread is the reference and
  // the list starts at 2.
  for (const int threads : {2, 4, 8})
    same("nn/gpucpu/threads:1", named("nn/gpucpu/threads:", threads));
  other("nn/fullrand/threads:1", "nn/fullrand/threads:8");
  same("vec_dist/bytewise", "vec_dist/wordwise");
  same("vote/baseline", "vote/default");
  same("vote+bnn/baseline", "vote+bnn/default");
  return all;
}

}  // namespace fieldmatch::bench
