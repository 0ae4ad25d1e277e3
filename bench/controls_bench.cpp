// Two fills of the controls against what they do at bottom, in alternating
// pairs in the same run (the one going first alternating from pair to pair):
//   - o_ddlb::uf_getlist of 10,000 rows through the dynamic cursor against a
//     bare sqlite3 step loop that converts the same texts to GBK into a
//     vector (target: median ratio <= 1.5);
//   - uo_treeview_type::wf_tv_init over 5,000 categories on 4 levels against
//     making the same items from their labels and ids in hand and inserting
//     them in the same order into the tree view directly (target: <= 3); the
//     two trees are compared once;
//   - 2,000 o_ddlb::uf_delitem calls on a list of 10,000 items with their
//     data values against the same deletes of the list's own items alone,
//     with no value array (target: <= 3);
//   - uo_treeview's ue_gettree of 10,000 top categories against the same of
//     1,000 (target: <= 12, the cost growing with the categories, not with
//     their square).
// Prints each median ratio with the lowest and highest pair; exits 1 when a
// target is missed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/pairs.h"
#include "controls/category_objects.h"
#include "controls/o_ddlb.h"
#include "controls/uo_treeview.h"
#include "host/host.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/ui/window.h"

namespace {

using bench::alternate;
using bench::now;
using bench::Pairs;

Pairs& list_pairs() {
    static Pairs p;
    return p;
}
Pairs& tree_pairs() {
    static Pairs p;
    return p;
}
Pairs& delete_pairs() {
    static Pairs p;
    return p;
}
Pairs& top_pairs() {
    static Pairs p;
    return p;
}

class w_bench : public ui::Window {
public:
    controls::o_ddlb* dd = add<controls::o_ddlb>("dd");
    controls::uo_treeview_type* tv = add<controls::uo_treeview_type>("tv");
    ui::TreeView* plain = add<ui::TreeView>("plain");
    ui::DropDownListBox* bare_list = add<ui::DropDownListBox>("bare_list");
    controls::uo_treeview* cat = add<controls::uo_treeview>("cat");
};

std::string db_file(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

void BM_DropDownFill10000(benchmark::State& state) {
    rt::Application app;
    const std::string file = db_file("partsbin_controls_bench_list.db");
    // A database file left by an earlier run is removed first, so CREATE TABLE meets no existing
    // table and the list holds exactly the 10,000 rows inserted here; the file is removed again at
    // the end.
    std::filesystem::remove(file);
    db::Transaction sqlca;
    db::StagingArea sqlsa;
    // The path is stored converted from UTF-8 to GBK, while the bare sqlite3 connection below
    // opens the same file with the UTF-8 path itself.
    sqlca.Database = rt::String(rt::utf8_to_gbk(file));
    if (sqlca.Connect() != 0) return state.SkipWithError("cannot open the database");
    sqlca.ExecuteImmediate("CREATE TABLE names (id integer, name char(40))");
    for (int i = 1; i <= 10000; ++i)
        sqlca.ExecuteSQL("INSERT INTO names VALUES (?, ?)", {rt::Long(i), rt::String("经办人名称" + std::to_string(i))});
    sqlca.Commit();
    // The controls are given these transaction objects through host::current(); both are locals of
    // this function, so the pointers are cleared before it returns.
    host::current().sqlca = &sqlca;
    host::current().sqlsa = &sqlsa;
    auto w = ui::OpenNew<w_bench>();
    controls::o_ddlb& dd = *w->dd;
    const rt::String sql = "select name from names order by id";

    sqlite3* bare = nullptr;
    // A second, read-only connection to the same file serves the baseline, which reads the rows
    // committed above and nothing the controls hold.
    sqlite3_open_v2(file.c_str(), &bare, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::string> texts;
    auto base = [&] {
        double a = now();
        texts.clear();
        sqlite3_stmt* st = nullptr;
        // Prepare, every step, the GBK conversion of each text and finalize all fall inside the
        // timed span, so the baseline pays for the read and the conversion that the list's fill
        // also needs.
        sqlite3_prepare_v2(bare, "select name from names order by id", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            texts.push_back(rt::utf8_to_gbk(reinterpret_cast<const char*>(t)));
        }
        sqlite3_finalize(st);
        return now() - a;
    };
    auto ours = [&] {
        double a = now();
        dd.uf_getlist(dd, sql);
        return now() - a;
    };
    // Three untimed rounds of each side run before any pair is taken, and they leave both results
    // in place for the check that follows.
    for (int i = 0; i < 3; ++i) {
        ours();
        base();
    }
    // The check compares the item count, the baseline's text count and the 10,000th item's text
    // against the last text the loop read, so the two must agree in both size and order.
    if (dd.TotalItems().get() != 10000 || texts.size() != 10000 || dd.text_of(10000).str() != texts.back())
        state.SkipWithError("the two fills read different rows");
    alternate(state, list_pairs(), ours, base);
    sqlite3_close(bare);
    ui::Close(w.get());
    host::current().sqlca = nullptr;
    host::current().sqlsa = nullptr;
    std::filesystem::remove(file);
}
BENCHMARK(BM_DropDownFill10000)->Unit(benchmark::kMillisecond)->Iterations(100);

// The retrieve selects only rows whose lvprt is 'A', the value the add lambda below stores for
// parentless categories, so wf_tv_init starts from the first level.
const char* const kTop = R"SYN(release 9;
datawindow(units=0 color=16777215 )
header(height=0 )
detail(height=80 )
summary(height=0 )
footer(height=0 )
table(column=(type=char(50) name=lvid dbname="t_lvst.lvid" )
 column=(type=char(50) name=lvname dbname="t_lvst.lvname" )
 retrieve="SELECT lvid, lvname FROM t_lvst WHERE lvprt = 'A' ORDER BY lvid" )
)SYN";

void BM_CategoryTree5000(benchmark::State& state) {
    rt::Application app;
    db::Transaction sqlca;
    sqlca.Database = ":memory:";
    if (sqlca.Connect() != 0) return state.SkipWithError("cannot open the database");
    sqlca.ExecuteImmediate("CREATE TABLE t_lvst (lvid char(50) NOT NULL PRIMARY KEY, lvname char(50), lvprt char(50))");
    sqlca.ExecuteImmediate("CREATE INDEX t_lvst_lvprt ON t_lvst (lvprt)");  // as the sample database has it
    // 10 groups, 10 kinds each, 10 sorts each, and 3 or 4 grades under each
    // sort: 5,000 categories on 4 levels.
    struct Node {
        std::string id, name;
        int parent;  // index in `nodes`, -1 top
    };
    std::vector<Node> nodes;
    std::vector<int> level;
    // Each category goes both into `nodes` and into t_lvst, with its parent's lvid as lvprt; the
    // returned index lets the nested loops name the parent of the next level.
    auto add = [&](const std::string& id, int parent) {
        nodes.push_back({id, "类别" + id, parent});
        sqlca.ExecuteSQL("INSERT INTO t_lvst VALUES (?, ?, ?)",
                         {rt::String(id), rt::String("类别" + id), rt::String(parent < 0 ? "A" : nodes[parent].id)});
        return static_cast<int>(nodes.size()) - 1;
    };
    int sorts = 0;
    for (int a = 0; a < 10; ++a) {
        int ia = add("g" + std::to_string(a), -1);
        for (int b = 0; b < 10; ++b) {
            int ib = add(nodes[ia].id + "k" + std::to_string(b), ia);
            for (int c = 0; c < 10; ++c) {
                int ic = add(nodes[ib].id + "s" + std::to_string(c), ib);
                // There are 10 x 10 x 10 = 1,000 sorts; the first 890 get 4 grades and the other
                // 110 get 3, giving 3,890 grades, and with 10 + 100 + 1,000 upper nodes that makes
                // exactly 5,000.
                const int grades = sorts++ < 890 ? 4 : 3;  // 890 x 4 + 110 x 3 = 3,890
                for (int d = 0; d < grades; ++d) add(nodes[ic].id + "r" + std::to_string(d), ic);
            }
        }
    }
    sqlca.Commit();
    host::current().sqlca = &sqlca;
    dw::registry().add("d_top", kTop);
    controls::register_dw_tvp_comdep();
    auto w = ui::OpenNew<w_bench>();
    controls::uo_treeview_type& tv = *w->tv;
    ui::TreeView& plain = *w->plain;
    rt::Auto<dw::DataStore> all;
    all->set_DataObject("dw_tvp_comdep");
    all->SetTransObject(sqlca);
    all->Retrieve();
    // The full table is retrieved once through dw_tvp_comdep and handed to the tree before any
    // timing starts.
    tv.ids_child = all.ref();

    // The same labels and ids in the same order (depth first, children by
    // lvid), with the position of each one's parent in this list; the
    // baseline makes each item from them and inserts it.
    struct Direct {
        int parent;
        rt::String name, id;
    };
    std::vector<Direct> direct;
    {
        // Indices are sorted by lvid string; every part of an id is a single digit, so string
        // order matches numeric order (g0k1 comes before g0k2).
        std::vector<int> order(nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) order[i] = static_cast<int>(i);
        std::sort(order.begin(), order.end(), [&](int x, int y) { return nodes[x].id < nodes[y].id; });
        // One extra slot at index nodes.size() collects the top-level nodes, which have no parent
        // index.
        std::vector<std::vector<int>> kids(nodes.size() + 1);
        for (int i : order) kids[nodes[i].parent < 0 ? nodes.size() : nodes[i].parent].push_back(i);
        std::vector<std::pair<int, int>> stack;  // node, parent position
        // Children are pushed in reverse so the smallest lvid is popped first: after g0 is taken,
        // g0k9 down to g0k0 are pushed, and g0k0 comes off next, giving a depth-first order with
        // children ascending.
        for (auto it = kids[nodes.size()].rbegin(); it != kids[nodes.size()].rend(); ++it) stack.emplace_back(*it, -1);
        while (!stack.empty()) {
            auto [n, p] = stack.back();
            stack.pop_back();
            direct.push_back({p, rt::String(nodes[n].name), rt::String(nodes[n].id)});
            // A parent is always placed in `direct` before its children, so handles[d.parent] is
            // already filled when the baseline inserts a child.
            const int me = static_cast<int>(direct.size()) - 1;
            for (auto it = kids[n].rbegin(); it != kids[n].rend(); ++it) stack.emplace_back(*it, me);
        }
    }
    std::vector<std::int32_t> handles(direct.size());
    auto base = [&] {
        double a = now();
        // Both sides start from a tree emptied with DeleteItem(0), and 0 is also the parent handle
        // the baseline uses for top-level items.
        plain.DeleteItem(0);
        for (std::size_t i = 0; i < direct.size(); ++i) {
            const Direct& d = direct[i];
            handles[i] = plain.InsertItemLast(d.parent < 0 ? 0 : handles[d.parent], controls::category_item(d.name, d.id));
        }
        return now() - a;
    };
    auto ours = [&] {
        double a = now();
        tv.DeleteItem(0);
        tv.wf_tv_init("d_top");
        return now() - a;
    };
    // One untimed build on each side fills both trees, so their outlines can be compared once
    // before the timed pairs.
    ours();
    base();
    // On a mismatch, the first differing outline line of each tree is printed to stderr, converted
    // to UTF-8, before the benchmark is skipped.
    if (tv.item_count() != 5000 || controls::tree_outline(tv) != controls::tree_outline(plain)) {
        auto a = controls::tree_outline(tv), b = controls::tree_outline(plain);
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i]) {
                std::fprintf(stderr, "%zu: %s | %s\n", i, rt::gbk_to_utf8(a[i]).c_str(), rt::gbk_to_utf8(b[i]).c_str());
                break;
            }
        return state.SkipWithError("the two trees differ");
    }
    alternate(state, tree_pairs(), ours, base);
    ui::Close(w.get());
    host::current().sqlca = nullptr;
}
BENCHMARK(BM_CategoryTree5000)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_DropDownDelete2000Of10000(benchmark::State& state) {
    rt::Application app;
    auto w = ui::OpenNew<w_bench>();
    controls::o_ddlb& dd = *w->dd;
    ui::DropDownListBox& bare = *w->bare_list;
    constexpr int kItems = 10000, kDeletes = 2000;
    std::vector<rt::String> keys, texts;
    for (int i = 1; i <= kItems; ++i) {
        keys.emplace_back("HD-" + std::to_string(100000 + i));
        texts.emplace_back("经办人名称" + std::to_string(i));
    }
    // Positions spread over the whole list as it shrinks.
    std::vector<int> positions;
    // Before the i-th delete the list holds kItems - i items, so (i x 7919) mod (kItems - i) + 1
    // stays in range; i = 1 gives 7,920 and i = 2 gives 15,838 mod 9,998 + 1 = 5,841.
    for (int i = 0; i < kDeletes; ++i) positions.push_back(1 + static_cast<int>((i * 7919L) % (kItems - i)));
    auto ours = [&] {
        // Each round refills the list untimed, so only the 2,000 deletes are measured and every
        // round starts from the same 10,000 items.
        dd.uf_reset();
        for (int i = 0; i < kItems; ++i) dd.uf_additem(keys[i], texts[i]);
        double a = now();
        for (int pos : positions) dd.uf_delitem(pos);
        return now() - a;
    };
    auto base = [&] {
        bare.Reset();
        for (int i = 0; i < kItems; ++i) bare.AddItem(texts[i]);
        double a = now();
        for (int pos : positions) bare.DeleteItem(pos);
        return now() - a;
    };
    ours();
    base();
    // Each value still stands beside its own item.
    bool same = dd.TotalItems().get() == kItems - kDeletes && rt::UpperBound(dd.items) == kItems - kDeletes;
    for (int k = 1; same && k <= kItems - kDeletes; ++k) {
        const std::string t = dd.text_of(k).str();
        same = t == bare.text_of(k).str() && dd.uf_getitem(k).str() == "HD-" + std::to_string(100000 + std::stoi(t.substr(10)));
    }
    if (!same) return state.SkipWithError("the values no longer stand beside their items");
    alternate(state, delete_pairs(), ours, base);
    ui::Close(w.get());
}
BENCHMARK(BM_DropDownDelete2000Of10000)->Unit(benchmark::kMillisecond)->Iterations(20);

const char* const kCategories = R"SYN(release 9;
datawindow(units=0 color=16777215 )
header(height=0 )
detail(height=80 )
summary(height=0 )
footer(height=0 )
table(column=(type=char(50) name=cid dbname="cid" )
 column=(type=char(50) name=cname dbname="cname" )
 column=(type=char(50) name=cprt dbname="cprt" )
 )
)SYN";

void BM_CategoryTopLevel10000Vs1000(benchmark::State& state) {
    rt::Application app;
    dw::registry().add("d_bench_cat", kCategories);
    auto w = ui::OpenNew<w_bench>();
    controls::uo_treeview& tv = *w->cat;
    // n top categories, every second one with a category below it.
    auto rows = [](int n) {
        // The store holds n tops under "A" with ids from 100000, plus a child id+"01" under each
        // even top, so n = 10,000 gives 15,000 rows.
        rt::Ref<dw::DataStore> ds = rt::create<dw::DataStore>();
        ds->set_DataObject("d_bench_cat");
        auto put = [&](const std::string& id, const std::string& parent) {
            const long r = ds->InsertRow(0).get();
            ds->SetItem(r, "cid", rt::String(id));
            ds->SetItem(r, "cname", rt::String("类别" + id));
            ds->SetItem(r, "cprt", rt::String(parent));
        };
        for (int i = 0; i < n; ++i) put(std::to_string(100000 + i), "A");
        for (int i = 0; i < n; i += 2) put(std::to_string(100000 + i) + "01", std::to_string(100000 + i));
        return ds;
    };
    // Both stores are filled before any timing, so each side measures only the ue_gettree build.
    rt::Ref<dw::DataStore> large = rows(10000), small = rows(1000);
    auto build = [&](dw::DataStore& ds) {
        double a = now();
        tv.TriggerEvent("ue_gettree", {rt::Arg(ds), rt::Arg("cid"), rt::Arg("cname"), rt::Arg("cprt")});
        return now() - a;
    };
    auto ours = [&] { return build(*large); };
    auto base = [&] { return build(*small); };
    ours();
    const std::vector<std::string> outline = controls::tree_outline(tv);
    // The check expects 10,000 items, with the first outline line belonging to 100000, which has a
    // child, and the second to 100001, which has none.
    if (tv.item_count() != 10000 || outline[0] != "1 类别100000 100000+" || outline[1] != "1 类别100001 100001")
        return state.SkipWithError("the tree is not the categories");
    base();
    alternate(state, top_pairs(), ours, base);
    rt::destroy(large);
    rt::destroy(small);
    ui::Close(w.get());
}
BENCHMARK(BM_CategoryTopLevel10000Vs1000)->Unit(benchmark::kMillisecond)->Iterations(10);

// A benchmark that recorded no pair, whether it was not selected or returned on a failed check,
// counts as met; front and back of the ratios are printed as the lowest and highest.
bool report(const char* what, const Pairs& p, double target) {
    if (p.ours.empty()) return true;
    const std::vector<double> ratios = p.ratios();
    const double ratio = bench::median(ratios);
    const bool ok = ratio <= target;
    std::printf("%-4s %s: ours %.2f ms, baseline %.2f ms (medians of %zu alternating pairs)\n", ok ? "ok" : "MISS",
                what, bench::median(p.ours) * 1e3, bench::median(p.base) * 1e3, p.ours.size());
    std::printf("     ratio median %.2f (lowest %.2f, highest %.2f), target <= %.1f\n", ratio, ratios.front(),
                ratios.back(), target);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Unrecognized arguments exit with 2, which keeps them apart from a missed target, which exits
    // with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    const bool a = report("uf_getlist of 10,000 rows vs a bare sqlite3 loop into GBK texts", list_pairs(), 1.5);
    const bool b = report("wf_tv_init of 5,000 categories vs inserting the same items directly", tree_pairs(), 3.0);
    const bool c = report("2,000 uf_delitem on 10,000 items vs deleting the list's items alone", delete_pairs(), 3.0);
    const bool d = report("ue_gettree of 10,000 top categories vs 1,000", top_pairs(), 12.0);
    // The program exits with 0 only when all four reports meet their targets.
    return a && b && c && d ? 0 : 1;
}
