/*
 * Checks the vector and rotated searches from the bottom up: first the distance functions, patch
 * vectors, transform and sampler on values small enough to work out by hand, then whole searches
 * and votes. The searches are held against distances measured afresh, and the votes against those
 * of the plain patch engine on the same inputs. In the vecwrap functions the mode picks the kind
 * of patch, and the field, its distances and ann_sim pass from one call to the next, so they have
 * to be called in the order that rebuild() uses.
 */
#include <cmath>
#include <numeric>

#include "core/checks.h"
#include "core/dispatch.h"
#include "tests/fixtures.h"
#include "vector/sim_dist.h"
#include "vector/vecwrap.h"

namespace fieldmatch {
namespace {

TEST(VectorDistance, BoundedFormsReturnTheFirstSumAboveTheBound) {
  const Params p = {.vec_len = 3};
  const std::uint8_t bytes[] = {2, 3, 1}, no_bytes[] = {0, 0, 0};
  const float floats[] = {2, 3, 1}, no_floats[] = {0, 0, 0};
  // The squares 4, 9 and 1 add up to 4, 13 and 14. A bound of 3 stops at 4, but a bound of 4
  // doesn't, since the sum must be above it, and so gives 13. A bound that is never passed gives
  // the full sum.
  for (const auto& [max, sum] : {std::pair{3, 4}, {4, 13}, {13, 14}, {99, 14}}) {
    EXPECT_EQ(vec_dist(no_bytes, bytes, max, &p), sum);
    EXPECT_EQ(vec_dist(no_floats, floats, max, &p), sum);
  }
}

TEST(VectorDistance, FloatsAreSummedInSinglePrecisionInElementOrder) {
  const Params p = {.vec_len = 17};
  const std::vector<float> zeros(17, 0);
  std::vector<float> large_first(17, 1), large_last(17, 1);
  // The square of 4096 is 2^24, where a float can no longer hold odd numbers. Added after it, each
  // 1 is rounded away and the sum stays at 2^24. Added before it, the ones reach 16 first, and
  // that survives. Summing in another order or in double precision would change one of the two
  // results.
  large_first.front() = large_last.back() = 4096;
  EXPECT_EQ(vec_dist(large_first.data(), zeros.data(), &p), 4096.0f * 4096);
  EXPECT_EQ(vec_dist(large_last.data(), zeros.data(), &p), 4096.0f * 4096 + 16);
}

TEST(VectorDistance, TheWordwiseByteSumIsExactBelowItsBoundAtEveryLength) {
  std::vector<int> lengths(150);
  std::iota(lengths.begin(), lengths.end(), 0);
  lengths.push_back(MAX_BYTE_VEC_LEN);
  for (const int n : lengths) {
    const Params p = {.vec_len = n};
    std::vector<std::uint8_t> a(n, 255), b(n, 0);
    // The products wrap to bytes, so the differences vary in size and sign. Past the first 150
    // elements 255 stays against 0, the largest difference there is, which adds 65025 per element
    // at the greatest length.
    for (int k = 0; k < std::min(n, 150); ++k) std::tie(a[k], b[k]) = std::pair(k * 37, k * k);
    const int exact = vec_dist(a.data(), b.data(), INT_MAX, &p);
    // The sum is promised only below the bound, hence the + 1. With a lower bound any result that
    // reaches it will do, because the caller then knows that the candidate is no better.
    EXPECT_EQ(vec_dist_below(a.data(), b.data(), exact + 1, &p), exact) << "length " << n;
    EXPECT_GE(vec_dist_below(a.data(), b.data(), exact / 3, &p), exact / 3) << "length " << n;
  }
}

// With three channels and width 1, a vector field is also a valid patch field of the same pictures.
TEST(VectorSearch, KeepsToTheMasksAndKeepsDistancesExact) {
  for (const int window : {NO_WINDOW, 15}) {
    for (const auto search :
         {&Problem::search_vectors<std::uint8_t>, &Problem::search_vectors<float>}) {
      Problem s;
      s.p = {.patch_w = 1, .cores = 8, .window_w = window};
      s.add_masks();
      (s.*search)(CHANNELS, Problem::some_field().get());
      s.check();
      EXPECT_EQ(s.annd->at({12, 10}), NO_DISTANCE);
    }
  }
}

TEST(PatchVectors, RepeatTheLastColumnAndRow) {
  const Params p = {.patch_w = 2, .vec_len = 12};
  const BitmapPtr image = grid({2, 1}, [](int x, int) { return pack_pixel(1 + x, 3 + x, 5 + x); });
  const auto vectors = bitmap_to_patch_vectors(&p, image.get());
  // The vectors lie one after the other, so the pixel past the last column ends the range. The
  // vector at x 0 holds both pixels and then the same row again, as there is no second row. At x 1
  // the next column is missing too, so the pixel (2, 4, 6) comes four times.
  EXPECT_EQ(std::vector<int>(vectors->pixel({0, 0}), vectors->pixel({2, 0})),
            (std::vector{1, 3, 5, 2, 4, 6, 1, 3, 5, 2, 4, 6, 2, 4, 6, 2, 4, 6, 2, 4, 6, 2, 4, 6}));
  Box box;
  // As the edge is repeated, both positions have a vector and the box isn't cut by the patch
  // width.
  EXPECT_EQ(*vec_get_abox(&box, &p, vectors.get(), NO_MASK, NO_TRIM), (Box{0, 0, 2, 1}));
}

TEST(Transform, TurnsAboutThePatchCentreAndWrapsAround) {
  const Params p;
  // A whole turn more or less must give the same transform. The patch centre is 3 pixels from its
  // corner, so here it lies on (13, 23) in b. The turn takes an offset (dx, dy) to (dy, -dx):
  // corner (-3, -3) goes to (-3, 3), which is (10, 26), and (3, -3) goes to (-3, -3), which is
  // (10, 20).
  for (const int quarter : {1024, 1024 + INDEX_STEPS, 1024 - INDEX_STEPS}) {
    const PatchTransform t = Pose{{10, 20}, 4095, quarter}.transform(&p);
    EXPECT_EQ(t.locate({0, 0}), (Point{10 * FIXED_ONE, 26 * FIXED_ONE}));
    EXPECT_EQ(t.locate({6, 0}), (Point{10 * FIXED_ONE, 20 * FIXED_ONE}));
  }
  // This row lies past the largest int in fixed point and must wrap around to the smallest.
  EXPECT_EQ((Pose{{0, 32767}, 0, 0}.transform(&p).locate({0, 1}).y), INT_MIN);
}

TEST(Transform, TheTablesAreCompleteForConcurrentFirstCalls) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a new process, in which they aren't built yet
  const auto race = [] {
    const Params p;
    std::vector<int> sines(8);
    // Each task writes its own element, so the tables are all that the threads compete for. One
    // that read them half built would get another value.
    parallel_tasks(8, [&](int i) { sines[i] = Pose{{0, 0}, 4095, 4095}.transform(&p).row_dx; });
    std::exit(sines == std::vector(8, -100) ? 0 : 1);
  };
  EXPECT_EXIT(race(), testing::ExitedWithCode(0), "");
}

TEST(Sampler, RoundsDownAndClampsIntoB) {
  const BitmapPtr b =
      grid({2, 2}, [](int x, int y) { return pack_pixel(255 * x, 255 - 255 * x, 100 * y); });
  const auto sample = [&](int x, int y) {
    std::array<int, 3> c;
    sample_bilinear(b.get(), x, y, &c[0], &c[1], &c[2]);
    return c;
  };
  // Halfway between 0 and 255 is 127.5, which is cut to 127, and a quarter of the way down from 0
  // to 100 is 25.
  EXPECT_EQ(sample(FIXED_ONE / 2, FIXED_ONE / 4), (std::array{127, 127, 25}));
  // The smallest step to the right already takes green from 255 to just below it, and so to 254.
  // The y far above b is clamped to the first row.
  EXPECT_EQ(sample(1, INT_MIN), (std::array{0, 254, 0}));
  EXPECT_EQ(sample(INT_MAX, FIXED_ONE), (std::array{255, 0, 100}));
}

TEST(RotatedSearch, KeepsDistancesExactInEveryWidthAndReportsEachPass) {
  for (int width = 1; width <= MAX_PATCH_W; ++width) {
    Problem s;
    s.p = {.patch_w = width, .nn_iters = 2, .rs_max = 2, .cores = 8};
    s.start_rotated();
    const std::vector<int> before = cells(s.annd);
    testing::internal::CaptureStderr();
    s.improve_rotated();
    EXPECT_TRUE(
        testing::internal::GetCapturedStderr().ends_with("done with 0 iters\ndone with 1 iters\n"));
    // Vectors compare by their first difference, so this says that the first distance to change
    // has fallen.
    EXPECT_LT(cells(s.annd), before) << "width " << width;
    EXPECT_EQ(cells(s.annd),
              cells(sim_init_dist(&s.p, s.a.get(), s.b.get(), s.ann.get(), s.ann_sim.get())));
    if (width > 1) {
      // For widths above 1 no patch fits in the last column or row. Their entries must stay 0, and
      // the OR is 0 only if both are.
      EXPECT_EQ(s.ann_sim->at({39, 0}) | s.ann_sim->at({0, 29}), 0);
    }
  }
}

// Searches and votes through the four entry points.
BitmapPtr rebuild(int mode, Problem& s) {
  // Set before the first call: three channels of 7 by 7 pixels make 147 elements at the default
  // width.
  s.p.vec_len = CHANNELS * s.p.patch_w * s.p.patch_w;
  s.ann = vecwrap_init_nn(mode, &s.p, s.a.get(), s.b.get(), NO_MASK, NO_MASK, NO_MASK, &s.ann_sim);
  s.annd = vecwrap_init_dist(mode, &s.p, s.a.get(), s.b.get(), s.ann.get(), NO_MASK, NO_MASK,
                             NO_MASK, s.ann_sim.get());
  vecwrap_nn(mode, &s.p, s.a.get(), s.b.get(), s.ann.get(), s.annd.get(), NO_MASK, NO_MASK,
             RESERVED, RESERVED, nullptr, 0, RESERVED, RESERVED, NO_MASK, -1, s.ann_sim.get());
  return vecwrap_vote(mode, &s.p, s.b.get(), s.ann.get(), s.ann_sim.get(), nullptr, NO_MASK,
                      nullptr, 1, 1, NO_MASK, nullptr, nullptr, nullptr, RESERVED, MASK_SELF_ONLY);
}

TEST(Modes, RotatedPatchesRebuildAQuarterTurnFarBetter) {
  const auto error_in = [](int mode) {
    Problem s;
    // b is a turned by a quarter, 30 wide and 40 high: its corner (0, 0) shows (0, 29) of a.
    // Upright patches find no true match in it, while rotated ones do.
    s.b = grid({30, 40}, [&](int x, int y) { return s.a->at({y, 29 - x}); });
    const BitmapPtr image = rebuild(mode, s);
    std::int64_t error = 0;
    for_each_point(box_of(Problem::A),
                   [&](Point at) { error += pixel_cost(image->at(at), s.a->at(at)); });
    return error;
  };
  EXPECT_LT(10 * error_in(ROTATED_PATCHES), error_in(RGB_PATCHES));
}

BitmapPtr vote_patch_vectors(const Election& e) {
  return vecwrap_vote(PATCH_VECTORS, &e.p, e.b.get(), e.ann.get(), nullptr, e.bnn.get(),
                      e.bmask.get(), e.bweight.get(), e.coherence_weight, e.completeness_weight,
                      e.amask.get(), e.aweight.get(), e.ainit.get(), nullptr, RESERVED,
                      e.mask_self_only);
}

TEST(Modes, PatchVectorsGiveThePatchDistancesAndVotesInsideB) {
  Problem s;
  rebuild(PATCH_VECTORS, s);
  // Copied before clamp_field changes the field in place. Its count must be above 0, or the case
  // of matches over the edge would go untested.
  const BitmapPtr found = copy_image(s.ann.get());
  ASSERT_GT(clamp_field(&s.p, s.ann.get(), s.b.get()), 0) << "no match runs over b's edge";

  const BitmapPtr patch_dists = vecwrap_init_dist(RGB_PATCHES, &s.p, s.a.get(), s.b.get(),
                                                  s.ann.get(), NO_MASK, NO_MASK, NO_MASK, nullptr);
  for_each_point(box_of(patch_positions(Problem::A, s.p.patch_w)), [&](Point at) {
    // The distance of a clamped match was measured at its old place, so only matches that didn't
    // move can be compared.
    if (found->at(at) != s.ann->at(at)) return;
    EXPECT_EQ(s.annd->at(at), patch_dists->at(at)) << testing::PrintToString(at);
  });
  Election e;
  // The field leaves s here, so s must not be searched or checked afterwards.
  e.ann = std::move(s.ann);
  EXPECT_EQ(cells(vote_patch_vectors(e)), cells(e.run()));
  e.add_everything();
  e.mask_self_only = MASK_ALL_VOTES;
  EXPECT_EQ(cells(vote_patch_vectors(e)), cells(e.run()));
}

// a is a single patch, and its match is the only position that bmask allows.
TEST(Modes, PatchVectorsVoteAMatchAtTheEdgeWhereItWasFound) {
  for (const Point match : {Point{33, 4}, Point{4, 30}, Point{35, 32}}) {
    for (const int mask_self_only : {MASK_SELF_ONLY, MASK_ALL_VOTES}) {
      Election e;
      e.mask_self_only = mask_self_only;
      e.ann = filled({7, 7}, pack_position(match));
      // A nonzero cell is masked, so only the match is open. Pulled inside b to make room for the
      // whole patch, (33, 4) would become (29, 4), which is masked.
      e.bmask = grid(Problem::B, [&](int x, int y) { return Point{x, y} != match; });
      e.bweight = grid(Problem::B, [](int x, int y) { return pack_float(x == 35 || y == 32); });
      const BitmapPtr expected = grid({7, 7}, [&](int x, int y) {
        // The last column is 35 and the last row 32. Columns of a patch at 33 read 33, 34 and then
        // 35 five times, and at (35, 32) the whole patch is one pixel.
        return e.b->at({std::min(match.x + x, 35), std::min(match.y + y, 32)});
      });
      EXPECT_EQ(cells(vote_patch_vectors(e)), cells(expected))
          << testing::PrintToString(match) << ", mask_self_only " << mask_self_only;
    }
  }
}

}  // namespace
}  // namespace fieldmatch
