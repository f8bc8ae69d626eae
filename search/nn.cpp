/*
 * Checks the arguments of a field search, works out what the engines share and starts the one that
 * p->algorithm names. The engine is chosen before the width is checked, so an unknown algorithm is
 * what gets reported when both are wrong. `samples` decides whether the engine gets a filled
 * SamplePlan or an empty one; building a filled one can fail on its radii.
 */
#include "search/nn.h"

#include "core/dispatch.h"
#include "core/threads.h"
#include "search/engines.h"

namespace fieldmatch {
namespace {

using Engine = void (*)(const Search&);

Engine choose_engine(const Params* p, const Masks& masks) {
  switch (p->algorithm) {
    case CPU:
      return nn_n;
    case CPUTILED:
      // nn_n_proponly gets an empty plan, and propagates even if p->propagate is 0.
      return p->rs_max == 0 && !windows_in_use(p) && !masks.any() ? nn_n_proponly : nn_n_cputiled;
    case GPUCPU:
      return nn_n_gpucpu;
    case FULLRAND:
      return nn_n_fullrand;
    default:
      fail(formatted("Unknown algorithm %d", p->algorithm));
  }
}

bool samples(Engine engine, const Params* p) {
  // Jump flooding leaves the random search out of its last iteration.
  if (engine == nn_n_gpucpu) return p->nn_iters > 1 && p->gpucpu_jump > 0;
  return (engine == nn_n || engine == nn_n_cputiled) && p->nn_iters > 0;
}

}  // namespace

void nn(const Params* p, const Bitmap* a, const Bitmap* b, Bitmap* ann, Bitmap* annd,
        const RegionMasks* amask, const Bitmap* bmask, int, int, const RefineParams*,
        int iter_offset, int, int, const RegionMasks* region_masks, int tiles,
        const Bitmap* ann_window, const Bitmap* awinsize) {
  const Masks masks = {amask, bmask, region_masks};
  const Engine engine = choose_engine(p, masks);
  fail_on(width_fault(p->patch_w));
  const Box box = work_box(p, a->size(), amask, TRIM);
  const Size b_positions = patch_positions(b->size(), p->patch_w);
  // With no iterations or no position to work on, images smaller than a patch are let through.
  if (p->nn_iters > 0 && masks.leave_work(box, a->size())) {
    require_patch_positions("nn", a->size(), b->size(), p->patch_w);
    fail_on(packing_fault("b", b_positions));
  }
  const SamplePlan plan =
      samples(engine, p) ? SamplePlan(p, b->size(), MWC_DRAW_SCALE) : SamplePlan();
  engine({p, a, b, ann, annd, masks, iter_offset, cores_or_default(tiles, p), ann_window, awinsize,
          box, b_positions, plan});
}

bool nn_samples(const Params* p) { return samples(choose_engine(p, Masks{}), p); }

}  // namespace fieldmatch
