/*
 * Improves a field in passes over its rows, by propagation from neighbours and by random samples.
 * The three engines differ only in the ScanRules they hand to `scan`, which draws a seed for each
 * pass and lets BandScan give out the rows. `scan_row` is instantiated per width, mode and
 * instruction set, and writes each match and its distance back together.
 */
#include "search/engines.h"
#include "search/step.h"

namespace fieldmatch {
namespace {

// What the scanning engines differ in.
struct ScanRules {
  int bands;
  bool propagate;
  Size sample_ends;
};

template <int PW, Mode MODE, class Isa>
void scan_row(const Search& search, const ScanRules rules, std::uint32_t seed, const ScanRow row) {
  const Scene<MODE> scene(search);
  int* const ann = search.ann->rows[row.y];
  int* const annd = search.annd->rows[row.y];
  row.for_each_position([&](Point at) {
    if (!scene.needs_step(at, annd[at.x])) return;
    Step<PW, MODE, Isa> step(scene, at, ann[at.x], annd[at.x]);
    if (rules.propagate) {
      row.for_each_neighbour(at, [&](const Neighbour& from) { step.propagate(from); });
    }
    step.sample(search.plan, rules.sample_ends, seed);
    ann[at.x] = step.match();
    annd[at.x] = step.dist();
  });
}

void scan(const Search& search, const ScanRules& rules) {
  const Params* p = search.p;
  BandScan frame(Bands(search.box, rules.bands), patch_sources(search.ann, p->patch_w), search.ann,
                 search.annd);
  for (int i = 0; i < p->nn_iters; ++i) {
    // Drawn before the rows are given out, so that a whole pass shares one seed.
    const std::uint32_t seed = mwc_next();
    frame.run_pass(is_backward(i, search.iter_offset), [&](const ScanRow& row) {
      with_mode(p, search.masks, [&]<Mode MODE>() {
        with_kernels(search, [&]<int PW, class Isa>() {
          scan_row<PW, MODE, Isa>(search, rules, seed, row);
        });
      });
    });
  }
}

}  // namespace

void nn_n(const Search& search) {
  // Unlike the other engines this one never samples b's last patch column or row, unless it is the
  // only one. Results depend on that.
  const Size ends = {std::max(search.b_positions.w - 1, 1), std::max(search.b_positions.h - 1, 1)};
  // With 30x27 positions the ends are 29 and 26, so samples reach (28, 25) at most.
  scan(search, {.bands = 1, .propagate = search.p->propagate != 0, .sample_ends = ends});
}

void nn_n_cputiled(const Search& search) {
  scan(search, {.bands = search.tiles,
                .propagate = search.p->propagate != 0,
                .sample_ends = search.b_positions});
}

// `samples` in nn.cpp leaves this engine's plan empty, so the zero sample_ends are never drawn
// from.
void nn_n_proponly(const Search& search) {
  scan(search, {.bands = search.tiles, .propagate = true, .sample_ends = {}});
}

}  // namespace fieldmatch
