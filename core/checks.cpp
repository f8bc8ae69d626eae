/*
 * Verifies fields and distance maps by measuring and testing each match anew, and mends fields
 * that point outside b. The field-wide functions share one traversal, which unpacks the match of
 * each position that a search would work on. The checks report a violation through fail, while
 * clamping corrects it and counts.
 */
#include "core/checks.h"

#include <algorithm>
#include <cstdlib>

#include "core/patch_dist.h"

namespace fieldmatch {
namespace {

void require_position(const Params* p, const char* name, const Bitmap* image, Point at) {
  if (patch_positions(image->size(), p->patch_w).contains(at)) return;
  fail(formatted("%s coord out of bounds: %d, %d (%dx%d)", name, at.x, at.y, image->w, image->h));
}

// Calls visit(position, match) for the positions that a search would work on.
template <class Visit>
void for_each_match(const Params* p, Size a, const Bitmap* ann, const RegionMasks* amask,
                    const Visit& visit) {
  const Masks masks = {.amask = amask};
  for_each_point(work_box(p, a, amask, TRIM), [&](Point at) {
    if (!masks.skips(at)) visit(at, unpack_position(ann->at(at)));
  });
}

}  // namespace

int patch_dist_checked(const Params* p, const Bitmap* a, int ax, int ay, const Bitmap* b, int bx,
                       int by, int cutoff, const RegionMasks* region_masks) {
  const Point in_a = {ax, ay};
  const Point in_b = {bx, by};
  // The positions are tested first, so that no label or pixel is read outside the images.
  require_position(p, "a", a, in_a);
  require_position(p, "b", b, in_b);
  const Masks masks = {.region_masks = region_masks};
  // A pair with different labels may not match, so it counts as infinitely far without being
  // measured.
  if (masks.label(in_a) != masks.label(in_b)) return NO_DISTANCE;
  return bounded_sum<Cost::WEIGHTED>(p->patch_w, view_of(a, in_a), view_of(b, in_b), cutoff, p);
}

void check_alpha(const Bitmap* image) {
  for_each_point(box_of(image->size()), [&](Point at) {
    // The shift keeps the sign, so a top byte of 0xff gives -1 and is caught as well.
    if (image->at(at) >> 24 != 0) fail(formatted("alpha component found at (%d, %d)", at.x, at.y));
  });
}

void check_dists(const Params* p, const Bitmap* a, const Bitmap* b, const Bitmap* ann,
                 const Bitmap* annd, int tolerance, const RegionMasks* amask) {
  check_alpha(a);
  check_alpha(b);
  for_each_match(p, a->size(), ann, amask, [&](Point at, Point match) {
    // 64 bits keep the difference below from overflowing, as for a stored -2 against INT_MAX. No
    // region masks are passed, so labels play no part.
    const std::int64_t exact =
        patch_dist_checked(p, a, at.x, at.y, b, match.x, match.y, NO_DISTANCE, NO_MASK);
    if (std::abs(annd->at(at) - exact) > tolerance) fail("");
  });
}

void check_field(const Params* p, const Bitmap* ann, const Bitmap* b, const Bitmap* bmask,
                 const RegionMasks* amask, const RegionMasks* region_masks) {
  const Masks masks = {amask, bmask, region_masks};
  for_each_match(p, ann->size(), ann, amask, [&](Point at, Point match) {
    // A match can lie inside b and still be too near its edge for a whole patch, so the mask needs
    // only the size test. The position test has to come before the label test, which looks up the
    // match.
    if (b->size().contains(match) && masks.forbids(match)) {
      fail(formatted("NN mapping %d,%d => %d,%d maps is b masked", at.x, at.y, match.x, match.y));
    }
    if (!patch_positions(b->size(), p->patch_w).contains(match)) {
      fail(formatted("Bad NN mapping: (%d, %d) => (%d, %d) ann: %dx%d, b: %dx%d", at.x, at.y,
                     match.x, match.y, ann->w, ann->h, b->w, b->h));
    }
    if (masks.label(at) != masks.label(match)) {
      fail(formatted("NN mapping %d,%d => %d,%d maps is region masked", at.x, at.y, match.x,
                     match.y));
    }
  });
}

int clamp_field(const Params* p, Bitmap* ann, const Bitmap* b) {
  const Size positions = patch_positions(b->size(), p->patch_w);
  int clamped = 0;
  for_each_match(p, ann->size(), ann, NO_MASK, [&](Point at, Point match) {
    if (positions.contains(match)) return;
    ++clamped;
    // With b 10 wide and patches 3 wide, x = 9 becomes 7. Only the field changes, so a distance
    // measured for the old match no longer applies.
    ann->at(at) = pack_position(positions.nearest(match));
  });
  return clamped;
}

}  // namespace fieldmatch
