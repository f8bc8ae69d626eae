// Loads, calls and unloads fieldblend in a host that, unlike Octave, doesn't use OpenMP itself. The
// idle threads spin meanwhile, so they crash at once if their run time is unloaded with the module.
//
//   unload_test MODULE

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/host/host.h"

int main(int, char** argv) {
  void* module = dlopen(argv[1], RTLD_NOW);
  if (!module) return std::puts(dlerror()), 1;
  const auto entry = reinterpret_cast<host::Entry>(dlsym(module, "fieldblend_entry"));
  if (!host::call(entry, {{mxUINT8_CLASS, {9, 9, 3}}, {mxINT32_CLASS, {9, 9, 3}}}).result) return 1;
  dlclose(module);
  if (dlopen(argv[1], RTLD_NOW | RTLD_NOLOAD)) return std::puts("the module is still loaded"), 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}
