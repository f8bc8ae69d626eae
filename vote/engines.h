#pragma once

#include "vote/ballots.h"

// The engines behind `vote`. They differ in the order of their sums, and in which completeness
// votes they keep when an amask narrows the box.

namespace fieldmatch {

// One thread, one accumulator: all coherence votes, then all completeness votes.
BitmapPtr vote_n(const Ballots& ballots);

// Two threads. The completeness votes are summed apart, and count only in the pixels that the
// coherence votes can reach.
BitmapPtr vote_n_openmp(const Ballots& ballots);

// p->cores bands. A completeness vote is cast right after the coherence vote of the position that
// it aims at, and only if that is cast. IS_SIMPLE sums in int; ALLOW_AMASK brings in the masks, the
// weights and the completeness votes.
template <bool IS_SIMPLE, bool ALLOW_AMASK>
BitmapPtr vote_n_cputiled(const Ballots& ballots);

}  // namespace fieldmatch
