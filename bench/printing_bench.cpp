// Printing speed, each target against its baseline in the same run, in
// alternating pairs:
//   - the print preview of 1,000,000 rows: going to the last page, reading
//     its page indicator and drawing the page, against the same on the first
//     page (goal: at most 2x);
//   - one printed page of 40 rows with a 12-character Code 128 barcode in
//     each row (f_setbar's bars), against the same page without bars (goal:
//     at most 3x);
//   - the sample's goods list of 3,000 rows (79 pages of A4 across) printed
//     to a PDF file, against drawing the same pages as pictures (goal: at
//     most 1.5x), with the time per page of each;
//   - a grouped three-column grid printed to a PDF file, every page: the
//     time per page at 40,000 rows against the time per page at 5,000
//     (goal: at most 1.3x; a job that laid the report out again for each
//     page would cost pages x rows);
//   - 下页 in the print preview window over the grouped grid with its page
//     indicator (the turn and the two posted ue_set_page, each reading
//     pagecount() and page()): at 200,000 rows against at 5,000 (goal: at
//     most 3x), with the time the window takes to show its first page at
//     each size;
//   - a SelectRow followed by a paint of the grouped grid of 200,000 rows,
//     in the print preview and on the grid, against the same paint with
//     nothing changed before it (goal: at most 2x each).
// Prints each median ratio with the lowest and highest pair; exits 1 when a
// goal is missed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/datawindow/control.h"
#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/render.h"
#include "platform/db/sampledb.h"
#include "platform/db/transaction.h"
#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "apps/warehouse/goods.h"
#include "controls/m_tooltips.h"
#include "host/host.h"
#include "printing/w_dw_print_preview.h"
#include "utils/barcode_dw.h"

namespace {

double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

const char* const kGoods = R"SYN(release 9;
datawindow(style=grid color=16777215 )
header(height=76 )
detail(height=76 )
summary(height=0 )
footer(height=0 )
table(column=(type=char(20) name=code dbname="code" ) column=(type=long name=qty dbname="qty" ) )
text(band=header alignment="2" text="编码" x="9" y="8" height="60" width="700" name=code_t font.face="宋体" font.height="-9" )
text(band=header alignment="2" text="数量" x="718" y="8" height="60" width="300" name=qty_t font.face="宋体" font.height="-9" )
column(band=detail id=1 x="9" y="4" height="68" width="700" name=code font.face="宋体" font.height="-9" )
column(band=detail id=2 alignment="1" x="718" y="4" height="68" width="300" name=qty font.face="宋体" font.height="-9" )
)SYN";

// A label per row: the value and its barcode below it (room for 40 a page).
const char* const kLabels = R"SYN(release 9;
datawindow(style=freeform color=16777215 )
header(height=0 )
detail(height=100 )
summary(height=0 )
footer(height=0 )
table(column=(type=char(20) name=code dbname="code" ) )
column(band=detail id=1 x="9" y="4" height="60" width="500" name=code font.face="宋体" font.height="-9" )
)SYN";

struct Pairs {
    const char* name;
    double goal;
    std::vector<double> ours, base;
    long pages = 0;  // pages each run makes (for the time per page)
};
std::vector<Pairs>& results() {
    static std::vector<Pairs> r;
    return r;
}

// Times `ours` and `base` in alternating order, `batch` runs each.
template <class A, class B>
void pairs(benchmark::State& state, Pairs& p, int batch, A ours, B base) {
    bool ours_first = true;
    auto time = [batch](auto& f) {
        double a = now();
        for (int i = 0; i < batch; ++i) f();
        return (now() - a) / batch;
    };
    for (auto _ : state) {
        double o, b;
        if (ours_first) {
            o = time(ours);
            b = time(base);
        } else {
            b = time(base);
            o = time(ours);
        }
        ours_first = !ours_first;
        p.ours.push_back(o);
        p.base.push_back(b);
    }
}

void BM_PreviewLastPageOfAMillionRows(benchmark::State& state) {
    rt::Application app;
    dw::DataWindow d;
    if (d.create(kGoods) != 1) {
        state.SkipWithError("the DataWindow was not created");
        return;
    }
    for (long r = 1; r <= 1000000; ++r) {
        long row = d.InsertRow(0);
        d.SetItem(row, "code", dw::Value::string("G" + std::to_string(r)));
        d.SetItem(row, "qty", dw::Value::number(static_cast<double>(r % 997)));
    }
    d.modify("datawindow.print.preview=yes datawindow.print.preview.rulers=yes");
    long sink = 0;
    auto show = [&](long row) {
        d.ScrollToRow(row);
        sink += std::stol(d.describe("evaluate('page()',1)")) + std::stol(d.describe("evaluate('pagecount()',1)"));
        gfx::Surface page = dw::render_page(d, d.preview_page());
        sink += page.width();
    };
    results().push_back({"preview of 1,000,000 rows: last page / first page", 2.0, {}, {}});
    pairs(state, results().back(), 3, [&] { show(9999999); }, [&] { show(0); });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_PreviewLastPageOfAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(15);

class w_labels : public ui::Window {
public:
    ui::DataWindowControl* dw_1 = add<ui::DataWindowControl>("dw_1");
    w_labels() {
        set_size(3000, 2000);
        dw_1->Resize(2800, 1800);
    }
};

void BM_PageOfFortyBarcodes(benchmark::State& state) {
    rt::Application app;
    auto w = ui::OpenNew<w_labels>();
    auto plain = ui::OpenNew<w_labels>();
    for (auto* dw : {w->dw_1, plain->dw_1}) {
        dw->Create(kLabels);
        for (int r = 1; r <= 40; ++r) {
            char code[16];
            std::snprintf(code, sizeof code, "WH%010d", r * 7919);  // 12 characters
            dw->SetItem(dw->InsertRow(0).get(), rt::String("code"), rt::Any(rt::String(code)));
        }
        // Forty rows of 100 LU on one page.
        dw->Modify("datawindow.print.paper.size=256 datawindow.print.custompage.width=3000 "
                   "datawindow.print.custompage.length=4200");
    }
    if (partsbin::f_setbar(w->dw_1, "code", 3, 9, 70, 24, 12, 0).get() != 0) {
        state.SkipWithError("f_setbar failed");
        return;
    }
    dw::DataWindow& bars = w->dw_1->core();
    dw::DataWindow& none = plain->dw_1->core();
    if (bars.print_page_count() != 1 || none.print_page_count() != 1) {
        state.SkipWithError("not one page");
        return;
    }
    long sink = 0;
    results().push_back({"page of 40 rows with 12-character barcodes / without bars", 3.0, {}, {}});
    pairs(state, results().back(), 3, [&] { sink += dw::render_page(bars, 1).width(); },
          [&] { sink += dw::render_page(none, 1).width(); });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_PageOfFortyBarcodes)->Unit(benchmark::kMillisecond)->Iterations(20);

// The sample's goods list (warehouse's d_goods over the sample database's
// 3,000 goods, A4 across as the sample prints it) printed to a PDF file:
// Print() with a file name, every page drawn on a page of the file; the
// baseline draws the same pages as pictures (render_page).
void BM_GoodsListToPdf(benchmark::State& state) {
    rt::Application app;
    db::Transaction sqlca;
    sqlca.Database = ":memory:";
    if (sqlca.Connect() != 0 || db::sample::create_schema(sqlca) != 0 ||
        db::sample::fill(sqlca, db::sample::kGoodsRows) != 0 || sqlca.Commit() != 0) {
        state.SkipWithError("no sample database");
        return;
    }
    warehouse::register_goods();
    dw::DataWindow d;
    d.set_dataobject("d_goods");
    d.SetTransObject(sqlca);
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("partsbin_goods_bench_" + std::to_string(getpid()) + ".pdf"))
                                 .string();
    if (d.Retrieve() != db::sample::kGoodsRows ||
        d.modify("datawindow.print.paper.size=9 datawindow.print.orientation=1 datawindow.print.filename='" +
                 rt::utf8_to_gbk(file) + "'") != "" ||
        d.print_page_count() != 79) {
        state.SkipWithError("not the 79 pages of the goods list");
        return;
    }
    const long pages = d.print_page_count();
    long sink = 0;
    results().push_back({"goods list, 79 pages: to a PDF file / as pictures", 1.5, {}, {}, pages});
    pairs(state, results().back(), 1, [&] { sink += d.Print(); },
          [&] {
              for (long p = 1; p <= pages; ++p) sink += dw::render_page(d, p).width();
          });
    benchmark::DoNotOptimize(sink);
    std::error_code ec;
    std::filesystem::remove(file, ec);
}
BENCHMARK(BM_GoodsListToPdf)->Unit(benchmark::kMillisecond)->Iterations(15);

// A grouped grid of three columns: a group for each of the kinds, a
// header and a trailer each, 23 rows of 76 LU and the bands of about three
// groups on a page of A4.
const char* const kGrouped = R"SYN(release 9;
datawindow(style=group color=16777215 )
header(height=76 )
detail(height=76 )
summary(height=0 )
footer(height=60 )
table(column=(type=char(10) name=kind dbname="kind" ) column=(type=char(20) name=code dbname="code" )
 column=(type=long name=qty dbname="qty" ) )
group(level=1 header.height=76 trailer.height=76 by=("kind" ) )
text(band=header alignment="2" text="类别" x="9" y="8" height="60" width="300" name=kind_t font.face="宋体" font.height="-9" )
text(band=header alignment="2" text="编码" x="318" y="8" height="60" width="600" name=code_t font.face="宋体" font.height="-9" )
text(band=header alignment="2" text="数量" x="927" y="8" height="60" width="300" name=qty_t font.face="宋体" font.height="-9" )
column(band=header.1 id=1 x="9" y="4" height="68" width="300" name=kind_h font.face="宋体" font.height="-9" )
column(band=detail id=1 x="9" y="4" height="68" width="300" name=kind font.face="宋体" font.height="-9" )
column(band=detail id=2 x="318" y="4" height="68" width="600" name=code font.face="宋体" font.height="-9" )
column(band=detail id=3 alignment="1" x="927" y="4" height="68" width="300" name=qty font.face="宋体" font.height="-9" )
compute(band=trailer.1 alignment="0" expression="'小计 ' + kind" x="9" y="4" height="68" width="900" name=c_sub font.face="宋体" font.height="-9" )
compute(band=footer alignment="2" expression="'第' + string(page()) + '页 共' + string(pagecount()) + '页'" x="9" y="4" height="52" width="1200" name=c_page font.face="宋体" font.height="-9" )
)SYN";

// The grouped grid with `rows` rows, set to print every page to a PDF file.
struct GroupedReport {
    dw::DataWindow d;
    std::string file;
    long pages = 0;
    bool make(long rows, const std::string& name) {
        if (d.create(kGrouped) != 1) return false;
        for (long r = 1; r <= rows; ++r) {
            long row = d.InsertRow(0);
            d.SetItem(row, "kind", dw::Value::string("K" + std::to_string((r - 1) / 20)));
            d.SetItem(row, "code", dw::Value::string("G" + std::to_string(r)));
            d.SetItem(row, "qty", dw::Value::number(static_cast<double>(r % 997)));
        }
        file = (std::filesystem::temp_directory_path() /
                ("partsbin_grouped_bench_" + name + "_" + std::to_string(getpid()) + ".pdf"))
                   .string();
        if (d.modify("datawindow.print.paper.size=9 datawindow.print.filename='" + rt::utf8_to_gbk(file) + "'") != "")
            return false;
        pages = d.print_page_count();
        return pages > 0;
    }
    ~GroupedReport() {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
};

void BM_GroupedReportEveryPage(benchmark::State& state) {
    rt::Application app;
    GroupedReport large, small;
    if (!large.make(40000, "large") || !small.make(5000, "small")) {
        state.SkipWithError("the grouped reports were not made");
        return;
    }
    results().push_back({"grouped grid to a PDF file, every page: per page at 40,000 rows / at 5,000 rows", 1.3, {},
                         {}});
    Pairs& p = results().back();
    long printed = 0;
    pairs(state, p, 1, [&] { printed += large.d.Print(); }, [&] { printed += small.d.Print(); });
    // Each job's time per page.
    for (double& t : p.ours) t /= static_cast<double>(large.pages);
    for (double& t : p.base) t /= static_cast<double>(small.pages);
    if (printed != 2 * static_cast<long>(p.ours.size())) state.SkipWithError("a job failed");
    std::printf("grouped grid: %ld pages at 40,000 rows, %ld at 5,000\n", large.pages, small.pages);
}
BENCHMARK(BM_GroupedReportEveryPage)->Unit(benchmark::kMillisecond)->Iterations(8);

// The window the preview is opened from: the grouped grid with `rows` rows
// on A4 in its DataWindow control.
class w_report : public ui::Window {
public:
    ui::DataWindowControl* dw_1 = add<ui::DataWindowControl>("dw_1");
    w_report() {
        set_size(3000, 2000);
        dw_1->Resize(2800, 1800);
    }
    bool fill(long rows) {
        if (dw_1->Create(rt::String(kGrouped)).get() != 1) return false;
        dw::DataWindow& d = dw_1->core();
        for (long r = 1; r <= rows; ++r) {
            long row = d.InsertRow(0);
            d.SetItem(row, "kind", dw::Value::string("K" + std::to_string((r - 1) / 20)));
            d.SetItem(row, "code", dw::Value::string("G" + std::to_string(r)));
            d.SetItem(row, "qty", dw::Value::number(static_cast<double>(r % 997)));
        }
        return d.modify("datawindow.print.paper.size=9") == "";
    }
};

// The print preview window opened on a report, as the application opens it.
struct PreviewOf {
    rt::Ref<w_report> report = ui::OpenNew<w_report>();
    ui::WindowVar<printing::w_dw_print_preview> var;
    // Seconds from opening to the indicator showing page 1 (the copy of the
    // rows, the first layout, the indicator); and of the first layout alone,
    // as the report's own DataWindow counts its pages for the first time.
    double first_page = 0, first_layout = 0;
    bool open(ui::TestDriver& user, long rows) {
        if (!report->fill(rows)) return false;
        const double a = now();
        ui::OpenWithParm(var, ui::Parm(static_cast<rt::PowerObject*>(report->dw_1)));
        user.pump();
        first_page = now() - a;
        const double b = now();
        const std::string count = report->dw_1->core().describe("evaluate('pagecount()',1)");
        first_layout = now() - b;
        return var && indicator() == "1/" + count;
    }
    std::string indicator() const { return var->em_page->Text.str(); }
    // 下页 as the user presses it: the button posts its clicked event when
    // released (the turn), and the preview's scrollvertical and
    // rowfocuschanged post the indicator.  (The event is posted to the
    // button itself: of two previews open, a click at the pointer would
    // reach the one on top.)
    void next(ui::TestDriver& user) {
        var->cb_next->PostEvent("clicked");
        user.pump();
    }
};

void BM_PreviewPageTurnOfALargeGroupedReport(benchmark::State& state) {
    rt::Application app;
    ui::TestDriver user;
    if (!host::current().invo_tooltip.valid())
        host::current().invo_tooltip = host::current().instantiate<controls::m_tooltips>();
    PreviewOf large, small;
    if (!large.open(user, 200000) || !small.open(user, 5000)) {
        state.SkipWithError("the previews were not opened");
        return;
    }
    results().push_back({"grouped grid preview, next page with its indicator: at 200,000 rows / at 5,000 rows", 3.0,
                         {}, {}});
    // Each pair turns 3 pages in each; 20 pairs stay inside the 100 pages
    // of the smaller report.
    pairs(state, results().back(), 3, [&] { large.next(user); }, [&] { small.next(user); });
    const std::string at_large = large.indicator(), at_small = small.indicator();
    const std::string turned = std::to_string(1 + 3 * results().back().ours.size()) + "/";
    if (at_large.rfind(turned, 0) != 0 || at_small.rfind(turned, 0) != 0)
        state.SkipWithError(("the indicators show " + at_large + " and " + at_small).c_str());
    std::printf("grouped grid preview: first page shown %.1f ms after opening at 200,000 rows (a first layout "
                "alone: %.1f ms), %.1f ms at 5,000 (%.1f ms); shown at last: %s and %s\n",
                large.first_page * 1e3, large.first_layout * 1e3, small.first_page * 1e3, small.first_layout * 1e3,
                at_large.c_str(), at_small.c_str());
}
BENCHMARK(BM_PreviewPageTurnOfALargeGroupedReport)->Unit(benchmark::kMillisecond)->Iterations(20);

// A selection in the grouped grid of 200,000 rows (page() and pagecount()
// in its footer) followed by a paint, against the same paint with nothing
// changed before it: in the print preview (the page shown, as the preview
// window's DataWindow paints it) and on the grid (its first rows).  A
// selection changes nothing the pages are laid out from.
void BM_SelectionThenPaintOfALargeGroupedReport(benchmark::State& state, bool preview) {
    rt::Application app;
    dw::DataWindow d;
    if (d.create(kGrouped) != 1) {
        state.SkipWithError("the DataWindow was not created");
        return;
    }
    for (long r = 1; r <= 200000; ++r) {
        long row = d.InsertRow(0);
        d.SetItem(row, "kind", dw::Value::string("K" + std::to_string((r - 1) / 20)));
        d.SetItem(row, "code", dw::Value::string("G" + std::to_string(r)));
        d.SetItem(row, "qty", dw::Value::number(static_cast<double>(r % 997)));
    }
    if (d.modify(std::string("datawindow.print.paper.size=9") +
                 (preview ? " datawindow.print.preview=yes datawindow.print.preview.rulers=yes" : "")) != "") {
        state.SkipWithError("the print properties were not set");
        return;
    }
    gfx::Surface surface(1400, 1000);
    auto paint = [&] {
        gfx::Canvas c(surface);
        const dw::RenderArea area{surface.width(), surface.height()};
        if (preview) dw::render_preview(d, c, area);
        else dw::render(d, c, area);
    };
    long selected = 0;
    auto select_then_paint = [&] {
        // The next of the rows shown, the one before cleared.
        if (selected) d.SelectRow(selected, false);
        selected = selected % 20 + 1;
        d.SelectRow(selected, true);
        paint();
    };
    paint();  // the first layout
    const std::uint64_t made = d.layouts_made();
    results().push_back({preview ? "grouped grid of 200,000 rows in preview: SelectRow then paint / paint alone"
                                 : "grouped grid of 200,000 rows: SelectRow then paint / paint alone",
                         2.0, {}, {}});
    pairs(state, results().back(), 3, select_then_paint, paint);
    std::printf("grouped grid of 200,000 rows%s: %llu layouts made after the first paint\n", preview ? " in preview" : "",
                static_cast<unsigned long long>(d.layouts_made() - made));
}
BENCHMARK_CAPTURE(BM_SelectionThenPaintOfALargeGroupedReport, preview, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_SelectionThenPaintOfALargeGroupedReport, grid, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bool ok = true;
    for (const Pairs& p : results()) {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < p.ours.size(); ++i)
            if (p.base[i] > 0) ratios.push_back(p.ours[i] / p.base[i]);
        if (ratios.empty()) continue;
        std::sort(ratios.begin(), ratios.end());
        double ratio = median(ratios);
        bool met = ratio <= p.goal;
        ok = ok && met;
        std::printf("%s: %.3f ms vs %.3f ms\n     ratio median %.2f (lowest %.2f, highest %.2f, %zu pairs), goal <= %.1f: %s\n",
                    p.name, median(p.ours) * 1e3, median(p.base) * 1e3, ratio, ratios.front(), ratios.back(),
                    ratios.size(), p.goal, met ? "met" : "MISSED");
        if (p.pages > 0)
            std::printf("     per page: %.2f ms vs %.2f ms\n", median(p.ours) * 1e3 / p.pages,
                        median(p.base) * 1e3 / p.pages);
    }
    return ok ? 0 : 1;
}
