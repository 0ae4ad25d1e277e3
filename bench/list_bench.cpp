// Dropping a list and a wheel notch in it, each with the paint that follows:
// a drop-down list box of 5,000 items against one of 50, and a DataWindow's
// drop-down DataWindow column over a child of 5,000 rows against one of 50,
// in alternating pairs in the same run.  What a drop or a notch costs must
// not grow with the items: the list reads only the items it draws, and its
// scroll bar comes from the count and the first line.  Target: the long list
// costs at most 2 times the short one (median ratio).  Prints each median
// ratio with the lowest and highest pair; exits 1 when a target is missed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/pairs.h"
#include "platform/datawindow/control.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/ui.h"

namespace {

using bench::alternate;
using bench::now;
using bench::Pairs;

// Each measurement has its own static Pairs, filled while its benchmark runs and read by main
// after all runs finish.
Pairs& box_drop_pairs() {
    static Pairs p;
    return p;
}
Pairs& box_wheel_pairs() {
    static Pairs p;
    return p;
}
Pairs& column_drop_pairs() {
    static Pairs p;
    return p;
}
Pairs& column_wheel_pairs() {
    static Pairs p;
    return p;
}

constexpr int kLong = 5000, kShort = 50;

// The entry's goods column is a drop-down DataWindow over d_pick that shows gname, stores gid and
// opens 12 lines with a vertical scroll bar; run_columns later checks that a shown list has its
// bar.
constexpr const char* kEntry = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 )
detail(height=76 )
table(column=(type=long name=goods )
 column=(type=long name=qty ) )
column(band=detail id=1 tabsequence=10 x="9" y="4" height="68" width="900" name=goods dddw.name=d_pick dddw.displaycolumn=gname dddw.datacolumn=gid dddw.vscrollbar=yes dddw.lines=12 )
column(band=detail id=2 tabsequence=20 x="918" y="4" height="68" width="300" name=qty )
)SYN";

constexpr const char* kPick = R"SYN(release 9;
datawindow(style=grid )
header(height=0 )
detail(height=60 )
table(column=(type=long name=gid )
 column=(type=char(20) name=gname ) )
column(band=detail id=1 x="0" y="0" height="60" width="100" name=gid )
column(band=detail id=2 x="100" y="0" height="60" width="400" name=gname )
)SYN";

// The two boxes and the two DataWindows sit side by side; the DataWindows take d_entry in the
// constructor, so both run functions register d_entry and d_pick before OpenNew.
class w_lists : public ui::Window {
public:
    ui::DropDownListBox* long_box = add<ui::DropDownListBox>("long_box");
    ui::DropDownListBox* short_box = add<ui::DropDownListBox>("short_box");
    ui::DataWindowControl* long_dw = add<ui::DataWindowControl>("long_dw");
    ui::DataWindowControl* short_dw = add<ui::DataWindowControl>("short_dw");
    w_lists() {
        set_size(4000, 3000);
        for (ui::DropDownListBox* b : {long_box, short_box}) {
            b->Resize(900, 1200);
            b->VScrollBar = true;
        }
        long_box->Move(20, 20);
        short_box->Move(2040, 20);
        for (ui::DataWindowControl* d : {long_dw, short_dw}) {
            d->Resize(1900, 400);
            d->set_DataObject("d_entry");
        }
        long_dw->Move(20, 1400);
        short_dw->Move(2040, 1400);
    }
};

// Adds items numbered from 1 and selects index items / 2: 2500 for the long box, 25 for the short
// one.
void fill(ui::DropDownListBox& b, int items) {
    for (int i = 1; i <= items; ++i) b.AddItem(rt::String("库位 " + std::to_string(i)));
    b.SelectItem(items / 2);
}

// Fills the goods column's child with gid 1 to rows, then inserts one entry row whose goods is
// rows / 2, 2500 or 25, a gid the child holds.
void fill(ui::DataWindowControl& d, int rows) {
    dw::DataWindow* child = d.core().GetChild("goods");
    for (int i = 1; i <= rows; ++i) {
        const long r = child->InsertRow(0);
        child->SetItem(r, "gid", dw::Value::number(i));
        child->SetItem(r, "gname", dw::Value::string("商品 " + std::to_string(i)));
    }
    d.core().InsertRow(0);
    d.core().SetItem(1, "goods", dw::Value::number(rows / 2));
}

// The list of `c` dropped (after it was closed) and the paint; seconds.
double box_drop(ui::TestDriver& user, w_lists& w, ui::DropDownListBox& b) {
    // A list still open from the last pair is closed, and the result painted, before the clock
    // starts, so each timing covers a drop from the closed state.
    if (b.dropped()) {
        user.press(27);
        w.paint_pending();
    }
    const double a = now();
    user.click(b);
    w.paint_pending();
    return now() - a;
}

double box_wheel(ui::TestDriver& user, w_lists& w, ui::DropDownListBox& b) {
    // The notch needs an open list, so one is dropped first when needed, outside the timed span.
    if (!b.dropped()) {
        user.click(b);
        w.paint_pending();
    }
    const ui::DroppedList& l = b.dropped_list();
    // With count 50, 12 lines and top 39, 39 + 12 = 51 > 50 and the notch takes the 10000 delta;
    // at top 38 the sum is 50 and it takes -1, so the delta switches once top passes count minus
    // lines.
    const bool at_end = l.top() + l.lines() > l.count();
    const double a = now();
    user.wheel(b, 100, 40, at_end ? 10000 : -1);
    w.paint_pending();
    return now() - a;
}

double column_drop(ui::TestDriver& user, w_lists& w, ui::DataWindowControl& d) {
    if (d.shown_list()) {
        user.press(27);
        w.paint_pending();
    }
    const double a = now();
    user.press(115);  // F4
    w.paint_pending();
    return now() - a;
}

double column_wheel(ui::TestDriver& user, w_lists& w, ui::DataWindowControl& d) {
    if (!d.shown_list()) {
        user.press(115);
        w.paint_pending();
    }
    // shown_list can be null if F4 opened nothing; at_end is then false and the notch still runs
    // and is timed.
    const ui::DroppedList* l = d.shown_list();
    const bool at_end = l && l->top() + l->lines() > l->count();
    const double a = now();
    user.wheel(d, 300, 100, at_end ? 10000 : -1);
    w.paint_pending();
    return now() - a;
}

template <class Step>
void run_boxes(benchmark::State& state, Pairs& pairs, Step step) {
    rt::Application app;
    ui::TestDriver user;
    // Registration must come before OpenNew, whose constructor sets d_entry on both DataWindows;
    // d_pick is the object behind the goods column's list.
    dw::registry().add("d_entry", kEntry);
    dw::registry().add("d_pick", kPick);
    auto w = ui::OpenNew<w_lists>();
    fill(*w->long_box, kLong);
    fill(*w->short_box, kShort);
    w->paint_pending();
    auto in = [&](ui::DropDownListBox& b) {
        // Focus moves between the two boxes on every call of the other side, and the switch and
        // its paint happen before step, outside the time step measures.
        if (!b.has_focus()) {
            // The other list closes as the focus leaves it.
            app.dispatch([&] { b.SetFocus(); });
            w->paint_pending();
        }
        return step(user, *w, b);
    };
    alternate(state, pairs, [&] { return in(*w->long_box); }, [&] { return in(*w->short_box); });
    // The run is marked errored when, after the last pair, neither box is left dropped.
    if (!w->long_box->dropped() && !w->short_box->dropped()) state.SkipWithError("no list dropped");
    ui::Close(w.get());
}

template <class Step>
void run_columns(benchmark::State& state, Pairs& pairs, Step step) {
    rt::Application app;
    ui::TestDriver user;
    dw::registry().add("d_entry", kEntry);
    dw::registry().add("d_pick", kPick);
    auto w = ui::OpenNew<w_lists>();
    fill(*w->long_dw, kLong);
    fill(*w->short_dw, kShort);
    w->paint_pending();
    auto in = [&](ui::DataWindowControl& d) {
        // The focus change also selects the goods column, so the F4 in the steps acts on the
        // drop-down column and not on qty.
        if (!d.has_focus()) {
            app.dispatch([&] {
                d.SetFocus();
                d.SetColumn(rt::String("goods"));
            });
            w->paint_pending();
        }
        return step(user, *w, d);
    };
    alternate(state, pairs, [&] { return in(*w->long_dw); }, [&] { return in(*w->short_dw); });
    // The long DataWindow's list is checked first, the short one's only when the long one shows
    // none.
    const ui::DroppedList* shown = w->long_dw->shown_list() ? w->long_dw->shown_list() : w->short_dw->shown_list();
    if (!shown || !shown->has_bar()) state.SkipWithError("no list dropped with its bar");
    ui::Close(w.get());
}

// Each of the four benchmarks makes a fresh application and window; 200 iterations give 200
// alternating pairs.
void BM_BoxDrop(benchmark::State& state) { run_boxes(state, box_drop_pairs(), box_drop); }
BENCHMARK(BM_BoxDrop)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_BoxWheel(benchmark::State& state) { run_boxes(state, box_wheel_pairs(), box_wheel); }
BENCHMARK(BM_BoxWheel)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ColumnDrop(benchmark::State& state) { run_columns(state, column_drop_pairs(), column_drop); }
BENCHMARK(BM_ColumnDrop)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ColumnWheel(benchmark::State& state) { run_columns(state, column_wheel_pairs(), column_wheel); }
BENCHMARK(BM_ColumnWheel)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

// All four reports print before the result is decided; each needs a median ratio of at most 2.0,
// and any miss or empty Pairs gives exit status 1.
int main(int argc, char** argv) {
    return bench::run_and_report(argc, argv, [] {
        const bool a = bench::report_pairs("a list box dropped and painted", box_drop_pairs(), 2.0, "5,000 items",
                                           "50 items");
        const bool b = bench::report_pairs("a wheel notch in a dropped list box and the paint", box_wheel_pairs(), 2.0,
                                           "5,000 items", "50 items");
        const bool c = bench::report_pairs("a drop-down DataWindow column's list dropped and painted",
                                           column_drop_pairs(), 2.0, "5,000 rows", "50 rows");
        const bool d = bench::report_pairs("a wheel notch in a drop-down DataWindow column's list and the paint",
                                           column_wheel_pairs(), 2.0, "5,000 rows", "50 rows");
        return a && b && c && d;
    });
}
