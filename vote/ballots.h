#pragma once

#include <optional>
#include <type_traits>

#include "core/bitmap.h"
#include "core/masks.h"
#include "core/params.h"
#include "core/saturate.h"

namespace fieldmatch {

// The arguments of `vote` as the rules that they stand for: which positions vote, and with what
// weight. T is the type in which an engine sums, int or double.
struct Ballots {
  const Params* p;
  const Bitmap* b;
  const Bitmap* ann;
  const Bitmap* bnn;
  Masks masks;  // amask and bmask
  const FloatBitmap* aweight;
  const FloatBitmap* bweight;
  const Bitmap* ainit;
  bool mask_self_only;
  double coherence_base;  // the weight of one vote of each kind
  double completeness_base;
  Box box;  // the positions of a that may cast a coherence vote

  Point match(Point in_a) const { return unpack_position(ann->at(in_a)); }

  // The pixels that the coherence votes can reach.
  Box reach() const {
    return {box.xmin, box.ymin, box.xmax + p->patch_w - 1, box.ymax + p->patch_w - 1};
  }

  // Nothing when the position doesn't vote.
  template <class T>
  std::optional<T> coherence_weight(Point in_a) const {
    if (masks.skips(in_a) || (!mask_self_only && masks.forbids(match(in_a)))) return std::nullopt;
    const T weight = weighted(as_weight<T>(coherence_base), aweight, in_a);
    return mask_self_only ? weight : weighted(weight, bweight, match(in_a));
  }

  template <class T>
  T completeness_weight(Point in_b) const {
    return weighted(as_weight<T>(completeness_base), bweight, in_b);
  }

  // Calls cast(in_b, in_a) for each position of `bnn` that casts a completeness vote.
  template <class Cast>
  void for_each_completeness_vote(const Cast& cast) const {
    for_each_point(box_of(patch_positions(bnn->size(), p->patch_w)), [&](Point in_b) {
      if (!masks.forbids(in_b)) cast(in_b, unpack_position(bnn->at(in_b)));
    });
  }

 private:
  // An int weight is truncated after every factor.
  template <class T, class Real>
  static T as_weight(Real weight) {
    if constexpr (std::is_same_v<T, int>)
      return saturate(weight);
    else
      return weight;
  }

  // Times the sample at the centre of the patch, in single precision for an int weight.
  template <class T>
  T weighted(T weight, const FloatBitmap* weights, Point position) const {
    if (!weights) return weight;
    return as_weight<T>(weight * unpack_float(weights->at(patch_centre(position, p->patch_w))));
  }
};

}  // namespace fieldmatch
