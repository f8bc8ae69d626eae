// Checks that the library and the baseline agree, times every workload, and prints the ratios. It
// takes Google Benchmark's flags; with --benchmark_list_tests only the check runs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "bench/workloads.h"

namespace fieldmatch::bench {
namespace {

std::vector<int> result_of(const Workload& workload) {
  const Workload::Work work = workload.prepare();
  const Bitmap* result = work();
  return {result->data.get(), result->data.get() + result->w * result->h};
}

bool results_agree() {
  std::map<std::string, Workload> by_name;
  for (const Workload& workload : workloads()) by_name[workload.name] = workload;
  return std::ranges::all_of(comparisons(), [&](const Comparison& c) {
    if (!c.same_result || result_of(by_name.at(c.slow)) == result_of(by_name.at(c.fast)))
      return true;
    std::fprintf(stderr, "%s and %s give different results\n", c.slow.c_str(), c.fast.c_str());
    return false;
  });
}

// Ends with one line per workload, its median, and with the ratios of those.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name != "median" && run.repetitions > 1) continue;
      times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }

  void Finalize() override {
    for (const Workload& w : workloads()) {
      if (times_.contains(w.name)) std::printf("%-28s %8.1f ms\n", w.name.c_str(), times_[w.name]);
    }
    std::puts("");
    for (const Comparison& c : comparisons()) {
      if (!times_.contains(c.slow) || !times_.contains(c.fast)) continue;
      std::printf("%-28s %8.2f x as fast as %s\n", c.fast.c_str(), times_[c.slow] / times_[c.fast],
                  c.slow.c_str());
    }
  }

 private:
  std::map<std::string, double> times_;
};

void measure(benchmark::State& state, const Workload& workload) {
  const Workload::Work work = workload.prepare();
  for (auto _ : state) benchmark::DoNotOptimize(work());
}

}  // namespace
}  // namespace fieldmatch::bench

int main(int argc, char** argv) {
  using namespace fieldmatch::bench;
  // Shuffled repetitions spread a machine's slow moments over both sides of every ratio.
  char repetitions[] = "--benchmark_repetitions=7";
  char shuffled[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> flags = {argv[0], repetitions, shuffled};
  flags.insert(flags.end(), argv + 1, argv + argc);
  int count = static_cast<int>(flags.size());
  benchmark::Initialize(&count, flags.data());
  if (benchmark::ReportUnrecognizedArguments(count, flags.data()) || !results_agree()) return 1;

  for (const Workload& workload : workloads()) {
    // A search changes its own input, so each preparation serves one run.
    benchmark::RegisterBenchmark(workload.name.c_str(), measure, workload)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  std::puts("The library and the baseline agree. A full timing takes a few minutes.");
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
}
