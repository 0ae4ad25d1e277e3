// The common data-entry DataWindow and the filter bar, each against its
// baseline in the same run:
// - uo_common_dw: uf_count over 1,000,000 rows of which every second one
//   matches, against one Filter with the same expression;
// - uo_dw_cx: the "包含" search (upper(LookUpDisplay(name)) like '%ABC%') over
//   1,000,000 rows, against a hand-written loop over the same values that
//   keeps the rows containing ABC and sets the others aside.
// Each pair of samples gives a ratio; the program prints each median ratio
// with the lowest and highest pair, exiting 1 when a median misses its goal
// (2x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <string>
#include <string_view>

#include "common_dw/uo_common_dw.h"
#include "common_dw/uo_dw_cx.h"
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
    std::string what, ours_name, base_name;
    std::vector<double> ours_s, base_s, ratios;
    bool wrong = false;
    void record(double ours, double base) {
        ours_s.push_back(ours);
        base_s.push_back(base);
        ratios.push_back(ours / base);
    }
    // Stops a benchmark whose result disagrees with its baseline.
    void disagree(benchmark::State& state, const char* why) {
        wrong = true;
        state.SkipWithError(why);
    }
};

std::vector<Run>& runs() {
    static std::vector<Run> r;
    return r;
}

Run& run(const std::string& what, const char* ours, const char* base) {
    for (Run& r : runs())
        if (r.what == what) return r;
    runs().push_back({what, ours, base, {}, {}, {}, false});
    return runs().back();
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
    Run& out = run("uf_count(\"" + std::string(kExpression) + "\") over 1000000 rows vs one Filter", "uf_count",
                   "Filter");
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
            out.disagree(state, "uf_count and Filter disagree");
            break;
        }
        out.record(count, filter);
    }
    ui::Close(w.get());
}
BENCHMARK(BM_CountAgainstFilter)->Unit(benchmark::kMillisecond)->Iterations(9);

class w_filtered : public ui::Window {
public:
    w_filtered() {
        bar = add<common_dw::uo_dw_cx>("uo_cx");
        dw = add<ui::DataWindowControl>("dw_1");
        dw->set_DataObject("d_names");
    }
    common_dw::uo_dw_cx* bar;
    ui::DataWindowControl* dw;
};

// The filter bar's search, timed from the click to the filtered rows,
// against a loop written by hand: the same names as strings, those holding
// ABC kept in order, the others moved aside (as Filter splits its rows).
// The loop does the whole job of the search and no more: it decides each of
// the million rows on its display text and leaves the kept rows, in order,
// where they can be used, and the others where they can come back.  A loop
// that only counted the matches would leave out half of that job.
void BM_FilterBarContains(benchmark::State& state) {
    rt::Application app;
    dw::registry().add("d_names",
                       "datawindow(style=grid ) header(height=76 ) detail(height=76 ) "
                       "table(column=(type=char(20) name=name ) )\n"
                       "text(band=header text=\"品名\" x=\"0\" y=\"8\" height=\"60\" width=\"200\" name=name_t )\n"
                       "column(band=detail id=1 x=\"0\" y=\"4\" height=\"68\" width=\"200\" name=name )\n");
    rt::Ref<w_filtered> w = ui::OpenNew<w_filtered>(nullptr);
    ui::DataWindowControl& dw = *w->dw;
    common_dw::uo_dw_cx& bar = *w->bar;
    std::vector<std::string> names;
    names.reserve(kRows);
    for (long r = 1; r <= kRows; ++r) {
        // One name in eight holds ABC, at varying places.
        std::string n = r % 8 == 0 ? "螺栓" + std::to_string(r % 97) + "ABC" + std::to_string(r) : "螺母M" + std::to_string(r);
        dw.InsertRow(0);
        dw.SetItem(r, "name", rt::String(n));
        names.push_back(std::move(n));
    }
    bar.uf_regdw(dw);
    bar.ddlb_compare->SelectItem(1);  // 包含
    Run& out = run("uo_dw_cx search \"upper(LookUpDisplay(name)) like '%ABC%'\" over 1000000 rows vs hand-written loop",
                   "search", "loop");
    int n = 0;
    for (auto _ : state) {
        bar.sle_1->set_text("");
        bar.pb_1->TriggerEvent("clicked");  // no filter: every row back
        // The loop's memory is ready before it runs: what is timed is the
        // matching and the moving, not the allocator's page faults.
        std::vector<std::string> values = names, aside(names.size());
        double ours = 0, base = 0;
        auto engine = [&] {
            bar.sle_1->set_text("abc");
            const double a = now();
            bar.pb_1->TriggerEvent("clicked");
            ours = now() - a;
        };
        auto loop = [&] {
            const double a = now();
            std::size_t kept = 0, set_aside = 0;
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (std::string_view(values[i]).find("ABC") != std::string_view::npos) {
                    if (kept != i) values[kept] = std::move(values[i]);
                    ++kept;
                } else {
                    aside[set_aside++] = std::move(values[i]);
                }
            }
            values.resize(kept);
            aside.resize(set_aside);
            base = now() - a;
            benchmark::DoNotOptimize(values);
            benchmark::DoNotOptimize(aside);
        };
        if (n++ % 2) {
            engine();
            loop();
        } else {
            loop();
            engine();
        }
        if (dw.Describe("DataWindow.Table.Filter").str() != "upper(LookUpDisplay(name)) like '%ABC%'" ||
            dw.RowCount().get() != static_cast<long>(values.size()) || values.size() != kRows / 8) {
            out.disagree(state, "the search and the loop disagree");
            break;
        }
        out.record(ours, base);
    }
    ui::Close(w.get());
}
BENCHMARK(BM_FilterBarContains)->Unit(benchmark::kMillisecond)->Iterations(9);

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
    bool ok = true;
    for (const Run& r : runs()) {
        if (r.ratios.empty()) {
            ok = ok && !r.wrong;
            continue;
        }
        const double ratio = median(r.ratios);
        const auto [lo, hi] = std::minmax_element(r.ratios.begin(), r.ratios.end());
        const bool met = !r.wrong && ratio <= kGoal;
        ok = ok && met;
        std::printf("\n%-4s %s: %s %.3f s, %s %.3f s (medians of %zu), ratio %.2f (pairs %.2f to %.2f), target <= %.1f\n",
                    met ? "ok" : "MISS", r.what.c_str(), r.ours_name.c_str(), median(r.ours_s), r.base_name.c_str(),
                    median(r.base_s), r.ratios.size(), ratio, *lo, *hi, kGoal);
    }
    return ok ? 0 : 1;
}
