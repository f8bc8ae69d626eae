// Sums over whole results, worked out by a separate scalar calculation. One wrong bound, draw or
// tie changes a row.

#include <array>
#include <cstdint>

#include "tests/fixtures.h"

namespace fieldmatch {
namespace {

using Sums = std::array<std::int64_t, 3>;

// Adds up the x and the y of the matches and the distances over the full size of the field,
// including the last columns and rows where no patch fits. The search rows list the three sums in
// this order.
Sums field_sums(const Problem& s) {
  Sums sums = {};
  for_each_point(box_of(s.ann->size()), [&](Point at) {
    sums[0] += unpack_position(s.ann->at(at)).x;
    sums[1] += unpack_position(s.ann->at(at)).y;
    // A position without a distance still adds its match to the first two sums, so a change there
    // shows even though the sentinel is kept out of the third.
    if (s.annd->at(at) != NO_DISTANCE) sums[2] += s.annd->at(at);
  });
  return sums;
}

Sums channel_sums(const BitmapPtr& image) {
  Sums sums = {};
  for (const int pixel : cells(image)) {
    sums = {sums[0] + pixel_r(pixel), sums[1] + pixel_g(pixel), sums[2] + pixel_b(pixel)};
  }
  return sums;
}

void plain(Problem& s) { s.search(); }

void masked(Problem& s) {
  s.add_masks();
  s.search();
}

// Gives each position of a its own packed pair, with x from 3 to 10 and y from 3 to 8: position
// (9, 7) gets (4, 4). Both fields must be in place before the search.
void own_windows(Problem& s) {
  s.ann_window = Problem::some_field();
  s.awinsize = grid(Problem::A, [](int x, int y) { return pack_position({3 + x % 8, 3 + y % 6}); });
  s.search();
}

void merged(Problem& s) {
  s.search();
  s.merge(Problem::some_field(), {2, 1});
}

void bytes(Problem& s) { s.search_vectors<std::uint8_t>(5); }
void floats(Problem& s) { s.search_vectors<float>(5); }
// The field returned here lives until the end of the full expression, so the raw pointer holds for
// the whole call.
void merged_bytes(Problem& s) { s.search_vectors<std::uint8_t>(5, Problem::some_field().get()); }

void rotated(Problem& s) {
  s.start_rotated();
  s.improve_rotated();
}

// Ties parameters to the procedure that runs under them. The procedure is a plain function
// pointer, so it gets all its input through the Problem.
struct SearchRow {
  const char* name;
  Params p;
  void (*run)(Problem&);
  Sums sums;
};

// Builds a new Problem for each row, so no field, mask or window carries over. The parameters go
// in before the run, which reads them.
void expect_rows(std::initializer_list<SearchRow> rows) {
  for (const SearchRow& row : rows) {
    Problem s;
    s.p = row.p;
    row.run(s);
    EXPECT_EQ(field_sums(s), row.sums) << row.name;
  }
}

// clang-format off
TEST(KnownAnswers, SingleCoreSearch) {
  // The row without a pass sums up the starting field, and its distances are nearly seven times
  // those of the defaults. With width 1 a distance covers one pixel, so 244321 over 40 by 30
  // positions is about 204 each.
  expect_rows({
    {"no pass",     {.nn_iters = 0},                  plain,       {11967, 10573, 1248378337}},
    {"defaults",    {},                               plain,       {13237, 6329, 184199899}},
    {"width 1",     {.patch_w = 1},                   plain,       {22933, 17386, 244321}},
    {"width 16",    {.patch_w = 16},                  plain,       {4583, 1313, 966228754}},
    {"radii",       {.rs_max = 9, .rs_min = 2, .rs_ratio = 0.7, .rs_iters = 1.9},
                                                      plain,       {13359, 6540, 187661030}},
    {"masks",       {},                               masked,      {12760, 5045, 187021787}},
    {"window",      {.window_w = 11, .window_h = 7},  plain,       {12074, 8655, 309475796}},
    {"own windows", {.window_w = -1, .window_h = -1}, own_windows, {11759, 10541, 792291776}},
    {"weights",     {.weight_r = 2, .weight_b = 3},   masked,      {12570, 5212, 832381946}},
    {"merge",       {.nn_iters = 1},                  merged,      {13082, 6659, 194033954}},
  });
}

// No thread count is fixed here, since the Repeatability tests hold these engines to the same
// field on different numbers of threads. The number of bands does change a tiled field, as the
// rows for one and three bands show. With rs_max at 0 only propagation is left, and the distances
// stay much larger.
TEST(KnownAnswers, TiledAndJumpFloodSearches) {
  expect_rows({
    {"1 band",        {.algorithm = CPUTILED, .cores = 1}, plain,  {13447, 6347, 181468686}},
    {"3 bands",       {.algorithm = CPUTILED, .cores = 3}, plain,  {13346, 6238, 182869030}},
    {"bands, masks",  {.algorithm = CPUTILED, .cores = 3}, masked, {12638, 5325, 188328732}},
    {"bands, window", {.algorithm = CPUTILED, .cores = 3, .window_w = 11, .window_h = 7},
                                                           plain,  {12153, 8764, 305037040}},
    {"propagation",   {.algorithm = CPUTILED, .rs_max = 0, .cores = 3},
                                                           plain,  {12845, 8180, 325770692}},
    {"jumps",         {.algorithm = GPUCPU},               plain,  {13362, 6236, 178896415}},
    {"jumps, masks",  {.algorithm = GPUCPU, .nn_iters = 3, .gpucpu_jump = 4},
                                                           masked, {12596, 4938, 173631442}},
  });
}

TEST(KnownAnswers, RandomSamplingOnOneThread) {
  // Must be a named object: a temporary would be gone before the rows run.
  const ThreadCount one(1);
  expect_rows({
    {"plain", {.algorithm = FULLRAND}, plain,  {11802, 9873, 712935517}},
    {"masks", {.algorithm = FULLRAND}, masked, {12369, 7534, 698414776}},
  });
}

TEST(KnownAnswers, VectorsAndRotatedPatches) {
#ifndef __GLIBC__
  // Skipping returns from the test, so the vote at the end is left out together with the rows.
  GTEST_SKIP() << "these rows hold for the GNU C library's rand";
#endif
  expect_rows({
    {"bytes",   {},                              bytes,        {22638, 13616, 869595}},
    {"floats",  {.cores = 1},                    floats,       {22795, 13157, 794645}},
    {"window",  {.window_w = 11, .window_h = 7}, bytes,        {22138, 17907, 2711184}},
    {"merge",   {.nn_iters = 1},                 merged_bytes, {22166, 13536, 1896220}},
    {"rotated", {},                              rotated,      {13010, 8228, 180409224}},
  });
  // The Problems in expect_rows are gone by now, so the rotated search runs again with default
  // parameters to have a field to vote from.
  Problem s;
  rotated(s);
  EXPECT_EQ(channel_sums(s.vote_rotated()), (Sums{149832, 150041, 150682}));
}

TEST(KnownAnswers, Votes) {
  const struct {
    const char* name;
    Params p;
    void (Election::*add)();
    Sums sums;
  } rows[] = {
    {"defaults",    {},                      nullptr,                        {154058, 153414, 152142}},
    {"tiled, mask", {.algorithm = CPUTILED}, &Election::add_amask_and_ainit, {151860, 151866, 151031}},
    {"all",         {},                      &Election::add_everything,      {153073, 152879, 150811}},
    {"all, 1 core", {.cores = 1},            &Election::add_everything,      {156191, 155452, 153377}},
    {"all, tiled",  {.algorithm = CPUTILED}, &Election::add_everything,      {152995, 153391, 151478}},
  };
  // A null add leaves the election without extra inputs. Equal inputs give other sums on another
  // engine: with everything added, the first channel is 153073 by default, 156191 on one core and
  // 152995 when tiled.
  for (const auto& row : rows) {
    Election e;
    e.p = row.p;
    if (row.add) (e.*row.add)();
    EXPECT_EQ(channel_sums(e.run()), row.sums) << row.name;
  }
}
// clang-format on

}  // namespace
}  // namespace fieldmatch
