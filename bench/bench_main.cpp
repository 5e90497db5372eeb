// The one entry point of pelmora-bench; every bench/*.cpp adds its benchmarks to it.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
