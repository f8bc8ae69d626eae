// Calls both modules with random arguments: mostly sound ones, so that calls get deep, with a few
// of every class, shape and extreme value among them. An exit, a hang, a sanitizer report, a leak
// or a match outside b is a failure.
//
//   fuzz_modules CALLS [FIRST]
//
// Each call's arguments follow from its number alone, so `fuzz_modules 1 N` repeats those of call
// N.

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "tests/host/host.h"

namespace {

// The alarm is set anew for each call, so this limits one call and not the whole round.
constexpr unsigned SECONDS_UNTIL_HANG = 60;
constexpr double INF = INFINITY;

struct Shape {
  mwSize h, w;
};

// Makes the arguments of one call from a single random sequence. Adding, removing or moving a draw
// changes what the later draws give, and so changes the call that a known number stands for.
class Generator {
 public:
  // random_ has to be declared before spoil_one_in_, whose initializer already draws from it. The
  // rate holds for the whole call: at 4 much of it is spoiled, at 1000 hardly anything.
  explicit Generator(long seed) : random_(seed), spoil_one_in_(pick({4, 12, 40, 1000})) {}

  bool one_in(int n) { return below(n) == 0; }

  std::vector<mxArray> match_arguments() {
    const Shape a = shape(), b = shape();
    // Both images get the same number of channels, or the call would seldom get past a comparison
    // of the two.
    const mwSize n = one_in(2) ? 3 : pick<mwSize>({0, 1, 2, 2, 4, 5, 21, 70});
    const mxClassID class_id = image_class();
    return finish(
        {array(class_id, {a.h, a.w, n}), array(one_in(8) ? image_class() : class_id, {b.h, b.w, n}),
         algorithm(), patch_w(), work(), number({0, 1, 3, 100, -1}), number({1, 1, 2, 5}),
         number({0.5, 0.7, 0, -2}), work(), cores(), win_size(), field(a),
         one_in(2) ? field(a) : host::none(), one_in(2) ? winsize_field(a) : host::none()});
  }

  std::vector<mxArray> blend_arguments() {
    const Shape a = shape(), b = shape();
    return finish({image(b), field(a), field(b), algorithm(), patch_w(), image(b), weights(b),
                   number({1, 0, -1}), number({1, 0, 0.01}), image(a), weights(a), image(a)});
  }

 private:
  // Gives 0 to n - 1, so n must be positive, and one_in(1) is always true.
  int below(int n) { return static_cast<int>(random_() % n); }
  bool spoil() { return one_in(spoil_one_in_); }
  template <class T>
  T pick(std::initializer_list<T> choices) {
    return choices.begin()[below(static_cast<int>(choices.size()))];
  }

  double extreme() {
    return pick<double>({0, -0.5, -1, 1, 17, 4095, 4096, 524288, INT_MAX, INT_MIN, 1e300, -1e300,
                         1e-320, INF, -INF, NAN});
  }

  Shape shape() {
    // Now and then a strip one or two pixels high and over four thousand wide. Otherwise sides run
    // from 3 to 18, or from 0 to 3 when spoiled, which includes empty images.
    if (one_in(400)) return {pick<mwSize>({1, 2}), pick<mwSize>({4096, 4097, 4098})};
    const auto side = [&]() -> mwSize { return spoil() ? below(4) : 3 + below(16); };
    return {side(), side()};
  }

  mxClassID image_class() { return pick({mxUINT8_CLASS, mxSINGLE_CLASS, mxDOUBLE_CLASS}); }
  // Relies on mxSTRUCT_CLASS being the last enumerator and on the values having no gaps.
  mxClassID any_class() { return static_cast<mxClassID>(below(mxSTRUCT_CLASS + 1)); }

  // Spoils class, sides and number of dimensions independently, then fills in the elements. The
  // caller must pass at least two dimensions, because one of the first two may be replaced.
  mxArray array(mxClassID class_id, std::vector<mwSize> dimensions, bool extremes = true) {
    if (spoil()) class_id = any_class();
    if (spoil()) dimensions[below(2)] = below(20);
    if (spoil() && one_in(2)) dimensions.resize(1 + below(4), 1 + below(3));
    // A huge side next to a 0 makes an array without elements: nothing is allocated, yet a module
    // that multiplies or narrows the sides meets the huge one.
    if (spoil() && one_in(8))
      dimensions = {pick<mwSize>({1 << 24, SIZE_MAX}), 0, dimensions.back()};
    mxArray result(class_id, dimensions);
    // Floating classes get multiples of 1/16 up to 19/16, which are exact in binary; the others
    // get whole numbers from 0 to 19.
    const double unit = class_id == mxSINGLE_CLASS || class_id == mxDOUBLE_CLASS ? 1 / 16.0 : 1;
    // New arrays are all 0 and only the chosen elements are written: every one at 1, about one in
    // fifty at 50.
    const int non_zero_one_in = pick({1, 1, 3, 50});  // masks need zeros
    for (std::size_t i = 0, count = mxGetNumberOfElements(&result); i < count; ++i) {
      if (one_in(non_zero_one_in))
        result.set(i, extremes && one_in(30) ? extreme() : unit * below(20));
    }
    return result;
  }

  mxArray image(Shape s) { return array(image_class(), {s.h, s.w, 3}); }
  // Ordinary elements are 0 to 19 and ordinary sides 3 to 18, so many of these matches point into
  // the image and some beyond it.
  mxArray field(Shape s) { return array(mxINT32_CLASS, {s.h, s.w, 3}); }
  mxArray weights(Shape s) { return array(pick({mxUINT8_CLASS, mxDOUBLE_CLASS}), {s.h, s.w}); }
  mxArray winsize_field(Shape s) {
    return array(mxINT32_CLASS,
                 one_in(2) ? std::vector{s.h, s.w} : std::vector<mwSize>{s.h, s.w, 2}, spoil());
  }

  mxArray scalar(double value) {
    mxArray result(spoil() ? any_class() : mxDOUBLE_CLASS, {1, 1});
    result.set(0, value);
    return result;
  }
  mxArray number(std::initializer_list<double> usual) {
    return scalar(spoil() ? extreme() : pick(usual));
  }
  // A large finite count of passes or samples is legitimate work, and is the one thing left out.
  mxArray work() {
    return scalar(spoil() ? pick<double>({-1e300, -INF, NAN, -0.5}) : pick({0.0, 1.0, 1.9, 3.0}));
  }
  mxArray patch_w() { return one_in(8) ? scalar(1 + below(16)) : number({1, 2, 3, 3.9}); }
  mxArray cores() { return one_in(2000) ? scalar(1024) : number({1, 1, 2, 2, 2, 3}); }
  mxArray algorithm() { return host::text(spoil() ? "cpu " : pick({"cpu", "cputiled", "gpucpu"})); }
  // One or two sides, or three when spoiled, mostly from 0 to 11.
  mxArray win_size() {
    mxArray sides(spoil() ? any_class() : mxDOUBLE_CLASS, {1, spoil() ? 3 : pick<mwSize>({1, 2})});
    for (mwSize i = 0; i < sides.dimensions[1]; ++i)
      sides.set(i, one_in(6) ? extreme() : below(12));
    return sides;
  }

  std::vector<mxArray> finish(std::vector<mxArray> arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      mxArray& argument = arguments[i];
      // An empty argument is common from the third on, but rare for the first two, without which a
      // call cannot get far.
      if (i >= 2 ? one_in(4) : spoil() && one_in(4)) argument = host::none();
      // No host has sparse integers, or sparse arrays of three dimensions.
      const bool may_be_sparse =
          argument.dimensions.size() == 2 &&
          (mxIsDouble(&argument) || mxIsSingle(&argument) || mxIsLogical(&argument));
      // Decided after the argument may have been emptied, because it depends on the final class
      // and dimensions.
      argument.sparse = may_be_sparse && spoil() && one_in(4);
      argument.complex = spoil() && one_in(8);
    }
    // Cuts the list short or pads it with NaN to 0 to 15 arguments. A match call starts with 14
    // and a blend call with 12, so both can end up with too many.
    if (one_in(4)) arguments.resize(below(16), host::scalar(NAN));
    return arguments;
  }

  std::mt19937 random_;
  int spoil_one_in_;
};

// Reads two dimensions of the argument, so it is meant for accepted calls only.
bool has_shape_of(const mxArray& result, const mxArray& argument) {
  return result.dimensions ==
         std::vector<mwSize>{argument.dimensions[0], argument.dimensions[1], 3};
}

bool matches_lie_in_b(const mxArray& ann, const std::vector<mxArray>& arguments) {
  const mxArray& b = arguments[1];
  // An absent or empty width means 7, and a fraction is cut off, so 3.9 counts as 3. Images
  // without exactly 3 channels are matched by single positions, whatever width was given.
  const bool width_given = arguments.size() > 3 && !mxIsEmpty(&arguments[3]);
  const double patch_w = b.dimensions[2] != 3 ? 1
                         : width_given        ? std::trunc(arguments[3].get(0))
                                              : 7;
  const std::size_t area = ann.dimensions[0] * ann.dimensions[1];
  for (std::size_t i = 0; i < area; ++i) {
    // Planes follow one another in memory: x fills the first area elements and y the next.
    const double x = ann.get(i), y = ann.get(area + i);
    // A match is the patch's upper left corner. With b 16 wide and a patch of 3, x = 13 passes
    // because 13 + 3 = 16, and 14 fails.
    if (x < 0 || y < 0 || x + patch_w > b.dimensions[1] || y + patch_w > b.dimensions[0])
      return false;
  }
  return true;
}

char under_way[64];  // names the current call, or is empty

void report_call() {
  // Uses write instead of stdio, because this also runs inside a signal handler. An empty name
  // prints nothing.
  [[maybe_unused]] const auto written =
      write(STDERR_FILENO, under_way, std::string_view(under_way).size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return std::fputs("usage: fuzz_modules CALLS [FIRST]\n", stderr), 2;
  const long calls = std::atol(argv[1]);
  const long first = argc > 2 ? std::atol(argv[2]) : 0;
  // Covers a module that calls exit as well as the early returns from main, which run this handler
  // too.
  std::atexit(report_call);
  for (const int signal : {SIGALRM, SIGABRT}) {
    // _Exit skips the atexit handlers, so the call is not reported twice.
    std::signal(signal, [](int) { report_call(), std::_Exit(1); });
  }

  long accepted = 0;
  for (long number = first; number < first + calls; ++number) {
    std::snprintf(under_way, sizeof under_way, "failed in call %ld\n", number);
    alarm(SECONDS_UNTIL_HANG);
    Generator generate(number);
    const bool match = generate.one_in(2);
    const auto arguments = match ? generate.match_arguments() : generate.blend_arguments();
    const host::Outcome outcome =
        host::call(match ? fieldmatch_entry : fieldblend_entry, arguments);
    // Refusing bad arguments is a proper outcome, so it is neither a failure nor counted as
    // accepted.
    if (!outcome.error.empty()) continue;
    // The result must have a's height and width. In a match call argument 0 is a itself; in a
    // blend call argument 1 is the field over a.
    if (!outcome.result || !has_shape_of(*outcome.result, arguments[match ? 0 : 1])) return 1;
    if (match && !matches_lie_in_b(*outcome.result, arguments)) return 1;
    ++accepted;
  }
  // Cleared so that the report at exit stays silent after a good round.
  under_way[0] = '\0';
  std::printf("%ld calls: %ld accepted, %ld refused\n", calls, accepted, calls - accepted);
  // A long round in which nearly every call is refused has tested nothing.
  return calls >= 1000 && accepted < calls / 5 ? 1 : 0;
}
