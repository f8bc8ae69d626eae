/*
 * Searches, measures and votes with matches whose patch in b may be rotated. A match is split over
 * planes: `ann` holds its position, `ann_sim` its scale and angle, `annd` its distance.
 * sim_init_nn makes the first two, sim_init_dist derives the third, sim_nn improves the three in
 * place, and sim_vote averages the matched patches into an image. The three cells of a position
 * must agree before sim_nn starts, since a candidate is measured against the stored distance.
 */
#include "vector/sim.h"

#include <cstdio>

#include "core/dispatch.h"
#include "core/init_dist.h"
#include "core/init_nn.h"
#include "search/band_scan.h"
#include "search/random_search.h"
#include "vector/short_rand.h"
#include "vector/sim_dist.h"
#include "vote/accumulator.h"

namespace fieldmatch {
namespace {

void require_cover(const char* caller, const char* name, const Bitmap* plane, Size positions) {
  if (plane->size().covers(positions)) return;
  fail(formatted("%s: %s (%dx%d) does not cover the patch positions (%dx%d)", caller, name,
                 plane->w, plane->h, positions.w, positions.h));
}

// What every operation on a rotated field needs in order to stay inside its records.
void require_sizes(const char* caller, Size positions, const Bitmap* b, const Bitmap* ann,
                   const Bitmap* ann_sim) {
  // sample_bilinear reads a pixel with its right and lower neighbours, clamped to the last such
  // pair. In a b one pixel wide that pair would start at column -1.
  if (!b->size().covers({2, 2})) {
    fail(formatted("%s: b (%dx%d) is smaller than 2x2", caller, b->w, b->h));
  }
  require_cover(caller, "ann", ann, positions);
  require_cover(caller, "ann_sim", ann_sim, positions);
}

struct SimSearch {
  const Params* p;
  const Bitmap* a;
  const Bitmap* b;
  Bitmap* ann;
  Bitmap* ann_sim;
  Bitmap* annd;
  Box box;
  int iter_offset;
  int bands;
};

// The neighbour's match, moved one step along its own rotated grid.
Pose propagated(const Neighbour& from, const Params* p) {
  Pose pose = Pose::unpack(from.row.ann[from.at.x], from.companion());
  const PatchTransform t = pose.transform(p);
  // It is the step back to the neighbour that is rounded down; results depend on that.
  const Point back = {-(from.step.x * t.col_dx + from.step.y * t.row_dx) >> FIXED_BITS,
                      -(from.step.x * t.col_dy + from.step.y * t.row_dy) >> FIXED_BITS};
  // For the step (1, 0) and the angle index 512, an eighth of a turn, col_dx is 46340 and col_dy
  // is -46340. So `back` is (-1, 0), and a match at (10, 20) moves to (11, 20). A result outside b
  // is dropped by sim_try_candidate.
  pose.at = pose.at - back;
  return pose;
}

// Works on local copies of the match and its distance, which sim_try_candidate updates, and stores
// them once at the end. The neighbours' matches come first, so the random search starts from the
// best of them.
template <int PW>
void improve(const SimSearch& s, const SamplePlan& plan, std::uint32_t seed, const ScanRow& row,
             Point at) {
  int dist = s.annd->at(at);
  if (dist == 0) return;
  Pose best = Pose::unpack(s.ann->at(at), s.ann_sim->at(at));
  const auto apatch = copy_patch<PW>(s.a, at);
  const auto offer = [&](const Pose& c) {
    sim_try_candidate<PW>(&dist, &best.at.x, &best.at.y, &best.scale, &best.angle, apatch.data(),
                          s.b, c.transform(s.p), c.at.x, c.at.y, c.scale, c.angle, s.p);
  };

  if (s.p->propagate) {
    row.for_each_neighbour(at, [&](const Neighbour& from) { offer(propagated(from, s.p)); });
  }
  PositionStream stream(seed, at);
  const Size ends = patch_positions(s.b->size(), PW);
  random_search(plan, ends, stream, best.at, [&](Point position, std::int64_t radius) {
    // The scale and the angle narrow down along with the position.
    const int spread = static_cast<int>(radius * INDEX_STEPS / plan.radii.front());
    // At the first radius the spread is all 4096 steps; at radius 200 after a first one of 800 it
    // is 200 * 4096 / 800 = 1024. The scale draw is given a limit because patch_transform fails
    // for an index outside the table.
    const int scale = stream.draw_near(best.scale, spread, INDEX_STEPS);
    // The angle may leave 0..4095, as 100 - 1024 = -924 does: patch_transform wraps it to the full
    // turn.
    const int angle = stream.draw(best.angle - spread, best.angle + spread + 1);
    offer({position, scale, angle});
  });
  s.ann->at(at) = pack_position(best.at);
  s.ann_sim->at(at) = best.packed_indices();
  s.annd->at(at) = dist;
}

// No step makes a match invalid, so one look before the threads start is enough. The first bad
// match in the order of the first pass is the one reported.
void check_offsets(const SimSearch& s) {
  const bool backward = is_backward(0, s.iter_offset);
  // The box's upper ends are exclusive. With xmin 0 and xmax 5 the mirror is 4, so column 0 maps
  // to 4 and column 4 to 0.
  const Point mirror = {s.box.xmin + s.box.xmax - 1, s.box.ymin + s.box.ymax - 1};
  for_each_point(s.box, [&](Point forward) {
    const Point at = backward ? mirror - forward : forward;
    const Point match = unpack_position(s.ann->at(at));
    check_offset(s.p, s.b, at.x, at.y, match.x, match.y);
  });
}

void sim_nn_n(const SimSearch& s) {
  init_angle_scale_tables();
  // A field larger than a must not lead the scan past the end of a smaller ann_sim.
  const Size of_ann = patch_sources(s.ann, s.p->patch_w);
  const Size sources = {std::min(of_ann.w, s.ann_sim->w), std::min(of_ann.h, s.ann_sim->h)};
  // ann_sim is the companion plane, through which a neighbour's scale and angle reach propagated()
  // with its match.
  BandScan frame(Bands(s.box, s.bands), sources, s.ann, s.ann_sim);
  if (s.p->nn_iters < 1) return;
  check_offsets(s);
  const SamplePlan plan(s.p, s.b->size(), SHORT_DRAW_SCALE);
  const auto improve_at = with_width(s.p->patch_w, []<int PW>() { return &improve<PW>; });
  for (int i = 0; i < s.p->nn_iters; ++i) {
    // Drawn once per pass, before the bands run, because std::rand has state shared by the whole
    // process. Each position seeds its own stream from this number and its coordinates, not from
    // its band.
    const std::uint32_t seed = short_rand();
    frame.run_pass(is_backward(i, s.iter_offset), [&](const ScanRow& row) {
      row.for_each_position([&](Point at) { improve_at(s, plan, seed, row, at); });
    });
    std::fprintf(stderr, "done with %d iters\n", i);
  }
}

}  // namespace

BitmapPtr sim_init_nn(const Params* p, const Bitmap* a, const Bitmap* b, BitmapPtr* ann_sim) {
  init_angle_scale_tables();
  BitmapPtr ann = init_nn(p, a, b, NO_MASK, NO_MASK, NO_MASK, TRIM, /*ann_window=*/nullptr,
                          /*awinsize=*/nullptr);
  *ann_sim = new_bitmap(a->w, a->h);
  clear_bitmap(ann_sim->get());
  for_each_point(box_of(patch_positions(a->size(), p->patch_w)), [&](Point at) {
    Pose pose = {};
    // 4096 divides the 32768 values of short_rand, 8 to an index, so the modulo favours none.
    // Swapping the angle and scale draws would change the field that a given std::srand seed
    // yields.
    pose.angle = static_cast<int>(short_rand() % INDEX_STEPS);
    pose.scale = static_cast<int>(short_rand() % INDEX_STEPS);
    (*ann_sim)->at(at) = pose.packed_indices();
  });
  return ann;
}

BitmapPtr sim_init_dist(const Params* p, const Bitmap* a, const Bitmap* b, const Bitmap* ann,
                        const Bitmap* ann_sim) {
  if (width_fault(p->patch_w)) fail(formatted("Patch width unsupported: %d", p->patch_w));
  const Size positions = patch_positions(a->size(), p->patch_w);
  require_sizes("sim_init_dist", positions, b, ann, ann_sim);
  init_angle_scale_tables();

  BitmapPtr annd = new_bitmap(a->w, a->h);
  fill_bitmap(annd.get(), NO_DISTANCE);
  const auto dist_at = with_width(p->patch_w, []<int PW>() { return &sim_patch_dist_at<PW>; });
  measure_field(box_of(positions), ann, Masks{}, annd.get(), [&](Point at, Point match) {
    const Pose pose = Pose::unpack(ann->at(at), ann_sim->at(at));
    return dist_at(p, a, at.x, at.y, b, match.x, match.y, pose.scale, pose.angle, NO_DISTANCE);
  });
  return annd;
}

void sim_nn(const Params* p, const Bitmap* a, const Bitmap* b, Bitmap* ann, Bitmap* ann_sim,
            Bitmap* annd, const RegionMasks* amask, const Bitmap*, int, int, const RefineParams*,
            int iter_offset, int, int, const RegionMasks*, int cores) {
  fail_on(width_fault(p->patch_w));
  const Box box = work_box(p, a->size(), amask, TRIM);
  const Size positions = patch_positions(a->size(), p->patch_w);
  require_sizes("sim_nn", positions, b, ann, ann_sim);
  require_cover("sim_nn", "annd", annd, positions);
  require_patch_position("sim_nn", "b", b->size(), p->patch_w);
  // An amask yields the position (0, 0) even in an a that is too small for it.
  if (!box.empty()) require_patch_position("sim_nn", "a", a->size(), p->patch_w);
  // New positions are written to ann just in a pass, so b has to fit the packed cell format only
  // if a pass has positions to visit.
  if (p->nn_iters > 0 && !box.empty()) {
    fail_on(packing_fault("b", patch_positions(b->size(), p->patch_w)));
  }
  sim_nn_n({p, a, b, ann, ann_sim, annd, box, iter_offset, cores_or_default(cores, p)});
}

BitmapPtr sim_vote(const Params* p, const Bitmap* b, const Bitmap* ann, const Bitmap* ann_sim,
                   const Bitmap*, int, const Bitmap*, const FloatBitmap*, double, double,
                   const RegionMasks*, const FloatBitmap*, const Bitmap*, const void*, int, int) {
  fail_on(width_fault(p->patch_w));
  const Size positions = patch_positions(ann->size(), p->patch_w);
  require_sizes("sim_vote", positions, b, ann, ann_sim);
  init_angle_scale_tables();

  // The size of ann stands in for that of a, which isn't passed. Overlapping patches add up: with
  // patch_w 7 a pixel well inside gets 49 votes and the corner (0, 0) one, hence the mean.
  Accumulator<int> sums(ann->size());
  for_each_point(box_of(positions), [&](Point at) {
    const PatchTransform t = Pose::unpack(ann->at(at), ann_sim->at(at)).transform(p);
    for_each_point(box_of({p->patch_w, p->patch_w}), [&](Point pixel) {
      add_pixel(sums.at(at + pixel), sample_patch(b, t, pixel), /*weight=*/1);
    });
  });
  return sums.mean_image(/*ainit=*/nullptr);
}

}  // namespace fieldmatch
