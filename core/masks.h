#pragma once

#include <array>
#include <cstddef>

#include "core/bitmap.h"
#include "core/params.h"

namespace fieldmatch {

inline constexpr int LABEL_COUNT = 256;

// The values of RegionMasks' `whole`.
inline constexpr int BOX_PER_LABEL = 0;
inline constexpr int WHOLE_IMAGE = 1;

// A label image with the bounding box of each label's patch positions. It plays two roles: as an
// `amask`, its non-zero cells are the positions of a to leave alone; as `region_masks`, it labels
// both a and b, and a match must carry its position's label. Both roles compare whole cells; only
// the boxes go by a cell's low byte.
struct RegionMasks {
  // With WHOLE_IMAGE, box[0] holds every patch position and the other boxes are empty.
  RegionMasks(const Params* p, BitmapPtr labels, int whole);

  BitmapPtr mask;
  std::array<Box, LABEL_COUNT> box;
};

// Accepts null.
void delete_region_masks(RegionMasks* masks);

// The values of `trim`: whether to leave out the last patch_w - 1 columns and rows.
inline constexpr int NO_TRIM = 0;
inline constexpr int TRIM = 1;

// The positions of a to work on; returns `out`. With an amask that is its box[0] whatever `trim`
// says, or the one position (0, 0) when that box is empty.
Box* get_abox(Box* out, const Params* p, const Bitmap* a, const RegionMasks* amask, int trim);
// The same by value.
Box work_box(const Params* p, Size a, const RegionMasks* amask, int trim);
// What makes both fail: an amask whose box[0] reaches past a's patch positions.
Fault abox_fault(const Params* p, Size a, const RegionMasks* amask);

// What to pass for a mask that isn't used.
inline constexpr std::nullptr_t NO_MASK = nullptr;

// Fails, in the name of `caller`, when the image called `name` has no patch position.
void require_patch_position(const char* caller, const char* name, Size image, int patch_w);
// The same for both images of a search. For vector images, pass a `patch_w` of 1.
void require_patch_positions(const char* caller, Size a, Size b, int patch_w);

// The three optional masks of a search, and the tests they stand for.
struct Masks {
  const RegionMasks* amask = nullptr;
  const Bitmap* bmask = nullptr;  // non-zero at the b positions never to take
  const RegionMasks* region_masks = nullptr;

  bool any() const { return amask || bmask || region_masks; }
  bool skips(Point in_a) const { return amask && amask->mask->at(in_a) != 0; }
  bool forbids(Point in_b) const { return bmask && bmask->at(in_b) != 0; }
  int label(Point at) const { return region_masks ? region_masks->mask->at(at) : 0; }
  // Whether an a position with the given label may be matched with this b position.
  bool admits(Point in_b, int a_label) const {
    return (!region_masks || label(in_b) == a_label) && !forbids(in_b);
  }
  // Whether `box` holds a position that isn't skipped; without one, sizes don't matter. With an
  // amask that can be (0, 0) even in an a that is too small for it, or empty.
  bool leave_work(const Box& box, Size a) const;
  // Fails unless region_masks is absent or has the size of both images.
  void require_label_size(Size a, Size b) const;
};

}  // namespace fieldmatch
