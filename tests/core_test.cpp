/*
 * Tests the core pieces by themselves: records and packed cells, threads and bands, boxes,
 * windows, the random generator, initial fields, clamping and index grids. Many expected values
 * are written out as numbers, so a change in packing, rounding or the order of draws shows up
 * here. The generator is state that every thread shares, which is why its tests restart it before
 * they compare draws.
 */
#include <omp.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/checks.h"
#include "core/index_grid.h"
#include "core/window.h"
#include "tests/fixtures.h"

namespace fieldmatch {
namespace {

TEST(Records, SizesThatCannotBeHadThrowInsteadOfWrapping) {
  EXPECT_EQ(element_count<char>({1 << 15, 1 << 15, 1}), std::size_t{1} << 30);
  // These 1 << 30 cells of four bytes would take 4 GiB and are refused, while as many chars are
  // accepted above.
  EXPECT_THROW(new_bitmap(1, 1 << 30), std::bad_alloc);
  // The product of the sides is 1, so a test of the product alone would miss this.
  EXPECT_THROW(new_bitmap(-1, -1), std::bad_alloc);
  // The element count is 2 to the power of 64, which wraps to 0 in 64 bits.
  EXPECT_THROW(new_vecbitmap<float>(1 << 22, 1 << 22, 1 << 20), std::bad_alloc);
  EXPECT_THROW(new_index_grid(INT_MAX, INT_MAX), std::bad_alloc);
  EXPECT_TRUE(cells(copy_image(new_bitmap(0, 3).get())).empty());
}

TEST(Records, CellsPackAndCopy) {
  const BitmapPtr field = filled({3, 2}, 0);
  // x fills the low 12 bits and y the bits above, so (4095, -1) packs to a cell of all ones, which
  // is -1.
  set_pixel(field.get(), 2, 1, pack_position({4095, -1}));
  const BitmapPtr copy = copy_image(field.get());
  clear_bitmap(field.get());
  EXPECT_EQ(cells(copy), (std::vector{0, 0, 0, 0, 0, -1}));
  Point match;
  getnn(copy.get(), 2, 1, &match.x, &match.y);
  EXPECT_EQ(match, (Point{4095, -1}));
  // The product is shifted down by 16 bits, which rounds -1 down to -1 and not towards 0.
  EXPECT_EQ(fixmul(-1, 1), -1);
  EXPECT_EQ(fixmul(1 << 30, 1 << 30), std::int64_t{1} << 44);
}

TEST(Threads, SetUpActsOnlyWhenTheCountChangesAndStopsAtTheProcessors) {
  const int processors = omp_get_num_procs();
  const ThreadCount restore(2);
  const Params one = {.cores = 1}, too_many = {.cores = processors + 2};
  setup_threads(&one);
  EXPECT_EQ(omp_get_max_threads(), 1);
  // Changes the count without setup_threads knowing. The second call asks for the same `cores` as
  // the first and so must leave this count alone.
  omp_set_num_threads(processors + 1);
  setup_threads(&one);
  EXPECT_EQ(omp_get_max_threads(), processors + 1);
  setup_threads(&too_many);
  EXPECT_EQ(omp_get_max_threads(), processors);
}

TEST(Threads, TasksGetAThreadEachUpToOnePerProcessor) {
  const int most = std::min(omp_get_num_procs(), omp_get_thread_limit());
  for (const int tasks : {1, 2, most + 1}) {
    std::vector<int> teams(tasks);
    // Each task writes its own element only, so no lock is needed.
    parallel_tasks(tasks, [&](int i) { teams[i] = omp_get_num_threads(); });
    EXPECT_EQ(teams, std::vector(tasks, std::min(tasks, most))) << tasks << " tasks";
  }
}

TEST(Threads, BandsSplitRowsEvenlyWithoutOverflow) {
  // Ten rows in three bands start at 2 + 10 * i / 3, rounded down: 2, 5 and 8. The last band gets
  // the extra row.
  const Bands three({1, 2, 5, 12}, 3);
  EXPECT_EQ(three[0], (Box{1, 2, 5, 5}));
  EXPECT_EQ(three[2], (Box{1, 8, 5, 12}));
  // The start of band 999 goes through 999 * 2'000'000'000, far beyond an int.
  EXPECT_EQ(Bands({0, 0, 1, 2'000'000'000}, 1000)[999], (Box{0, 1'998'000'000, 1, 2'000'000'000}));
  // There are never more bands than rows, so none is empty here.
  EXPECT_EQ(Bands({0, 0, 1, 5}, INT_MAX).size(), 5);
}

TEST(Boxes, FollowTrimmingAndTheLowByteOfTheMask) {
  const Params p;
  const Bitmap a = {10, 8};
  const auto abox = [&](const RegionMasks* amask, int trim) {
    Box box;
    return *get_abox(&box, &p, &a, amask, trim);
  };
  // With the default width of 7 a 10x8 image has 4x2 patch positions.
  EXPECT_EQ(abox(NO_MASK, TRIM), (Box{0, 0, 4, 2}));
  EXPECT_EQ(abox(NO_MASK, NO_TRIM), (Box{0, 0, 10, 8}));

  BitmapPtr labels = filled(a.size(), 1);
  const RegionMasks none(&p, copy_image(labels.get()), BOX_PER_LABEL);
  const RegionMasks whole(&p, copy_image(labels.get()), WHOLE_IMAGE);
  labels->at({2, 1}) = 0;
  // Nonzero, but its low byte is 0, so the box has to include this cell.
  labels->at({3, 0}) = 256;
  labels->at({9, 7}) = 0;  // no patch position
  const RegionMasks some(&p, std::move(labels), BOX_PER_LABEL);
  // A mask that closes every cell gives a box of one cell, not an empty one.
  EXPECT_EQ(abox(&none, TRIM), (Box{0, 0, 1, 1}));
  EXPECT_EQ(abox(&whole, NO_TRIM), (Box{0, 0, 4, 2}));
  EXPECT_EQ(abox(&some, TRIM), (Box{2, 0, 4, 2}));
}

TEST(Windows, AreStrictAndCentredWithoutOverflow) {
  const Params p = {.window_w = 4, .window_h = 5};
  const Bitmap a = {100, 400'000}, b = {50, 200'000};
  const auto accepts = [&](int bx, int by) {
    return in_window(&p, &a, &b, 31, 300'000, bx, by, nullptr, nullptr);
  };
  // Position (31, 300'000) maps to (15, 150'000) in b, through a product too large for 32 bits.
  // Twice the offset must be below the window: across, 2 * 1 < 4 passes and 2 * 2 doesn't; down, 2
  // * 2 < 5 passes and 2 * 3 doesn't.
  EXPECT_TRUE(accepts(16, 150'002) && accepts(14, 149'998));
  EXPECT_FALSE(accepts(17, 150'000) || accepts(15, 149'997));
}

TEST(Generator, SeedsAndStepsToKnownValues) {
  restart_generators();
  EXPECT_EQ(mwc_next(), 1895198748u);
  EXPECT_EQ(mwc_step5(1), 1024305982u);
  EXPECT_EQ(mwc_seed(0), 824332539u);
  EXPECT_EQ(mwc_seed(0xFFFFFFFF), 1416211227u);
  // This value and the offset below hold for exactly this order of calls after the restart.
  EXPECT_NEAR(gauss(10, 2), 11.0096325627, 1e-9);
  Point offset;
  gauss_offset(&offset.x, &offset.y, 6.3);
  EXPECT_EQ(offset, (Point{-4, -3}));
}

TEST(Generator, LosesNoDrawBetweenThreads) {
  constexpr int DRAWS_EACH = 5000, THREADS = 8;
  restart_generators();
  parallel_tasks(THREADS, [](int) {
    for (int i = 0; i < DRAWS_EACH; ++i) mwc_next();
  });
  // A fresh state equals a restarted generator. How the threads interleave doesn't matter: after
  // 40,000 draws the next number must be the same, which a lost update would prevent.
  MwcState alone;
  for (int i = 0; i < THREADS * DRAWS_EACH; ++i) alone.next();
  EXPECT_EQ(mwc_next(), alone.next());
}

TEST(InitialField, IsTheSameAtEveryThreadCount) {
  const auto field_on = [](int threads) {
    const ThreadCount count(threads);
    Problem s;
    s.start();
    return cells(s.ann);
  };
  EXPECT_EQ(field_on(1), field_on(8));
}

TEST(InitialField, AMaskedPositionPassesItsDrawsOn) {
  Problem plain;
  plain.start();
  Problem masked;
  // The low byte of 256 is 0, yet the position counts as masked: here the whole cell decides,
  // unlike in the box.
  masked.amask = masked.regions(grid(Problem::A, [](int x, int) { return x == 1 ? 256 : 0; }));
  masked.start();
  EXPECT_EQ(masked.ann->at({1, 4}), 0);
  EXPECT_EQ(masked.annd->at({1, 4}), NO_DISTANCE);
  // The two agree in row 4 although the rows above hold masked positions too, so a row's draws
  // don't depend on the rows before it.
  EXPECT_EQ(masked.ann->at({2, 4}), plain.ann->at({1, 4}));
}

TEST(InitialField, ALabelWithoutCandidatesWarnsOnceAndBorrowsTheLastLabels) {
  for (const auto& [window, suffix] : {std::pair{NO_WINDOW, "\n"}, {1000, " in window\n"}}) {
    Problem s;
    s.p.window_w = window;
    s.b = picture(Problem::A, 2);
    s.region_masks = s.regions(grid(Problem::A, [](int x, int) { return x / 10 + 1; }));
    // Leaves b open from x = 20 on, so labels 1 and 2 have no candidates. Position (12, 3) has
    // label 2 and must borrow from label 4, which begins at x = 30.
    s.bmask = grid(Problem::A, [](int x, int) { return x < 20; });
    testing::internal::CaptureStderr();
    s.start();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("Warning: No matching index for color index 1") + suffix);
    EXPECT_GE(unpack_position(s.ann->at({12, 3})).x, 30);
    EXPECT_EQ(s.annd->at({12, 3}), NO_DISTANCE);
  }
}

TEST(ClampField, MovesAndCountsOnlyTheInvalidMatches) {
  const Params p = {.patch_w = 2};
  const Bitmap b = {5, 4};
  const Point matches[] = {{3, 2}, {4, -1}, {0, 3}, {9, 9}};
  const BitmapPtr ann = grid({4, 2}, [&](int x, int) { return pack_position(matches[x]); });
  // b has 4x3 positions, so x is clamped to 3 and y to 2. Row 1 of `ann` holds the same bad
  // matches but is no patch position, so the count is 2 and not 4.
  EXPECT_EQ(clamp_field(&p, ann.get(), &b), 2);
  const Point expected[] = {{3, 2}, {3, 0}, {0, 2}, {9, 9}};  // the last is no patch position
  for (int x = 0; x < 4; ++x) EXPECT_EQ(unpack_position(ann->at({x, 0})), expected[x]);
}

TEST(IndexGrid, IsSortedAndDumpedAsLittleEndianWords) {
  const IndexGridPtr grid = new_index_grid(1, 2);
  *grid->cell(0, 1) = {0x01020304, -2};
  sort_index_grid(grid.get());
  const std::string path = testing::TempDir() + "fieldmatch_index_grid.bin";
  testing::internal::CaptureStderr();
  EXPECT_EQ(dump_index_grid(path.c_str(), grid.get()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "number of elements: 6\n");

  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(file), {});
  file.close();  // Windows can't remove an open file
  std::filesystem::remove(path);
  // As words: the 6 that follow, the sizes 1 and 2, a count of 0 for the first cell and 2 for the
  // second, then the sorted values -2 and 0x01020304.
  EXPECT_EQ(bytes, (std::vector<unsigned char>{6, 0, 0, 0, 1, 0, 0,   0,   2,   0,   0, 0, 0, 0,
                                               0, 0, 2, 0, 0, 0, 254, 255, 255, 255, 4, 3, 2, 1}));
}

TEST(IndexGrid, ADumpThatFailsReturnsEof) {
  const IndexGridPtr grid = new_index_grid(100, 100);
  EXPECT_EQ(dump_index_grid((testing::TempDir() + "no/such/folder").c_str(), grid.get()), EOF);
  // This Linux device can be opened but refuses what is written, so the failure comes later than
  // with the missing folder above.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(dump_index_grid("/dev/full", grid.get()), EOF);
  }
}

}  // namespace
}  // namespace fieldmatch
