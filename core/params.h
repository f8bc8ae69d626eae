#pragma once

#include <climits>

namespace fieldmatch {

// The values of Params::algorithm.
enum Algorithm : int {
  CPU = 0,       // one thread scans the image
  GPUCPU = 6,    // jump flooding
  FULLRAND = 7,  // positions drawn at random
  CPUTILED = 8,  // one band of rows per thread
};

inline constexpr int VOTE_MEAN = 0;  // the only Params::vote_algorithm
inline constexpr int NO_WINDOW = INT_MAX;
inline constexpr int RESERVED = 0;  // what to pass for a reserved int argument

// The settings of every algorithm. The library never writes them.
struct Params {
  int algorithm = CPU;
  int patch_w = 7;  // width and height of a patch, 1 to 16
  int vec_len = 0;  // elements per pixel of a vector image
  int nn_iters = 5;

  // The random search starts at radius rs_max, or b's larger side if that is less, takes rs_iters
  // samples there, and multiplies the radius by rs_ratio until it is below rs_min. A fraction
  // of rs_iters below about 0.73 adds no sample (but see SHORT_DRAW_SCALE).
  int rs_max = INT_MAX;
  int rs_min = 1;
  double rs_ratio = 0.5;
  double rs_iters = 1.0;

  int propagate = 1;    // 0: the scanning searches don't try their neighbours' matches
  int gpucpu_jump = 8;  // the longest jump of GPUCPU
  int vote_algorithm = VOTE_MEAN;
  int cores = 2;
  int window_w = NO_WINDOW;
  int window_h = NO_WINDOW;

  // Each multiplies its channel's difference before that is squared. The caller keeps them small
  // enough for a patch distance to fit an int.
  int weight_r = 1;
  int weight_g = 1;
  int weight_b = 1;
};

// The short search that follows the merge of two fields.
struct RefineParams {
  int nn_iters;
  int rs_max;

  Params applied_to(Params p) const {
    p.nn_iters = nn_iters;
    p.rs_max = rs_max;
    return p;
  }
};

inline bool weights_in_use(const Params* p) {
  return p->weight_r != 1 || p->weight_g != 1 || p->weight_b != 1;
}

// Channel weights count as a window: only the windowed searches apply them.
inline bool windows_in_use(const Params* p) {
  return p->window_w != NO_WINDOW || p->window_h != NO_WINDOW || weights_in_use(p);
}

}  // namespace fieldmatch
