#pragma once

// Keeps the OpenMP run time from ending the process. Without POSIX, only the limit of one
// thread per processor applies.

namespace fieldmatch {

// Stands for as many threads as the run time holds at that moment.
inline constexpr int CURRENT_THREADS = 0;

// How many threads a parallel region may ask for: `wanted`, but at most one per processor, since
// idle threads keep their stacks, and fewer if the system is short of memory or of threads. The run
// time exits when it can't start one, while only FULLRAND's result depends on how many there are.
// The estimate holds for threads with default stacks, like those of GCC.
int safe_team_size(int wanted);

// For a module to call each time it is entered, since it shares the run time with its host: others
// may have dismissed its threads since the last call, and those that are left idle would crash if
// the run time were unloaded along with the module.
void guard_shared_thread_runtime();

}  // namespace fieldmatch
