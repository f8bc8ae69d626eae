/*
 * Votes in bands of rows, one task each, with both kinds of votes cast in a single scan of a. The
 * completeness votes are first gathered by target, before the tasks start, and the tasks then only
 * read these lists. Each band's Strip cuts the patches at its edges, so the tasks write to
 * separate cells.
 */
#include <vector>

#include "core/allocation.h"
#include "core/threads.h"
#include "vote/accumulator.h"
#include "vote/engines.h"

namespace fieldmatch {
namespace {

struct CompletenessNode {
  int pos;  // the packed b position that votes
  const CompletenessNode* next;
};

// For each position of a, the positions of b that aim a completeness vote at it. A list runs from
// the last position scanned to the first; the double sums depend on that order.
class CompletenessLists {
 public:
  explicit CompletenessLists(const Ballots& ballots) : a_width_(ballots.ann->w) {
    if (!ballots.bnn) return;
    const Size voters = patch_positions(ballots.bnn->size(), ballots.p->patch_w);
    // Each patch position of b casts at most one vote, so the block can't run out; masked
    // positions leave nodes unused.
    nodes_ = new_block<CompletenessNode>({voters.w, voters.h});
    // resize sets the heads to null, the mark of an empty list.
    heads_.resize(element_count<CompletenessNode*>({a_width_, ballots.ann->h}));
    CompletenessNode* unused = nodes_.get();
    ballots.for_each_completeness_vote([&](Point in_b, Point in_a) {
      *unused = {pack_position(in_b), first(in_a)};
      // The new node already points to the old head. Votes scanned from b positions 3, 5 and 9
      // leave the list 9, 5, 3.
      heads_[index(in_a)] = unused++;
    });
  }

  const CompletenessNode* first(Point in_a) const {
    return heads_.empty() ? nullptr : heads_[index(in_a)];
  }

 private:
  std::ptrdiff_t index(Point in_a) const { return std::ptrdiff_t{in_a.y} * a_width_ + in_a.x; }

  int a_width_;
  std::unique_ptr<CompletenessNode[]> nodes_;
  std::vector<const CompletenessNode*> heads_;
};

}  // namespace

template <bool IS_SIMPLE, bool ALLOW_AMASK>
BitmapPtr vote_n_cputiled(const Ballots& ballots) {
  using T = std::conditional_t<IS_SIMPLE, int, double>;
  const Bands bands(ballots.reach(), ballots.p->cores);
  Accumulator<T> sums(ballots.ann->size());
  const CompletenessLists lists(ballots);
  parallel_tasks(bands.size(), [&](int band) {
    Strip strip(sums, bands[band], ballots.b, ballots.p->patch_w);
    for_each_point(strip.voters(ballots.box), [&](Point in_a) {
      const std::optional<T> weight = ALLOW_AMASK ? ballots.coherence_weight<T>(in_a) : T{1};
      if (!weight) return;
      strip.add_patch(ballots.match(in_a), in_a, *weight);
      // These votes land on the same patch of a as the coherence vote, so they touch this strip
      // too. Where the patch crosses into another band, that band walks the list again for its own
      // rows.
      for (const CompletenessNode* node = lists.first(in_a); node; node = node->next) {
        const Point in_b = unpack_position(node->pos);
        strip.add_patch(in_b, in_a, ballots.completeness_weight<T>(in_b));
      }
    });
  });
  return sums.mean_image(ballots.ainit);
}

template BitmapPtr vote_n_cputiled<true, false>(const Ballots&);
template BitmapPtr vote_n_cputiled<true, true>(const Ballots&);
template BitmapPtr vote_n_cputiled<false, true>(const Ballots&);

}  // namespace fieldmatch
