/*
 * Checks how votes from the patches are gathered and averaged into an image. An Election holds the
 * inputs, so a test fills in its fields, calls run() and compares the image with one built
 * directly from b. The same cases go through the engines for one core, several cores and bands,
 * which accumulate in different ways and may differ where a case lists two results. The last test
 * feeds the averaging step by hand.
 */
#include <cmath>
#include <optional>

#include "core/dispatch.h"
#include "tests/fixtures.h"
#include "vote/accumulator.h"

namespace fieldmatch {
namespace {

const Params ENGINES[] = {{.cores = 1}, {.cores = 2}, {.algorithm = CPUTILED, .cores = 5}};

TEST(Vote, EveryEngineRebuildsAShiftedCopyExactlyInEveryWidth) {
  const auto shifted = [](Size size, int by) {
    // All matches are moved by the same amount, so the patches over a pixel agree on it: (5, 5)
    // gets (8, 8) of b from each. The mean is then exact at any width.
    return grid(size, [&](int x, int y) { return pack_position({x + by, y + by}); });
  };
  for (const Params& engine : ENGINES) {
    for (int width = 1; width <= MAX_PATCH_W; ++width) {
      Election e;
      e.p = engine;
      e.p.patch_w = width;
      e.ann = shifted({20, 18}, 3);
      const BitmapPtr expected = grid({20, 18}, [&](int x, int y) {
        return e.b->at({x + 3, y + 3});
      });
      EXPECT_EQ(cells(e.run()), cells(expected)) << "cores " << engine.cores << ", width " << width;
      // An equal weight everywhere has to cancel out in the mean.
      e.aweight = filled({20, 18}, pack_float(0.3f));
      EXPECT_EQ(cells(e.run()), cells(expected)) << "cores " << engine.cores << ", width " << width;
    }
  }
}

TEST(Vote, TheTiledImageIsTheSameForAnyNumberOfBands) {
  for (const auto add : {&Election::add_amask_and_ainit, &Election::add_everything}) {
    Election e;
    e.p = {.algorithm = CPUTILED, .cores = 1};
    (e.*add)();
    // 0.1 has no exact binary form, so the sums depend on the order of the additions. Equal images
    // therefore mean that the bands don't change that order.
    e.coherence_weight = 0.1;  // so that the sums round
    const std::vector<int> one_band = cells(e.run());
    for (const int bands : {2, 7, 100}) {
      e.p.cores = bands;
      EXPECT_EQ(cells(e.run()), one_band) << bands << " bands";
    }
  }
}

// Width 1 and one pixel of a, whose match is the first of b's two pixels. The second aims a
// completeness vote at it.
TEST(Vote, BmaskAndBweightReachTheCoherenceVotesOnlyWhenAsked) {
  constexpr int MATCH = 10, OTHER = 110, AINIT = 77;
  const struct {
    const char* name;
    int mask_self_only;
    bool bnn, match_masked;
    std::optional<float> match_weight;  // else no bweight
    // The tiled engine is held to the second result, the other two to the first. A weight of 0.9
    // becomes 0 in whole numbers, so the tiled image falls back on AINIT. The 20 is the mean of
    // nine parts MATCH and one part OTHER, (90 + 110) / 10.
    int result, tiled_result;
  } cases[] = {
      {"own mask only", MASK_SELF_ONLY, false, true, 0.0f, MATCH, MATCH},
      {"masked", MASK_ALL_VOTES, false, true, 1.0f, AINIT, AINIT},
      {"masked, no bweight", MASK_ALL_VOTES, false, true, std::nullopt, AINIT, AINIT},
      {"int weights truncate", MASK_ALL_VOTES, false, false, 0.9f, MATCH, AINIT},
      {"weighed in both kinds", MASK_ALL_VOTES, true, false, 3.0f, 20, 20},
      {"tiled drops votes for a silent position", MASK_ALL_VOTES, true, true, 1.0f, OTHER, AINIT},
  };
  for (const auto& c : cases) {
    for (const Params& engine : ENGINES) {
      Election e;
      e.p = engine;
      e.p.patch_w = 1;
      e.mask_self_only = c.mask_self_only;
      e.b = grid({2, 1}, [](int x, int) { return x == 0 ? MATCH : OTHER; });
      e.ann = filled({1, 1}, 0);
      e.ainit = filled({1, 1}, AINIT);
      e.bnn = c.bnn ? filled({2, 1}, 0) : nullptr;
      e.bmask = grid({2, 1}, [&](int x, int) { return x == 0 && c.match_masked; });
      if (c.match_weight) {
        e.bweight = filled({2, 1}, pack_float(1));
        e.bweight->at({0, 0}) = pack_float(*c.match_weight);
      }
      EXPECT_EQ(e.run()->at({0, 0}), engine.algorithm == CPUTILED ? c.tiled_result : c.result)
          << c.name << ", cores " << engine.cores;
    }
  }
}

TEST(MeanImage, RoundsAndClampsEachChannelOnItsOwn) {
  // The fourth number is the weight. Integer sums round halves up: 3, 1 and 147 over 2 give 2, 1
  // and 74. Then each channel is clamped to 0 to 255, and a cell without weight gives 0.
  const VoteCell<int> ints[] = {{3, 1, 147, 2}, {147, 0, 0, 98}, {900, -900, 5, 1}, {0, 0, 0, 0}};
  EXPECT_EQ(cells(vote_mean_image(ints, 4, 1)),
            (std::vector{pack_pixel(2, 1, 74), 2, pack_pixel(255, 0, 5), 0}));

  // Doubles are cut, not rounded: 147 / 98 is 1.5 and gives 1. NaN ends as 0. Without a weight the
  // sum itself, 4, stays, unless an image is passed to take the pixel from.
  const VoteCell<double> doubles[] = {{147, 0, 0, 98}, {1e300, -1e300, NAN, 1}, {4, 0, 0, 0}};
  EXPECT_EQ(cells(vote_mean_image(doubles, 3, 1)), (std::vector{1, 255, 4}));
  EXPECT_EQ(cells(vote_mean_image(doubles, 3, 1, filled({3, 1}, 9).get())),
            (std::vector{1, 255, 9}));
}

}  // namespace
}  // namespace fieldmatch
