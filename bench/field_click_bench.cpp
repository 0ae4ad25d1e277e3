// The pointer in the DataWindow's open edit field against a typed key in the
// same field, in alternating pairs in the same run: a remark of 4 KB (Latin
// words and Chinese), the field open on it.  Each pair times a click in the
// field and the paint after it, and a typed character and the paint after
// it.  Target: the click costs at most 20 times the key (median ratio).
// Prints the median ratio with the lowest and highest pair; exits 1 when the
// target is missed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/pairs.h"
#include "platform/datawindow/control.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace {

using bench::alternate;
using bench::now;
using bench::Pairs;

Pairs& pairs() {
    static Pairs p;
    return p;
}

constexpr std::size_t kLength = 4096;

const char* const kRemarks = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=char(8192) name=remark ) )
text(band=header text="Remark" x="0" y="4" height="68" width="2000" name=remark_t )
column(band=detail id=1 tabsequence=10 x="0" y="4" height="68" width="2000" name=remark )
)SYN";

class w_remarks : public ui::Window {
public:
    ui::DataWindowControl* dw_1 = add<ui::DataWindowControl>("dw_1");
    w_remarks() {
        set_size(2200, 600);
        dw_1->Resize(2100, 76 * 4);
    }
};

std::string remark() {
    std::string s;
    for (int i = 0; s.size() < kLength; ++i) {
        if (i % 3 == 2) s += "\xBF\xE2\xB4\xE6\xC9\xCC\xC6\xB7";  // 库存商品
        else s += std::string(4 + i % 6, static_cast<char>('a' + i % 26));
        s += ' ';
    }
    s.resize(kLength);
    return s;
}

void BM_ClickAgainstKeyIn4K(benchmark::State& state) {
    rt::Application app;
    ui::TestDriver user;
    if (!dw::registry().add("d_bench_remarks", kRemarks).empty()) {
        state.SkipWithError("the DataWindow object does not load");
        return;
    }
    auto w = ui::OpenNew<w_remarks>();
    ui::DataWindowControl& g = *w->dw_1;
    g.set_DataObject("d_bench_remarks");
    g.InsertRow(0);
    g.SetItem(1, rt::String("remark"), rt::Any(rt::String(remark())));
    constexpr int kRowY = 76 + 38;
    user.click(g, 1000, kRowY);  // the field opens on the remark
    w->paint_pending();
    int x = 200;
    auto click = [&] {
        x = x == 200 ? 1800 : 200;  // each click moves the caret
        const double a = now();
        user.click(g, x, kRowY);
        w->paint_pending();
        return now() - a;
    };
    auto key = [&] {
        const double a = now();
        user.type("z");
        w->paint_pending();
        const double t = now() - a;
        user.press(8);  // Backspace: the text keeps its length
        w->paint_pending();
        return t;
    };
    alternate(state, pairs(), click, key);
    if (g.GetText().str().size() != kLength) state.SkipWithError("the field lost or kept a typed key");
    ui::Close(w.get());
}
BENCHMARK(BM_ClickAgainstKeyIn4K)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_and_report(argc, argv, [] {
        return bench::report_pairs("a click and a paint in a 4 KB open field", pairs(), 20.0, "click", "typed key");
    });
}
