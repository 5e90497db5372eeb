// The one entry point of pelmora-bench; every bench/*.cpp adds its benchmarks to it.
//
// `--layer-ratio[=ROUNDS]` runs only the 2D domino pair (the engine layer and the bare Box2D
// world, bench/physics2d_bench.cpp), ROUNDS times each (15 by default, a quarter second each
// unless --benchmark_min_time says otherwise), one right after the other and in turns (engine
// first, then Box2D first), so that a change in the machine's load falls on both alike. The
// figure is the median of the per-round ratios (CPU time, so time the process spends waiting
// for a core counts for neither); the layer is within its budget at or under 1.05. The ratio of
// the medians is shown beside it: it moves with the load between rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kEngineBench = "BM_Domino500Engine";
constexpr const char* kRawBench = "BM_Domino500Box2D";
constexpr double kLayerBudget = 1.05;

/// Shows the runs as usual and keeps the time per iteration of the last one.
class Keeper : public benchmark::ConsoleReporter {
  public:
    Keeper() : ConsoleReporter(OO_None) {}
    bool ReportContext(const Context& context) override {
        if (contextShown_) return true;
        contextShown_ = true;
        return ConsoleReporter::ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) last = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double last = -1;

  private:
    bool contextShown_ = false;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

/// One run of the benchmark named `name`; its CPU time per iteration, or < 0 when it did not
/// run.
double RunOne(Keeper& keeper, const char* name) {
    keeper.last = -1;
    benchmark::RunSpecifiedBenchmarks(&keeper, std::string("^") + name + "$");
    return keeper.last;
}

int LayerRatio(int rounds) {
    Keeper keeper;
    std::vector<double> engine, raw, ratios;
    for (int r = 0; r < rounds; ++r) {
        double e, b;
        if (r % 2 == 0) {
            e = RunOne(keeper, kEngineBench);
            b = RunOne(keeper, kRawBench);
        } else {
            b = RunOne(keeper, kRawBench);
            e = RunOne(keeper, kEngineBench);
        }
        if (e <= 0 || b <= 0) {
            std::fprintf(stderr, "layer ratio: %s or %s did not run\n", kEngineBench, kRawBench);
            return 1;
        }
        engine.push_back(e);
        raw.push_back(b);
        ratios.push_back(e / b);
    }
    double pairs = Median(ratios);
    double medians = Median(engine) / Median(raw);
    std::printf(
        "2D layer over bare Box2D (CPU time, %d rounds in turns): median ratio %.3f "
        "(budget %.2f: %s); ratio of medians %.3f (engine %.2f, Box2D %.2f ms)\n",
        rounds, pairs, kLayerBudget, pairs <= kLayerBudget ? "within" : "OVER", medians,
        Median(engine), Median(raw));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 0;
    int kept = 1;
    bool minTimeGiven = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_min_time", 20) == 0) minTimeGiven = true;
        if (std::strcmp(argv[i], "--layer-ratio") == 0) {
            rounds = 15;
        } else if (std::strncmp(argv[i], "--layer-ratio=", 14) == 0) {
            rounds = std::atoi(argv[i] + 14);
            if (rounds < 1) {
                std::fprintf(stderr, "--layer-ratio=ROUNDS wants a count of at least 1\n");
                return 2;
            }
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    // Short rounds keep the two runs of a round close together in time.
    std::vector<char*> args(argv, argv + argc);
    std::string quarter = "--benchmark_min_time=0.25";
    if (rounds > 0 && !minTimeGiven) args.push_back(quarter.data());
    args.push_back(nullptr);
    argc = int(args.size()) - 1;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    int status = rounds > 0 ? LayerRatio(rounds) : (benchmark::RunSpecifiedBenchmarks(), 0);
    benchmark::Shutdown();
    return status;
}
