// A wrapping multi-line edit (AutoHScroll off) against the same edit that
// does not wrap, on the same text, in alternating pairs in the same run:
// each pair times Down, End, a typed character and the paint that follows,
// as a user's key strokes in a memo field.  Two texts:
//   - one paragraph of 8 KB (words of Latin letters and Chinese);
//   - 1 MB of lines of 40 bytes.
// Target: the wrapping edit costs at most 20 times the other (median ratio).
// Prints each median ratio with the lowest and highest pair; exits 1 when a
// target is missed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/pairs.h"
#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/ui.h"

namespace {

using bench::alternate;
using bench::now;
using bench::Pairs;

Pairs& paragraph_pairs() {
    static Pairs p;
    return p;
}
Pairs& lines_pairs() {
    static Pairs p;
    return p;
}

class w_memo : public ui::Window {
public:
    ui::MultiLineEdit* wrapping = add<ui::MultiLineEdit>("wrapping");
    ui::MultiLineEdit* plain = add<ui::MultiLineEdit>("plain");
    w_memo() {
        set_size(3200, 1400);
        for (ui::MultiLineEdit* e : {wrapping, plain}) {
            e->Resize(1500, 1200);
            e->VScrollBar = true;
        }
        wrapping->Move(20, 20);
        plain->Move(1600, 20);
        wrapping->AutoHScroll = false;
        plain->AutoHScroll = true;
    }
};

std::string paragraph() {
    // Words of four to nine letters and Chinese words, blanks between: 8 KB.
    std::string s;
    for (int i = 0; s.size() < 8192; ++i) {
        if (i % 3 == 2) s += "\xBF\xE2\xB4\xE6\xC9\xCC\xC6\xB7";  // 库存商品
        else s += std::string(4 + i % 6, static_cast<char>('a' + i % 26));
        s += ' ';
    }
    s.resize(8192);
    return s;
}

std::string forty_byte_lines() {
    std::string s;
    for (int i = 0; s.size() < (1 << 20); ++i) {
        std::string line = "line " + std::to_string(i) + " of the memo, \xB1\xB8\xD7\xA2 ";  // 备注
        line.resize(38, 'x');
        s += line + "\r\n";
    }
    return s;
}

// Down, End, a character typed and the paint after them, in `e`; seconds.
double keys(ui::TestDriver& user, w_memo& w, ui::MultiLineEdit& e) {
    const double a = now();
    user.press(40);  // Down
    user.press(35);  // End
    user.type("z");
    w.paint_pending();
    return now() - a;
}

void run(benchmark::State& state, Pairs& pairs, const std::string& text) {
    rt::Application app;
    ui::TestDriver user;
    auto w = ui::OpenNew<w_memo>();
    for (ui::MultiLineEdit* e : {w->wrapping, w->plain}) e->set_text(rt::String(text));
    w->paint_pending();
    auto in = [&](ui::MultiLineEdit& e) {
        user.click(e, 40, 40);  // the caret near the top
        w->paint_pending();
        return keys(user, *w, e);
    };
    alternate(state, pairs, [&] { return in(*w->wrapping); }, [&] { return in(*w->plain); });
    // Both took every key (where each put it follows its own lines).
    if (w->wrapping->Text.str().size() != w->plain->Text.str().size())
        state.SkipWithError("the two edits took different keys");
    ui::Close(w.get());
}

void BM_WrappedParagraph8K(benchmark::State& state) { run(state, paragraph_pairs(), paragraph()); }
BENCHMARK(BM_WrappedParagraph8K)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WrappedLines1M(benchmark::State& state) { run(state, lines_pairs(), forty_byte_lines()); }
BENCHMARK(BM_WrappedLines1M)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_and_report(argc, argv, [] {
        const bool a = bench::report_pairs("Down, End, a key and a paint in an 8 KB paragraph", paragraph_pairs(), 20.0, "wrapping",
                                      "not wrapping");
        const bool b = bench::report_pairs("Down, End, a key and a paint in 1 MB of 40-byte lines", lines_pairs(), 20.0, "wrapping",
                                      "not wrapping");
        return a && b;
    });
}
