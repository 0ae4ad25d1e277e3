// DataWindow engine speed: the header hot-track path of one mouse move,
// Retrieve / Sort / Filter (a like, a built-in function) on a million rows,
// the like operator on long texts and a long chain of text concatenations,
// each against its baseline measured in the same run.  At the end every
// target's ratio (median engine time over median baseline time) is printed
// against its goal with the lowest and highest ratio of its pairs, and the
// program exits 1 when a goal is missed.  One ratio is printed without a
// goal: the built-in function's Filter against its floor (see there).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/expr.h"
#include "platform/db/transaction.h"

namespace {

// <chrono> does not build with the GBK execution character set.
struct Clock {
    using time_point = double;
    static double now() {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }
};

double seconds(double a, double b) { return b - a; }

// ---- hot track -----------------------------------------------------------------

std::string wide_grid(int columns) {
    std::string s = "datawindow(style=grid ) header(height=84 ) detail(height=76 ) table(";
    for (int i = 1; i <= columns; ++i) s += "column=(type=char(20) name=c" + std::to_string(i) + " ) ";
    s += ")\n";
    for (int i = 1; i <= columns; ++i) {
        std::string x = std::to_string(9 + (i - 1) * 300);
        s += "text(band=header text=\"Column " + std::to_string(i) + "\" x=\"" + x + "\" y=\"8\" height=\"60\" width=\"290\" name=c" +
             std::to_string(i) + "_t )\n";
        s += "column(band=detail id=" + std::to_string(i) + " x=\"" + x + "\" y=\"4\" height=\"68\" width=\"290\" name=c" +
             std::to_string(i) + " )\n";
        s += "rectangle(band=foreground x=\"" + x + "\" y=\"74\" height=\"10\" width=\"290\" name=c" + std::to_string(i) +
             "_t_rect visible=\"0\" )\n";
    }
    return s;
}

// One move: where the pointer is, then for every header text its geometry
// (2 Describe) and its underline's visibility and place (4 Modify).
void hot_track_move(dw::DataWindow& d, int columns, int x) {
    d.set_pointer(x, 20);
    std::string at = d.GetObjectAtPointer();
    benchmark::DoNotOptimize(at);
    for (int i = 1; i <= columns; ++i) {
        std::string n = "c" + std::to_string(i) + "_t";
        std::string cx = d.describe(n + ".x");
        std::string cw = d.describe(n + ".width");
        bool over = at.compare(0, n.size() + 1, n + "\t") == 0;
        d.modify(n + "_rect.visible='" + (over ? "1" : "0") + "'");
        d.modify(n + "_rect.x=" + cx);
        d.modify(n + "_rect.width=" + cw);
        d.modify(n + "_rect.y='74'");
    }
}

void BM_HotTrackMove(benchmark::State& state) {
    const int columns = 50;
    dw::DataWindow d;
    d.create(wide_grid(columns));
    d.set_size(15000, 800);
    int x = 0;
    for (auto _ : state) {
        hot_track_move(d, columns, x);
        x = (x + 37) % 15000;
        d.clear_log();
    }
    double per_move = 0;
    {
        auto a = Clock::now();
        for (int i = 0; i < 200; ++i) hot_track_move(d, columns, i * 71 % 15000);
        per_move = seconds(a, Clock::now()) / 200;
    }
    state.counters["ms_per_move"] = per_move * 1000;
    state.counters["frame_budget_ms"] = 16;
    state.counters["ratio_to_1ms"] = per_move * 1000 / 1.0;
}
BENCHMARK(BM_HotTrackMove)->Unit(benchmark::kMicrosecond);

// ---- a million rows ------------------------------------------------------------

constexpr int kRows = 1000000;

struct Db {
    db::Transaction t;
    Db() {
        t.Database = ":memory:";
        t.Connect();
        t.ExecuteSQL(rt::String("CREATE TABLE big (id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, price REAL, code TEXT)"));
        sqlite3* h = t.native_handle();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO big VALUES (?, ?, ?, ?, ?)", -1, &st, nullptr);
        unsigned seed = 12345;
        auto rnd = [&] { return seed = seed * 1103515245u + 12345u; };
        for (int i = 1; i <= kRows; ++i) {
            std::string name = "n";
            for (int k = 0; k < 8; ++k) name += static_cast<char>('a' + (rnd() >> 16) % 26);
            std::string code = "C";
            code += std::to_string(rnd() % 100000);
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, static_cast<int>(rnd() % 1000));
            sqlite3_bind_double(st, 4, (rnd() % 100000) / 100.0);
            sqlite3_bind_text(st, 5, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        t.Commit();
    }
};

Db& database() {
    static Db d;
    return d;
}

// The numbers in the kinds that keep them exactly: id and qty whole numbers,
// price a decimal (SQLite gives it as a real; the engine keeps its digits).
const char* kBig =
    "datawindow(style=grid ) table(column=(type=long name=id ) column=(type=char(20) name=name ) "
    "column=(type=long name=qty ) column=(type=decimal(2) name=price ) column=(type=char(10) name=code ) "
    "retrieve=\"SELECT id, name, qty, price, code FROM big\" )";

// ---- targets ------------------------------------------------------------------

// Each timed pair (engine, baseline) is one sample; a target compares the
// medians of its samples, and shows the spread of the pairs' own ratios.
// Within a pair, which of the two runs first alternates from one pair to the
// next, so neither profits more from the other's freed memory or warm caches.
struct Target {
    std::string what;
    double goal;  // 0: the ratio is printed without a goal
    std::vector<double> engine, base;
    bool failed = false;
};

std::vector<Target>& targets() {
    static std::vector<Target> t;
    return t;
}

Target& target(const std::string& what, double goal) {
    for (auto& t : targets())
        if (t.what == what) return t;
    targets().push_back({what, goal, {}, {}, false});
    return targets().back();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The ratio of each pair, lowest and highest.
std::pair<double, double> pair_spread(const Target& t) {
    double lo = 0, hi = 0;
    for (std::size_t i = 0; i < t.engine.size() && i < t.base.size(); ++i) {
        double r = t.base[i] > 0 ? t.engine[i] / t.base[i] : 0;
        lo = i == 0 ? r : std::min(lo, r);
        hi = i == 0 ? r : std::max(hi, r);
    }
    return {lo, hi};
}

void report(benchmark::State& state, const Target& t) {
    double e = median(t.engine), b = median(t.base);
    auto [lo, hi] = pair_spread(t);
    state.counters["engine_s"] = e;
    state.counters["base_s"] = b;
    state.counters["ratio"] = b > 0 ? e / b : 0;
    state.counters["ratio_lo"] = lo;
    state.counters["ratio_hi"] = hi;
    state.counters["goal"] = t.goal;
}

// Runs the two in the order the sample's number asks (even: baseline first).
template <class Engine, class Base>
void in_turn(int sample, Engine engine, Base base) {
    if (sample % 2) {
        engine();
        base();
    } else {
        base();
        engine();
    }
}

constexpr int kSamples = 7;

struct Plain {
    long long id;
    std::string name;
    long long qty;
    double price;
    std::string code;
};

double bare_retrieve(std::vector<Plain>& out) {
    auto a = Clock::now();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(database().t.native_handle(), "SELECT id, name, qty, price, code FROM big", -1, &st, nullptr);
    out.clear();
    out.reserve(kRows);  // room for every row up front: no row is ever moved
    while (sqlite3_step(st) == SQLITE_ROW) {
        Plain p;
        p.id = sqlite3_column_int64(st, 0);
        p.name.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
        p.qty = sqlite3_column_int64(st, 2);
        p.price = sqlite3_column_double(st, 3);
        p.code.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 4)), static_cast<std::size_t>(sqlite3_column_bytes(st, 4)));
        out.push_back(std::move(p));
    }
    sqlite3_finalize(st);
    return seconds(a, Clock::now());
}

// Engine: Retrieve into a fresh DataWindow.  Baseline: the bare
// sqlite3_step loop copying the same five values of every row into a plain
// struct appended to a vector that has room for all the rows beforehand (the
// engine does not know the count and grows its buffer of row handles).  The
// engine carves its rows out of slabs in huge pages where the system offers
// them; the baseline's rows sit in the heap's ordinary pages.  The engine
// also turns each price into its exact decimal; the baseline keeps the
// double.
void BM_Retrieve(benchmark::State& state) {
    database();
    Target& t = target("Retrieve 1000000 rows x 5 columns vs bare sqlite3_step loop", 1.3);
    int n = 0;
    for (auto _ : state) {
        double ours = 0, base = 0;
        std::size_t plain_rows = 0;
        auto bare = [&] {
            std::vector<Plain> plain;
            base = bare_retrieve(plain);
            plain_rows = plain.size();
        };
        auto engine = [&] {
            dw::DataWindow d;
            d.create(kBig);
            d.SetTransObject(database().t);
            auto a = Clock::now();
            long rows = d.Retrieve();
            ours = seconds(a, Clock::now());
            if (rows != kRows) t.failed = true;
        };
        in_turn(n, engine, bare);
        if (plain_rows != static_cast<std::size_t>(kRows)) t.failed = true;
        if (t.failed) state.SkipWithError("retrieve returned the wrong number of rows");
        t.engine.push_back(ours);
        t.base.push_back(base);
        ++n;
    }
    report(state, t);
}
BENCHMARK(BM_Retrieve)->Unit(benchmark::kMillisecond)->Iterations(kSamples);

// The floor under any retrieval: the same sqlite3_step loop reading every
// column of every row (the texts' bytes included) and keeping nothing.
double floor_retrieve(std::size_t& rows) {
    auto a = Clock::now();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(database().t.native_handle(), "SELECT id, name, qty, price, code FROM big", -1, &st, nullptr);
    rows = 0;
    long long sum = 0;
    double prices = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += sqlite3_column_int64(st, 0);
        const unsigned char* name = sqlite3_column_text(st, 1);
        sum += sqlite3_column_bytes(st, 1) + (name ? name[0] : 0);
        sum += sqlite3_column_int64(st, 2);
        prices += sqlite3_column_double(st, 3);
        const unsigned char* code = sqlite3_column_text(st, 4);
        sum += sqlite3_column_bytes(st, 4) + (code ? code[0] : 0);
        ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(prices);
    return seconds(a, Clock::now());
}

// Engine: Retrieve into a fresh DataWindow.  Baseline: the floor above,
// what no retrieval can beat.
void BM_RetrieveFloor(benchmark::State& state) {
    database();
    Target& t = target("Retrieve 1000000 rows x 5 columns vs floor step loop (reads all, keeps nothing)", 1.5);
    int n = 0;
    for (auto _ : state) {
        double ours = 0, base = 0;
        std::size_t floor_rows = 0;
        auto bare = [&] { base = floor_retrieve(floor_rows); };
        auto engine = [&] {
            dw::DataWindow d;
            d.create(kBig);
            d.SetTransObject(database().t);
            auto a = Clock::now();
            long rows = d.Retrieve();
            ours = seconds(a, Clock::now());
            if (rows != kRows) t.failed = true;
        };
        in_turn(n, engine, bare);
        if (floor_rows != static_cast<std::size_t>(kRows)) t.failed = true;
        if (t.failed) state.SkipWithError("retrieve returned the wrong number of rows");
        t.engine.push_back(ours);
        t.base.push_back(base);
        ++n;
    }
    report(state, t);
}
BENCHMARK(BM_RetrieveFloor)->Unit(benchmark::kMillisecond)->Iterations(kSamples);

dw::DataWindow& loaded() {
    static dw::DataWindow d;
    static bool once = [] {
        d.create(kBig);
        d.SetTransObject(database().t);
        d.Retrieve();
        return true;
    }();
    (void)once;
    return d;
}

// Engine: Sort() on one text column.  Baseline: std::stable_sort of the
// same column's values (with their row numbers) taken out of the rows
// beforehand.  Both start from the rows in retrieval order.
void sort_on(benchmark::State& state, const std::string& column) {
    dw::DataWindow& d = loaded();
    Target& t = target("Sort 1000000 rows on text column " + column + " vs std::stable_sort of the keys", 2.0);
    int n = 0;
    for (auto _ : state) {
        d.SetSort("id A");
        d.Sort();
        std::vector<std::pair<std::string, long>> keys;
        keys.reserve(static_cast<std::size_t>(d.RowCount()));
        for (long r = 1; r <= d.RowCount(); ++r) keys.emplace_back(d.GetItem(r, column)->str(), r);
        double base = 0, ours = 0;
        int rc = 0;
        in_turn(
            n++,
            [&] {
                d.SetSort(column + " A");
                auto a = Clock::now();
                rc = d.Sort();
                ours = seconds(a, Clock::now());
            },
            [&] {
                auto a = Clock::now();
                std::stable_sort(keys.begin(), keys.end(), [](auto& x, auto& y) { return x.first < y.first; });
                base = seconds(a, Clock::now());
                benchmark::DoNotOptimize(keys);
            });
        // Same order, and equal keys kept in their retrieval order.
        bool same = rc == 1 && d.RowCount() == static_cast<long>(keys.size());
        for (long r = 1; same && r <= d.RowCount(); ++r) {
            const auto& k = keys[static_cast<std::size_t>(r - 1)];
            same = d.GetItem(r, 1)->num() == static_cast<double>(k.second) && d.GetItem(r, column)->str() == k.first;
        }
        if (!same) {
            t.failed = true;
            state.SkipWithError("engine order differs from std::stable_sort");
        }
        t.engine.push_back(ours);
        t.base.push_back(base);
    }
    report(state, t);
}

void BM_SortName(benchmark::State& state) { sort_on(state, "name"); }
BENCHMARK(BM_SortName)->Unit(benchmark::kMillisecond)->Iterations(kSamples);
void BM_SortCode(benchmark::State& state) { sort_on(state, "code"); }
BENCHMARK(BM_SortCode)->Unit(benchmark::kMillisecond)->Iterations(kSamples);

// Engine: Filter() with "name like '%ab%'".  Baseline: the same rows' names
// as plain strings, matched by hand with the same like test (the pattern read
// once, as the engine reads it once per Filter) and split as Filter splits
// its rows: the kept ones close up in order, the others move to a second
// vector.
void BM_Filter(benchmark::State& state) {
    dw::DataWindow& d = loaded();
    Target& t = target("Filter \"name like '%ab%'\" on 1000000 rows vs hand-written loop", 1.5);
    int n = 0;
    for (auto _ : state) {
        d.SetFilter("");
        d.Filter();
        std::vector<std::string> names;
        names.reserve(static_cast<std::size_t>(d.RowCount()));
        for (long r = 1; r <= d.RowCount(); ++r) names.push_back(d.GetItem(r, 2)->str());
        double base = 0, ours = 0;
        int rc = 0;
        std::vector<std::string> out;
        in_turn(
            n++,
            [&] {
                d.SetFilter("name like '%ab%'");
                auto a = Clock::now();
                rc = d.Filter();
                ours = seconds(a, Clock::now());
            },
            [&] {
                auto a = Clock::now();
                const dw::LikePattern like("%ab%");
                out.reserve(names.size());
                std::size_t w = 0;
                for (std::size_t r = 0; r < names.size(); ++r) {
                    if (like.match(names[r])) {
                        if (w != r) names[w] = std::move(names[r]);
                        ++w;
                    } else {
                        out.push_back(std::move(names[r]));
                    }
                }
                names.resize(w);
                base = seconds(a, Clock::now());
                benchmark::DoNotOptimize(names);
                benchmark::DoNotOptimize(out);
            });
        long hits = static_cast<long>(names.size());
        if (rc != 1 || d.RowCount() != hits || d.FilteredCount() != static_cast<long>(out.size())) {
            t.failed = true;
            state.SkipWithError("filter disagrees with the loop");
        }
        t.engine.push_back(ours);
        t.base.push_back(base);
    }
    d.SetFilter("");
    d.Filter();
    report(state, t);
}
BENCHMARK(BM_Filter)->Unit(benchmark::kMillisecond)->Iterations(kSamples);

// Engine: the same Filter.  Baseline: the floor, std::string_view::find of
// "ab" over the same names held in a vector, keeping the matching indexes
// (every name is ASCII, so a byte match is a character match).
void BM_FilterLikeFloor(benchmark::State& state) {
    dw::DataWindow& d = loaded();
    Target& t = target("Filter \"name like '%ab%'\" on 1000000 rows vs floor string_view::find loop (indexes kept)", 2.0);
    d.SetFilter("");
    d.Filter();
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(d.RowCount()));
    for (long r = 1; r <= d.RowCount(); ++r) names.push_back(d.GetItem(r, 2)->str());
    int n = 0;
    for (auto _ : state) {
        d.SetFilter("");
        d.Filter();
        double base = 0, ours = 0;
        int rc = 0;
        std::vector<std::size_t> kept;
        in_turn(
            n++,
            [&] {
                d.SetFilter("name like '%ab%'");
                auto a = Clock::now();
                rc = d.Filter();
                ours = seconds(a, Clock::now());
            },
            [&] {
                kept.clear();
                auto a = Clock::now();
                kept.reserve(names.size());
                for (std::size_t r = 0; r < names.size(); ++r)
                    if (std::string_view(names[r]).find("ab") != std::string_view::npos) kept.push_back(r);
                base = seconds(a, Clock::now());
                benchmark::DoNotOptimize(kept);
            });
        if (rc != 1 || d.RowCount() != static_cast<long>(kept.size())) {
            t.failed = true;
            state.SkipWithError("filter disagrees with the loop");
        }
        t.engine.push_back(ours);
        t.base.push_back(base);
    }
    d.SetFilter("");
    d.Filter();
    report(state, t);
}
BENCHMARK(BM_FilterLikeFloor)->Unit(benchmark::kMillisecond)->Iterations(kSamples);

// Engine: Filter() with "len(code) > 5", a built-in function called on every
// row (about nine rows in ten pass: a code is "C" and a number below
// 100000).  Floor: the same rows' codes as plain strings, tested by hand with
// the same test, the indexes of the matching ones kept; the fastest honest
// plain loop, with no evaluator and no rows to move.
// The ratio is printed without a goal: the row store keeps a row's cells
// together, so the engine streams each row's block to reach the one item,
// where the loop reads one length after another from a vector of strings;
// and the row store stays (every other operation works on it).  The figure
// shows what that layout costs here; the results must still agree.
void BM_FilterBuiltin(benchmark::State& state) {
    dw::DataWindow& d = loaded();
    Target& t = target("Filter \"len(code) > 5\" on 1000000 rows vs floor loop (indexes kept)", 0);
    int n = 0;
    for (auto _ : state) {
        d.SetFilter("");
        d.Filter();
        std::vector<std::string> codes;
        codes.reserve(static_cast<std::size_t>(d.RowCount()));
        for (long r = 1; r <= d.RowCount(); ++r) codes.push_back(d.GetItem(r, "code")->str());
        double base = 0, ours = 0;
        int rc = 0;
        std::vector<std::size_t> hits;
        in_turn(
            n++,
            [&] {
                d.SetFilter("len(code) > 5");
                auto a = Clock::now();
                rc = d.Filter();
                ours = seconds(a, Clock::now());
            },
            [&] {
                auto a = Clock::now();
                hits.reserve(codes.size());
                for (std::size_t r = 0; r < codes.size(); ++r)
                    if (codes[r].size() > 5) hits.push_back(r);
                base = seconds(a, Clock::now());
                benchmark::DoNotOptimize(hits);
            });
        const long kept = static_cast<long>(hits.size());
        if (rc != 1 || d.RowCount() != kept || d.FilteredCount() != static_cast<long>(codes.size()) - kept ||
            (kept > 0 && d.GetItem(1, "code")->str() != codes[hits.front()])) {
            t.failed = true;
            state.SkipWithError("filter disagrees with the loop");
        }
        t.engine.push_back(ours);
        t.base.push_back(base);
    }
    d.SetFilter("");
    d.Filter();
    report(state, t);
}
BENCHMARK(BM_FilterBuiltin)->Unit(benchmark::kMillisecond)->Iterations(kSamples);

// ---- like on long texts ------------------------------------------------------------

// Engine: like_match of a pattern '%run%' over a text of about a million
// bytes, which must find the run.  Baseline: std::string_view::find of the
// same run over the same text.  Each sample repeats both kRepeat times.
void like_against_find(benchmark::State& state, const std::string& what, const std::string& text, const std::string& run) {
    constexpr int kRepeat = 50;
    Target& t = target(what, 2.0);
    const std::string pattern = "%" + run + "%";
    const bool found = std::string_view(text).find(run) != std::string_view::npos;
    int n = 0;
    for (auto _ : state) {
        double base = 0, ours = 0;
        bool same = true;
        in_turn(
            n++,
            [&] {
                auto a = Clock::now();
                for (int k = 0; k < kRepeat; ++k) {
                    bool m = dw::like_match(text, pattern);
                    benchmark::DoNotOptimize(m);
                    same = same && m == found;
                }
                ours = seconds(a, Clock::now());
            },
            [&] {
                auto a = Clock::now();
                for (int k = 0; k < kRepeat; ++k) {
                    std::size_t at = std::string_view(text).find(run);
                    benchmark::DoNotOptimize(at);
                }
                base = seconds(a, Clock::now());
            });
        if (!same) {
            t.failed = true;
            state.SkipWithError("like disagrees with find");
        }
        t.engine.push_back(ours);
        t.base.push_back(base);
    }
    report(state, t);
}

// About a million bytes of warehouse-like text, GBK and ASCII mixed, with
// `tail` at its very end.
std::string goods_text(const std::string& tail) {
    std::string s;
    for (int i = 0; s.size() < 1000000; ++i) s += "货位 A" + std::to_string(i % 997) + " 螺栓 M8x" + std::to_string(i % 61) + "; ";
    return s + tail;
}

void BM_LikeShortRun(benchmark::State& state) {
    like_against_find(state, "like '%M8x60 end%' over 1 MB of goods text vs string_view::find", goods_text("M8x60 end"),
                      "M8x60 end");
}
BENCHMARK(BM_LikeShortRun)->Unit(benchmark::kMillisecond)->Iterations(kSamples);

void BM_LikeLongRun(benchmark::State& state) {
    std::string run;
    while (run.size() < 3000) run += "货位 B17 螺母 ";
    like_against_find(state, "like '%<3000-byte run>%' over 1 MB of goods text vs string_view::find", goods_text(run), run);
}
BENCHMARK(BM_LikeLongRun)->Unit(benchmark::kMillisecond)->Iterations(kSamples);

// The case that used to cost the text's length times the run's: a million
// 'a' against 3000 'a' and a 'b' (string_view::find is the slow one here).
void BM_LikeRepeats(benchmark::State& state) {
    like_against_find(state, "like '%' + 3000 x 'a' + 'b%' over 1000000 x 'a' vs string_view::find",
                      std::string(1000000, 'a'), std::string(3000, 'a') + "b");
}
BENCHMARK(BM_LikeRepeats)->Unit(benchmark::kMillisecond)->Iterations(kSamples);

// ---- joining long texts ---------------------------------------------------------

// Engine: an expression joining 200 terms of fill('ab', 1000000) with +.
// Baseline: the same 200 texts made by hand and appended to one string.
void BM_JoinLongTexts(benchmark::State& state) {
    const int terms = 200;
    const std::size_t piece = 1000000;
    Target& t = target("200 x fill('ab',1000000) joined with + vs std::string appends", 2.0);
    dw::DataWindow d;
    d.create(kBig);
    std::string expr = "len(fill('ab', 1000000)";
    for (int i = 1; i < terms; ++i) expr += " + fill('ab', 1000000)";
    expr += ")";
    const std::string want = std::to_string(terms * piece);
    int n = 0;
    for (auto _ : state) {
        double base = 0, ours = 0;
        std::string len;
        in_turn(
            n++,
            [&] {
                auto a = Clock::now();
                len = d.evaluate(expr, 0);
                ours = seconds(a, Clock::now());
            },
            [&] {
                auto a = Clock::now();
                std::string joined;
                for (int i = 0; i < terms; ++i) {
                    std::string p;
                    while (p.size() < piece) p += "ab";
                    p.resize(piece);
                    joined += p;
                }
                benchmark::DoNotOptimize(joined.size());
                base = seconds(a, Clock::now());
            });
        if (len != want) {
            t.failed = true;
            state.SkipWithError("the joined text has the wrong length");
        }
        t.engine.push_back(ours);
        t.base.push_back(base);
    }
    report(state, t);
}
BENCHMARK(BM_JoinLongTexts)->Unit(benchmark::kMillisecond)->Iterations(kSamples);

}  // namespace

// Runs the benchmarks, then prints every target's ratio (median engine time
// over median baseline time, and the lowest and highest ratio of its pairs)
// against its goal; exits 1 when one is missed, or when the engine and its
// baseline disagree on a target without a goal.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    int missed = 0;
    std::printf("\n");
    for (const auto& t : targets()) {
        double e = median(t.engine), b = median(t.base);
        double ratio = b > 0 ? e / b : 0;
        auto [lo, hi] = pair_spread(t);
        if (t.goal <= 0) {
            // Reported only: no goal to meet, but the results must agree.
            missed += t.failed;
            std::printf("%-4s %s: engine %.4f s, baseline %.4f s (medians of %zu), ratio %.2f (pairs %.2f-%.2f), no target%s\n",
                        t.failed ? "MISS" : "--", t.what.c_str(), e, b, t.engine.size(), ratio, lo, hi,
                        t.failed ? " (results differ)" : "");
            continue;
        }
        bool ok = !t.failed && b > 0 && ratio <= t.goal;
        missed += !ok;
        std::printf("%-4s %s: engine %.4f s, baseline %.4f s (medians of %zu), ratio %.2f (pairs %.2f-%.2f), target <= %.1f%s\n",
                    ok ? "ok" : "MISS", t.what.c_str(), e, b, t.engine.size(), ratio, lo, hi, t.goal,
                    t.failed ? " (results differ)" : "");
    }
    if (missed) std::printf("%d target(s) missed\n", missed);
    return missed ? 1 : 0;
}
