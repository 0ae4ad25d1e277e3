// Paging and the wheel in a long grid: Page Down, and a notch of the wheel,
// each with the paint that follows, in a grid of 200,000 rows against the
// same grid of 1,000 rows, in alternating pairs in the same run.  What one
// step costs must not grow with the rows: the scroll bar's thumb comes from
// the first row, the rows shown and the row count, and the paint draws the
// rows in view.  And the print preview of the 200,000 rows on pages taller
// than its view: a notch of the wheel and its paint at page 1,000 against
// the same at page 1 (the bar's place comes from the page shown and the page
// count, the paint draws the pages in view).  Target: the long grid costs at
// most 2 times the short one, page 1,000 at most 2 times page 1 (median
// ratio).  Prints each median ratio with the lowest and highest pair; exits
// 1 when a target is missed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/pairs.h"
#include "platform/datawindow/control.h"
#include "platform/datawindow/registry.h"
#include "platform/datawindow/render.h"
#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/ui.h"

namespace {

using bench::alternate;
using bench::now;
using bench::Pairs;

Pairs& page_pairs() {
    static Pairs p;
    return p;
}
Pairs& wheel_pairs() {
    static Pairs p;
    return p;
}
Pairs& preview_pairs() {
    static Pairs p;
    return p;
}

constexpr const char* kGoods = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 color="15780518" )
detail(height=76 )
summary(height=0 )
footer(height=0 )
table(column=(type=char(20) name=code )
 column=(type=char(40) name=name )
 column=(type=long name=qty ) )
text(band=header alignment="2" text="code" border="0" color="33554432" x="9" y="8" height="60" width="400" name=code_t )
text(band=header alignment="2" text="name" border="0" color="33554432" x="418" y="8" height="60" width="900" name=name_t )
text(band=header alignment="2" text="qty" border="0" color="33554432" x="1327" y="8" height="60" width="300" name=qty_t )
column(band=detail id=1 alignment="0" tabsequence=10 border="0" color="33554432" x="9" y="4" height="68" width="400" name=code )
column(band=detail id=2 alignment="0" tabsequence=20 border="0" color="33554432" x="418" y="4" height="68" width="900" name=name )
column(band=detail id=3 alignment="1" tabsequence=30 border="0" color="33554432" x="1327" y="4" height="68" width="300" name=qty )
)SYN";

class w_lists : public ui::Window {
public:
    ui::DataWindowControl* long_list = add<ui::DataWindowControl>("long_list");
    ui::DataWindowControl* short_list = add<ui::DataWindowControl>("short_list");
    w_lists() {
        set_size(4000, 1800);
        for (ui::DataWindowControl* d : {long_list, short_list}) {
            d->Resize(1900, 1600);
            d->VScrollBar = true;
            d->HScrollBar = true;
            d->BorderStyle = 5;
            d->set_DataObject("d_goods_long");
        }
        long_list->Move(20, 20);
        short_list->Move(2040, 20);
    }
};

void fill(ui::DataWindowControl& d, long rows) {
    dw::DataWindow& c = d.core();
    for (long r = 1; r <= rows; ++r) {
        const long n = c.InsertRow(0);
        c.SetItem(n, "code", dw::Value::string("G" + std::to_string(r)));
        c.SetItem(n, "name", dw::Value::string("goods " + std::to_string(r)));
        c.SetItem(n, "qty", dw::Value::number(static_cast<double>(r % 997)));
    }
}

// One step in `d` and the paint after it; seconds.  Page Down goes back to
// the top when it reaches the last page, the wheel turns back at either end.
double page_down(ui::TestDriver& user, w_lists& w, ui::DataWindowControl& d) {
    if (d.core().first_visible_row() >= d.core().max_first_row()) {
        d.ScrollToRow(1);
        w.paint_pending();
    }
    const double a = now();
    user.press(34);
    w.paint_pending();
    return now() - a;
}

double wheel_notch(ui::TestDriver& user, w_lists& w, ui::DataWindowControl& d) {
    const double a = now();
    user.wheel(d, 600, 600, d.core().first_visible_row() >= d.core().max_first_row() ? 1000 : -1);
    w.paint_pending();
    return now() - a;
}

template <class Step>
void run(benchmark::State& state, Pairs& pairs, Step step) {
    rt::Application app;
    ui::TestDriver user;
    dw::registry().add("d_goods_long", kGoods);
    auto w = ui::OpenNew<w_lists>();
    fill(*w->long_list, 200000);
    fill(*w->short_list, 1000);
    w->paint_pending();
    auto in = [&](ui::DataWindowControl& d) {
        user.click(d, 200, 76 + 30);  // row 1 of the first rows shown
        w->paint_pending();
        return step(user, *w, d);
    };
    alternate(state, pairs, [&] { return in(*w->long_list); }, [&] { return in(*w->short_list); });
    if (!w->long_list->core().vscroll_bar_shown() || !w->short_list->core().vscroll_bar_shown())
        state.SkipWithError("a grid shows no vertical bar");
    ui::Close(w.get());
}

void BM_PageDown(benchmark::State& state) { run(state, page_pairs(), page_down); }
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_WheelNotch(benchmark::State& state) { run(state, wheel_pairs(), wheel_notch); }
BENCHMARK(BM_WheelNotch)->Unit(benchmark::kMillisecond)->Iterations(200);

// The print preview: A4 pages (55 rows each, 3,637 pages) at 100 %, taller
// than the control's view, with rulers.
class w_preview : public ui::Window {
public:
    ui::DataWindowControl* pages = add<ui::DataWindowControl>("pages");
    w_preview() {
        set_size(4000, 1800);
        pages->Resize(3800, 1600);
        pages->Move(20, 20);
        pages->VScrollBar = true;
        pages->HScrollBar = true;
        pages->BorderStyle = 5;
        pages->set_DataObject("d_goods_long");
    }
};

// At the top of `page`, a notch of the wheel towards the user and the paint
// after it; seconds.
double preview_notch(ui::TestDriver& user, w_preview& w, long page) {
    ui::DataWindowControl& d = *w.pages;
    d.core().scroll_preview(page, 0, d.preview_pages().page.y);
    w.paint_pending();
    const double a = now();
    user.wheel(d, 600, 600, -1);
    w.paint_pending();
    return now() - a;
}

void BM_PreviewWheelNotch(benchmark::State& state) {
    rt::Application app;
    ui::TestDriver user;
    dw::registry().add("d_goods_long", kGoods);
    auto w = ui::OpenNew<w_preview>();
    fill(*w->pages, 200000);
    w->pages->Modify("datawindow.print.paper.size=9 datawindow.print.orientation=2 "
                     "datawindow.print.preview=yes datawindow.print.preview.rulers=yes");
    w->paint_pending();
    const dw::PreviewLayout l = w->pages->preview_pages();
    if (l.one_page || l.pages < 1000) {
        state.SkipWithError("the preview's pages do not scroll, or are too few");
        return;
    }
    alternate(state, preview_pairs(), [&] { return preview_notch(user, *w, 1000); },
              [&] { return preview_notch(user, *w, 1); });
    const dw::PreviewLayout after = w->pages->preview_pages();
    if ((after.shown != 1 && after.shown != 1000) || after.top != (after.shown - 1) * after.pitch() + after.view_height / 10)
        state.SkipWithError("the notch did not scroll within the page");
    ui::Close(w.get());
}
BENCHMARK(BM_PreviewWheelNotch)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_and_report(argc, argv, [] {
        const bool a = bench::report_pairs("Page Down and the paint", page_pairs(), 2.0, "200,000 rows", "1,000 rows");
        const bool b = bench::report_pairs("a wheel notch and the paint", wheel_pairs(), 2.0, "200,000 rows", "1,000 rows");
        const bool c = bench::report_pairs("the preview of 200,000 rows: a wheel notch and the paint", preview_pairs(), 2.0,
                                           "page 1,000", "page 1");
        return a && b && c;
    });
}
