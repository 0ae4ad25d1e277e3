// Timing in alternating pairs for the benchmarks: each pair times our way
// and the baseline once, the one going first alternating from pair to pair,
// so both see the same machine; the report is the median ratio with the
// lowest and highest pair.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace bench {

inline double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Seconds per pair, ours and the baseline's.
struct Pairs {
    std::vector<double> ours, base;
    // The ratios ours / baseline, sorted.
    std::vector<double> ratios() const {
        std::vector<double> r;
        for (std::size_t i = 0; i < ours.size(); ++i)
            if (base[i] > 0) r.push_back(ours[i] / base[i]);
        std::sort(r.begin(), r.end());
        return r;
    }
};

// One pair per iteration of `state`: `ours` and `base` each answer the
// seconds they took.
template <class A, class B>
void alternate(benchmark::State& state, Pairs& p, A ours, B base) {
    bool ours_first = true;
    for (auto _ : state) {
        double o = 0, b = 0;
        if (ours_first) {
            o = ours();
            b = base();
        } else {
            b = base();
            o = ours();
        }
        ours_first = !ours_first;
        p.ours.push_back(o);
        p.base.push_back(b);
    }
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Prints the median ratio of the pairs with the lowest and highest pair
// and the target (`ours` and `base` name the two sides); false when the
// target is missed or there is no pair.
inline bool report_pairs(const char* what, const Pairs& p, double target, const char* ours = "ours",
                   const char* base = "baseline") {
    const std::vector<double> ratios = p.ratios();
    if (ratios.empty()) {
        std::printf("MISS %s: no pairs\n", what);
        return false;
    }
    const double ratio = median(ratios);
    const bool ok = ratio <= target;
    std::printf("%-4s %s: %s %.2f ms, %s %.2f ms (medians of %zu alternating pairs)\n", ok ? "ok" : "MISS", what, ours,
                median(p.ours) * 1e3, base, median(p.base) * 1e3, p.ours.size());
    std::printf("     ratio median %.2f (lowest %.2f, highest %.2f), target <= %.1f\n", ratio, ratios.front(),
                ratios.back(), target);
    return ok;
}

// A benchmark program's main: runs the benchmarks the command line names,
// then `report`, which prints the pairs' reports and says whether every
// target was met (the exit status: 0 met, 1 missed, 2 a bad argument).
template <class Report>
int run_and_report(int argc, char** argv, Report report) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    return report() ? 0 : 1;
}

}  // namespace bench
