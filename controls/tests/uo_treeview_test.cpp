// The category trees: the level-by-level tree over the owner's DataStore and
// the whole tree by DataWindow object, with the search by Data and Label.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "controls/category_objects.h"
#include "controls/uo_treeview.h"
#include "host/test_host.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace {

// Category rows in three text columns named `id`, `name` and `prt`, with a
// retrieval statement or none (rows of the owner's).
std::string categories(const char* id, const char* name, const char* prt, const char* retrieve) {
    std::string s = "release 9;\ndatawindow(units=0 color=16777215 )\nheader(height=0 )\ndetail(height=80 )\n"
                    "summary(height=0 )\nfooter(height=0 )\ntable(";
    for (const char* c : {id, name, prt})
        s += std::string("column=(type=char(50) name=") + c + " dbname=\"" + c + "\" )\n ";
    if (*retrieve) s += std::string("retrieve=\"") + retrieve + "\" ";
    return s + ")\n";
}

struct Row {
    const char* id;
    const char* name;
    const char* parent;
};

class w_trees : public ui::Window {
public:
    controls::uo_treeview* tv_1 = add<controls::uo_treeview>("tv_1");
    controls::uo_treeview_type* tv_2 = add<controls::uo_treeview_type>("tv_2");
    w_trees() {
        set_size(3000, 2000);
        tv_1->Resize(1400, 1800);
        tv_2->Move(1500, 0);
        tv_2->Resize(1400, 1800);
    }
};

class Trees : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    host::Install<host::TestHost> h;
    rt::Ref<w_trees> w;
    std::size_t objects_before = 0;
    std::vector<rt::Ref<dw::DataStore>> stores;

    void SetUp() override {
        // The owner's rows under names of its own, and the top level of t_lvst.
        ASSERT_EQ(dw::registry().add("d_cat", categories("cid", "cname", "cprt", "")), "");
        ASSERT_EQ(dw::registry().add("d_top", categories("lvid", "lvname", "lvprt",
                                                          "SELECT lvid, lvname, lvprt FROM t_lvst WHERE lvprt = 'A' ORDER BY lvid")),
                  "");
        controls::register_dw_tvp_comdep();
        objects_before = app.live_objects();
        w = ui::OpenNew<w_trees>();
    }
    void TearDown() override {
        for (auto& s : stores)
            if (s.valid()) rt::destroy(s);
        if (w.valid()) ui::Close(w.get());
        // Every DataStore a tree made for itself is gone with it.
        EXPECT_EQ(app.live_objects(), objects_before);
        EXPECT_TRUE(h->contract_kept());
    }
    dw::DataStore& cats(const std::vector<Row>& rows) {
        auto ds = rt::create<dw::DataStore>();
        ds->set_DataObject("d_cat");
        for (const Row& r : rows) {
            long n = ds->InsertRow(0).get();
            ds->SetItem(n, "cid", rt::String(r.id));
            ds->SetItem(n, "cname", rt::String(r.name));
            ds->SetItem(n, "cprt", r.parent ? rt::Any(rt::String(r.parent)) : rt::Any(rt::String::null()));
        }
        stores.push_back(ds);
        return *ds;
    }
    void lvst(const std::vector<Row>& rows) {
        db::Transaction& t = *h->sqlca;
        ASSERT_NE(t.ExecuteImmediate("DELETE FROM t_lvst"), -1);
        for (const Row& r : rows)
            ASSERT_EQ(t.ExecuteSQL("INSERT INTO t_lvst (lvid, lvname, lvprt) VALUES (?, ?, ?)",
                                   {rt::String(r.id), rt::String(r.name), rt::String(r.parent)}),
                      0);
        ASSERT_EQ(t.Commit(), 0);
    }
    dw::DataStore& comdep() {
        auto ds = rt::create<dw::DataStore>();
        ds->set_DataObject("dw_tvp_comdep");
        ds->SetTransObject(*h->sqlca);
        ds->Retrieve();
        stores.push_back(ds);
        return *ds;
    }
    static std::vector<std::string> dump(const ui::TreeView& t) { return controls::tree_outline(t); }
    using Lines = std::vector<std::string>;
    std::int32_t top(int n) const {
        std::int32_t hnd = w->tv_1->FindItem(ui::TreeNavigation::RootTreeItem, 0);
        while (hnd > 0 && --n > 0) hnd = w->tv_1->FindItem(ui::TreeNavigation::NextTreeItem, hnd);
        return hnd;
    }
    // The owner's part: all rows below and the names of their columns.
    void attach(dw::DataStore& ds) {
        w->tv_1->ids_child = &ds;
        w->tv_1->lvid = "cid";
        w->tv_1->lvname = "cname";
        w->tv_1->lvprt = "cprt";
    }
    void gettree(dw::DataStore& ds, const char* id = "cid", const char* name = "cname", const char* prt = "cprt") {
        w->tv_1->TriggerEvent("ue_gettree", {rt::Arg(ds), rt::Arg(id), rt::Arg(name), rt::Arg(prt)});
    }
};

const std::vector<Row> kShop = {
    {"01", "原料", "A"},  {"0101", "钢材", "01"}, {"0102", "木材", "01"}, {"010201", "松木", "0102"},
    {"02", "成品", "A"},  {"03", "辅料", "A"},    {"0103", "塑料", "01"},
};

TEST_F(Trees, TopLevelFirstAndEachLevelOnItsFirstExpansion) {
    dw::DataStore& ds = cats(kShop);
    auto* t = w->tv_1;
    attach(ds);
    gettree(ds);
    EXPECT_EQ(dump(*t), (Lines{"1 原料 01+", "1 成品 02", "1 辅料 03"}));
    ui::TreeViewItem first;
    ASSERT_EQ(t->GetItem(top(1), first).get(), 1);
    EXPECT_EQ(first.PictureIndex, 1);  // the closed folder, the open one while selected
    EXPECT_EQ(first.SelectedPictureIndex, 2);
    EXPECT_EQ(t->PictureName, (std::vector<rt::String>{"ico\\Folderclose.ico", "ico\\Folderopen.ico"}));
    t->ExpandItem(top(1));
    EXPECT_EQ(dump(*t), (Lines{"1 原料 01+", "2 钢材 0101", "2 木材 0102+", "2 塑料 0103", "1 成品 02", "1 辅料 03"}));
    t->ExpandItem(top(1));  // only the first expansion inserts
    EXPECT_EQ(dump(*t).size(), 6u);
    // The owner's DataStore keeps its rows, order and filter.
    EXPECT_EQ(ds.RowCount().get(), 7);
    EXPECT_EQ(ds.GetItemString(7, "cid").str(), "0103");
    // One row of parent A: one item without an expand button.
    dw::DataStore& one = cats({{"9", "唯一", "A"}});
    gettree(one);
    EXPECT_EQ(dump(*t), (Lines{"1 唯一 9"}));
    EXPECT_TRUE(user.journal().empty());
}

TEST_F(Trees, TheUserOpensEachLevelWhichIsFilledOnce) {
    dw::DataStore& ds = cats(kShop);
    auto* t = w->tv_1;
    attach(ds);
    gettree(ds);
    std::vector<std::string> picked;
    t->on("selectionchanged", [&](const rt::Args& a) {
        ui::TreeViewItem item;
        t->GetItem(static_cast<std::int32_t>(a[1].to_long().get()), item);
        picked.push_back(item.Label.str());
        return rt::no_value;
    });
    user.double_click_item(*t, "原料");
    EXPECT_EQ(dump(*t), (Lines{"1 原料 01+", "2 钢材 0101", "2 木材 0102+", "2 塑料 0103", "1 成品 02", "1 辅料 03"}));
    user.press(40);  // Down to 钢材, Down to 木材, Right opens it
    user.press(40);
    user.press(39);
    EXPECT_EQ(dump(*t), (Lines{"1 原料 01+", "2 钢材 0101", "2 木材 0102+", "3 松木 010201", "2 塑料 0103",
                               "1 成品 02", "1 辅料 03"}));
    user.press(39);
    EXPECT_EQ(picked, (Lines{"原料", "钢材", "木材", "松木"}));
    // Closed and opened again, by the button (the selection inside goes to
    // the closed item) and by keys: each level filled once.
    user.click_item_button(*t, "原料");
    user.click_item_button(*t, "原料");
    user.press(40);
    user.press(40);
    user.press(37);  // closes 木材
    EXPECT_EQ(dump(*t).size(), 7u);
    user.press(107);  // and the keypad's + opens it
    EXPECT_EQ(dump(*t).size(), 7u);
    EXPECT_EQ(picked, (Lines{"原料", "钢材", "木材", "松木", "原料", "钢材", "木材"}));
}

TEST_F(Trees, EmptyDataStoresChangeNothingAndNoTopLevelIsAMessage) {
    dw::DataStore& ds = cats(kShop);
    auto* t = w->tv_1;
    gettree(ds);
    gettree(cats({}));
    EXPECT_EQ(dump(*t).size(), 3u);
    user.answer_message_box(1);
    gettree(cats({{"0101", "钢材", "01"}}));
    EXPECT_TRUE(dump(*t).empty());
    EXPECT_EQ(user.journal_text().str(),
              "MessageBox|错误|该分类错误，请确定分类是否有上级编号，如果一级请用A!|Information! OK! 1|1\n");
    // Column names the DataStore does not know: the filter is refused, no row.
    user.answer_message_box(1);
    gettree(ds, "cid", "cname", "nosuch");
    EXPECT_TRUE(dump(*t).empty());
    // No children DataStore, or an empty one, or unknown columns: nothing below.
    gettree(ds);
    for (int k = 0; k < 3; ++k) {
        gettree(ds);
        if (k == 1) t->ids_child = &cats({});
        if (k == 2) {
            attach(ds);
            t->lvprt = "";
        }
        t->ExpandItem(top(1));
        EXPECT_EQ(dump(*t).size(), 3u) << k;
    }
}

TEST_F(Trees, IdsMatchLiterallyAndEachFlagFollowsItsOwnDataStore) {
    // A self parent grows one level per expansion; an id with a quote and a
    // tilde matches literally.
    dw::DataStore& ds = cats({{"a'b~c", "引号", "A"}, {"x", "子", "a'b~c"}, {"s", "自身", "A"}, {"s2", "自环", "s2"},
                              {"s2", "自环", "s"}});
    auto* t = w->tv_1;
    attach(ds);
    gettree(ds);
    EXPECT_EQ(dump(*t), (Lines{"1 引号 a'b~c+", "1 自身 s+"}));
    t->ExpandItem(top(1));
    t->ExpandItem(top(2));
    EXPECT_EQ(dump(*t), (Lines{"1 引号 a'b~c+", "2 子 x", "1 自身 s+", "2 自环 s2+"}));
    std::int32_t deeper = t->FindItem(ui::TreeNavigation::ChildTreeItem, top(2));
    for (int level = 3; level <= 5; ++level) {
        t->ExpandItem(deeper);
        deeper = t->FindItem(ui::TreeNavigation::ChildTreeItem, deeper);
        ui::TreeViewItem item;
        ASSERT_EQ(t->GetItem(deeper, item).get(), 1);
        EXPECT_EQ(item.Level, level);
    }
    // Top flags over the caller's DataStore, lower ones over ids_child.
    dw::DataStore& tops = cats({{"01", "原料", "A"}, {"02", "成品", "A"}, {"0201", "半成品", "02"}});
    t->ids_child = &cats({{"0101", "钢材", "01"}, {"010101", "板", "0101"}});
    gettree(tops);
    EXPECT_EQ(dump(*t), (Lines{"1 原料 01", "1 成品 02+"}));
    ui::TreeViewItem first;
    t->GetItem(top(1), first);
    first.Children = true;  // the owner forces an expand button
    t->SetItem(top(1), first);
    t->ExpandItem(top(1));
    EXPECT_EQ(dump(*t), (Lines{"1 原料 01+", "2 钢材 0101+", "1 成品 02+"}));
    t->ExpandItem(top(2));
    EXPECT_EQ(dump(*t).size(), 3u);  // ids_child has no row under 02
}

// Every level opened, depth first, as far as items offer an expand button:
// the items of each level in row order with their flags, pictures and
// levels; with ids_child the very DataStore of the top level, and with one
// of other rows (each flag follows its own DataStore); then a chain 300
// deep opened to its end.  No message on the way.
TEST_F(Trees, EveryLevelOpenedShowsItsRowsInOrderWithTheirFlags) {
    auto* t = w->tv_1;
    // Expands every item that offers children and was not expanded yet,
    // until none is left; how many expansions that took.
    auto open_all = [&] {
        std::vector<std::int32_t> done;
        for (bool more = true; more;) {
            more = false;
            std::vector<std::int32_t> stack{t->FindItem(ui::TreeNavigation::RootTreeItem, 0)};
            while (!stack.empty()) {
                const std::int32_t h = stack.back();
                stack.pop_back();
                if (h <= 0) continue;
                stack.push_back(t->FindItem(ui::TreeNavigation::NextTreeItem, h));
                ui::TreeViewItem item;
                if (t->GetItem(h, item).get() != 1) continue;
                EXPECT_EQ(item.PictureIndex, 1);
                EXPECT_EQ(item.SelectedPictureIndex, 2);
                if (item.Children && std::find(done.begin(), done.end(), h) == done.end()) {
                    done.push_back(h);
                    t->ExpandItem(h);
                    more = true;
                }
                stack.push_back(t->FindItem(ui::TreeNavigation::ChildTreeItem, h));
            }
        }
        return done.size();
    };
    std::vector<Row> rows = kShop;
    for (Row r : {Row{"04", "包装", "A"}, Row{"0402", "纸箱", "04"}, Row{"0401", "木箱", "04"}, Row{"040101", "小木箱", "0401"}})
        rows.push_back(r);
    dw::DataStore& ds = cats(rows);
    attach(ds);
    gettree(ds);
    EXPECT_EQ(dump(*t), (Lines{"1 原料 01+", "1 成品 02", "1 辅料 03", "1 包装 04+"}));
    EXPECT_EQ(open_all(), 4u);
    EXPECT_EQ(dump(*t), (Lines{"1 原料 01+", "2 钢材 0101", "2 木材 0102+", "3 松木 010201", "2 塑料 0103", "1 成品 02",
                               "1 辅料 03", "1 包装 04+", "2 纸箱 0402", "2 木箱 0401+", "3 小木箱 040101"}));
    // The top level from other rows than those below it.
    dw::DataStore& tops = cats({{"01", "原料", "A"}, {"02", "成品", "A"}, {"0201", "半成品", "02"}, {"03", "辅料", "A"}});
    t->ids_child = &cats({{"0301", "胶水", "03"}, {"0101", "钢材", "01"}, {"0102", "木材", "01"}, {"010201", "松木", "0102"},
                          {"0201", "半成品", "03"}});
    gettree(tops);
    EXPECT_EQ(dump(*t), (Lines{"1 原料 01", "1 成品 02+", "1 辅料 03"}));
    EXPECT_EQ(open_all(), 1u);
    EXPECT_EQ(dump(*t), (Lines{"1 原料 01", "1 成品 02+", "1 辅料 03"}));
    // A chain 300 deep, one level per expansion.
    std::vector<std::string> ids, names;
    for (int i = 0; i < 300; ++i) ids.push_back("c" + std::to_string(i)), names.push_back("链" + std::to_string(i));
    std::vector<Row> chain;
    for (int i = 0; i < 300; ++i) chain.push_back({ids[i].c_str(), names[i].c_str(), i == 0 ? "A" : ids[i - 1].c_str()});
    dw::DataStore& deep = cats(chain);
    attach(deep);
    gettree(deep);
    EXPECT_EQ(open_all(), 299u);
    Lines expect;
    for (int i = 0; i < 300; ++i)
        expect.push_back(std::to_string(i + 1) + " " + names[i] + " " + ids[i] + (i < 299 ? "+" : ""));
    EXPECT_EQ(dump(*t), expect);
    EXPECT_TRUE(user.journal().empty());
}

// The keypad's * opens the selected item and everything below it.  Where
// the category table names a code under itself (0101 under 0101), the item
// of that code is shown once more below itself and left closed: the walk
// ends.  Expanded by hand, it opens one level at a time as ever.
TEST_F(Trees, KeypadStarEndsWhereACodeStandsUnderItself) {
    auto* t = w->tv_1;
    dw::DataStore& ds = cats({{"01", "原料", "A"}, {"0101", "钢材", "01"}, {"0101", "钢材", "0101"},
                              {"0102", "木材", "01"}, {"010201", "松木", "0102"}, {"02", "成品", "A"}});
    attach(ds);
    gettree(ds);
    // A walk that went on would never end: past 50 expansions the rows are
    // taken away, so that a failing run stops.
    int expansions = 0;
    t->on("itemexpanded", [&] {
        if (++expansions > 50) t->ids_child = nullptr;
    });
    user.click_item(*t, "原料");
    user.press(106);
    EXPECT_EQ(dump(*t), (Lines{"1 原料 01+", "2 钢材 0101+", "3 钢材 0101+", "2 木材 0102+", "3 松木 010201",
                               "1 成品 02"}));
    EXPECT_EQ(expansions, 3);
    user.press(107);  // + on 原料, already open: nothing more
    EXPECT_EQ(expansions, 3);
}

class TypeTrees : public Trees {
protected:
    controls::uo_treeview_type* t = nullptr;
    void SetUp() override {
        Trees::SetUp();
        t = w->tv_2;
    }
};

TEST_F(TypeTrees, WholeTreeDepthFirstWithChildrenInLvidOrder) {
    lvst({{"02", "成品", "A"}, {"0103", "塑料", "01"}, {"01", "原料", "A"}, {"0102", "木材", "01"},
          {"010201", "松木", "0102"}, {"0101", "钢材", "01"}});
    t->ids_child = &comdep();
    t->wf_tv_init("d_top");
    EXPECT_EQ(dump(*t), (Lines{"1 原料 01+", "2 钢材 0101", "2 木材 0102+", "3 松木 010201", "2 塑料 0103",
                               "1 成品 02"}));
    EXPECT_TRUE(t->ids_child_top.valid());
    // Again without clearing: the top level twice.
    t->wf_tv_init("d_top");
    EXPECT_EQ(dump(*t).size(), 12u);
    EXPECT_EQ(dump(*t)[6], "1 原料 01+");
    // dw_tvp_comdep as the top level: every category at the top and again under its parent.
    t->DeleteItem(0);
    t->wf_tv_init("dw_tvp_comdep");
    const Lines all = dump(*t);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& s) { return s.rfind("1 ", 0) == 0; }), 6);
    // 松木 at the top, under its kind 0102 (also a top item) and under 01's 0102.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& s) { return s.find("松木") != std::string::npos; }), 3);
}

TEST_F(TypeTrees, NoTopRowsIsAMessageAndTheTreeStays) {
    lvst({{"0101", "钢材", "01"}});
    t->ids_child = &comdep();
    t->InsertItemLast(0, controls::category_item("旧", "old"));
    user.answer_message_box(1);
    t->wf_tv_init("d_top");
    EXPECT_EQ(user.journal_text().str(), "MessageBox|提示|类别数据初始化出错 |StopSign! OK! 1|1\n");
    EXPECT_EQ(dump(*t), (Lines{"1 旧 old"}));
    // No children DataStore: the top level only.
    lvst({{"01", "原料", "A"}, {"0101", "钢材", "01"}});
    t->ids_child = nullptr;
    t->wf_tv_init("d_top");
    EXPECT_EQ(dump(*t), (Lines{"1 旧 old", "1 原料 01"}));
}

TEST_F(TypeTrees, RowsThatAreTheirOwnAncestorsEnd) {
    lvst({{"01", "甲", "A"}, {"04", "丁", "A"}});
    // The cycle 01 -> 02 -> 01 and the self parent 04 live in the owner's rows.
    // A DataStore of the control's own column names (lvid, lvname, lvprt).
    auto own = rt::create<dw::DataStore>();
    own->set_DataObject("d_top");
    for (const Row& r : std::vector<Row>{{"01", "甲", "02"}, {"02", "乙", "01"}, {"04", "丁", "04"}, {"05", "戊", "04"}}) {
        long n = own->InsertRow(0).get();
        own->SetItem(n, "lvid", rt::String(r.id));
        own->SetItem(n, "lvname", rt::String(r.name));
        own->SetItem(n, "lvprt", rt::String(r.parent));
    }
    stores.push_back(own);
    t->ids_child = own;
    t->wf_tv_init("d_top");
    EXPECT_EQ(dump(*t), (Lines{"1 甲 01+", "2 乙 02", "1 丁 04+", "2 戊 05"}));
}

TEST_F(TypeTrees, FindTreeItemByDataOrLabelDepthFirst) {
    EXPECT_EQ(t->findtreeitem(true, rt::Any(rt::String("x"))), -1);  // an empty tree
    lvst({{"01", "原料", "A"}, {"0101", "12", "01"}, {"02", "成品", "A"}, {"0201", "木材", "02"}});
    t->ids_child = &comdep();
    t->wf_tv_init("d_top");
    // A second item with the Data 0201, met later.
    const std::int32_t later = t->InsertItemLast(0, controls::category_item("重复", "0201"));
    const std::int32_t wood = t->FindItem(ui::TreeNavigation::ChildTreeItem, t->FindItem(ui::TreeNavigation::NextTreeItem, t->FindItem(ui::TreeNavigation::RootTreeItem, 0)));
    struct Case {
        bool findby;
        rt::Any data;
        std::int32_t expect;  // -2: the wood item
    };
    const Case cases[] = {
        {true, rt::Any(rt::String("0201")), -2},
        {true, rt::Any(rt::String("nothing")), 0},
        {true, rt::Any(rt::Long(201)), 0},          // another type is unequal
        {false, rt::Any(rt::String("木材")), -2},
        {false, rt::Any(rt::Long(12)), -3},          // the Label "12" is String(12)
        {false, rt::Any(rt::String("重复")), later},
        {false, rt::Any(rt::String("0201")), 0},     // by label, not by data
    };
    const std::int32_t twelve = t->FindItem(ui::TreeNavigation::ChildTreeItem, t->FindItem(ui::TreeNavigation::RootTreeItem, 0));
    for (const Case& c : cases) {
        const std::int32_t want = c.expect == -2 ? wood : c.expect == -3 ? twelve : c.expect;
        EXPECT_EQ(t->findtreeitem(c.findby, c.data), want) << c.findby;
    }
    EXPECT_EQ(t->findtreeitem(rt::Boolean::null(), rt::Any(rt::String("木材"))), wood);
}

// The row-by-row build the control replaces with an index by parent id.
void reference_build(ui::TreeView& tv, dw::DataStore& all, std::int32_t handle, const std::string& label) {
    const long m = all.RowCount().get();
    for (long r = 1; r <= m; ++r) {
        rt::String prt = all.GetItemString(r, "lvprt");
        if (prt.is_null() || prt.str() != label) continue;
        rt::String id = all.GetItemString(r, "lvid");
        std::int32_t hnd = tv.InsertItemLast(handle, controls::category_item(all.GetItemString(r, "lvname"), id));
        reference_build(tv, all, hnd, id.str());
    }
}

TEST_F(TypeTrees, TheIndexedBuildEqualsTheRowByRowBuildOnRandomTrees) {
    std::mt19937 rng(20261214);
    auto ref_window = ui::OpenNew<w_trees>();
    for (int round = 0; round < 12; ++round) {
        std::vector<std::string> ids;
        std::vector<Row> rows;
        std::vector<std::string> store;  // keeps the texts alive
        const int n = 5 + static_cast<int>(rng() % 60);
        store.reserve(3 * n);
        for (int i = 0; i < n; ++i) {
            std::string id = "c" + std::to_string(rng() % 1000) + "_" + std::to_string(i);
            std::string parent = ids.empty() || rng() % 4 == 0 ? "A" : ids[rng() % ids.size()];
            if (rng() % 10 == 0) parent = "nobody";
            store.push_back(id);
            store.push_back("类" + std::to_string(i));
            store.push_back(parent);
            ids.push_back(id);
        }
        for (int i = 0; i < n; ++i) rows.push_back({store[3 * i].c_str(), store[3 * i + 1].c_str(), store[3 * i + 2].c_str()});
        lvst(rows);
        t->DeleteItem(0);
        t->ids_child = &comdep();
        t->wf_tv_init("d_top");
        auto* ref = ref_window->tv_2;
        ref->DeleteItem(0);
        dw::DataStore& top = comdep();
        top.SetFilter("lvprt='A'");
        top.Filter();
        for (long r = 1; r <= top.RowCount().get(); ++r) {
            rt::String id = top.GetItemString(r, "lvid");
            std::int32_t hnd = ref->InsertItemLast(0, controls::category_item(top.GetItemString(r, "lvname"), id));
            reference_build(*ref, *t->ids_child, hnd, id.str());
        }
        EXPECT_EQ(dump(*t), dump(*ref)) << round;
    }
    ui::Close(ref_window.get());
}

}  // namespace
