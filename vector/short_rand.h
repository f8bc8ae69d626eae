#pragma once

#include <cstdint>
#include <cstdlib>

namespace fieldmatch {

// The generator of the vector and rotated-patch searches: the low 15 bits of the C run time's, all
// that every run time is sure to give. Its state belongs to the process, not to the library.
inline std::uint32_t short_rand() { return static_cast<std::uint32_t>(std::rand()) & 0x7fff; }

// These searches scale a position's stream as if it held 15 bits too. It holds about 30, so nearly
// every position takes the extra sample, even for a whole rs_iters. Results depend on that.
inline constexpr double SHORT_DRAW_SCALE = 1.0 / 32766.0;

}  // namespace fieldmatch
