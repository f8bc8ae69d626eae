#pragma once

#include <functional>

#include "core/geometry.h"
#include "core/params.h"
#include "core/thread_runtime.h"

namespace fieldmatch {

// Makes p->cores the OpenMP thread count, unless the last call brought the same value. The count
// stops at the number of processors, since the rest of the process starts its threads by it too.
void setup_threads(const Params* p);

// A negative `cores` argument stands for the one in Params.
inline int cores_or_default(int cores, const Params* p) { return cores < 0 ? p->cores : cores; }

// Calls task(0) to task(count - 1), asking for one thread each; all run however few are granted.
// Like every parallel task here, it must neither throw nor fail.
void parallel_tasks(int count, const std::function<void(int)>& task);

// Calls `task` once for each row of `box`, given as a box one row high, in no fixed order and from
// several threads at once.
void parallel_rows(const Box& box, int threads, const std::function<void(const Box&)>& task);

// The same for a task that takes a single Point.
template <class Task>
void parallel_points(const Box& box, int threads, const Task& task) {
  parallel_rows(box, threads, [&](const Box& row) { for_each_point(row, task); });
}

// A box cut into runs of whole rows whose heights differ by at most one. The cut depends on the
// count alone, never on how many threads the run time grants, so results don't either. Bands that
// would be empty are left out.
class Bands {
 public:
  // Fails when count is below 1.
  Bands(const Box& box, int count);

  int size() const { return size_; }
  Box operator[](int index) const;

 private:
  Box box_;
  int size_;
};

}  // namespace fieldmatch
