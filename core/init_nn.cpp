/*
 * Fills a random field in one of two ways. Without bmask, region masks or windows, coordinates are
 * drawn straight from b's range of positions, in parallel by rows. Otherwise the admitted b
 * positions are first gathered into a list per label, and one thread draws from these in row order
 * with the shared generator. Either way the field is cleared beforehand, so cells that are passed
 * over stay 0.
 */
#include "core/init_nn.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "core/random.h"
#include "core/threads.h"
#include "core/window.h"

namespace fieldmatch {
namespace {

// Each row draws from a stream of its own. The seeds go out in row order beforehand, which makes
// the field the same at every thread count.
void draw_directly(Bitmap* ann, const Box& box, Size positions, const Masks& masks) {
  std::vector<std::uint32_t> seeds(box.height());
  std::generate(seeds.begin(), seeds.end(), mwc_next);
  parallel_rows(box, CURRENT_THREADS, [&](const Box& row) {
    // Seeds count from the top of the box: with ymin 5, row 5 takes seeds[0].
    std::uint32_t stream = seeds[row.ymin - box.ymin];
    const auto draw_below = [&](std::uint32_t end) {
      // The state is used before it steps, so a row's first value comes from the seed itself.
      // `end` must not be 0, which init_nn ensures by requiring a patch position in b.
      const int value = static_cast<int>(stream % end);
      stream = mwc_step(stream);
      return value;
    };
    for_each_point(row, [&](Point at) {
      if (masks.skips(at)) return;
      const int x = draw_below(positions.w);
      const int y = draw_below(positions.h);
      ann->at(at) = pack_position({x, y});
    });
  });
}

// The packed b positions that `bmask` allows, in one list per region label.
class CandidateLists {
 public:
  CandidateLists(Size positions, const Masks& masks, bool windowed)
      : masks_(masks), warning_suffix_(windowed ? " in window" : "") {
    // Without region masks every label is 0, so this one list may receive all positions. The
    // leading size_t keeps the product out of int arithmetic.
    if (!masks.region_masks) lists_[0].reserve(std::size_t{1} * positions.w * positions.h);
    for_each_point(box_of(positions), [&](Point at) {
      if (masks.forbids(at)) return;
      last_label_ = checked_label(at);
      lists_[last_label_].push_back(pack_position(at));
    });
  }

  // The list of an a position's label. A label without candidates borrows those of the label met
  // last in b, with one warning per field.
  const std::vector<int>& of(Point in_a) {
    const int label = checked_label(in_a);
    if (!lists_[label].empty()) return lists_[label];
    if (!warned_) {
      std::fprintf(stderr, "Warning: No matching index for color index %d%s\n", label,
                   warning_suffix_);
      warned_ = true;
    }
    // If b's candidates end with label 7, an a position whose label 5 has none draws from list 7.
    // When bmask forbids all of b, last_label_ is still 0 and the list returned is empty, so
    // callers must test for that.
    return lists_[last_label_];
  }

 private:
  int checked_label(Point at) const {
    const int label = masks_.label(at);
    // The label indexes lists_, so it is checked for a and b alike. Failing is allowed here
    // because the lists are built and read outside any parallel region.
    if (label < 0 || label >= LABEL_COUNT) {
      fail(formatted("init_nn: region label %d at (%d, %d) is outside 0 to %d", label, at.x, at.y,
                     LABEL_COUNT - 1));
    }
    return label;
  }

  Masks masks_;
  const char* warning_suffix_;
  std::array<std::vector<int>, LABEL_COUNT> lists_;
  int last_label_ = 0;
  bool warned_ = false;
};

int draw_from(const std::vector<int>& list, MwcState& generator) {
  // The list must not be empty, since its length is the divisor.
  return list[generator.next() % static_cast<std::uint32_t>(list.size())];
}

int draw_in_window(const std::vector<int>& list, const Windows& windows, Point at,
                   MwcState& generator) {
  constexpr int MOST_DRAWS = 64;
  const Window window = windows.at(at);
  int drawn = 0;
  // The lists respect bmask and labels but not windows, hence the repeated draws. If a tenth of
  // the list lies in the window, all 64 miss about 0.1% of the time; if a hundredth does, about
  // 53%.
  for (int i = 0; i < MOST_DRAWS; ++i) {
    drawn = draw_from(list, generator);
    if (window.contains(unpack_position(drawn))) return drawn;
  }
  // The centre is returned as stored, already packed, without a test against bmask or the labels.
  return windows.ann_window ? windows.ann_window->at(at) : drawn;
}

void draw_from_lists(Bitmap* ann, const Box& box, Size positions, const Masks& masks,
                     const Windows& windows) {
  const bool windowed = windows_in_use(windows.p);
  CandidateLists lists(positions, masks, windowed);
  const SharedGenerator shared;
  // Assigned back after the loop, so that later draws carry on from here instead of repeating
  // these.
  MwcState generator = *shared;  // a local copy stays in registers
  for_each_point(box, [&](Point at) {
    if (masks.skips(at)) return;
    const std::vector<int>& list = lists.of(at);
    if (list.empty()) return;
    ann->at(at) =
        windowed ? draw_in_window(list, windows, at, generator) : draw_from(list, generator);
  });
  *shared = generator;
}

}  // namespace

BitmapPtr init_nn(const Params* p, const Bitmap* a, const Bitmap* b, const Bitmap* bmask,
                  const RegionMasks* region_masks, const RegionMasks* amask, int trim,
                  const Bitmap* ann_window, const Bitmap* awinsize) {
  const Masks masks = {amask, bmask, region_masks};
  const Box box = work_box(p, a->size(), amask, TRIM);  // `trim` concerns b alone
  const int patch_w = trim ? p->patch_w : 1;
  // With patch_w 7, a b that is 10 wide offers x from 0 to 3; under NO_TRIM it offers 0 to 9.
  const Size positions = patch_positions(b->size(), patch_w);
  if (region_masks) {
    const Size labels = region_masks->mask->size();
    if (a->size() != b->size() || a->size() != labels) {
      fail(formatted("Size differs in init_nn, with region masks (%dx%d, %dx%d, %dx%d)", a->w, a->h,
                     b->w, b->h, labels.w, labels.h));
    }
  }
  // Checked once for the whole extent, before either way of drawing packs a position.
  fail_on(packing_fault("b", positions));
  if (masks.leave_work(box, a->size())) {
    require_patch_positions("init_nn", a->size(), b->size(), patch_w);
  }

  BitmapPtr ann = new_bitmap(a->w, a->h);
  clear_bitmap(ann.get());
  if (windows_in_use(p) || bmask || region_masks) {
    const Windows windows = {p, a->size(), b->size(), ann_window, awinsize};
    draw_from_lists(ann.get(), box, positions, masks, windows);
  } else {
    // Asked even when the box leaves no work, unlike the check above, because draw_directly
    // divides by both sides. The lists need no such check, as an empty one is passed over.
    require_patch_position("init_nn", "b", b->size(), patch_w);
    draw_directly(ann.get(), box, positions, masks);
  }
  return ann;
}

}  // namespace fieldmatch
