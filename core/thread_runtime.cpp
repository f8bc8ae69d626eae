#include "core/thread_runtime.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#if __has_include(<pthread.h>) && __has_include(<dlfcn.h>)
#define FIELDMATCH_POSIX
#include <dlfcn.h>
#include <pthread.h>
#endif

namespace fieldmatch {
namespace {

// The run time keeps the threads of the last team, so only a larger one starts any.
std::atomic<int> last_team = 1;

#ifdef FIELDMATCH_POSIX

// Finds out by trying. Not with std::thread, whose threads would each claim a heap of their own.
int startable_threads(int wanted) {
  std::vector<pthread_t> threads(wanted);
  std::mutex gate;
  const auto wait_at = [](void* gate) -> void* {
    const std::lock_guard passing(*static_cast<std::mutex*>(gate));
    return nullptr;
  };
  int started = 0;
  gate.lock();
  while (started < wanted && pthread_create(&threads[started], nullptr, wait_at, &gate) == 0) {
    ++started;
  }
  gate.unlock();
  for (int i = 0; i < started; ++i) pthread_join(threads[i], nullptr);
  return started;
}

bool keep_runtime_loaded() {
  Dl_info runtime;
  return dladdr(reinterpret_cast<void*>(&omp_get_max_threads), &runtime) != 0 &&
         dlopen(runtime.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

#else

int startable_threads(int wanted) { return wanted; }
bool keep_runtime_loaded() { return false; }

#endif

}  // namespace

int safe_team_size(int wanted) {
  int team = std::min(
      {wanted > 0 ? wanted : omp_get_max_threads(), omp_get_thread_limit(), omp_get_num_procs()});
  if (const int running = last_team; team > running) {
    constexpr int SPARE = 1;  // leaves room for the run time's own records
    team = running + std::max(startable_threads(team - running + SPARE) - SPARE, 0);
  }
  if (team > 1) last_team = team;
  return team;
}

void guard_shared_thread_runtime() {
  [[maybe_unused]] static const bool kept = keep_runtime_loaded();
  last_team = 1;
}

}  // namespace fieldmatch
