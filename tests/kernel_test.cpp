/*
 * Checks the patch distance kernels in two ways. Every instruction set is compared with
 * patch_dist_checked at every patch width, and a 2 x 2 patch with costs worked out by hand pins
 * down cutoffs, weights, labels and the acceptance of candidates.
 */
#include "core/candidate.h"
#include "core/checks.h"
#include "core/dispatch.h"
#include "tests/fixtures.h"

namespace fieldmatch {
namespace {

template <class Isa>
class EachInstructionSet : public testing::Test {};
#ifdef FIELDMATCH_X86_64
using InstructionSets = testing::Types<simd::Portable, simd::Sse2, simd::Widest>;
#else
using InstructionSets = testing::Types<simd::Portable>;
#endif
TYPED_TEST_SUITE(EachInstructionSet, InstructionSets, testing::internal::DefaultNameGenerator);

// The images are exactly one patch large, so the sanitizers see any read past a patch.
TYPED_TEST(EachInstructionSet, AgreesWithTheScalarSumAndNeverScreensOutAWinner) {
  // The code for a set may be compiled in although the processor running the test lacks it.
  if (!TypeParam::available()) GTEST_SKIP() << "not on this processor";
  for (int width = 1; width <= MAX_PATCH_W; ++width) {
    const Size size = {width, width};
    const Params p = {.patch_w = width};
    // Black against white is the largest distance, and the one at which the screen is tightest.
    const BitmapPtr images[] = {picture(size, 1), picture(size, 7), filled(size, 0),
                                filled(size, 0xffffff)};
    for (const BitmapPtr& a : images) {
      for (const BitmapPtr& b : images) {
        // With NO_DISTANCE as the cutoff, the sum runs to its end and can serve as the reference.
        const int exact =
            patch_dist_checked(&p, a.get(), 0, 0, b.get(), 0, 0, NO_DISTANCE, NO_MASK);
        // Turns the width of the loop into the template argument that the kernels need.
        with_width(width, [&]<int PW>() {
          const LoadedPatch<PW, TypeParam> patch(view_of(a.get()));
          EXPECT_EQ(patch.dist(view_of(b.get())), exact) << "width " << width;
          // A patch at distance exact still beats a best of exact + 1, so the screen must let it
          // through.
          EXPECT_FALSE(patch.surely_not_below(view_of(b.get()), exact + 1)) << "width " << width;
        });
      }
    }
  }
}

// Against black, a 2 x 2 patch whose pixels cost 5, 9, 1 and 1 in the order of the sum.
class SmallPatch : public testing::Test {
 protected:
  const BitmapPtr a = filled({2, 2}, 0);
  const std::array<int, 4> apatch = copy_patch<2>(a.get(), {0, 0});
  // The columns repeat after two, so the patches at x = 0 and x = 2 cost the same. The costs are
  // squares: 1 + 4 = 5 and 3 * 3 = 9.
  const BitmapPtr b = grid({4, 2}, [](int x, int y) {
    const int pixels[2][2] = {{pack_pixel(1, 2, 0), pack_pixel(0, 0, 3)}, {1, 1}};
    return pixels[y][x % 2];
  });
  const Params p = {.patch_w = 2, .weight_r = 2, .weight_b = 3};
};

TEST_F(SmallPatch, BoundedKernelsReturnTheFirstSumAboveTheCutoff) {
  // The running sums are 5, 14, 15 and 16. A cutoff of 5 is not exceeded by 5, so the sum goes on
  // to 14; from 16 up the whole sum comes back.
  for (const auto& [cutoff, sum] : {std::pair{-1, 5}, {5, 14}, {14, 15}, {16, 16}, {INT_MAX, 16}}) {
    EXPECT_EQ(patch_dist_bounded<2>(apatch.data(), b.get(), 0, 0, cutoff, &p), sum) << cutoff;
    EXPECT_EQ(patch_dist_direct<2>(&p, a.get(), 0, 0, b.get(), 2, 0, cutoff, NO_MASK), sum)
        << cutoff;
  }
  EXPECT_EQ(patch_dist_full<2>(apatch.data(), b.get(), 0, 0, &p), 16);
  // Weights multiply a difference before it is squared: (2 * 1)^2 + 2^2 = 8, (3 * 3)^2 = 81 and (2
  // * 1)^2 = 4 twice.
  EXPECT_EQ((patch_dist_full<2, Cost::WEIGHTED>(apatch.data(), b.get(), 0, 0, &p)), 8 + 81 + 4 + 4);
  // 8 does not exceed the cutoff of 8, so the next pixel is added, and the sum stops there.
  EXPECT_EQ(patch_dist_checked(&p, a.get(), 0, 0, b.get(), 0, 0, 8, NO_MASK), 8 + 81);

  // The labels 0, 256, 512 and 768 share a low byte of 0, so comparing only that byte would find
  // no difference.
  const RegionMasks labels(&p, grid({4, 2}, [](int x, int) { return x << 8; }), BOX_PER_LABEL);
  EXPECT_EQ(patch_dist_direct<2>(&p, a.get(), 0, 0, b.get(), 2, 0, 99, &labels), NO_DISTANCE);
  EXPECT_EQ(patch_dist_checked(&p, a.get(), 0, 0, b.get(), 2, 0, 99, &labels), NO_DISTANCE);
}

TEST_F(SmallPatch, ACandidateMustBeNewAdmittedAndStrictlyCloser) {
  // The mask value has its only bit above the low bytes, so the test also catches a mask read as
  // bytes.
  const BitmapPtr bmask = filled({4, 2}, 1 << 20);
  const RegionMasks labels(&p, filled({4, 2}, 257), BOX_PER_LABEL);
  const struct {
    const char* name;
    int x, best_d;
    const Bitmap* bmask;
    int label;
    bool taken;
  } cases[] = {
      {"closer", 2, 17, NO_MASK, 257, true},
      {"tie", 2, 16, NO_MASK, 257, false},
      {"current match", 0, NO_DISTANCE, NO_MASK, 257, false},
      {"patch leaves b", 3, NO_DISTANCE, NO_MASK, 257, false},
      {"negative", -1, NO_DISTANCE, NO_MASK, 257, false},
      {"masked", 2, NO_DISTANCE, bmask.get(), 257, false},
      {"label differs above its low byte", 2, NO_DISTANCE, NO_MASK, 1, false},
  };
  for (const auto& c : cases) {
    // The current match is (0, 0), which is why the candidate at x = 0 counts as already known.
    int d = c.best_d, x = 0, y = 0;
    try_candidate<2>(&d, &x, &y, apatch.data(), b.get(), c.x, 0, c.bmask, &labels, c.label, &p);
    // A refused candidate must leave both the distance and the position as they were.
    EXPECT_EQ(std::pair(d, x), c.taken ? std::pair(16, c.x) : std::pair(c.best_d, 0)) << c.name;
  }
}

}  // namespace
}  // namespace fieldmatch
