// Every way in which the library ends the process: its message, word for word, and status 1.

#include "core/checks.h"
#include "tests/fixtures.h"
#include "vector/transform.h"
#include "vector/vecwrap.h"

namespace fieldmatch {
namespace {

// An empty message means that the process prints nothing, though it still has to exit with status
// 1.
struct Failure {
  std::string message;
  void (*provoke)(Problem& s);  // is given a default problem with its initial field
};

// Runs each case in a child process, so a case may spoil its problem or the library's state
// without touching the next one. The whole error output is compared, so an extra warning fails a
// case just as a wrong message does.
void expect_failures(std::initializer_list<Failure> failures) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // OpenMP doesn't survive a bare fork
  for (const Failure& failure : failures) {
    // The problem is built inside the statement that dies. A failure in start() would therefore
    // also end the child, and only the comparison of the message tells the two apart.
    const auto run = [&] {
      Problem s;
      s.start();
      failure.provoke(s);
    };
    const std::string output = failure.message.empty() ? "" : failure.message + "\n";
    EXPECT_EXIT(run(), testing::ExitedWithCode(1), testing::Eq(output));
  }
}

// Passes the problem's region masks and amask on, but never its bmask.
void measure(Problem& s) {
  init_dist(&s.p, s.a.get(), s.b.get(), s.ann.get(), NO_MASK, s.region_masks.get(), s.amask.get());
}

void label(Problem& s, Size size, int value) { s.region_masks = s.regions(filled(size, value)); }
// Position (3, 0) is the one that the expected messages name, so the two have to change together.
void aim(Problem& s, Point match) { s.ann->at({3, 0}) = pack_position(match); }

// An a of this size, with an amask whose cells are all `cell`.
Problem& with_masked_a(Problem& s, Size size, int cell = 0) {
  // Leaves `ann` and `annd` alone, so those from an earlier start() keep the size of the old a.
  s.a = picture(size, 1);
  s.amask = s.regions(filled(size, cell));
  return s;
}

// A 5x5 field has no position for the default width of 7. That is an error if the amask leaves
// work, and also if a bnn is given, even with `ann` masked throughout. With an amask_cell of 1 and
// no bnn the vote has to go through.
void vote_through_small_field(int amask_cell, BitmapPtr bnn) {
  Election e;
  e.ann = filled({5, 5}, 0);
  e.bnn = std::move(bnn);
  e.amask = std::make_unique<RegionMasks>(&e.p, filled({5, 5}, amask_cell), BOX_PER_LABEL);
  e.run();
}

// One step of the vector search by itself, with a field that the caller brings.
enum VectorStep { MEASURE, IMPROVE, MERGE };
// Calls the step directly, without the initial field of a full vector search, so that the step's
// own size check is met and not that of init_nn.
void run_on_vectors(VectorStep step, Problem& s, Size b_size) {
  const auto a = vector_picture<float>(s.a->size(), 1, 1), b = vector_picture<float>(b_size, 2, 1);
  const auto annd = vector_picture<float>(s.a->size(), 3, 1);
  const RefineParams rp = {2, 1};
  if (step == MEASURE) {
    vec_init_dist(&s.p, a.get(), b.get(), s.ann.get(), NO_MASK, NO_MASK, s.amask.get());
  } else if (step == IMPROVE) {
    vec_nn(&s.p, a.get(), b.get(), s.ann.get(), annd.get(), s.amask.get(), NO_MASK, RESERVED,
           RESERVED, &rp, /*iter_offset=*/0, RESERVED, RESERVED, NO_MASK, /*cores=*/1);
  } else {
    vec_minnn(&s.p, a.get(), b.get(), s.ann.get(), annd.get(), s.ann.get(), NO_MASK, RESERVED,
              RESERVED, &rp, NO_MASK, s.amask.get(), /*cores=*/1);
  }
}

void vote_with(const Params& p) {
  Election e;
  // Replaces the settings as a whole: what a case doesn't name gets the default of Params.
  e.p = p;
  e.run();
}

// Returns the problem so that a case can go on in the same statement. In `rotated(s).b = ...` the
// new b is put in place only after start_rotated has made its fields from the old one.
Problem& rotated(Problem& s) {
  s.start_rotated();
  return s;
}

void measure_rotated(Problem& s) {
  sim_init_dist(&s.p, s.a.get(), s.b.get(), s.ann.get(), s.ann_sim.get());
}

// clang-format off
TEST(Failures, OfRecordsAndInitialFields) {
  // By default a is 40x30, b is 36x33 and the width is 7, which gives 34x24 positions in a and
  // 30x27 in b. The amask of 41x30 yields a box of 35x24, one column more than a has. The b of
  // 4103 columns has its last position at 4103 - 7 = 4096, one more than a field can hold.
  expect_failures({
    {"copy_image: Argument is NULL", [](Problem&) { copy_image(nullptr); }},
    {"blit not fully implemented, nonzero coords not supported",
     [](Problem& s) { blit(s.a.get(), s.b.get(), 0, 0, 0, 1, 0, 0); }},
    {"Region mask is NULL", [](Problem& s) { s.regions(nullptr); }},
    {"box out of range 0 0 35 24 (0 0 34 24)",
     [](Problem& s) { s.amask = s.regions(filled({41, 30}, 0)); s.start(); }},
    {"Size differs in init_nn, with region masks (40x30, 36x33, 9x8)",
     [](Problem& s) { label(s, {9, 8}, 0); s.start(); }},
    {"init_nn: region label 256 at (0, 0) is outside 0 to 255",
     [](Problem& s) { s.b = picture(Problem::A, 2); label(s, Problem::A, 256); s.start(); }},
    {"init_nn: region label -1 at (5, 0) is outside 0 to 255",  // masked in b, so met only in a
     [](Problem& s) { s.add_masks(); s.region_masks->mask->at({5, 0}) = -1; s.start(); }},
    {"init_nn: b (6x9) is smaller than a patch (patch_w 7)",
     [](Problem& s) { s.b = picture({6, 9}, 2); s.start(); }},
    {"b has positions up to x = 4096, y = 0; a field holds at most x = 4095, y = 524287",
     [](Problem& s) { s.b = filled({4103, 7}, 0); s.start(); }},
    {"Patch size unsupported: 0", [](Problem& s) { s.p.patch_w = 0; s.start(); }},
    {"Patch size unsupported: 17", [](Problem& s) { s.p.patch_w = 17; measure(s); }},
    {"region_masks (9x8) size != a (40x30) size", [](Problem& s) { label(s, {9, 8}, 0); measure(s); }},
    {"region_masks (40x30) size != b (36x33) size",
     [](Problem& s) { label(s, Problem::A, 0); measure(s); }},
  });
}

TEST(Failures, OfTheChecks) {
  // The bounds are the position counts: x = 34 is the first outside a, and x = 30 the first
  // outside b. The first case is wrong in both images and shows that a is tested first. Taking 1
  // from the distance at (33, 23), the last position of a, must be noticed but prints nothing. The
  // masked cases start again after add_masks, so that the aimed match is the one set by hand in a
  // field made for those masks.
  expect_failures({
    {"a coord out of bounds: 34, 0 (40x30)",
     [](Problem& s) { patch_dist_checked(&s.p, s.a.get(), 34, 0, s.b.get(), -1, 0, 0, NO_MASK); }},
    {"b coord out of bounds: 0, -1 (36x33)",
     [](Problem& s) { patch_dist_checked(&s.p, s.a.get(), 33, 0, s.b.get(), 0, -1, 0, NO_MASK); }},
    {"alpha component found at (2, 1)", [](Problem& s) { s.b->at({2, 1}) = INT_MIN; s.check(); }},
    {"", [](Problem& s) { --s.annd->at({33, 23}); s.check(); }},
    {"Bad NN mapping: (3, 0) => (30, 2) ann: 40x30, b: 36x33",
     [](Problem& s) { aim(s, {30, 2}); s.check(); }},
    {"NN mapping 3,0 => 35,0 maps is b masked",
     [](Problem& s) { s.add_masks(); s.start(); aim(s, {35, 0}); s.check(); }},
    {"NN mapping 3,0 => 21,0 maps is region masked",
     [](Problem& s) { s.add_masks(); s.start(); aim(s, {21, 0}); s.check(); }},
  });
}

TEST(Failures, OfTheSearchesAndVotes) {
  // Where two settings are wrong, the message fixes which is tested first: the algorithm goes
  // before the width, in the search as in the vote. An rs_ratio of 1 would leave the radius as it
  // is and the list of radii without an end.
  expect_failures({
    {"Unknown algorithm 5", [](Problem& s) { s.p = {.algorithm = 5, .patch_w = 40}; s.improve(); }},
    {"Patch size unsupported: 17", [](Problem& s) { s.p.patch_w = 17; s.improve(); }},
    {"band count must be at least 1: 0",
     [](Problem& s) { s.p = {.algorithm = CPUTILED, .cores = 0}; s.improve(); }},
    {"rs_min is 0; it must be at least 1", [](Problem& s) { s.p.rs_min = 0; s.improve(); }},
    {"rs_ratio is 1; it must be below 1", [](Problem& s) { s.p.rs_ratio = 1; s.improve(); }},
    {"minnn: rp is NULL", [](Problem& s) {
      // The width is valid here, since minnn returns before it looks at `rp` when the width is
      // bad.
      minnn(&s.p, s.a.get(), s.b.get(), s.ann.get(), s.annd.get(), s.ann.get(), NO_MASK, RESERVED,
            RESERVED, nullptr, NO_MASK, NO_MASK, 1); }},
    {"Unknown voting algorithm: 1", [](Problem&) { vote_with({.patch_w = 20, .vote_algorithm = 1}); }},
    {"Patch size unsupported: 20", [](Problem&) { vote_with({.patch_w = 20}); }},
    {"band count must be at least 1: 0", [](Problem&) { vote_with({.algorithm = CPUTILED, .cores = 0}); }},
  });
}

TEST(Failures, OfSizesThatCannotWork) {
  // The width is part of the message: pixel searches name the 7 of Params.
  const std::string small = " is smaller than a patch (patch_w 7)";
  // Vector images count as patches of width 1 whatever p->patch_w says, so only an image with an
  // empty side is too small.
  const std::string empty = " is smaller than a patch (patch_w 1)";
  // Both kinds of search end at y = 1: 8 - 7 for pixels and 2 - 1 for vectors. The last x differs,
  // 5000 - 7 = 4993 against 5000 - 1 = 4999, and so stays in the cases.
  const std::string wide = ", y = 1; a field holds at most x = 4095, y = 524287";
  // An a that is too small is refused because its amask is open and so leaves work; without an
  // amask there would be no position and no error. The cases with a b of 5000 columns clear the
  // field first, which makes every match (0, 0), so the limit of a packed position is the only
  // thing wrong. They need the wide b after start(), as init_nn would refuse it earlier.
  expect_failures({
    {"init_nn: b (6x20)" + small, [](Problem& s) { s.p.window_w = 9; s.b = picture({6, 20}, 2); s.start(); }},
    {"init_nn: b (5x5)" + small,
     [](Problem& s) { s.b = picture({5, 5}, 2); s.bmask = filled({5, 5}, 0); s.start(); }},
    {"init_dist: b (6x20)" + small, [](Problem& s) { s.b = picture({6, 20}, 2); measure(s); }},
    {"nn: b (5x5)" + small, [](Problem& s) { s.b = picture({5, 5}, 2); s.improve(); }},
    {"init_nn: b (0x5)" + empty,
     [](Problem& s) { s.p.window_w = 9; s.b = picture({0, 5}, 2); s.search_vectors<float>(2); }},
    {"vec_init_dist: b (0x5)" + empty, [](Problem& s) { run_on_vectors(MEASURE, s, {0, 5}); }},
    {"vec_nn: b (5x0)" + empty, [](Problem& s) { run_on_vectors(IMPROVE, s, {5, 0}); }},

    {"init_dist: a (5x5)" + small, [](Problem& s) { measure(with_masked_a(s, {5, 5})); }},
    {"nn: a (6x20)" + small, [](Problem& s) { with_masked_a(s, {6, 20}).improve(); }},
    {"minnn: a (5x5)" + small, [](Problem& s) { with_masked_a(s, {5, 5}).merge(s.ann, {2, 1}); }},
    {"vote: ann (5x5)" + small, [](Problem&) { vote_through_small_field(0, nullptr); }},
    {"vote: ann (5x5)" + small, [](Problem&) { vote_through_small_field(1, filled({7, 7}, 0)); }},
    {"init_nn: a (0x0)" + empty, [](Problem& s) { with_masked_a(s, {0, 0}).search_vectors<float>(2); }},
    {"vec_init_dist: a (0x3)" + empty,
     [](Problem& s) { run_on_vectors(MEASURE, with_masked_a(s, {0, 3}), Problem::B); }},
    {"vec_nn: a (3x0)" + empty,
     [](Problem& s) { run_on_vectors(IMPROVE, with_masked_a(s, {3, 0}), Problem::B); }},
    {"vec_minnn: a (0x0)" + empty,
     [](Problem& s) { run_on_vectors(MERGE, with_masked_a(s, {0, 0}), Problem::B); }},

    {"b has positions up to x = 4993" + wide,
     [](Problem& s) { s.b = picture({5000, 8}, 2); clear_bitmap(s.ann.get()); s.improve(); }},
    {"b has positions up to x = 4993" + wide,
     [](Problem& s) { rotated(s).b = picture({5000, 8}, 2); clear_bitmap(s.ann.get()); s.improve_rotated(); }},
    {"b has positions up to x = 4999" + wide,
     [](Problem& s) { clear_bitmap(s.ann.get()); run_on_vectors(IMPROVE, s, {5000, 2}); }},
  });
}

TEST(Failures, OfVectorImages) {
  // The default vec_len of 0 doesn't match 3 * 7 * 7 = 147. A patch_w of -1 squares to 1, so a
  // vec_len of 3 passes that first test and the case gets as far as the count, where 40 * 30 * 3 =
  // 3600 values meet 0 patches.
  expect_failures({
    {"vec_len (0) != 3*patch_w**2 (147)", [](Problem& s) { bitmap_to_patch_vectors(&s.p, s.a.get()); }},
    {"n != npatches (3600 != 0)",
     [](Problem& s) { s.p = {.patch_w = -1, .vec_len = 3}; bitmap_to_patch_vectors(&s.p, s.a.get()); }},
    {"vecbitmap n != 1 (3)", [](Problem&) { vecbitmap_to_bitmap(new_vecbitmap<int>(1, 1, 3).get()); }},
    {"vec_nn: algorithm 6 unsupported",
     [](Problem& s) { s.p.algorithm = GPUCPU; s.search_vectors<float>(2); }},
    {"region_masks (9x8) size != a (2x1) size", [](Problem& s) {
      const auto v = vector_picture<float>({2, 1}, 1, 2);
      vec_init_dist(&s.p, v.get(), v.get(), s.ann.get(), NO_MASK, s.regions(filled({9, 8}, 0)).get(),
                    NO_MASK); }},
    {"vec_minnn_n: rp is NULL", [](Problem& s) {
      // The images and fields are all null, so `rp` has to be tested before any of them is read.
      vec_minnn<float>(&s.p, nullptr, nullptr, nullptr, nullptr, nullptr, NO_MASK, RESERVED, RESERVED,
                       nullptr, NO_MASK, NO_MASK, 1); }},
  });
}

TEST(Failures, OfRotatedPatches) {
  // A scale of 4096 is the first one refused. The same width of 17 gives two wordings, "width"
  // from sim_init_dist and "size" from the search. sim_init_dist asks only for a b of 2x2, while
  // sim_nn wants a whole patch. Fields must cover the 34x24 positions of a: 34x23 lacks a row and
  // 33x24 a column.
  expect_failures({
    {"scale out of range: 4096 (4096)", [](Problem& s) { Pose{{0, 0}, 4096, 0}.transform(&s.p); }},
    {"offset (3, 0) => (30, 2) out of range b: 36x33",
     [](Problem& s) { aim(rotated(s), {30, 2}); s.improve_rotated(); }},
    {"Patch width unsupported: 17", [](Problem& s) { s.p.patch_w = 17; measure_rotated(s); }},
    {"Patch size unsupported: 17", [](Problem& s) { s.p.patch_w = 17; s.improve_rotated(); }},
    {"Patch size unsupported: 0", [](Problem& s) { s.p.patch_w = 0; s.vote_rotated(); }},
    {"sim_init_dist: b (1x9) is smaller than 2x2",
     [](Problem& s) { rotated(s).b = picture({1, 9}, 2); measure_rotated(s); }},
    {"sim_nn: b (6x9) is smaller than a patch (patch_w 7)",
     [](Problem& s) { rotated(s).b = picture({6, 9}, 2); s.improve_rotated(); }},
    {"sim_nn: a (5x5) is smaller than a patch (patch_w 7)", [](Problem& s) {
      // The rotated fields are made first, while a still has its default size.
      with_masked_a(rotated(s), {5, 5}).improve_rotated(); }},
    {"sim_nn: ann (34x23) does not cover the patch positions (34x24)",
     [](Problem& s) { rotated(s).ann = filled({34, 23}, 0); s.improve_rotated(); }},
    {"sim_vote: ann_sim (33x24) does not cover the patch positions (34x24)",
     [](Problem& s) { s.ann_sim = filled({33, 24}, 0); s.vote_rotated(); }},
  });
}

// The mode and ann_sim are tested before any other argument is looked at.
template <int MODE, class Result, class... Arguments>
void call_in_mode(Result (*entry)(int, Arguments...)) { entry(MODE, Arguments{}...); }

// `call_in_mode` passes zeros and null pointers after the mode, so an entry point that read its
// arguments too early would crash instead of exiting with status 1. Mode 2 is known but needs
// ann_sim, while -1 and 3 are just outside the range.
TEST(Failures, OfTheEntryPointsByMode) {
  expect_failures({
    {"vecwrap_init_nn: unknown mode 3", [](Problem&) { call_in_mode<3>(vecwrap_init_nn); }},
    {"vecwrap_init_dist: unknown mode -1", [](Problem&) { call_in_mode<-1>(vecwrap_init_dist); }},
    {"vecwrap_nn: unknown mode 3", [](Problem&) { call_in_mode<3>(vecwrap_nn); }},
    {"vecwrap_vote: unknown mode 3", [](Problem&) { call_in_mode<3>(vecwrap_vote); }},
    {"vecwrap_vote: b (5x5) is smaller than a patch (patch_w 7)", [](Problem& s) {
      // Here b is measured against the 7 of p->patch_w, not against the 1 of the vector searches.
      vecwrap_vote(PATCH_VECTORS, &s.p, picture({5, 5}, 2).get(), s.ann.get(), nullptr, nullptr, NO_MASK,
                   nullptr, 1, 1, NO_MASK, nullptr, nullptr, nullptr, RESERVED, MASK_SELF_ONLY); }},
    {"vecwrap_init_nn: expected argument ann_sim", [](Problem&) { call_in_mode<2>(vecwrap_init_nn); }},
    {"vecwrap_init_dist: expected argument ann_sim", [](Problem&) { call_in_mode<2>(vecwrap_init_dist); }},
    {"vecwrap_nn: expected argument ann_sim", [](Problem&) { call_in_mode<2>(vecwrap_nn); }},
    {"vecwrap_vote: expected argument ann_sim", [](Problem&) { call_in_mode<2>(vecwrap_vote); }},
  });
}
// clang-format on

TEST(Failures, SpareSmallImagesThatCanWork) {
  Problem s;
  // The same 5x5 that pixel searches refuse has 25 positions for vectors, so the search runs and
  // finds a distance.
  with_masked_a(s, {5, 5}).search_vectors<float>(2);
  EXPECT_NE(s.annd->at({0, 0}), NO_DISTANCE);

  // No position to work on: all are masked, and then there are none.
  s.p.window_w = 9;
  // From here on neither image can hold a patch of width 7, which is accepted only because nothing
  // has to be matched.
  s.b = picture({5, 5}, 2);
  with_masked_a(s, {5, 5}, /*cell=*/1).search();
  // All 25 cells keep NO_DISTANCE, which shows that the search left the masked positions alone.
  EXPECT_EQ(cells(s.annd), std::vector(25, NO_DISTANCE));
  vote_through_small_field(/*amask_cell=*/1, /*bnn=*/nullptr);
  // Without an amask the box comes from the image size alone, and 5x5 holds no position of width
  // 7.
  s.amask = nullptr;
  s.search();
  EXPECT_EQ(cells(s.annd), std::vector(25, NO_DISTANCE));
}

}  // namespace
}  // namespace fieldmatch
