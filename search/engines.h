#pragma once

#include "core/bitmap.h"
#include "core/masks.h"
#include "core/params.h"
#include "search/random_search.h"

// The engines behind `nn`. Each improves `ann` and `annd` in place, through the instance for the
// patch width and the mode of the call.

namespace fieldmatch {

// The arguments of `nn` that some engine reads, and what follows from them.
struct Search {
  const Params* p;
  const Bitmap* a;
  const Bitmap* b;
  Bitmap* ann;
  Bitmap* annd;
  Masks masks;
  int iter_offset;
  int tiles;
  const Bitmap* ann_window;
  const Bitmap* awinsize;

  Box box;  // the positions of a to work on
  Size b_positions;
  SamplePlan plan;  // empty when the engine won't sample
};

// Scans the box on the calling thread, with propagation and random search at every position.
void nn_n(const Search& search);

// The same scan in `tiles` bands at once.
void nn_n_cputiled(const Search& search);

// The tiled scan with propagation alone, whatever Params says about either step.
void nn_n_proponly(const Search& search);

// Jump flooding: each pass offers a position the matches found 8, 4, 2 or 1 positions away in the
// pass before. Knows neither windows nor weights.
void nn_n_gpucpu(const Search& search);

// Improves positions drawn at random, one candidate each. Knows neither windows nor weights, and is
// repeatable only on one thread.
void nn_n_fullrand(const Search& search);

}  // namespace fieldmatch
