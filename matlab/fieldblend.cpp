// image = fieldblend(b, ann, ...). fieldblend.m describes the arguments.

#include <algorithm>

#include "core/dispatch.h"
#include "matlab/convert.h"
#include "matlab/gateway.h"
#include "vote/vote.h"

namespace fieldmatch {
namespace {

// clang-format off
enum Argument {
  // These values index both the argument list and NAMES, so the two lists must keep the same
  // order.
  B, ANN, BNN, ALGORITHM, PATCH_W, BMASK, BWEIGHT, COHERENCE_WEIGHT, COMPLETENESS_WEIGHT, AMASK,
  AWEIGHT, AINIT };
constexpr const char* NAMES[] = {
  "b", "ann", "bnn", "algorithm", "patch_w", "bmask", "bweight", "coherence_weight",
  "completeness_weight", "amask", "aweight", "ainit"};
// clang-format on

struct Inputs {
  Params p;
  BitmapPtr b, ann, bnn, bmask, bweight, amask, aweight, ainit;
  double coherence_weight = 1.0;
  double completeness_weight = 1.0;
};

// The order matters. Converting ann clamps its matches to the patch positions of b, so b and
// patch_w must be read before it; bnn points back into a, so it needs the size of ann.
Inputs read_inputs(Arguments& args) {
  const auto read = [&](Argument index, BitmapPtr (*convert)(const mxArray*)) {
    // An argument that wasn't given becomes null, which the later checks take to mean that it
    // isn't used.
    return args.optional(index) ? convert(args.optional(index)) : nullptr;
  };
  Inputs in;
  in.b = mx_to_bitmap(args.required(B));
  in.p.algorithm = args.algorithm(ALGORITHM).value_or(in.p.algorithm);
  in.p.patch_w = args.integer(PATCH_W).value_or(in.p.patch_w);
  in.bmask = read(BMASK, mx_to_bitmap);
  in.bweight = read(BWEIGHT, mx_to_float_bitmap);
  in.coherence_weight = args.number(COHERENCE_WEIGHT).value_or(in.coherence_weight);
  in.completeness_weight = args.number(COMPLETENESS_WEIGHT).value_or(in.completeness_weight);
  in.amask = read(AMASK, mx_to_bitmap);
  in.aweight = read(AWEIGHT, mx_to_float_bitmap);
  in.ainit = read(AINIT, mx_to_bitmap);
  in.ann = mx_to_field_into(&in.p, args.required(ANN), in.b->size());
  if (const mxArray* bnn = args.optional(BNN))
    in.bnn = mx_to_field_into(&in.p, bnn, in.ann->size());
  // Comes after the conversions: a sparse weight was turned into null and would otherwise pass for
  // one that wasn't given.
  args.refuse_unusable();
  return in;
}

void check_fields(const Inputs& in) {
  const int patch_w = in.p.patch_w;
  // The width is checked before anything else, since the checks below compute patch positions from
  // it.
  refuse_on(width_fault(patch_w));
  require_a_patch("b", in.b->size(), patch_w);
  require_a_patch("ann", in.ann->size(), patch_w);
  refuse_on(packing_fault("b", patch_positions(in.b->size(), patch_w)));
  if (!in.bnn) return;
  require_a_patch("bnn", in.bnn->size(), patch_w);
  if (!in.b->size().covers(in.bnn->size())) {
    refuse(formatted("bnn is %s; it must not be larger than b (%s)",
                     shape_text(in.bnn->size()).c_str(), shape_text(in.b->size()).c_str()));
  }
  // Needed only with bnn, whose cells are packed positions of a.
  refuse_on(packing_fault("ann", patch_positions(in.ann->size(), patch_w)));
}

void require_area(const char* name, Size given, Size read) {
  if (given.covers(read)) return;
  refuse(formatted("%s is %s; the vote reads it in an area of %s", name, shape_text(given).c_str(),
                   shape_text(read).c_str()));
}

// The top-left area that holds the cell at `cell_offset` from each position of `box` that passes.
template <class Passes>
Size area_of(const Box& box, Point cell_offset, const Passes& passes) {
  // Starts empty at the origin, so if no position passes the area is 0 x 0. Passing positions (0,
  // 0) and (10, 4) with an offset of (3, 3) give an area 14 wide and 8 high, because the upper
  // bounds are exclusive.
  Box area = {};
  for_each_point(box, [&](Point at) {
    if (passes(at)) area.include(at + cell_offset);
  });
  return {area.xmax, area.ymax};
}

// An amask needs no such check: it is read only inside its own box.
void check_masks_and_weights(const Inputs& in, const RegionMasks* amask) {
  refuse_on(abox_fault(&in.p, in.ann->size(), amask));
  const Masks masks = {.amask = amask, .bmask = in.bmask.get()};
  const auto require_weights = [&](const char* name, const BitmapPtr& weights, const Box& voters,
                                   const auto& votes) {
    if (!weights) return;
    // A patch's weight is read at its centre and not at its corner, hence the offset.
    require_area(name, weights->size(), area_of(voters, patch_centre({0, 0}, in.p.patch_w), votes));
  };
  const Box box = work_box(&in.p, in.ann->size(), amask, TRIM);
  const auto a_votes = [&](Point in_a) { return box.contains(in_a) && !masks.skips(in_a); };
  // With CPUTILED a position of b votes only if its match in a does too. This reads bnn, so it may
  // be called only when there is one.
  const auto b_votes = [&](Point in_b) {
    return !masks.forbids(in_b) &&
           (in.p.algorithm != CPUTILED || a_votes(unpack_position(in.bnn->at(in_b))));
  };
  if (in.bnn) {
    const Size b_positions = patch_positions(in.bnn->size(), in.p.patch_w);
    // Must precede the bweight check, because b_votes looks up bmask at these same positions.
    if (in.bmask) require_area("bmask", in.bmask->size(), b_positions);
    require_weights("bweight", in.bweight, box_of(b_positions), b_votes);
  }
  require_weights("aweight", in.aweight, box, a_votes);
}

// Where `ainit` is read shows only once the votes are in. So one that is too small is padded with a
// value that no pixel can have, and refused if that value turns up in the result.
constexpr int PADDING = -1;

BitmapPtr padded(const Bitmap* image, Size size) {
  BitmapPtr result = new_bitmap(size.w, size.h);
  fill_bitmap(result.get(), PADDING);
  // Only the overlap is copied. An ainit 100 wide and 50 high, for an ann 80 wide and 60 high,
  // fills 80 x 50 cells and leaves the last 10 rows at PADDING.
  blit(image, result.get(), 0, 0, 0, 0, std::min(image->w, size.w), std::min(image->h, size.h));
  return result;
}

// Shapes are settled before masks and weights, since the area checks walk the patch positions and
// unpack the matches in bnn. Only ainit has a check that waits for the vote.
mxArray* compute(Arguments& args) {
  Inputs in = read_inputs(args);

  check_fields(in);
  // The bitmap is handed over to RegionMasks, so the steps below use `amask` and no longer
  // in.amask.
  const auto amask =
      in.amask ? std::make_unique<RegionMasks>(&in.p, std::move(in.amask), BOX_PER_LABEL) : nullptr;
  check_masks_and_weights(in, amask.get());
  const Size size = in.ann->size();
  const BitmapPtr padded_ainit =
      in.ainit && !in.ainit->size().covers(size) ? padded(in.ainit.get(), size) : nullptr;

  const BitmapPtr image =
      vote(&in.p, in.b.get(), in.ann.get(), in.bnn.get(), in.bmask.get(), in.bweight.get(),
           in.coherence_weight, in.completeness_weight, amask.get(), in.aweight.get(),
           (padded_ainit ? padded_ainit : in.ainit).get(), /*reserved1=*/nullptr, RESERVED,
           MASK_SELF_ONLY);
  if (padded_ainit) {
    // Padding lies outside the given ainit, so a single padded pixel in the result makes the area
    // larger than ainit and leads to a refusal. If there is none, the area is 0 x 0 and the image
    // is returned.
    require_area("ainit", in.ainit->size(),
                 area_of(box_of(size), {0, 0}, [&](Point at) { return image->at(at) == PADDING; }));
  }
  return bitmap_to_mx(image.get());
}

}  // namespace
}  // namespace fieldmatch

// The host looks this function up by name, so it needs C linkage and must stay exported even if
// the build hides symbols by default.
extern "C" [[gnu::visibility("default")]] void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                           const mxArray* prhs[]) {
  fieldmatch::run_module({"fieldblend", fieldmatch::NAMES, fieldmatch::compute}, nlhs, plhs, nrhs,
                         prhs);
}
