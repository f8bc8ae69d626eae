/*
 * Casts each kind of vote in a pass of its own, summing in double, either one pass after the other
 * into one accumulator or on two threads that write to separate cells, and takes the means at the
 * end.
 */
#include "core/threads.h"
#include "vote/accumulator.h"
#include "vote/engines.h"

namespace fieldmatch {
namespace {

using Sums = Accumulator<double>;

// Casts what falls into `rows`.
void coherence_pass(const Ballots& ballots, Sums& sums, const Box& rows) {
  Strip strip(sums, rows, ballots.b, ballots.p->patch_w);
  for_each_point(strip.voters(ballots.box), [&](Point in_a) {
    // Tests whether there is a weight, not its value: a weight of 0 still casts a vote, which adds
    // nothing.
    if (const auto weight = ballots.coherence_weight<double>(in_a)) {
      strip.add_patch(ballots.match(in_a), in_a, *weight);
    }
  });
}

void completeness_pass(const Ballots& ballots, Sums& sums) {
  // Matches of bnn may aim outside the reach of the box, so this strip spans all rows.
  Strip strip(sums, box_of(sums.size()), ballots.b, ballots.p->patch_w);
  ballots.for_each_completeness_vote([&](Point in_b, Point in_a) {
    strip.add_patch(in_b, in_a, ballots.completeness_weight<double>(in_b));
  });
}

void vote_merge(const Box& window, Sums& completeness, Sums& coherence) {
  parallel_points(window, CURRENT_THREADS, [&](Point at) {
    const VoteCell<double>& from = completeness.at(at);
    VoteCell<double>& to = coherence.at(at);
    to = {to.sum0 + from.sum0, to.sum1 + from.sum1, to.sum2 + from.sum2, to.weight + from.weight};
  });
}

}  // namespace

BitmapPtr vote_n(const Ballots& ballots) {
  Sums sums(ballots.ann->size());
  coherence_pass(ballots, sums, ballots.reach());
  if (ballots.bnn) completeness_pass(ballots, sums);
  return sums.mean_image(ballots.ainit);
}

BitmapPtr vote_n_openmp(const Ballots& ballots) {
  constexpr int THREADS = 2;
  setup_threads(ballots.p);
  Sums coherence(ballots.ann->size());
  if (ballots.bnn) {
    Sums completeness(ballots.ann->size());
    parallel_tasks(THREADS, [&](int thread) {
      if (thread == 0) return coherence_pass(ballots, coherence, ballots.reach());
      completeness_pass(ballots, completeness);
    });
    vote_merge(ballots.reach(), completeness, coherence);
  } else {
    // Both threads cast a patch that crosses the border, each for its own rows: with a border at
    // row 50 and patch_w 8, a patch at y = 45 adds 5 rows in the first half and 3 in the second.
    const Bands halves(ballots.reach(), THREADS);
    parallel_tasks(halves.size(), [&](int i) { coherence_pass(ballots, coherence, halves[i]); });
  }
  return coherence.mean_image(ballots.ainit);
}

}  // namespace fieldmatch
