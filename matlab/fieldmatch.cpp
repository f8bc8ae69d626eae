// ann = fieldmatch(a, b, ...). fieldmatch.m describes the arguments.

#include <cmath>

#include "core/dispatch.h"
#include "core/init_dist.h"
#include "core/init_nn.h"
#include "core/threads.h"
#include "matlab/convert.h"
#include "matlab/gateway.h"
#include "search/minnn.h"
#include "search/nn.h"
#include "search/random_search.h"
#include "vector/vec_nn.h"

namespace fieldmatch {
namespace {

// clang-format off
enum Argument {
  // The values index both the host's argument array and NAMES, so a new argument must take the
  // same place in both lists.
  A, B, ALGORITHM, PATCH_W, NN_ITERS, RS_MAX, RS_MIN, RS_RATIO, RS_ITERS, CORES, WIN_SIZE, ANN2,
  ANN_WINDOW, AWINSIZE };
constexpr const char* NAMES[] = {
  "a", "b", "algorithm", "patch_w", "nn_iters", "rs_max", "rs_min", "rs_ratio", "rs_iters", "cores",
  "win_size", "ann2", "ann_window", "awinsize"};
// clang-format on

constexpr RefineParams REFINE = {.nn_iters = 2, .rs_max = 1};
constexpr int MAX_CORES = 1024;

// Everything but the two images.
struct Options {
  Params p;
  BitmapPtr ann2;
  BitmapPtr ann_window;
  BitmapPtr awinsize;
  bool awinsize_alone = false;  // Params holds no usable window size
};

struct Field {
  BitmapPtr ann;
  BitmapPtr annd;
};

void read_win_size(Arguments& args, Params& p) {
  const mxArray* win_size = args.optional(WIN_SIZE);
  if (!win_size) return;
  if (!mxIsDouble(win_size)) refuse("\nwin_size should be of type double.");
  const std::size_t count = mxGetNumberOfElements(win_size);
  if (count > 2) {
    refuse("\nwin_size should be a scalar for square window or [h w] for a rectangular one.");
  }
  // The constructor of Arguments has already noted a sparse array. Its data holds only the stored
  // elements, while count covers all of them, so indexing by count could run past the end.
  if (mxIsSparse(win_size)) return;
  const auto* sides = static_cast<const double*>(mxGetData(win_size));
  // For a scalar, count is 1, so sides[0] and sides[count - 1] are the same element and the window
  // is square. With [5 7], window_h becomes 5 and window_w 7.
  p.window_h = args.to_integer(WIN_SIZE, sides[0]);
  p.window_w = args.to_integer(WIN_SIZE, sides[count - 1]);
}

// Lays the given arguments over the defaults of Params: a number that is missing, empty, sparse or
// complex yields nullopt, and value_or keeps what is there. The order of the reads decides which
// error the caller sees first, so keep it when adding an argument.
Options read_options(Arguments& args, Size a, Size b) {
  Options o;
  Params& p = o.p;
  p.algorithm = args.algorithm(ALGORITHM).value_or(p.algorithm);
  p.patch_w = args.integer(PATCH_W).value_or(p.patch_w);
  p.nn_iters = args.integer(NN_ITERS).value_or(p.nn_iters);
  p.rs_max = args.integer(RS_MAX).value_or(p.rs_max);
  p.rs_min = args.integer(RS_MIN).value_or(p.rs_min);
  p.rs_ratio = args.number(RS_RATIO).value_or(p.rs_ratio);
  p.rs_iters = args.number(RS_ITERS).value_or(p.rs_iters);
  p.cores = args.integer(CORES).value_or(p.cores);
  read_win_size(args, p);
  if (const mxArray* field = args.optional(ANN2)) o.ann2 = mx_to_field_into(&p, field, b);
  if (const mxArray* field = args.optional(ANN_WINDOW))
    o.ann_window = mx_to_field_into(&p, field, b);
  if (const mxArray* sizes = args.optional(AWINSIZE)) {
    o.awinsize = mx_to_winsize_field(&p, sizes, a.w, a.h);
    o.awinsize_alone = p.window_w == NO_WINDOW || p.window_h == NO_WINDOW;
    // Any size but NO_WINDOW selects the windowed searches.
    if (o.awinsize_alone) p.window_w = p.window_h = -1;
  }
  if (o.ann_window && !o.awinsize && !args.optional(WIN_SIZE)) {
    refuse("\nUsing ann_window - either awinsize or win_size should be defined.\n");
  }
  // Comes last so that errors of class and shape, refused during the reads above, take precedence.
  // No option may be used before this, since a NaN, for example, has already been turned into some
  // int.
  args.refuse_unusable();
  return o;
}

void require_size_of_a(const char* name, const Bitmap* field, Size a) {
  if (!field || field->size() == a) return;
  refuse(formatted("%s is %s; it must have the size of a (%s)", name,
                   shape_text(field->size()).c_str(), shape_text(a).c_str()));
}

// The checks of every path. samples(const Params*) tells whether its search would sample.
template <class Samples>
void check_options(const Options& o, Size a, Size b, const Samples& samples) {
  require_size_of_a("ann2", o.ann2.get(), a);
  require_size_of_a("ann_window", o.ann_window.get(), a);
  // Radii are judged only if the search would sample, so a call that doesn't use them isn't
  // refused for them.
  if (samples(&o.p)) refuse_on(radius_fault(&o.p, b));
  // The step that takes in ann2 runs with REFINE laid over the caller's options, so its radii and
  // whether it samples are worked out separately. Without ann2 the result doesn't matter.
  if (const Params refine = REFINE.applied_to(o.p); o.ann2 && samples(&refine)) {
    refuse_on(radius_fault(&refine, b));
  }
  // rs_iters is read with number, not integer, so NaN and infinity get this far without being
  // noted.
  if (!std::isfinite(o.p.rs_iters)) {
    refuse(formatted("rs_iters is %g; it must be finite", o.p.rs_iters));
  }
  // The value has been saturated on reading, so 1e12 arrives as the largest int and is refused
  // here.
  if (o.p.cores < 1 || o.p.cores > MAX_CORES) {
    refuse(formatted("cores is %d; it must be 1 to %d", o.p.cores, MAX_CORES));
  }
}

// Converts both images, reads and checks the options, then builds ann and annd and lets nn improve
// them in place. The checks stand before setup_threads, so no search work is spent on a call that
// they refuse.
Field match_rgb(Arguments& args) {
  const BitmapPtr a = mx_to_bitmap(args.required(A));
  const BitmapPtr b = mx_to_bitmap(args.required(B));
  const Options o = read_options(args, a->size(), b->size());
  const Params* p = &o.p;

  // The width comes first because the checks below count patch positions with it.
  refuse_on(width_fault(p->patch_w));
  require_a_patch("a", a->size(), p->patch_w);
  require_a_patch("b", b->size(), p->patch_w);
  // A match is stored as one int with both coordinates packed, so the patch positions of b must
  // fit that format.
  refuse_on(packing_fault("b", patch_positions(b->size(), p->patch_w)));
  check_options(o, a->size(), b->size(), nn_samples);

  setup_threads(p);
  BitmapPtr ann = init_nn(p, a.get(), b.get(), NO_MASK, NO_MASK, NO_MASK, TRIM, o.ann_window.get(),
                          o.awinsize.get());
  BitmapPtr annd = init_dist(p, a.get(), b.get(), ann.get(), NO_MASK, NO_MASK, NO_MASK);
  nn(p, a.get(), b.get(), ann.get(), annd.get(), NO_MASK, NO_MASK, RESERVED, RESERVED, &REFINE,
     /*iter_offset=*/0, RESERVED, RESERVED, NO_MASK, p->cores, o.ann_window.get(),
     o.awinsize.get());
  if (o.ann2) {
    minnn(p, a.get(), b.get(), ann.get(), annd.get(), o.ann2.get(), NO_MASK, RESERVED, RESERVED,
          &REFINE, NO_MASK, NO_MASK, p->cores);
  }
  return {std::move(ann), std::move(annd)};
}

void check_vector_options(const Options& o, Size a, Size b) {
  refuse_on(vec_algorithm_fault(o.p.algorithm));
  if (b.empty() || o.p.vec_len == 0) {
    refuse(formatted("b is %sx%d; it must not be empty", shape_text(b).c_str(), o.p.vec_len));
  }
  if (o.p.patch_w < 1) refuse(formatted("patch_w is %d; it must be at least 1", o.p.patch_w));
  refuse_on(packing_fault("b", b));
  // vec_nn is given no awinsize, and read_options has set both window sides to -1 in this case,
  // which is no real size.
  if (o.awinsize_alone) {
    refuse("awinsize applies to three-channel images only; other images need a finite win_size");
  }
  check_options(o, a, b, [&](const Params* p) { return vec_nn_samples(p, a); });
}

BitmapPtr distance_plane(const VecBitmap<int>* annd) { return vecbitmap_to_bitmap(annd); }

// Float distances don't go into an int32 result; callers expect zeros.
BitmapPtr distance_plane(const VecBitmap<float>* annd) {
  BitmapPtr zeros = new_bitmap(annd->w, annd->h);
  clear_bitmap(zeros.get());
  return zeros;
}

template <class T>
Field match_vectors(Arguments& args) {
  const VecBitmapPtr<T> a = mx_to_vecbitmap<T>(args.required(A));
  const VecBitmapPtr<T> b = mx_to_vecbitmap<T>(args.required(B));
  Options o = read_options(args, a->size(), b->size());
  // match has already compared the channel counts, so the length taken from a holds for b too. It
  // must be set before check_vector_options, which reads vec_len.
  o.p.vec_len = a->n;
  const Params* p = &o.p;

  check_vector_options(o, a->size(), b->size());
  if (std::is_integral_v<T> && p->vec_len > MAX_BYTE_VEC_LEN) {
    refuse(formatted("a and b have %d channels; uint8 images may have at most %d", p->vec_len,
                     MAX_BYTE_VEC_LEN));
  }

  setup_threads(p);
  BitmapPtr ann = vec_init_nn(p, a.get(), b.get(), NO_MASK, NO_MASK, NO_MASK);
  const auto annd = vec_init_dist(p, a.get(), b.get(), ann.get(), NO_MASK, NO_MASK, NO_MASK);
  vec_nn(p, a.get(), b.get(), ann.get(), annd.get(), NO_MASK, NO_MASK, RESERVED, RESERVED, &REFINE,
         /*iter_offset=*/0, RESERVED, RESERVED, NO_MASK, p->cores);
  if (o.ann2) {
    vec_minnn(p, a.get(), b.get(), ann.get(), annd.get(), o.ann2.get(), NO_MASK, RESERVED, RESERVED,
              &REFINE, NO_MASK, NO_MASK, p->cores);
  }
  return {std::move(ann), distance_plane(annd.get())};
}

// Three-channel images take match_rgb whatever their class, because that test comes before the
// class tests. Other images need the same kind on both sides, so uint8 with single is refused.
Field match(Arguments& args) {
  const mxArray* a = args.required(A);
  const mxArray* b = args.required(B);
  if (mx_channels(a) != mx_channels(b)) refuse("3rd dimension not same size");
  if (mx_channels(a) == CHANNELS) return match_rgb(args);
  if (mxIsUint8(a) && mxIsUint8(b)) return match_vectors<std::uint8_t>(args);
  if (mx_is_float(a) && mx_is_float(b)) return match_vectors<float>(args);
  refuse("input not uint8, single, or double");
}

// The images are freed before the result is made, which lowers the peak of memory.
mxArray* compute(Arguments& args) {
  const Field field = match(args);
  return field_to_mx(field.ann.get(), field.annd.get());
}

}  // namespace
}  // namespace fieldmatch

extern "C" [[gnu::visibility("default")]] void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                           const mxArray* prhs[]) {
  fieldmatch::run_module({"fieldmatch", fieldmatch::NAMES, fieldmatch::compute}, nlhs, plhs, nrhs,
                         prhs);
}
