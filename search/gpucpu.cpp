#include <utility>

#include "search/engines.h"
#include "search/step.h"

namespace fieldmatch {
namespace {

struct Field {
  Bitmap* ann;
  Bitmap* annd;
};

// A pass reads one field and writes another, so its rows are independent and the result is the same
// on any number of threads.
struct Pass {
  Field read;
  Field write;
  // The field before the previous iteration's last pass, or null. A match that hasn't changed since
  // then is not offered again.
  const Bitmap* reference;
  int jump;
  bool samples;  // whether the pass ends each step with a random search
  std::uint32_t seed;
};

template <int PW, Mode MODE, class Isa>
void flood_row(const Search& search, const Pass pass, const Box row) {
  const Scene<MODE> scene(search);
  const Size sources = patch_sources(search.ann, PW);
  const int jump = pass.jump;
  for_each_point(row, [&](Point at) {
    int match = pass.read.ann->at(at);
    int dist = pass.read.annd->at(at);
    if (scene.needs_step(at, dist)) {
      Step<PW, MODE, Isa> step(scene, at, match, dist);
      const auto offer_match_at = [&](Point offset) {
        const int theirs = pass.read.ann->at(at + offset);
        if (pass.reference && pass.reference->at(at + offset) == theirs) return;
        step.offer(unpack_position(theirs) - offset);
      };
      if (jump < sources.w - at.x) offer_match_at({jump, 0});
      if (jump < sources.h - at.y) offer_match_at({0, jump});
      if (jump <= at.x) offer_match_at({-jump, 0});
      if (jump <= at.y) offer_match_at({0, -jump});
      if (pass.samples) step.sample(search.plan, scene.b_positions, pass.seed);
      match = step.match();
      dist = step.dist();
    }
    pass.write.ann->at(at) = match;
    pass.write.annd->at(at) = dist;
  });
}

void flood(const Search& search, const Pass& pass) {
  parallel_rows(search.box, CURRENT_THREADS, [&](const Box& row) {
    with_mask_mode(search.masks, [&]<Mode MODE>() {
      with_kernels(search,
                   [&]<int PW, class Isa>() { flood_row<PW, MODE, Isa>(search, pass, row); });
    });
  });
}

}  // namespace

void nn_n_gpucpu(const Search& search) {
  const Params* p = search.p;
  if (p->nn_iters < 1 || p->gpucpu_jump < 1) return;
  const BitmapPtr scratch_ann = copy_image(search.ann);
  const BitmapPtr scratch_annd = copy_image(search.annd);
  const BitmapPtr reference = new_bitmap(search.ann->w, search.ann->h);

  Field read = {search.ann, search.annd};
  Field write = {scratch_ann.get(), scratch_annd.get()};
  for (int i = 0; i < p->nn_iters; ++i) {
    const bool last = i == p->nn_iters - 1;
    for (int jump = p->gpucpu_jump; jump >= 1; jump /= 2) {
      flood(search, {.read = read,
                     .write = write,
                     .reference = i > 0 ? reference.get() : nullptr,
                     .jump = jump,
                     .samples = jump == 1 && !last,
                     .seed = mwc_next()});
      std::swap(read, write);
    }
    if (!last) copy_cells(write.ann, reference.get());
  }
  if (read.ann != search.ann) {
    copy_cells(read.ann, search.ann);
    copy_cells(read.annd, search.annd);
  }
}

}  // namespace fieldmatch
