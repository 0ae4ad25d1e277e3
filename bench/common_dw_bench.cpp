// uo_common_dw: uf_count over 1,000,000 rows of which every second one
// matches, against one Filter with the same expression in the same run.
// Samples alternate (Filter, then uf_count); each pair gives a ratio, and
// the program prints the median ratio with the lowest and highest pair,
// exiting 1 when the median misses the goal (2x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "common_dw/uo_common_dw.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/application.h"
#include "platform/ui/window.h"

namespace {

constexpr long kRows = 1000000;
constexpr double kGoal = 2.0;
const char* const kExpression = "flag = 1";

double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

class w_bench : public ui::Window {
public:
    w_bench() {
        dw = add<common_dw::uo_common_dw>("dw_1");
        dw->set_DataObject("d_count");
    }
    common_dw::uo_common_dw* dw;
};

struct Run {
    std::vector<double> count_s, filter_s, ratios;
    bool wrong = false;
};

Run& run() {
    static Run r;
    return r;
}

void BM_CountAgainstFilter(benchmark::State& state) {
    rt::Application app;
    dw::registry().add("d_count",
                       "datawindow(style=grid ) header(height=76 ) detail(height=76 ) "
                       "table(column=(type=long name=id ) column=(type=long name=flag ) )\n"
                       "column(band=detail id=1 x=\"0\" y=\"4\" height=\"68\" width=\"200\" name=id )\n"
                       "column(band=detail id=2 x=\"200\" y=\"4\" height=\"68\" width=\"200\" name=flag )\n");
    rt::Ref<w_bench> w = ui::OpenNew<w_bench>(nullptr);
    common_dw::uo_common_dw& dw = *w->dw;
    for (long r = 1; r <= kRows; ++r) {
        dw.InsertRow(0);
        dw.SetItem(r, "id", rt::Long(static_cast<std::int32_t>(r)));
        dw.SetItem(r, "flag", rt::Long(r % 2 == 0 ? 1 : 0));
    }
    Run& out = run();
    for (auto _ : state) {
        dw.SetFilter(kExpression);
        double a = now();
        dw.Filter();
        const double filter = now() - a;
        const long kept = dw.RowCount().get();
        dw.SetFilter("");
        dw.Filter();

        a = now();
        const long counted = dw.uf_count(kExpression).get();
        const double count = now() - a;
        if (counted != kRows / 2 || kept != kRows / 2) {
            out.wrong = true;
            state.SkipWithError("uf_count and Filter disagree");
            break;
        }
        out.count_s.push_back(count);
        out.filter_s.push_back(filter);
        out.ratios.push_back(count / filter);
    }
    ui::Close(w.get());
}
BENCHMARK(BM_CountAgainstFilter)->Unit(benchmark::kMillisecond)->Iterations(9);

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Run& r = run();
    if (r.ratios.empty()) return r.wrong ? 1 : 0;  // filtered out
    const double ratio = median(r.ratios);
    const auto [lo, hi] = std::minmax_element(r.ratios.begin(), r.ratios.end());
    const bool ok = !r.wrong && ratio <= kGoal;
    std::printf("\n%-4s uf_count(\"%s\") over %ld rows vs one Filter: uf_count %.3f s, Filter %.3f s (medians of %zu), "
                "ratio %.2f (pairs %.2f to %.2f), target <= %.1f\n",
                ok ? "ok" : "MISS", kExpression, kRows, median(r.count_s), median(r.filter_s), r.ratios.size(), ratio, *lo,
                *hi, kGoal);
    return ok ? 0 : 1;
}
