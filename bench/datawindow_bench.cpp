// DataWindow engine speed: the header hot-track path of one mouse move, and
// Retrieve / Sort / Filter on a million rows, each against its baseline
// measured in the same run (the ratio is printed as a counter).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>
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
            std::string code = "C" + std::to_string(rnd() % 100000);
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

const char* kBig =
    "datawindow(style=grid ) table(column=(type=long name=id ) column=(type=char(20) name=name ) "
    "column=(type=long name=qty ) column=(type=number name=price ) column=(type=char(10) name=code ) "
    "retrieve=\"SELECT id, name, qty, price, code FROM big\" )";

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

void BM_Retrieve(benchmark::State& state) {
    database();
    double ours = 0, base = 0;
    int n = 0;
    for (auto _ : state) {
        std::vector<Plain> plain;
        base += bare_retrieve(plain);
        dw::DataWindow d;
        d.create(kBig);
        d.SetTransObject(database().t);
        auto a = Clock::now();
        long rows = d.Retrieve();
        ours += seconds(a, Clock::now());
        if (rows != kRows) state.SkipWithError("retrieve failed");
        ++n;
    }
    state.counters["engine_s"] = ours / n;
    state.counters["bare_s"] = base / n;
    state.counters["ratio"] = ours / base;
    std::printf("Retrieve %d rows x 5: engine %.3f s, bare sqlite3_step loop %.3f s, ratio %.2f (goal <= 1.5)\n", kRows,
                ours / n, base / n, ours / base);
}
BENCHMARK(BM_Retrieve)->Unit(benchmark::kMillisecond)->Iterations(2);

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

void BM_Sort(benchmark::State& state) {
    dw::DataWindow& d = loaded();
    double ours = 0, base = 0;
    int n = 0;
    for (auto _ : state) {
        // Baseline: std::stable_sort over the extracted keys.
        std::vector<std::pair<std::string, long>> keys;
        keys.reserve(static_cast<std::size_t>(d.RowCount()));
        for (long r = 1; r <= d.RowCount(); ++r) keys.emplace_back(d.GetItem(r, 2)->str(), r);
        auto a = Clock::now();
        std::stable_sort(keys.begin(), keys.end(), [](auto& x, auto& y) { return x.first < y.first; });
        base += seconds(a, Clock::now());
        benchmark::DoNotOptimize(keys);
        d.SetSort(n % 2 ? "code A" : "name A");
        a = Clock::now();
        d.Sort();
        ours += seconds(a, Clock::now());
        ++n;
    }
    state.counters["ratio"] = ours / base;
    std::printf("Sort %d rows on a text column: engine %.3f s, std::stable_sort %.3f s, ratio %.2f (goal <= 2)\n", kRows,
                ours / n, base / n, ours / base);
}
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Filter(benchmark::State& state) {
    dw::DataWindow& d = loaded();
    double ours = 0, base = 0;
    int n = 0;
    for (auto _ : state) {
        d.SetFilter("");
        d.Filter();
        std::vector<std::string> names;
        names.reserve(static_cast<std::size_t>(d.RowCount()));
        for (long r = 1; r <= d.RowCount(); ++r) names.push_back(d.GetItem(r, 2)->str());
        // Baseline: the same rows as plain strings, split by hand into the
        // kept and the filtered-out ones (as Filter moves rows between its
        // buffers).
        auto a = Clock::now();
        std::vector<std::string> kept, out;
        kept.reserve(names.size());
        out.reserve(names.size());
        for (std::size_t r = 0; r < names.size(); ++r) {
            if (dw::like_match(names[r], "%ab%")) kept.push_back(std::move(names[r]));
            else out.push_back(std::move(names[r]));
        }
        long hits = static_cast<long>(kept.size());
        base += seconds(a, Clock::now());
        benchmark::DoNotOptimize(out);
        d.SetFilter("name like '%ab%'");
        a = Clock::now();
        d.Filter();
        ours += seconds(a, Clock::now());
        if (d.RowCount() != hits) state.SkipWithError("filter disagrees with the loop");
        ++n;
    }
    d.SetFilter("");
    d.Filter();
    state.counters["ratio"] = ours / base;
    std::printf("Filter \"name like '%%ab%%'\" on %d rows: engine %.3f s, loop %.3f s, ratio %.2f (goal <= 2)\n", kRows,
                ours / n, base / n, ours / base);
}
BENCHMARK(BM_Filter)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
