/*
 * Sends each call to one of three families of functions by `mode`. ROTATED_PATCHES goes to the
 * sim_ functions and RGB_PATCHES to the plain ones, with the images as they are. What remains is
 * PATCH_VECTORS, which builds patch vectors of both images and converts distance maps on the way
 * in and out. Its vote needs no vectors: it calls the plain vote on an extended b and on clamped
 * copies of the fields.
 */
#include "vector/vecwrap.h"

#include <algorithm>

#include "core/checks.h"
#include "core/init_dist.h"
#include "core/init_nn.h"
#include "search/nn.h"
#include "vector/sim.h"
#include "vector/vec_nn.h"
#include "vote/vote.h"

namespace fieldmatch {
namespace {

// The range test relies on the modes being 0, 1 and 2 without gaps, and lets the callers take
// whatever is neither ROTATED_PATCHES nor RGB_PATCHES as PATCH_VECTORS.
void require_mode(const char* caller, int mode, const void* ann_sim) {
  if (mode < RGB_PATCHES || mode > ROTATED_PATCHES) {
    fail(formatted("%s: unknown mode %d", caller, mode));
  }
  if (mode == ROTATED_PATCHES && !ann_sim) fail(formatted("%s: expected argument ann_sim", caller));
}

// Owns both vector images until the call ends, as the vector functions get bare pointers. At
// patch_w 8 each pixel takes 192 bytes, so a 1000 x 1000 image takes 192 MB.
struct PatchVectors {
  PatchVectors(const Params* p, const Bitmap* image_a, const Bitmap* image_b)
      : a(bitmap_to_patch_vectors(p, image_a)), b(bitmap_to_patch_vectors(p, image_b)) {}

  VecBitmapPtr<std::uint8_t> a, b;
};

// A match of PATCH_VECTORS may be any pixel of b, also one whose patch would leave b. This repeats
// the last column and row, as the patch vectors do, until every pixel is a patch position.
BitmapPtr extended(const Params* p, const Bitmap* image) {
  // A null bweight stays null, so vote still takes it as not given; an empty image has no nearest
  // pixel to repeat.
  if (!image || image->size().empty()) return nullptr;
  // For patch_w 8 a width of 100 grows to 107, which holds 107 - 8 + 1 = 100 patch positions. The
  // max keeps a patch_w below 1 from shrinking the image.
  const int margin = std::max(p->patch_w, 1) - 1;
  BitmapPtr result = new_bitmap(image->w + margin, image->h + margin);
  for_each_point(box_of(result->size()),
                 [&](Point at) { result->at(at) = image->at(image->size().nearest(at)); });
  return result;
}

// The field with each match whose patch would leave `target` moved to the nearest patch position.
BitmapPtr votable(const Params* p, const Bitmap* field, const Bitmap* target) {
  if (!field) return nullptr;
  // The caller's field is const, and clamping overwrites matches.
  BitmapPtr copy = copy_image(field);
  clamp_field(p, copy.get(), target);
  return copy;
}

}  // namespace

BitmapPtr vecwrap_init_nn(int mode, const Params* p, const Bitmap* a, const Bitmap* b,
                          const Bitmap* bmask, const RegionMasks* region_masks,
                          const RegionMasks* amask, BitmapPtr* ann_sim) {
  require_mode("vecwrap_init_nn", mode, ann_sim);
  if (mode == ROTATED_PATCHES) return sim_init_nn(p, a, b, ann_sim);
  if (mode == RGB_PATCHES) {
    return init_nn(p, a, b, bmask, region_masks, amask, TRIM, /*ann_window=*/nullptr,
                   /*awinsize=*/nullptr);
  }
  const PatchVectors vectors(p, a, b);
  return vec_init_nn(p, vectors.a.get(), vectors.b.get(), bmask, region_masks, amask);
}

BitmapPtr vecwrap_init_dist(int mode, const Params* p, const Bitmap* a, const Bitmap* b,
                            const Bitmap* ann, const Bitmap* bmask, const RegionMasks* region_masks,
                            const RegionMasks* amask, const Bitmap* ann_sim) {
  require_mode("vecwrap_init_dist", mode, ann_sim);
  if (mode == ROTATED_PATCHES) return sim_init_dist(p, a, b, ann, ann_sim);
  if (mode == RGB_PATCHES) return init_dist(p, a, b, ann, bmask, region_masks, amask);
  const PatchVectors vectors(p, a, b);
  return vecbitmap_to_bitmap(
      vec_init_dist(p, vectors.a.get(), vectors.b.get(), ann, bmask, region_masks, amask).get());
}

void vecwrap_nn(int mode, const Params* p, const Bitmap* a, const Bitmap* b, Bitmap* ann,
                Bitmap* annd, const RegionMasks* amask, const Bitmap* bmask, int reserved1,
                int reserved2, const RefineParams* rp, int iter_offset, int reserved3,
                int reserved4, const RegionMasks* region_masks, int cores, Bitmap* ann_sim) {
  require_mode("vecwrap_nn", mode, ann_sim);
  if (mode == ROTATED_PATCHES) {
    return sim_nn(p, a, b, ann, ann_sim, annd, amask, bmask, reserved1, reserved2, rp, iter_offset,
                  reserved3, reserved4, region_masks, cores);
  }
  if (mode == RGB_PATCHES) {
    return nn(p, a, b, ann, annd, amask, bmask, reserved1, reserved2, rp, iter_offset, reserved3,
              reserved4, region_masks, cores, /*ann_window=*/nullptr, /*awinsize=*/nullptr);
  }
  const PatchVectors vectors(p, a, b);
  // vec_nn works on a copy of annd but on ann itself. Without copy_cells afterwards the caller's
  // distances would stay as they were before the search.
  const VecBitmapPtr<int> dists = bitmap_to_vecbitmap(annd);
  vec_nn(p, vectors.a.get(), vectors.b.get(), ann, dists.get(), amask, bmask, reserved1, reserved2,
         rp, iter_offset, reserved3, reserved4, region_masks, cores);
  copy_cells(vecbitmap_to_bitmap(dists.get()).get(), annd);
}

BitmapPtr vecwrap_vote(int mode, const Params* p, const Bitmap* b, const Bitmap* ann,
                       const Bitmap* ann_sim, const Bitmap* bnn, const Bitmap* bmask,
                       const FloatBitmap* bweight, double coherence_weight,
                       double completeness_weight, const RegionMasks* amask,
                       const FloatBitmap* aweight, const Bitmap* ainit, const void* reserved1,
                       int reserved2, int mask_self_only) {
  require_mode("vecwrap_vote", mode, ann_sim);
  if (mode == ROTATED_PATCHES) {
    return sim_vote(p, b, ann, ann_sim, bnn, RESERVED, bmask, bweight, coherence_weight,
                    completeness_weight, amask, aweight, ainit, reserved1, reserved2,
                    mask_self_only);
  }
  if (mode == RGB_PATCHES) {
    return vote(p, b, ann, bnn, bmask, bweight, coherence_weight, completeness_weight, amask,
                aweight, ainit, reserved1, reserved2, mask_self_only);
  }
  // Tested before b grows, since a b 5 pixels wide would be 12 wide afterwards and seem to hold a
  // patch of 8. ann has to hold one only when bnn aims matches at it.
  require_patch_position("vecwrap_vote", "b", b->size(), p->patch_w);
  if (bnn) require_patch_position("vecwrap_vote", "ann", ann->size(), p->patch_w);
  const BitmapPtr extended_b = extended(p, b);
  // bweight grows along with b because it is sampled at the patch's centre, which can lie past the
  // old edge. bnn keeps its size, so the added margin casts no completeness votes.
  return vote(p, extended_b.get(), votable(p, ann, extended_b.get()).get(),
              votable(p, bnn, ann).get(), bmask, extended(p, bweight).get(), coherence_weight,
              completeness_weight, amask, aweight, ainit, reserved1, reserved2, mask_self_only);
}

}  // namespace fieldmatch
