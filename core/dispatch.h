#pragma once

#include "core/failure.h"
#include "core/masks.h"
#include "core/params.h"

// Turns the patch width and the mode of a call into template arguments.

namespace fieldmatch {

inline constexpr int MAX_PATCH_W = 16;

inline Fault width_fault(int patch_w) {
  if (patch_w >= 1 && patch_w <= MAX_PATCH_W) return {};
  return formatted("Patch size unsupported: %d", patch_w);
}

// Returns the result of a lambda `[&]<int PW>() {...}` for PW = patch_w, or fails.
template <int PW = 1, class Instance>
auto with_width(int patch_w, const Instance& instance) {
  if constexpr (PW < MAX_PATCH_W) {
    if (patch_w != PW) return with_width<PW + 1>(patch_w, instance);
  } else {
    fail_on(width_fault(patch_w));
  }
  return instance.template operator()<PW>();
}

// Which tests a search makes of its candidates; each mode adds to the one before.
enum class Mode { UNMASKED, MASKED, WINDOWED };

// Runs a lambda `[&]<Mode MODE>() {...}` in the mode that the masks call for.
template <class Instance>
void with_mask_mode(const Masks& masks, const Instance& instance) {
  if (masks.any()) return instance.template operator()<Mode::MASKED>();
  instance.template operator()<Mode::UNMASKED>();
}

// The same for a search that also knows windows.
template <class Instance>
void with_mode(const Params* p, const Masks& masks, const Instance& instance) {
  if (windows_in_use(p)) return instance.template operator()<Mode::WINDOWED>();
  with_mask_mode(masks, instance);
}

// The masks as a mode sees them, so that the unmasked instances compile without any mask test.
template <Mode MODE>
Masks masks_in(const Masks& masks) {
  return MODE == Mode::UNMASKED ? Masks{} : masks;
}

}  // namespace fieldmatch
