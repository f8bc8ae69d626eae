// What a real host can't show of the modules: memory running out at a chosen moment, leaks, and the
// converters' outputs that no result reveals. The rest is in tests/octave.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "core/masks.h"
#include "matlab/convert.h"
#include "tests/host/host.h"

namespace {

// Counts the blocks handed out and not yet deleted, so an equal count before and after a call
// means that nothing leaked. Both counters are atomic because the modules may allocate from
// several threads.
std::atomic<long> live_blocks = 0;
// A value of n lets n allocations through and fails the next one. The counter is then negative, so
// that later allocations, such as those made while the error is handled, succeed again.
std::atomic<long> allocations_until_failure = -1;  // negative: never

}  // namespace

// Out of line, or the compiler would see a `new` matched with a `free`.
[[gnu::noinline]] void* operator new(std::size_t bytes) {
  // The decrement returns the old value, so exactly one caller sees 0 even when threads race. A
  // request for no bytes becomes one byte, because malloc(0) may return null and would pass for a
  // failure.
  void* block = allocations_until_failure-- == 0 ? nullptr : std::malloc(bytes ? bytes : 1);
  if (!block) throw std::bad_alloc();
  ++live_blocks;
  return block;
}
[[gnu::noinline]] void operator delete(void* block) noexcept {
  // Deleting null is allowed and was never counted, so it must not lower the count.
  live_blocks -= block != nullptr;
  std::free(block);
}
// The array and sized forms hand over to the two operators above, so their blocks are counted, and
// made to fail, in the same way.
void* operator new[](std::size_t bytes) { return operator new(bytes); }
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }

namespace fieldmatch {
namespace {

using host::none;
using host::text;

// The squares modulo 7 give only 0, 1, 2 and 4, small enough to serve as pixels and as match
// coordinates alike.
mxArray pattern(mxClassID class_id, mwSize planes) {
  mxArray array(class_id, {9, 10, planes});
  for (std::size_t i = 0; i < mxGetNumberOfElements(&array); ++i) array.set(i, i * i % 7);
  return array;
}

struct Call {
  host::Entry entry;
  std::vector<mxArray> arguments;
};

// Between them these reach every allocation of the modules.
std::vector<Call> full_calls() {
  const mxArray rgb = pattern(mxUINT8_CLASS, 3), field = pattern(mxINT32_CLASS, 3);
  const mxArray clear(mxUINT8_CLASS, {9, 10, 3}), small(mxUINT8_CLASS, {2, 2, 3}), o = none();
  const auto match = [&](const mxArray& image, const char* algorithm, const mxArray& win_size) {
    return Call{fieldmatch_entry,
                {image, image, text(algorithm), o, o, o, o, o, o, o, win_size, field}};
  };
  const auto blend = [&](const char* algorithm) {
    return Call{fieldblend_entry,
                {rgb, field, field, text(algorithm), o, rgb, rgb, o, o, clear, o, small}};
  };
  return {match(rgb, "cpu", host::scalar(3)),
          match(rgb, "cputiled", o),
          match(rgb, "gpucpu", o),
          match(pattern(mxUINT8_CLASS, 4), "cpu", o),
          match(pattern(mxSINGLE_CLASS, 2), "cpu", o),
          blend("cpu"),
          blend("cputiled")};
}

TEST(Modules, AFailureOfAnyAllocationIsAHostErrorThatLeaksNothing) {
  for (const Call& call : full_calls()) {
    const long before = live_blocks;
    // The first allocation is the host's own.
    for (long survivors = 1;; ++survivors) {
      // Armed right before the call and raised by one each round, so the failure moves through the
      // allocations one by one until a call gets by without it.
      allocations_until_failure = survivors;
      host::Outcome outcome = host::call(call.entry, call.arguments);
      // Reads and disarms the counter in one step, before the checks can allocate. Take a call
      // that needs 5 allocations: with 4 survivors the fifth fails and leaves -1, while with 5 the
      // counter stops at 0, nothing has failed and the loop ends.
      const bool failed_one = allocations_until_failure.exchange(-1) < 0;
      ASSERT_EQ(outcome.error, failed_one ? "out of memory" : "");
      // The outcome still owns the output, which would count as a leak.
      outcome.result.reset();
      ASSERT_EQ(live_blocks, before) << "after allocation " << survivors;
      if (!failed_one) break;
    }
  }
}

TEST(Modules, LeakNothingWithoutAnOutputOrAfterALateRefusal) {
  for (Call& call : full_calls()) {
    const long before = live_blocks;
    EXPECT_EQ(host::call(call.entry, call.arguments, /*nlhs=*/0).result, nullptr);
    // The last argument of these calls is a real array, the field or the small image, so this flag
    // is what gets it refused. Whatever was converted before the refusal has to be released.
    call.arguments.back().complex = true;
    EXPECT_TRUE(host::call(call.entry, call.arguments).error.ends_with("it must be real"));
    EXPECT_EQ(live_blocks, before);
  }
}

TEST(Converters, NameAOneDimensionalField) {
  EXPECT_EQ(host::call(fieldblend_entry, {pattern(mxUINT8_CLASS, 3), {mxINT32_CLASS, {5}}}).error,
            "field dims != 3 (5 1d array where nn field expected)");
}

TEST(Converters, CountEachClampedMatchOnce) {
  // One row of three matches, stored plane by plane: (13, 0), (14, 0) and (-3, 99). In a b of 20
  // by 10 a patch of width 7 starts at (13, 3) at the latest. Trimmed, the second match becomes
  // (13, 0) and the third (0, 3), which counts as one although both its coordinates move.
  // Untrimmed, the limits are 19 and 9, so 14 stays and only the third is clamped.
  mxArray array(mxINT32_CLASS, {1, 3, 3});
  const int xs_then_ys[] = {13, 14, -3, 0, 0, 99};
  for (int i = 0; i < 6; ++i) array.set(i, xs_then_ys[i]);
  const Params p;
  // Starts at a value no count can have. The second conversion must overwrite the 2 with 1 and not
  // add to it.
  int clamped = -1;
  const BitmapPtr field = mx_to_field(&p, &array, 20, 10, &clamped, TRIM);
  EXPECT_EQ(clamped, 2);
  EXPECT_EQ(std::vector(field->rows[0], field->rows[0] + 3),
            (std::vector{13, 13, pack_position({0, 3})}));
  EXPECT_EQ(mx_to_field(&p, &array, 20, 10, &clamped, NO_TRIM)->at({1, 0}), 14);
  EXPECT_EQ(clamped, 1);
}

// The fraction goes first and then all but the low byte: 300.7 becomes 300 and then 300 - 256 =
// 44, -1 becomes 255 and 256 becomes 0. NaN gives 0.
TEST(Converters, KeepTheLowByteOfAFloatInAByteVector) {
  mxArray array(mxDOUBLE_CLASS, {1, 1, 4});
  const double values[] = {300.7, -1.0, 256, NAN};
  for (int i = 0; i < 4; ++i) array.set(i, values[i]);
  const auto image = mx_to_vecbitmap<std::uint8_t>(&array);
  EXPECT_EQ(std::vector<int>(image->data.get(), image->data.get() + 4),
            (std::vector{44, 255, 0, 0}));
}

}  // namespace
}  // namespace fieldmatch
