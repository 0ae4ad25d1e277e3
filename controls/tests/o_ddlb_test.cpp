// The data-bound drop-down lists: data values beside the items, the double
// click on the platform's clock, the fills through the dynamic cursor, and
// the handler list over table `handing`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/o_ddlb.h"
#include "controls/m_tooltips.h"
#include "host/test_host.h"
#include "platform/runtime/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"
#include "platform/win32/win32.h"

namespace {

class w_lists : public ui::Window {
public:
    controls::o_ddlb* ddlb_1 = add<controls::o_ddlb>("ddlb_1");
    ui::DropDownListBox* ddlb_2 = add<ui::DropDownListBox>("ddlb_2");
    w_lists() {
        set_size(2400, 1400);
        ddlb_1->Move(40, 40);
        ddlb_2->Move(1000, 40);
    }
};

class Lists : public ::testing::Test {
protected:
    rt::Application app;
    ui::TestDriver user;
    host::Install<host::TestHost> h;
    rt::Ref<w_lists> w;
    controls::o_ddlb* dd = nullptr;

    void SetUp() override {
        h->set_tooltip(h->instantiate<controls::m_tooltips>().get());
        w = ui::OpenNew<w_lists>();
        dd = w->ddlb_1;
    }
    void TearDown() override {
        if (w.valid()) ui::Close(w.get());
        EXPECT_TRUE(h->contract_kept());
    }
    std::vector<std::string> values() const {
        std::vector<std::string> v;
        for (const rt::String& s : dd->items) v.push_back(s.str());
        return v;
    }
    std::vector<std::string> texts(const ui::DropDownListBox& d) const {
        std::vector<std::string> v;
        for (const rt::String& s : d.items()) v.push_back(s.str());
        return v;
    }
    void add_abcd() {
        const char* names[] = {"A", "B", "C", "D"};
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(dd->uf_additem("K" + std::to_string(i + 1), names[i]).get(), i + 1);
    }
    void handlers(std::vector<std::pair<const char*, const char*>> rows) {
        db::Transaction& t = *h->sqlca;
        ASSERT_NE(t.ExecuteImmediate("DELETE FROM handing"), -1);
        for (auto& [name, def] : rows)
            ASSERT_EQ(t.ExecuteSQL("INSERT INTO handing (h_name, h_default) VALUES (?, ?)", {rt::String(name), rt::String(def)}), 0);
        ASSERT_EQ(t.Commit(), 0);
    }
};

TEST_F(Lists, TwoClicksUnder300MsRaiseOneDoubleClickEveryClickCounts) {
    struct Case {
        std::vector<int> gaps;  // ms before each click after the first
        int doubles;
    };
    const Case cases[] = {{{299}, 1}, {{300}, 0}, {{100, 100}, 2}, {{}, 0}, {{500, 299, 300}, 1}};
    for (const Case& c : cases) {
        auto win = ui::OpenNew<w_lists>();
        int doubles = 0;
        win->ddlb_1->on("dblclicked", [&] { ++doubles; });
        app.advance(1000);
        user.click(*win->ddlb_1);
        for (int gap : c.gaps) {
            app.advance(gap);
            user.click(*win->ddlb_1);
        }
        user.pump();
        EXPECT_EQ(doubles, c.doubles) << c.gaps.size() << " gaps";
        EXPECT_EQ(win->ddlb_1->lastclicktime(), rt::Cpu().get());
        ui::Close(win.get());
    }
}

TEST_F(Lists, DataValuesAreAddedReadFoundAndSelected) {
    EXPECT_EQ(dd->uf_additem("K1", "Name 1").get(), 1);
    EXPECT_EQ(dd->uf_getitem(1).str(), "K1");
    user.choose_item(*dd, "Name 1");
    EXPECT_EQ(dd->curindex.get(), 1);
    EXPECT_EQ(dd->uf_getcuritem().str(), "K1");
    // Found trimmed and by exact case.
    EXPECT_EQ(dd->uf_finditem("  K1 ").get(), 1);
    EXPECT_EQ(dd->uf_finditem("k1").get(), 0);
    EXPECT_EQ(dd->uf_finditem(rt::String::null()).get(), 0);
    // Outside 1 .. UpperBound: "".
    for (int i : {0, -1, 2}) EXPECT_EQ(dd->uf_getitem(i).str(), "") << i;
    // Not stored: 0, the selection stays.
    EXPECT_EQ(dd->uf_additem("K2", "Name 2").get(), 2);
    EXPECT_EQ(dd->uf_selitem("K9").get(), 0);
    EXPECT_EQ(dd->Text.str(), "Name 1");
    EXPECT_EQ(dd->uf_selitem(" K2").get(), 2);
    EXPECT_EQ(dd->Text.str(), "Name 2");
    EXPECT_EQ(dd->curindex.get(), 1);  // uf_selitem does not record it
    // The same text twice: the first of them is the current item.
    dd->uf_reset();
    dd->uf_additem("1", "X");
    dd->uf_additem("2", "X");
    for (int pick : {1, 2}) {
        dd->choose(pick);
        EXPECT_EQ(dd->uf_getcuritem().str(), "1") << pick;
    }
}

TEST_F(Lists, SearchesTakeTheExactTextFirstAndAnEmptyTextFindsNothing) {
    dd->uf_additem("K1", "AB");
    dd->uf_additem("K2", "A");
    dd->Text = "A";
    EXPECT_EQ(dd->uf_getcuritem().str(), "K2");
    dd->Text = "";
    EXPECT_EQ(dd->uf_getcurindex().get(), 0);
    EXPECT_EQ(dd->uf_getcuritem().str(), "");
    EXPECT_EQ(dd->uf_delitem().get(), 2);  // nothing deleted
    EXPECT_EQ(values(), (std::vector<std::string>{"K1", "K2"}));
}

TEST_F(Lists, DeletingShiftsTheValuesBehindAndKeepsTheCurrentItem) {
    add_abcd();
    EXPECT_EQ(dd->uf_delitem(2).get(), 3);
    EXPECT_EQ(texts(*dd), (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_EQ(values(), (std::vector<std::string>{"K1", "K3", "K4"}));
    EXPECT_EQ(dd->uf_getitem(4).str(), "");
    // An item before the current one goes: curindex still names the user's item.
    dd->uf_reset();
    add_abcd();
    dd->choose(4);
    EXPECT_EQ(dd->uf_delitem(1).get(), 3);
    EXPECT_EQ(dd->curindex.get(), 3);
    EXPECT_EQ(dd->uf_getcuritem().str(), "K4");
}

TEST_F(Lists, DeletingTheCurrentItemLeavesNoneCurrentSoASecondCallDeletesNothing) {
    // B, then the last item; in a list that takes typing too (its text
    // outlives the item).
    for (auto [pick, edit] : {std::pair{2, false}, std::pair{4, false}, std::pair{2, true}}) {
        SCOPED_TRACE(pick);
        dd->AllowEdit = edit;
        dd->uf_reset();
        add_abcd();
        dd->choose(pick);
        ASSERT_EQ(dd->curindex.get(), pick);
        EXPECT_EQ(dd->uf_delcuritem().get(), 3);
        EXPECT_EQ(dd->curindex.get(), 0);
        EXPECT_EQ(dd->Text.str(), "");
        EXPECT_EQ(dd->uf_getcuritem().str(), "");
        EXPECT_EQ(dd->uf_delcuritem().get(), 3);
        EXPECT_EQ(dd->uf_delitem().get(), 3);
        std::vector<std::string> left{"A", "B", "C", "D"}, kept{"K1", "K2", "K3", "K4"};
        left.erase(left.begin() + (pick - 1));
        kept.erase(kept.begin() + (pick - 1));
        EXPECT_EQ(texts(*dd), left);
        EXPECT_EQ(values(), kept);
    }
}

TEST_F(Lists, DeletingNothingOrAnItemWithoutValueMovesNoValue) {
    add_abcd();
    // curindex 0 before any selection; position 0; a position past the list.
    EXPECT_EQ(dd->uf_delcuritem().get(), 4);
    EXPECT_EQ(dd->uf_delitem(0).get(), 4);
    EXPECT_EQ(dd->uf_delitem(9).get(), 4);
    EXPECT_EQ(values(), (std::vector<std::string>{"K1", "K2", "K3", "K4"}));
    // An item added by the list's own AddItem has no value: deleting it
    // leaves every other item's value in place.
    EXPECT_EQ(dd->AddItem("E").get(), 5);
    EXPECT_EQ(dd->uf_delitem(5).get(), 4);
    EXPECT_EQ(values(), (std::vector<std::string>{"K1", "K2", "K3", "K4"}));
    EXPECT_EQ(dd->uf_getitem(4).str(), "K4");
}

// A list filled from a SELECT of its own keeps the values of its old items:
// only an item the list really deleted moves values or the recorded
// position.
TEST_F(Lists, OnlyAnItemTheListDeletedMovesValuesOrTheCurrentPosition) {
    add_abcd();
    handlers({{"张三", "0"}, {"李四", "1"}});
    dd->uf_getlist(*dd, "select h_name from handing");
    ASSERT_EQ(dd->TotalItems().get(), 2);
    const std::vector<std::string> listed = texts(*dd);
    dd->choose(2);
    for (int pos : {0, -1, 3, 4}) {
        SCOPED_TRACE(pos);
        EXPECT_EQ(dd->uf_delitem(pos).get(), 2);
        EXPECT_EQ(values(), (std::vector<std::string>{"K1", "K2", "K3", "K4"}));
        EXPECT_EQ(dd->curindex.get(), 2);
    }
    EXPECT_EQ(dd->uf_delitem(1).get(), 1);
    EXPECT_EQ(texts(*dd), std::vector<std::string>{listed[1]});
    EXPECT_EQ(values(), (std::vector<std::string>{"K2", "K3", "K4"}));
    EXPECT_EQ(dd->curindex.get(), 1);
}

TEST_F(Lists, ResetEmptiesListAndValuesButKeepsCurindex) {
    add_abcd();
    dd->choose(3);
    dd->uf_reset();
    EXPECT_EQ(dd->TotalItems().get(), 0);
    EXPECT_TRUE(dd->items.empty());
    EXPECT_EQ(dd->curindex.get(), 3);
}

TEST_F(Lists, FillsReadTheSelectThroughTheCursorAndSelectAsTheirKind) {
    db::Transaction& t = *h->sqlca;
    ASSERT_EQ(t.ExecuteImmediate("CREATE TABLE kinds (k char(10), n integer)"), 0);
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(t.ExecuteSQL("INSERT INTO kinds VALUES (?, ?)", {rt::String("种类" + std::to_string(i)), rt::Long(i)}), 0);
    ASSERT_EQ(t.Commit(), 0);
    struct Case {
        const char* sql;
        int fill;  // 0 uf_getlist, 1 uf_getinfo, 2 f_getlist
        std::vector<std::string> items;
        const char* text;
    };
    const Case cases[] = {
        {"select k from kinds order by n", 0, {"种类1", "种类2", "种类3"}, "种类1"},
        {"select k from kinds order by n", 1, {"全部分类", "种类1", "种类2", "种类3"}, "全部分类"},
        {"select k from kinds order by n", 2, {"种类1", "种类2", "种类3"}, ""},
        {"select k from kinds where n > 9", 0, {}, ""},
        {"select k from kinds where n > 9", 1, {"全部分类"}, "全部分类"},
        {"select k from kinds where n > 9", 2, {}, ""},
        {"select k from no_such_table", 0, {}, ""},
        {"select k from kinds; delete from kinds", 1, {"全部分类"}, "全部分类"},
        {"select n from kinds order by n", 0, {"1", "2", "3"}, "1"},  // read as text
    };
    for (const Case& c : cases) {
        ui::DropDownListBox& d = *w->ddlb_2;
        d.AddItem("old");
        d.SelectItem(1);
        if (c.fill == 0) dd->uf_getlist(d, c.sql);
        else if (c.fill == 1) dd->uf_getinfo(d, c.sql);
        else dd->f_getlist(d, c.sql);
        EXPECT_EQ(texts(d), c.items) << c.sql << " " << c.fill;
        EXPECT_EQ(d.Text.str(), c.text) << c.sql << " " << c.fill;
    }
    // Nothing was deleted by the second statement.
    rt::Long n;
    ASSERT_EQ(t.SelectInto("select count(*) from kinds", {}, {&n}), 0);
    EXPECT_EQ(n.get(), 3);
}

TEST_F(Lists, FillingItselfKeepsTheOldValues) {
    add_abcd();
    dd->choose(2);
    dd->uf_getlist(*dd, "select h_name from handing order by h_name");
    EXPECT_EQ(values(), (std::vector<std::string>{"K1", "K2", "K3", "K4"}));
    EXPECT_EQ(dd->curindex.get(), 2);
    // The first handler is selected; its "value" is the old K1.
    EXPECT_EQ(dd->uf_getcuritem().str(), "K1");
}

TEST_F(Lists, MouseMovesAreRelayedToTheApplicationsTooltip) {
    auto& tips = controls::tooltip_object();
    tips.addtool(dd, "选择分类", 0);
    win32::calls().clear_journal();
    user.move_to(*dd, 40, 20);
    auto relays = win32::calls().calls_of("SendMessageA");
    ASSERT_EQ(relays.size(), 1u);
    EXPECT_EQ(relays[0].numbers[1], 1031);  // TTM_RELAYEVENT
    ASSERT_TRUE(win32::tooltips().visible_tip());
    EXPECT_EQ(win32::tooltips().visible_tip()->text, "选择分类");
}

// A programmer's window: a list of kinds read from a table, and an edit
// that lies under the list's dropped height.
class w_kinds : public ui::Window {
public:
    controls::o_ddlb* ddlb_kind = add<controls::o_ddlb>("ddlb_kind");
    ui::SingleLineEdit* sle_note = add<ui::SingleLineEdit>("sle_note");
    w_kinds() {
        set_size(2400, 1800);
        ddlb_kind->Move(40, 40);
        sle_note->Move(40, 400);
        sle_note->Resize(700, 90);
        sle_note->TabOrder = 20;
    }
};

TEST_F(Lists, AListOverATableDropsItsItemsAndAnEditBelowItTakesClicks) {
    db::Transaction& t = *h->sqlca;
    ASSERT_EQ(t.ExecuteImmediate("CREATE TABLE kinds (k char(10), n integer)"), 0);
    for (int i = 1; i <= 40; ++i)
        ASSERT_EQ(t.ExecuteSQL("INSERT INTO kinds VALUES (?, ?)", {rt::String("种类" + std::to_string(i)), rt::Long(i)}), 0);
    ASSERT_EQ(t.Commit(), 0);
    auto k = ui::OpenNew<w_kinds>();
    controls::o_ddlb& d = *k->ddlb_kind;
    int doubles = 0;
    d.on("dblclicked", [&] { ++doubles; });
    d.uf_getlist(d, "select k from kinds order by n");
    ASSERT_EQ(d.TotalItems().get(), 40);

    // Closed, the list is its field: the edit below takes the click.
    user.click_at(*k, 100, 430);
    EXPECT_TRUE(k->sle_note->has_focus());
    EXPECT_FALSE(d.dropped());

    // A click drops the list over the edit, with its bar.
    app.advance(1000);
    user.click(d);
    ASSERT_TRUE(d.dropped());
    const ui::DroppedList& l = d.dropped_list();
    EXPECT_EQ(l.count(), 40);
    EXPECT_TRUE(l.has_bar());
    EXPECT_GT(l.lines(), 10);
    EXPECT_TRUE(l.rect().contains(k->sle_note->surface_rect().left + 20, k->sle_note->surface_rect().top + 10));
    EXPECT_TRUE(ui::write_png(ui::render_window(*k), rt::String::from_utf8(::testing::TempDir() + "o_ddlb_dropped.png")));
    // The wheel scrolls it; a click on an item chooses that item.
    user.wheel(d, 100, 20, -3);
    EXPECT_EQ(l.top(), 10);
    const gfx::Rect r = l.rect(), at = d.surface_rect();
    const int line = (r.height() - 2) / l.lines();
    user.click(d, rt::px_to_lu_x(r.left + 10 - at.left),
               rt::px_to_lu_y(r.top + 1 + 2 * line + line / 2 - at.top) + 1);  // the third line: item 12
    EXPECT_FALSE(d.dropped());
    EXPECT_EQ(d.Text.str(), "种类12");
    EXPECT_EQ(d.curindex.get(), 12);
    // The click that dropped it and this one: two clicks of the control.
    user.pump();
    EXPECT_EQ(doubles, 0);

    // Two quick clicks on the field drop the list and close it: one double click.
    app.advance(1000);
    user.click(d);
    EXPECT_TRUE(d.dropped());
    app.advance(100);
    user.click(d);
    user.pump();
    EXPECT_FALSE(d.dropped());
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(d.curindex.get(), 12);
    // Focused and closed, the wheel over it steps the choice.
    user.wheel(d, 100, 20, -1);
    EXPECT_EQ(d.Text.str(), "种类13");
    EXPECT_EQ(d.curindex.get(), 13);
    // The edit below still takes a click.
    user.click_at(*k, 100, 430);
    EXPECT_TRUE(k->sle_note->has_focus());
    ui::Close(k.get());
}

class w_keyman : public ui::Window {
public:
    controls::ddlb_keyman* ddlb_k = add<controls::ddlb_keyman>("ddlb_k");
};

TEST_F(Lists, HandlerListSelectsTheDefaultOrOffersOnlyTheUser) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> rows;
        const char* isuser;  // nullptr: null
        std::vector<std::string> items;
        const char* text;
    };
    const Case cases[] = {
        {{{"张三", "0"}, {"李四", "1"}, {"赵六", "0"}}, "0", {"张三", "李四", "赵六"}, "李四"},
        {{{"张三", "0"}, {"李四", "1"}, {"赵六", "0"}}, "", {"张三", "李四", "赵六"}, "李四"},
        {{{"张三", "0"}, {"李四", "1"}, {"赵六", "0"}}, nullptr, {"张三", "李四", "赵六"}, "李四"},
        {{}, "0", {}, ""},
        // No default, or two: the first handler stays selected.
        {{{"张三", "0"}, {"李四", "0"}}, "0", {"张三", "李四"}, "张三"},
        {{{"张三", "1"}, {"李四", "1"}, {"赵六", "0"}}, "0", {"张三", "李四", "赵六"}, "张三"},
        // The exact name before a longer one that begins with it.
        {{{"王五", "0"}, {"王", "1"}}, "0", {"王五", "王"}, "王"},
    };
    for (const Case& c : cases) {
        handlers(c.rows);
        h->gs_isuser = c.isuser ? rt::String(c.isuser) : rt::String::null();
        auto k = ui::OpenNew<w_keyman>();
        EXPECT_EQ(k->ddlb_k->Height(), 1112);
        EXPECT_EQ(texts(*k->ddlb_k), c.items);
        EXPECT_EQ(k->ddlb_k->Text.str(), c.text);
        EXPECT_TRUE(k->ddlb_k->items.empty());
        ui::Close(k.get());
    }
    // The user is the handler: only the name, and the database is not asked
    // (a statement would fail on the missing transaction).
    h->gs_isuser = "1";
    h->gs_username = "王五";
    db::Transaction* sqlca = h->sqlca;
    h->sqlca = nullptr;
    auto k = ui::OpenNew<w_keyman>();
    h->sqlca = sqlca;
    EXPECT_EQ(texts(*k->ddlb_k), (std::vector<std::string>{"王五"}));
    EXPECT_EQ(k->ddlb_k->Text.str(), "王五");
    EXPECT_TRUE(h->system_errors.empty());
    ui::Close(k.get());
}

}  // namespace
