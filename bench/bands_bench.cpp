// The screen over group bands and a summary: what one step of the user costs
// in a grouped list must not grow with its rows, and must stay near what it
// costs in a plain list.
//
// - A notch of the wheel, Page Down and Ctrl+End, each with the paint that
//   follows, in a list of 200,000 rows in 2,000 groups (a header and a
//   trailer each) with a summary, against the same list of 1,000 rows:
//   target at most 2 times.
// - A key typed into the open field of that grouped list of 200,000 rows,
//   with the paint, against the same key in a plain list (no groups, no
//   summary) of 200,000 rows: at most 2 times.
// - 10,000 SetItem on the group's column (each value stays within its
//   group's place, so the groups change and come back) and the paint after
//   them, against the same in the plain list: at most 2 times.
//
// Each pair times both sides once, alternating which goes first; prints the
// median ratio with the lowest and highest pair; exits 1 when a target is
// missed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/pairs.h"
#include "platform/datawindow/control.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/application.h"
#include "platform/runtime/system.h"
#include "platform/ui/driver.h"
#include "platform/ui/ui.h"

namespace {

using bench::alternate;
using bench::now;
using bench::Pairs;

Pairs& wheel_pairs() {
    static Pairs p;
    return p;
}
Pairs& page_pairs() {
    static Pairs p;
    return p;
}
Pairs& end_pairs() {
    static Pairs p;
    return p;
}
Pairs& key_pairs() {
    static Pairs p;
    return p;
}
Pairs& set_pairs() {
    static Pairs p;
    return p;
}

constexpr const char* kColumns = R"SYN(table(column=(type=char(20) name=kind )
 column=(type=char(40) name=name )
 column=(type=long name=qty ) )
text(band=header alignment="2" text="kind" x="9" y="8" height="60" width="400" name=kind_t )
text(band=header alignment="2" text="name" x="418" y="8" height="60" width="900" name=name_t )
text(band=header alignment="2" text="qty" x="1327" y="8" height="60" width="300" name=qty_t )
column(band=detail id=1 tabsequence=10 x="9" y="4" height="68" width="400" name=kind )
column(band=detail id=2 tabsequence=20 x="418" y="4" height="68" width="900" name=name )
column(band=detail id=3 tabsequence=30 x="1327" y="4" height="68" width="300" name=qty )
)SYN";

std::string grouped() {
    return std::string(R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 )
detail(height=76 )
summary(height=76 )
footer(height=0 )
)SYN") + "group(level=1 header.height=60 trailer.height=40 by=(\"kind\" ) )\n" +
           R"SYN(compute(band=header.1 expression="'kind ' + kind" x="9" y="4" height="52" width="900" name=c_kind )
compute(band=trailer.1 expression="'end of ' + kind" x="1327" y="4" height="32" width="300" name=c_sub )
compute(band=summary expression="'total'" x="1327" y="4" height="68" width="300" name=c_total )
)SYN" + kColumns;
}

std::string plain() {
    return std::string(R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 )
detail(height=76 )
summary(height=0 )
footer(height=0 )
)SYN") + kColumns;
}

class w_lists : public ui::Window {
public:
    ui::DataWindowControl* a = add<ui::DataWindowControl>("a");
    ui::DataWindowControl* b = add<ui::DataWindowControl>("b");
    w_lists(const char* first, const char* second) {
        set_size(4000, 1800);
        a->set_DataObject(first);
        b->set_DataObject(second);
        for (ui::DataWindowControl* d : {a, b}) {
            d->Resize(1900, 1600);
            d->VScrollBar = true;
            d->HScrollBar = true;
            d->BorderStyle = 5;
        }
        a->Move(20, 20);
        b->Move(2040, 20);
    }
};

// `rows` rows in groups of 100.
void fill(ui::DataWindowControl& d, long rows) {
    dw::DataWindow& c = d.core();
    for (long r = 1; r <= rows; ++r) {
        const long n = c.InsertRow(0);
        c.SetItem(n, "kind", dw::Value::string("K" + std::to_string((r - 1) / 100)));
        c.SetItem(n, "name", dw::Value::string("goods " + std::to_string(r)));
        c.SetItem(n, "qty", dw::Value::number(static_cast<double>(r % 997)));
    }
}

struct Lists {
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<w_lists> w;
    Lists(const char* first, long first_rows, const char* second, long second_rows) {
        dw::registry().add("d_bench_grouped", grouped());
        dw::registry().add("d_bench_plain", plain());
        w = ui::OpenNew<w_lists>(nullptr, first, second);
        fill(*w->a, first_rows);
        fill(*w->b, second_rows);
        w->paint_pending();
    }
    ~Lists() { ui::Close(w.get()); }
    // The user's focus on row 1 of `d`, its name open.
    void focus(ui::DataWindowControl& d) {
        user.click(d, 600, 76 + 60 + 30);
        w->paint_pending();
    }
};

double wheel_notch(Lists& l, ui::DataWindowControl& d) {
    const bool at_end = d.core().screen_top() >= d.core().screen_range() - d.core().screen_page();
    const double a = now();
    l.user.wheel(d, 600, 600, at_end ? 100000 : -1);
    l.w->paint_pending();
    return now() - a;
}

double page_down(Lists& l, ui::DataWindowControl& d) {
    if (d.core().screen_top() >= d.core().screen_range() - d.core().screen_page()) {
        d.ScrollToRow(1);
        l.w->paint_pending();
    }
    const double a = now();
    l.user.press(34);
    l.w->paint_pending();
    return now() - a;
}

double ctrl_end(Lists& l, ui::DataWindowControl& d) {
    l.user.press(36, rt::kCtrlFlag);
    l.w->paint_pending();
    const double a = now();
    l.user.press(35, rt::kCtrlFlag);
    l.w->paint_pending();
    return now() - a;
}

template <class Step>
void steps(benchmark::State& state, Pairs& pairs, Step step) {
    Lists l("d_bench_grouped", 200000, "d_bench_grouped", 1000);
    l.focus(*l.w->a);
    l.focus(*l.w->b);
    alternate(state, pairs, [&] { l.focus(*l.w->a); return step(l, *l.w->a); },
              [&] { l.focus(*l.w->b); return step(l, *l.w->b); });
    if (l.w->a->core().plain_screen() || !l.w->a->core().vscroll_bar_shown() || !l.w->b->core().vscroll_bar_shown())
        state.SkipWithError("the grouped lists do not scroll over their bands");
}

void BM_GroupedWheelNotch(benchmark::State& state) { steps(state, wheel_pairs(), wheel_notch); }
BENCHMARK(BM_GroupedWheelNotch)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_GroupedPageDown(benchmark::State& state) { steps(state, page_pairs(), page_down); }
BENCHMARK(BM_GroupedPageDown)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_GroupedCtrlEnd(benchmark::State& state) { steps(state, end_pairs(), ctrl_end); }
BENCHMARK(BM_GroupedCtrlEnd)->Unit(benchmark::kMillisecond)->Iterations(100);

// A key typed into the open name of a row in the middle of the list, and
// the paint.
void BM_KeyInGroupedList(benchmark::State& state) {
    Lists l("d_bench_grouped", 200000, "d_bench_plain", 200000);
    auto key = [&](ui::DataWindowControl& d) {
        d.SetFocus();
        d.core().SetText("");
        l.w->paint_pending();  // the focus moved: both lists painted before the key
        const double a = now();
        l.user.type("x");
        l.w->paint_pending();
        return now() - a;
    };
    for (ui::DataWindowControl* d : {l.w->a, l.w->b}) {
        d->ScrollToRow(100050);
        d->SetColumn(rt::String("name"));
    }
    alternate(state, key_pairs(), [&] { return key(*l.w->a); }, [&] { return key(*l.w->b); });
    if (l.w->a->core().GetText() != "x" || l.w->b->core().GetText() != "x") state.SkipWithError("the key was not typed");
}
BENCHMARK(BM_KeyInGroupedList)->Unit(benchmark::kMillisecond)->Iterations(200);

// 10,000 SetItem on the group's column, then the paint: rows 50,001 ..
// 60,000 get a kind of their own and then their own kind back, in turns.
void BM_SetItemOnTheGroupColumn(benchmark::State& state) {
    Lists l("d_bench_grouped", 200000, "d_bench_plain", 200000);
    for (ui::DataWindowControl* d : {l.w->a, l.w->b}) d->ScrollToRow(55000);
    l.w->paint_pending();
    bool odd = false;
    auto set = [&](ui::DataWindowControl& d) {
        dw::DataWindow& c = d.core();
        const double a = now();
        for (long r = 50001; r <= 60000; ++r)
            c.SetItem(r, "kind", dw::Value::string(odd ? "K" + std::to_string((r - 1) / 100) : "X" + std::to_string(r)));
        l.w->paint_pending();
        return now() - a;
    };
    alternate(state, set_pairs(), [&] { return set(*l.w->a); },
              [&] {
                  const double t = set(*l.w->b);
                  odd = !odd;
                  return t;
              });
}
BENCHMARK(BM_SetItemOnTheGroupColumn)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_and_report(argc, argv, [] {
        const bool a = bench::report_pairs("grouped: a wheel notch and the paint", wheel_pairs(), 2.0, "200,000 rows",
                                           "1,000 rows");
        const bool b =
            bench::report_pairs("grouped: Page Down and the paint", page_pairs(), 2.0, "200,000 rows", "1,000 rows");
        const bool c =
            bench::report_pairs("grouped: Ctrl+End and the paint", end_pairs(), 2.0, "200,000 rows", "1,000 rows");
        const bool d = bench::report_pairs("a key typed and the paint, 200,000 rows", key_pairs(), 2.0, "grouped",
                                           "plain");
        const bool e = bench::report_pairs("10,000 SetItem on the group column and the paint, 200,000 rows",
                                           set_pairs(), 2.0, "grouped", "plain");
        return a && b && c && d && e;
    });
}
