/*
 * Runs the search engines on small pictures and checks what must hold for any result: matches are
 * valid, distances are exact and never grow, and the field doesn't depend on the number of
 * threads. A test sets the parameters, pictures and masks of a Problem first, then lets start()
 * fill in the field and its distances or writes a field by hand and measures it with init_dist.
 * Only then may improve() run, since it works in place on both. That is also why the tests copy
 * the cells they compare with beforehand.
 */
#include <algorithm>
#include <fstream>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "core/dispatch.h"
#include "tests/fixtures.h"

namespace fieldmatch {
namespace {

// Compares the distances position by position, so one that got worse can't hide behind others that
// got better. The last check keeps a search that does nothing from passing.
void expect_sound_improvement(Problem& s) {
  s.start();
  const std::vector<int> before = cells(s.annd);
  s.improve();
  s.check();
  const std::vector<int> after = cells(s.annd);
  EXPECT_TRUE(std::ranges::equal(after, before, std::less_equal())) << "a distance has grown";
  EXPECT_NE(after, before);
}

// A fixture is built anew for each test, after its parameter is set, so GetParam() may be used in
// the initializers. The thread count is a member and so lasts for the whole test body.
class EveryEngine : public testing::TestWithParam<Algorithm> {
 protected:
  const ThreadCount threads{8};
  const Params defaults = {.algorithm = GetParam(), .nn_iters = 2, .cores = 8};
};
INSTANTIATE_TEST_SUITE_P(Search, EveryEngine, testing::Values(CPU, CPUTILED, GPUCPU, FULLRAND));

TEST_P(EveryEngine, LeavesAValidExactAndBetterFieldInEveryWidthAndMode) {
  const bool scans = GetParam() == CPU || GetParam() == CPUTILED;
  for (int width = 1; width <= MAX_PATCH_W; ++width) {
    for (const std::string mode : {"unmasked", "no samples", "masked", "windowed", "weighted"}) {
      SCOPED_TRACE(mode + ", width " + std::to_string(width));
      Problem s;
      s.p = defaults;
      s.p.patch_w = width;
      if (mode == "no samples") s.p.rs_max = 0;
      if (mode == "masked" || mode == "weighted") s.add_masks();
      if (mode == "windowed") s.p.window_w = 15;
      // The other two engines run this mode with the masks alone.
      if (mode == "weighted" && scans) s.p.weight_g = 2;
      expect_sound_improvement(s);
    }
  }
}

TEST_P(EveryEngine, SearchesABThatIsExactlyOnePatchWideOrHigh) {
  // A patch of width 7 has a single x in a b 7 wide and 14 values of y in a height of 20, so one
  // range to draw from shrinks to a single position.
  for (const Size size : {Size{7, 20}, Size{20, 7}}) {
    Problem s;
    s.p = defaults;
    s.b = picture(size, 2);
    expect_sound_improvement(s);
  }
}

TEST_P(EveryEngine, DoesNothingAndDrawsNothingWithoutPasses) {
  Problem s;
  s.p = {.algorithm = GetParam(), .nn_iters = 0, .rs_min = 0};
  s.start();
  const std::vector<int> before = cells(s.ann);
  // A copy of the shared generator, taken after start(), which may draw itself. If improve() drew
  // even one number, the next values of the copy and of the original would differ.
  MwcState generator = *SharedGenerator();
  s.improve();
  EXPECT_EQ(cells(s.ann), before);
  EXPECT_EQ(mwc_next(), generator.next());
}

// A weight of -1 changes no distance, but has every sample measured without the cheap tests.
TEST(RandomSearch, TheShortcutsForALargeBChangeNoMatch) {
  const auto field_with = [](int weight) {
    Problem s;
    s.b = picture({1040, 1040}, 2);
    s.start();
    // Set after start(), so the two runs differ in the improvement alone.
    s.p.weight_r = weight;
    s.improve();
    return cells(s.ann);
  };
  EXPECT_EQ(field_with(1), field_with(-1));
}

// Every other column starts on a masked match, and so without a distance. Its matches, moved by
// one, are admissible for the next column.
TEST(Propagation, MeasuresInFullWhatANeighbourWithoutADistanceOffers) {
  for (const Algorithm algorithm : {CPU, CPUTILED}) {
    for (const bool across : {true, false}) {
      Problem s;
      s.p = {.algorithm = algorithm, .nn_iters = 1, .rs_max = 0};
      // Take position (5, 5) across columns: it starts on (33, 23), the last position, which is
      // odd both ways and so unmasked. Its neighbour (4, 5) holds (4, 5), which is masked. Moved
      // by one, that match is (5, 5), the true one at distance 0. The neighbour has no distance to
      // derive the new one from, so the offer must be measured from scratch.
      const auto odd = [&](int x, int y) { return (across ? x : y) % 2; };
      s.b = picture(Problem::A, 1);
      s.bmask = grid(Problem::A, [&](int x, int y) { return !odd(x, y); });
      s.ann = grid(Problem::A, [&](int x, int y) {
        return pack_position(odd(x, y) ? Point{33, 23} : Point{x, y});
      });
      s.annd = init_dist(&s.p, s.a.get(), s.b.get(), s.ann.get(), s.bmask.get(), NO_MASK, NO_MASK);
      s.improve();
      EXPECT_EQ(unpack_position(s.ann->at({5, 5})), (Point{5, 5}));
      EXPECT_EQ(s.annd->at({5, 5}), 0);
    }
  }
}

TEST(Propagation, CanBeTurnedOffExceptInThePropagationOnlyEngine) {
  for (const Algorithm algorithm : {CPU, CPUTILED}) {
    Problem s;
    s.p = {.algorithm = algorithm, .rs_max = 0, .propagate = 0};
    s.start();
    const std::vector<int> before = cells(s.ann);
    s.improve();
    // Without samples and propagation the CPU engine has nothing left to do and the field stays as
    // it was. The tiled engine propagates all the same when rs_max is 0, so there the field must
    // change.
    EXPECT_EQ(cells(s.ann) == before, algorithm == CPU);
  }
}

// One true match in the first corner floods the image in a forward pass, and goes nowhere
// otherwise.
TEST(ScanDirection, FollowsTheSignedParityOfTheOffset) {
  // All matches start at (0, 0), which is right for the first position alone. Going forward, (1,
  // 0) takes its neighbour's match moved by one, and so on up to the last position, (33, 23).
  // Going backward, the matches offered lie outside b. In C++ -1 % 2 is -1 and not 1, which is why
  // offset -1 goes with the even ones.
  for (const auto& [offset, forward] : {std::pair{0, true}, {1, false}, {-1, true}, {3, false}}) {
    Problem s;
    s.p = {.nn_iters = 1, .rs_max = 0};
    s.iter_offset = offset;
    s.b = picture(Problem::A, 1);
    s.ann = filled(Problem::A, 0);
    s.annd = init_dist(&s.p, s.a.get(), s.b.get(), s.ann.get(), NO_MASK, NO_MASK, NO_MASK);
    s.improve();
    EXPECT_EQ(s.annd->at({33, 23}) == 0, forward) << "offset " << offset;
  }
}

std::vector<int> field_of(const Params& p, int threads) {
  const ThreadCount count(threads);
  Problem s;
  s.p = p;
  s.search();
  return cells(s.ann);
}

TEST(Repeatability, TheTiledFieldDependsOnTheBandsAlone) {
  // A has 30 - 7 + 1 = 24 rows of patch positions. More bands than rows can't be used, so INT_MAX
  // has to give the same field as 24. The runs are repeated because a race between threads shows
  // only now and then.
  constexpr int ROWS = 24;
  for (int run = 0; run < 5; ++run) {
    EXPECT_EQ(field_of({.algorithm = CPUTILED, .cores = 8}, 8),
              field_of({.algorithm = CPUTILED, .cores = 8}, 1));
    EXPECT_EQ(field_of({.algorithm = CPUTILED, .cores = ROWS}, 8),
              field_of({.algorithm = CPUTILED, .cores = INT_MAX}, 8));
  }
}

TEST(Repeatability, TheJumpFloodFieldIsTheSameOnAnyNumberOfThreads) {
  for (const int threads : {2, 8}) {
    EXPECT_EQ(field_of({.algorithm = GPUCPU}, threads), field_of({.algorithm = GPUCPU}, 1));
  }
}

// The threads of clang's run time and of the sanitizers need more memory than their stacks.
#if defined(__linux__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
TEST(Repeatability, ASearchMakesDoWithTheThreadsThatCanBeStarted) {
  // The limit applies to a whole process, so the search runs in a child. In this style the child
  // executes the test program afresh, without threads left over from earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto search_in_little_memory = [] {
    const Params p = {.algorithm = CPUTILED, .cores = 24};
    rlim_t pages_in_use = 0;
    std::ifstream("/proc/self/statm") >> pages_in_use;
    rlimit limit;
    getrlimit(RLIMIT_AS, &limit);
    // The first number in statm is the size of the address space in pages, which is what RLIMIT_AS
    // bounds, so this leaves 30 MiB to grow. The hard limit is kept, or the soft one couldn't be
    // raised again for the second search.
    const rlimit tight = {pages_in_use * getpagesize() + (30 << 20), limit.rlim_max};
    setrlimit(RLIMIT_AS, &tight);  // room for a few stacks
    const std::vector<int> field = field_of(p, 64);
    setrlimit(RLIMIT_AS, &limit);
    std::exit(field == field_of(p, 64) ? 0 : 2);
  };
  EXPECT_EXIT(search_in_little_memory(), testing::ExitedWithCode(0), "");
}
#endif

TEST(Merge, TakesOnlyAdmissibleCloserMatchesWhateverTheWindow) {
  Problem s;
  s.p = {.window_w = 0, .weight_r = 2};
  s.add_masks();
  s.b = picture(Problem::A, 1);
  s.start();
  const BitmapPtr before = copy_image(s.ann.get());
  const BitmapPtr identity = grid(Problem::A, [](int x, int y) { return pack_position({x, y}); });
  // In this b the identity is the true match everywhere, so these three positions get a match that
  // must be refused: one across a label border, one a row below the last row, 23, and one above
  // the picture.
  const Point other_label = {19, 2}, outside = {4, 2}, negative = {5, 2};
  identity->at(other_label) = pack_position({20, 2});
  identity->at(outside) = pack_position({4, 24});
  identity->at(negative) = pack_position({5, -1});
  s.merge(identity, {2, 1});
  s.check();
  // An ordinary position takes the identity, so the merge did run and the unchanged matches below
  // mean something.
  EXPECT_EQ(s.annd->at({6, 2}), 0);
  const Point amasked = {11, 10}, bmasked = {8, 2};
  for (const Point at : {other_label, outside, negative, amasked, bmasked}) {
    EXPECT_EQ(s.ann->at(at), before->at(at)) << testing::PrintToString(at);
  }
}

TEST(Merge, ReturnsSilentlyForAnUnsupportedWidth) {
  const Params p = {.patch_w = 17};
  // The images are null, so reading one before the width is checked would crash the test.
  minnn(&p, nullptr, nullptr, nullptr, nullptr, nullptr, NO_MASK, RESERVED, RESERVED, nullptr,
        NO_MASK, NO_MASK, 1);
}

}  // namespace
}  // namespace fieldmatch
