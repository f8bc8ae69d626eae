/*
 * Works out which positions of a are to be visited, and checks that masks and images fit together.
 * A RegionMasks gathers its boxes once, at construction; work_box later picks box[0] or a box made
 * from the image size. leave_work then tells whether that box holds anything to do, so that
 * callers can demand images of patch size only when it matters.
 */
#include "core/masks.h"

#include <utility>

#include "core/dispatch.h"

namespace fieldmatch {
namespace {

// Inverted, not clamped, when the image is smaller than a patch.
Box patch_box(const Params* p, Size image) {
  if (p->patch_w < 1) fail_on(width_fault(p->patch_w));  // the box would exceed the image
  // A 10x5 image with patch_w 7 gives {0, 0, 4, -1}, which holds no point.
  return {0, 0, image.w - p->patch_w + 1, image.h - p->patch_w + 1};
}

}  // namespace

RegionMasks::RegionMasks(const Params* p, BitmapPtr labels, int whole) : mask(std::move(labels)) {
  if (!mask) fail("Region mask is NULL");
  // Chosen so that the first include() sets all four sides: the minima become x and y, the maxima
  // x + 1 and y + 1. A label that never occurs keeps this inverted box, which counts as empty.
  box.fill({INT_MAX, INT_MAX, -INT_MAX, -INT_MAX});
  const Box positions = patch_box(p, mask->size());
  if (whole) {
    box[0] = positions;
  } else {
    // The low byte keeps the index within `box`. A cell of 256 therefore grows box[0], although
    // skips() treats it as non-zero.
    for_each_point(positions, [&](Point at) { box[mask->at(at) & (LABEL_COUNT - 1)].include(at); });
  }
}

void delete_region_masks(RegionMasks* masks) { delete masks; }

Box* get_abox(Box* out, const Params* p, const Bitmap* a, const RegionMasks* amask, int trim) {
  *out = work_box(p, a->size(), amask, trim);
  return out;
}

Box work_box(const Params* p, Size a, const RegionMasks* amask, int trim) {
  if (!amask) return trim ? patch_box(p, a) : box_of(a);
  fail_on(abox_fault(p, a, amask));
  return amask->box[0].empty() ? Box{0, 0, 1, 1} : amask->box[0];
}

Fault abox_fault(const Params* p, Size a, const RegionMasks* amask) {
  if (!amask) return {};
  const Box box = amask->box[0];
  const Box limit = patch_box(p, a);
  // The inverted box of an amask without any 0 label passes, its minima being INT_MAX and its
  // maxima -INT_MAX.
  if (box.xmin >= 0 && box.ymin >= 0 && box.xmax <= limit.xmax && box.ymax <= limit.ymax) return {};
  return formatted("box out of range %d %d %d %d (%d %d %d %d)", box.xmin, box.ymin, box.xmax,
                   box.ymax, limit.xmin, limit.ymin, limit.xmax, limit.ymax);
}

void require_patch_position(const char* caller, const char* name, Size image, int patch_w) {
  if (!patch_positions(image, patch_w).empty()) return;
  fail(formatted("%s: %s (%dx%d) is smaller than a patch (patch_w %d)", caller, name, image.w,
                 image.h, patch_w));
}

void require_patch_positions(const char* caller, Size a, Size b, int patch_w) {
  require_patch_position(caller, "a", a, patch_w);
  require_patch_position(caller, "b", b, patch_w);
}

bool Masks::leave_work(const Box& box, Size a) const {
  for (int y = box.ymin; y < box.ymax; ++y) {
    for (int x = box.xmin; x < box.xmax; ++x) {
      // A position outside a counts as work, so the caller goes on to its size check. Testing
      // contains() first also keeps skips() from reading there.
      if (!a.contains({x, y}) || !skips({x, y})) return true;
    }
  }
  return false;
}

void Masks::require_label_size(Size a, Size b) const {
  if (!region_masks) return;
  const Size labels = region_masks->mask->size();
  for (const auto& [name, image] : {std::pair{"a", a}, std::pair{"b", b}}) {
    // Passing for both images implies that a and b are of equal size.
    if (labels == image) continue;
    fail(formatted("region_masks (%dx%d) size != %s (%dx%d) size", labels.w, labels.h, name,
                   image.w, image.h));
  }
}

}  // namespace fieldmatch
