#include "core/threads.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/failure.h"

namespace fieldmatch {

void setup_threads(const Params* p) {
  static std::atomic<int> remembered = 0;
  if (remembered.exchange(p->cores) == p->cores) return;
  omp_set_num_threads(std::clamp(p->cores, 1, omp_get_num_procs()));
  // This is omp_set_nested(1), without the deprecation notice that some run times print for it.
  omp_set_max_active_levels(INT_MAX);
  omp_set_dynamic(0);
}

void parallel_tasks(int count, const std::function<void(int)>& task) {
  if (count < 1) return;
#pragma omp parallel for num_threads(safe_team_size(count)) schedule(static, 1)
  for (int index = 0; index < count; ++index) task(index);
}

void parallel_rows(const Box& box, int threads, const std::function<void(const Box&)>& task) {
  if (box.empty()) return;
  constexpr int ROWS_PER_TURN = 4;
#pragma omp parallel for num_threads(safe_team_size(threads)) schedule(dynamic, ROWS_PER_TURN)
  for (int y = box.ymin; y < box.ymax; ++y) task({box.xmin, y, box.xmax, y + 1});
}

// With more bands than rows each row is a band of its own, just as with one band per row.
Bands::Bands(const Box& box, int count)
    : box_(box), size_(box.empty() ? 0 : std::min(count, box.height())) {
  if (count < 1) fail(formatted("band count must be at least 1: %d", count));
}

Box Bands::operator[](int index) const {
  const auto first_row = [&](std::int64_t band) {
    return box_.ymin + static_cast<int>(box_.height() * band / size_);
  };
  return {box_.xmin, first_row(index), box_.xmax, first_row(index + 1)};
}

}  // namespace fieldmatch
