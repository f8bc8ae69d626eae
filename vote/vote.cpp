/*
 * Checks the voting algorithm and the patch width, gathers the arguments into Ballots and hands
 * these to the engine that fits p->algorithm, p->cores and the arguments given.
 */
#include "vote/vote.h"

#include "core/dispatch.h"
#include "vote/engines.h"

namespace fieldmatch {
namespace {

// Divides the total over the positions, so that fields of unequal size still share by the given
// weights. A 100 x 80 field has 93 * 73 = 6789 positions at patch_w 8, so a total of 0.5 gives
// each about 0.00007.
double share_per_position(double total, const Bitmap* field, int patch_w) {
  const Size positions = patch_positions(field->size(), patch_w);
  return total / (static_cast<double>(positions.w) * positions.h);
}

}  // namespace

BitmapPtr vote(const Params* p, const Bitmap* b, const Bitmap* ann, const Bitmap* bnn,
               const Bitmap* bmask, const FloatBitmap* bweight, double coherence_weight,
               double completeness_weight, const RegionMasks* amask, const FloatBitmap* aweight,
               const Bitmap* ainit, const void* reserved1, int, int mask_self_only) {
  if (p->vote_algorithm != VOTE_MEAN) {
    fail(formatted("Unknown voting algorithm: %d", p->vote_algorithm));
  }
  fail_on(width_fault(p->patch_w));
  const Ballots ballots = {
      .p = p,
      .b = b,
      .ann = ann,
      .bnn = bnn,
      .masks = {.amask = amask, .bmask = bmask},
      .aweight = aweight,
      .bweight = bweight,
      .ainit = ainit,
      .mask_self_only = mask_self_only != 0,
      .coherence_base = bnn ? share_per_position(coherence_weight, ann, p->patch_w) : 1.0,
      .completeness_base = bnn ? share_per_position(completeness_weight, bnn, p->patch_w) : 1.0,
      .box = work_box(p, ann->size(), amask, TRIM)};
  // The completeness votes reach into the box even where the amask skips it.
  if (bnn ? !ballots.box.empty() : ballots.masks.leave_work(ballots.box, ann->size())) {
    require_patch_position("vote", "ann", ann->size(), p->patch_w);
  }

  if (p->algorithm != CPUTILED) return p->cores == 1 ? vote_n(ballots) : vote_n_openmp(ballots);
  // With bnn the weights can be shares as small as 0.00007, which an int sum would truncate to 0.
  if (bnn || aweight || reserved1) {
    return vote_n_cputiled</*IS_SIMPLE=*/false, /*ALLOW_AMASK=*/true>(ballots);
  }
  if (bmask || bweight || amask) {
    return vote_n_cputiled</*IS_SIMPLE=*/true, /*ALLOW_AMASK=*/true>(ballots);
  }
  // Nothing masks or weighs a vote here, so each counts 1 and the lookups are left out.
  return vote_n_cputiled</*IS_SIMPLE=*/true, /*ALLOW_AMASK=*/false>(ballots);
}

}  // namespace fieldmatch
