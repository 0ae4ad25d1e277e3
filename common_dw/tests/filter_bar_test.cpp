// The quick filter bar on a DataWindow with one column of each type, driven
// by the scripted user: the columns offered, the filter texts, the rows
// kept, a date that is no date, the link "全部", Enter in the value box.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "common_dw/uo_dw_cx.h"
#include "host/host.h"
#include "platform/runtime/builtins.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/desktop.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"

namespace {

using common_dw::str_column;
using common_dw::uo_dw_cx;
using Lines = std::vector<std::string>;

// name and kind (a code table) are text, qty2 and qty numbers with labels
// that begin alike, rq a date, dt a datetime, price a decimal; i, r, t, ts,
// ul are of types not offered; memo has no header text.
const char* const kItems = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=char(20) name=name )
 column=(type=char(1) name=kind )
 column=(type=number name=qty2 )
 column=(type=long name=qty )
 column=(type=date name=rq )
 column=(type=datetime name=dt )
 column=(type=decimal(2) name=price )
 column=(type=int name=i )
 column=(type=real name=r )
 column=(type=time name=t )
 column=(type=timestamp name=ts )
 column=(type=ulong name=ul )
 column=(type=char(10) name=memo ) )
text(band=header text="名称" x="0" y="8" height="60" width="100" name=name_t )
text(band=header text="种类" x="100" y="8" height="60" width="100" name=kind_t )
text(band=header text="数量2" x="200" y="8" height="60" width="100" name=qty2_t )
text(band=header text="数量" x="300" y="8" height="60" width="100" name=qty_t )
text(band=header text="日期" x="400" y="8" height="60" width="100" name=rq_t )
text(band=header text="时间戳" x="500" y="8" height="60" width="100" name=dt_t )
text(band=header text="单价" x="600" y="8" height="60" width="100" name=price_t )
text(band=header text="整数" x="700" y="8" height="60" width="100" name=i_t )
text(band=header text="实数" x="800" y="8" height="60" width="100" name=r_t )
text(band=header text="时间" x="900" y="8" height="60" width="100" name=t_t )
text(band=header text="时刻" x="1000" y="8" height="60" width="100" name=ts_t )
text(band=header text="无符号" x="1100" y="8" height="60" width="100" name=ul_t )
column(band=detail id=1 x="0" y="4" height="68" width="100" name=name )
column(band=detail id=2 x="100" y="4" height="68" width="100" name=kind values=")SYN"
                          "螺栓\tB/螺母\tN/垫圈\tW/"
                          R"SYN(" )
column(band=detail id=3 x="200" y="4" height="68" width="100" name=qty2 )
column(band=detail id=4 x="300" y="4" height="68" width="100" name=qty )
column(band=detail id=5 x="400" y="4" height="68" width="100" name=rq )
column(band=detail id=6 x="500" y="4" height="68" width="100" name=dt )
column(band=detail id=7 x="600" y="4" height="68" width="100" name=price )
column(band=detail id=13 x="700" y="4" height="68" width="100" name=memo )
)SYN";

class w_filtered : public ui::Window {
public:
    w_filtered() {
        set_size(3000, 1200);
        bar = add<uo_dw_cx>("uo_cx");
        dw_1 = add<ui::DataWindowControl>("dw_1");
        dw_1->set_DataObject("d_items");
        dw_1->Move(0, 120);
        dw_1->Resize(2900, 900);
    }
    uo_dw_cx* bar;
    ui::DataWindowControl* dw_1;
};

class FilterBarTest : public ::testing::Test {
protected:
    FilterBarTest() {
        EXPECT_EQ(dw::registry().add("d_items", kItems), "");
        w = ui::OpenNew<w_filtered>();
        bar = w->bar;
        dw = w->dw_1;
        struct R {
            const char* name;
            const char* kind;
            double qty2;
            long qty;
            const char* rq;
        } rows[] = {
            {"O'NEIL", "B", 1, 10, "2004-05-01"},
            {"ABC NUT", "N", 2, 5, "2004-04-30"},
            {"BOLT", "W", 3, 12, "2004-05-02"},
            {"XABCX", "B", 5, 9, "2003-12-31"},
        };
        for (const R& r : rows) {
            const long row = dw->InsertRow(0).get();
            dw->SetItem(row, "name", rt::String(r.name));
            dw->SetItem(row, "kind", rt::String(r.kind));
            dw->SetItem(row, "qty2", rt::Double(r.qty2));
            dw->SetItem(row, "qty", rt::Long(static_cast<std::int32_t>(r.qty)));
            dw->SetItem(row, "rq", rt::DateOf(rt::String(r.rq)));
        }
    }
    ~FilterBarTest() override {
        for (ui::Window* win : user.screen().windows()) ui::Close(win);
    }

    // Chooses column item `k`, the operator, types the value and presses
    // Enter.  (A click on the search button after typing searches twice:
    // leaving the changed value box searches too.)
    void search(int k, const char* op, const rt::String& value) {
        bar->ddlb_column->choose(k);
        user.choose_item(*bar->ddlb_compare, op);
        user.click(*bar->sle_1);
        bar->sle_1->set_text("");
        user.type(value);
        user.press(13);
    }
    std::string filter() const { return dw->Describe("DataWindow.Table.Filter").str(); }
    // The names of the rows shown, sorted.
    Lines names() const {
        Lines out;
        for (long r = 1; r <= dw->RowCount().get(); ++r) out.push_back(dw->GetItemString(r, "name").str());
        std::sort(out.begin(), out.end());
        return out;
    }
    Lines take_boxes() {
        Lines out;
        for (const ui::JournalEntry& e : ui::desktop().journal())
            if (e.kind == ui::JournalEntry::Kind::MessageBox)
                out.push_back(e.title.str() + "|" + e.text.str() + "|" + e.detail.substr(0, e.detail.find(' ')));
        ui::desktop().journal().clear();
        return out;
    }

    rt::Application app;
    ui::TestDriver user;
    host::Install<host::Host> host_;
    rt::Ref<w_filtered> w;
    uo_dw_cx* bar = nullptr;
    ui::DataWindowControl* dw = nullptr;
};

TEST_F(FilterBarTest, BarAsCreated) {
    Lines names;
    for (ui::Control* c : bar->controls()) names.push_back(c->name().str());
    EXPECT_EQ(names, (Lines{"ddlb_compare", "st_4", "st_3", "pb_1", "sle_1", "ddlb_column"}));
    EXPECT_EQ(bar->Width(), 1426);
    EXPECT_EQ(bar->Height(), 108);
    EXPECT_EQ(bar->BackColor, 33089231);
    EXPECT_EQ(bar->ddlb_compare->Text.str(), "包含");
    Lines ops;
    for (const rt::String& s : bar->ddlb_compare->items()) ops.push_back(s.str());
    EXPECT_EQ(ops, (Lines{"包含", "=", ">", ">=", "<", "<="}));
    EXPECT_EQ(bar->st_4->Text.str(), "查询");
    EXPECT_EQ(bar->st_3->Text.str(), "全部");
    EXPECT_EQ(bar->st_3->Pointer.str(), "HyperLink!");
    EXPECT_TRUE(bar->st_3->font.Underline);
    EXPECT_EQ(bar->st_3->TextColor, 16711680);
    EXPECT_EQ(bar->pb_1->PictureName.str(), "Search!");
    // Tab order: column, value, search, operator.
    EXPECT_EQ(bar->ddlb_column->TabOrder, 10);
    EXPECT_EQ(bar->sle_1->TabOrder, 20);
    EXPECT_EQ(bar->pb_1->TabOrder, 30);
    EXPECT_EQ(bar->ddlb_compare->TabOrder, 40);
    EXPECT_EQ(bar->ld.get(), 1);
    EXPECT_FALSE(bar->idw_taget.valid());
    // Not attached: neither the search nor the link does anything.
    user.click(*bar->pb_1);
    user.click(*bar->st_3);
    EXPECT_EQ(take_boxes(), Lines{});
}

TEST_F(FilterBarTest, OffersTextDateAndNumberColumnsWithHeaders) {
    bar->uf_regdw(*dw);
    Lines items;
    for (const rt::String& s : bar->ddlb_column->items()) items.push_back(s.str());
    EXPECT_EQ(items, (Lines{"名称", "种类", "数量2", "数量", "日期", "时间戳", "单价"}));
    EXPECT_EQ(bar->str_col[3], (str_column{"qty2", "数量2", "n"}));
    EXPECT_EQ(bar->str_col[6], (str_column{"dt", "时间戳", "d"}));
    EXPECT_EQ(bar->str_col[7], (str_column{"price", "单价", "n"}));
    EXPECT_EQ(bar->ddlb_column->Text.str(), "名称");

    // Again, showing another item; ld 0 counts as 1; beyond the list shows
    // none, and the search then does nothing.
    bar->ld = 4;
    bar->uf_regdw(*dw);
    EXPECT_EQ(bar->ddlb_column->TotalItems().get(), 7);
    EXPECT_EQ(bar->ddlb_column->Text.str(), "数量");
    bar->ld = 0;
    bar->uf_regdw(*dw);
    EXPECT_EQ(bar->ld.get(), 1);
    EXPECT_EQ(bar->ddlb_column->Text.str(), "名称");
    bar->ld = 99;
    bar->uf_regdw(*dw);
    EXPECT_EQ(bar->ddlb_column->Text.str(), "");
    user.click(*bar->sle_1);
    user.type("x");
    user.click(*bar->pb_1);
    EXPECT_EQ(filter(), "?");
}

TEST_F(FilterBarTest, FilterTextsAndRowsKept) {
    bar->uf_regdw(*dw);
    struct Case {
        int item;
        const char* op;
        const char* value;
        std::string filter;
        Lines kept;
    } cases[] = {
        {1, "包含", "  abc ", "upper(LookUpDisplay(name)) like '%ABC%'", {"ABC NUT", "XABCX"}},
        {1, ">=", "abc", "(upper(LookUpDisplay(name)) >='ABC' or LookUpDisplay(name) >='ABC')",
         {"O'NEIL", "ABC NUT", "BOLT", "XABCX"}},
        {1, "=", "o'neil", "upper(LookUpDisplay(name)) ='O~'NEIL'", {"O'NEIL"}},
        {1, "包含", "~'", "upper(LookUpDisplay(name)) like '%~~~'%'", {}},
        {2, "包含", "螺", "upper(LookUpDisplay(kind)) like '%螺%'", {"O'NEIL", "ABC NUT", "XABCX"}},
        {2, "=", "垫圈", "upper(LookUpDisplay(kind)) ='垫圈'", {"BOLT"}},
        {4, "包含", "5", "qty ='5'", {"ABC NUT"}},
        {4, ">", "9", "qty >'9'", {"O'NEIL", "BOLT"}},
        {3, "<=", "2", "qty2 <='2'", {"O'NEIL", "ABC NUT"}},
        {5, "<", "2004-05-01", "string(rq,\"yyyy/mm/dd\")< '2004/05/01'", {"ABC NUT", "XABCX"}},
        {5, "包含", "2004/05/02", "string(rq,\"yyyy/mm/dd\")= '2004/05/02'", {"BOLT"}},
        // Half a character at the end (a cut by bytes) is left out of the literal.
        {1, "=", "bolt\xB5\xE6\xA6", "upper(LookUpDisplay(name)) ='BOLT\xB5\xE6'", {}},
        {1, "包含", "bolt\xA6", "upper(LookUpDisplay(name)) like '%BOLT%'", {"BOLT"}},
        // An empty value (or only blanks) shows every row.
        {1, "=", "   ", "", {"O'NEIL", "ABC NUT", "BOLT", "XABCX"}},
    };
    for (const Case& c : cases) {
        search(c.item, c.op, c.value);
        EXPECT_EQ(filter(), c.filter) << c.value;
        Lines kept = c.kept;
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(names(), kept) << c.value;
    }
    EXPECT_EQ(take_boxes(), Lines{});
}

// Text is compared in capitals on both sides: a value finds its text in any
// letter case.  Only ASCII letters change; 衜 (D0 6D) and 蠱 (D0 4D) differ in
// a trail byte that reads as m and M, and stay apart.
TEST_F(FilterBarTest, TextIsFoundInAnyLetterCase) {
    const std::string tm = "\xD0\x6D", tM = "\xD0\x4D";
    ASSERT_EQ(dw->Reset().get(), 1);
    for (const std::string& n : {std::string("M8X10MM"), std::string("M8x10mm"), std::string("O'Neil"),
                                 std::string("bolt"), tm + "MM", tm + "mm", tM + "MM"}) {
        const long row = dw->InsertRow(0).get();
        dw->SetItem(row, "name", rt::String(n));
    }
    bar->uf_regdw(*dw);
    struct Case {
        const char* op;
        std::string value;
        std::string filter;
        Lines kept;
    } cases[] = {
        {"包含", "mm", "upper(LookUpDisplay(name)) like '%MM%'",
         {"M8X10MM", "M8x10mm", tm + "MM", tm + "mm", tM + "MM"}},
        {"=", "M8x10mm", "upper(LookUpDisplay(name)) ='M8X10MM'", {"M8X10MM", "M8x10mm"}},
        {"=", "o'neil", "upper(LookUpDisplay(name)) ='O~'NEIL'", {"O'Neil"}},
        {"包含", "'n", "upper(LookUpDisplay(name)) like '%~'N%'", {"O'Neil"}},
        {"<", "c", "upper(LookUpDisplay(name)) <'C'", {"bolt"}},
        // Above the value: in capitals, and as the text stands, which is what
        // was found before letter case was left out (M8x10mm over M8X10MM).
        {">", "m8x10mm", "(upper(LookUpDisplay(name)) >'M8X10MM' or LookUpDisplay(name) >'M8X10MM')",
         {"M8x10mm", "O'Neil", "bolt", tm + "MM", tm + "mm", tM + "MM"}},
        {">=", "o'neil", "(upper(LookUpDisplay(name)) >='O~'NEIL' or LookUpDisplay(name) >='O~'NEIL')",
         {"O'Neil", "bolt", tm + "MM", tm + "mm", tM + "MM"}},
        {"包含", tm + "m", "upper(LookUpDisplay(name)) like '%" + tm + "M%'", {tm + "MM", tm + "mm"}},
        {"=", tM + "mm", "upper(LookUpDisplay(name)) ='" + tM + "MM'", {tM + "MM"}},
    };
    for (const Case& c : cases) {
        search(1, c.op, rt::String(c.value));
        EXPECT_EQ(filter(), c.filter) << c.op << " " << c.value;
        Lines kept = c.kept;
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(names(), kept) << c.op << " " << c.value;
    }
}

TEST_F(FilterBarTest, ChosenItemDecidesEvenWhenLabelsRepeat) {
    bar->uf_regdw(*dw);
    // "数量2" comes before "数量", which it begins with.
    user.choose_item(*bar->ddlb_column, "数量");
    user.click(*bar->sle_1);
    user.type("5");
    user.click(*bar->pb_1);
    EXPECT_EQ(filter(), "qty ='5'");
    // Two columns with one label: each item filters its own.
    ASSERT_EQ(dw->Modify("qty_t.text='数量2'").str(), "");
    bar->uf_regdw(*dw);
    bar->ddlb_column->choose(4);
    user.click(*bar->pb_1);
    EXPECT_EQ(filter(), "qty ='5'");
    bar->ddlb_column->choose(3);
    user.click(*bar->pb_1);
    EXPECT_EQ(filter(), "qty2 ='5'");
}

TEST_F(FilterBarTest, DateThatIsNoDateLeavesTheFilter) {
    bar->uf_regdw(*dw);
    search(4, ">", "9");
    ASSERT_EQ(filter(), "qty >'9'");
    search(5, "=", "2004-13-45");
    EXPECT_EQ(take_boxes(), (Lines{"警告|日期格式不对！|StopSign!"}));
    EXPECT_EQ(filter(), "qty >'9'");
    EXPECT_EQ(names(), (Lines{"BOLT", "O'NEIL"}));
}

// A number column's value is read as a number: commas between groups of
// three and full-width digits, point, comma and sign (as a Chinese input
// method types them) give its digits, compared as a number; a value that is
// no number gets a warning box and leaves the filter and the rows as they
// were.
TEST_F(FilterBarTest, NumberValueIsReadAsANumber) {
    const char* const prices[] = {"3.20", "9.99", "12.50", "1200"};
    for (long r = 1; r <= 4; ++r)
        ASSERT_EQ(dw->SetItem(r, "price", *rt::Decimal::parse(prices[r - 1])).get(), 1);
    bar->uf_regdw(*dw);
    struct Case {
        int item;
        const char* op;
        const char* value;
        const char* filter;  // nullptr: refused
        Lines kept;
    } cases[] = {
        {7, ">=", "1,000", "price >='1000'", {"XABCX"}},
        {7, ">=", "１，０００", "price >='1000'", {"XABCX"}},
        {7, "<", "１２．５", "price <'12.5'", {"ABC NUT", "O'NEIL"}},
        {7, "包含", "3.2", "price ='3.2'", {"O'NEIL"}},
        {7, ">", "－１", "price >'-1'", {"ABC NUT", "BOLT", "O'NEIL", "XABCX"}},
        {4, "<", " 10 ", "qty <'10'", {"ABC NUT", "XABCX"}},
        {4, "<", "abc", nullptr, {}},
        {7, ">=", "1,00", nullptr, {}},
        {7, ">=", "1.000,5", nullptr, {}},
        {3, "=", "2 3", nullptr, {}},
    };
    std::string last;
    Lines last_kept = names();
    for (const Case& c : cases) {
        search(c.item, c.op, rt::String(c.value));
        if (c.filter) {
            EXPECT_EQ(take_boxes(), Lines{}) << c.value;
            EXPECT_EQ(filter(), c.filter) << c.value;
            last = c.filter;
            last_kept = c.kept;
        } else {
            EXPECT_EQ(take_boxes(), (Lines{"警告|数字格式不对！|StopSign!"})) << c.value;
            EXPECT_EQ(filter(), last) << c.value;
        }
        std::sort(last_kept.begin(), last_kept.end());
        EXPECT_EQ(names(), last_kept) << c.value;
    }
}

TEST_F(FilterBarTest, LinkShowsAllAndEnterSearches) {
    bar->uf_regdw(*dw);
    search(4, ">", "9");
    ASSERT_EQ(names().size(), 2u);
    user.click(*bar->st_3);
    EXPECT_EQ(filter(), "");
    EXPECT_EQ(names().size(), 4u);
    EXPECT_EQ(bar->sle_1->Text.str(), "9");  // the choices stay

    // A changed value and Enter: the search runs without a click.
    user.click(*bar->sle_1);
    user.type("0");
    user.press(13);
    EXPECT_EQ(filter(), "qty >'90'");
    EXPECT_EQ(names(), Lines{});
}

// The operator types abc into 数量 and goes to the bar's value: the text is
// refused as the focus leaves, once.  Enter there filters the rows without
// refusing it a second time, the value typed in the bar stays, and the text
// stays pending on its record.
TEST_F(FilterBarTest, ATextRefusedAsTheFocusLeftIsNotRefusedAgainByTheSearch) {
    bar->uf_regdw(*dw);
    ASSERT_EQ(dw->Modify("qty.tabsequence=10").str(), "");
    int x = 0, y = 0, wd = 0, h = 0;
    ASSERT_TRUE(dw->core().object_box("qty", 2, x, y, wd, h));  // ABC NUT
    user.click(*dw, x + wd / 2, y + h / 2);
    dw->SelectText(1, 100);
    user.type("abc");
    take_boxes();
    search(1, "包含", "b");
    const std::string refused = "DataWindow Error|Item 'abc' does not pass validation test.|StopSign!";
    EXPECT_EQ(take_boxes(), Lines{refused});
    EXPECT_EQ(filter(), "upper(LookUpDisplay(name)) like '%B%'");
    EXPECT_EQ(names(), (Lines{"ABC NUT", "BOLT", "XABCX"}));
    EXPECT_EQ(bar->sle_1->Text.str(), "b");
    EXPECT_EQ(dw->GetItemString(dw->GetRow().get(), "name").str(), "ABC NUT");
    EXPECT_EQ(dw->GetText().str(), "abc");
    EXPECT_EQ(dw->GetItemString(dw->GetRow().get(), "qty").str(), "5");
    // Searched again with the text unchanged: still no second box.
    user.press(13);
    bar->sle_1->set_text("");
    user.type("n");
    user.press(13);
    EXPECT_EQ(take_boxes(), Lines{});
    EXPECT_EQ(names(), (Lines{"ABC NUT", "O'NEIL"}));
    EXPECT_EQ(dw->GetText().str(), "abc");
}

// The operator list starts on its first item, chosen: Down goes to the
// second, Up back, and the search takes the operator the keys chose.
TEST_F(FilterBarTest, TheFirstDownOnTheOperatorsMovesToTheNext) {
    bar->uf_regdw(*dw);
    EXPECT_EQ(bar->ddlb_compare->selected(), 1);
    bar->ddlb_column->choose(4);  // 数量
    bar->ddlb_compare->SetFocus();
    user.press(40);  // Down
    EXPECT_EQ(bar->ddlb_compare->Text.str(), "=");
    user.press(40);
    EXPECT_EQ(bar->ddlb_compare->Text.str(), ">");
    user.press(38);  // Up
    EXPECT_EQ(bar->ddlb_compare->Text.str(), "=");
    user.click(*bar->sle_1);
    user.type("9");
    user.press(13);
    EXPECT_EQ(filter(), "qty ='9'");
    EXPECT_EQ(names(), Lines{"XABCX"});
    EXPECT_EQ(take_boxes(), Lines{});
}

// The value box has the edit menu: a value copied from elsewhere (with its
// line end) is pasted by the mouse and searched with Enter; the menu's 撤消
// takes the paste back, and a value typed instead searches anew.
TEST_F(FilterBarTest, TheValueBoxPastesByTheMenuAndTakesItBack) {
    bar->uf_regdw(*dw);
    ui::clipboard().set_text("nut\r\n");
    user.choose_menu_item("粘贴(&P)");
    user.right_click(*bar->sle_1);
    EXPECT_EQ(bar->sle_1->Text.str(), "nut");
    EXPECT_EQ(ui::GetFocus(), bar->sle_1);
    user.press(13);
    EXPECT_EQ(names(), Lines{"ABC NUT"});
    user.choose_menu_item("撤消(&U)");
    user.right_click(*bar->sle_1);
    EXPECT_EQ(bar->sle_1->Text.str(), "");
    user.type("bolt");
    user.press(13);
    EXPECT_EQ(names(), Lines{"BOLT"});
    EXPECT_EQ(take_boxes(), Lines{});
}

// The column list drops over the DataWindow below the bar: a click on one
// of its items chooses the column the search then takes; Esc closes it
// alone, and the grid below takes the next click.
TEST_F(FilterBarTest, TheColumnListDropsOverTheGridAndAClickChooses) {
    bar->uf_regdw(*dw);
    ui::DropDownListBox& list = *bar->ddlb_column;
    user.click(list);
    ASSERT_TRUE(list.dropped());
    const ui::DroppedList& l = list.dropped_list();
    EXPECT_EQ(l.count(), 7);
    EXPECT_EQ(l.lines(), 7);  // its height holds them all
    EXPECT_FALSE(l.has_bar());
    EXPECT_GT(l.rect().bottom, dw->surface_rect().top + 40);  // over the grid
    const gfx::Surface dropped = ui::render_window(*w);
    ASSERT_TRUE(ui::write_png(dropped, rt::String::from_utf8(::testing::TempDir() + "uo_dw_cx_dropped.png")));
    // 数量 is the fourth item.
    const gfx::Rect r = l.rect(), at = list.surface_rect();
    const int line = (r.height() - 2) / l.lines();
    user.click(list, rt::px_to_lu_x(r.left + 10 - at.left), rt::px_to_lu_y(r.top + 1 + 3 * line + line / 2 - at.top) + 1);
    EXPECT_FALSE(list.dropped());
    EXPECT_EQ(list.Text.str(), "数量");
    user.click(*bar->sle_1);
    user.type("9");
    user.press(13);
    EXPECT_EQ(filter(), "qty ='9'");
    EXPECT_EQ(names(), Lines{"XABCX"});
    // Dropped by F4, moved by the keys; Esc closes it and the choice stays.
    list.SetFocus();
    user.press(115);
    ASSERT_TRUE(list.dropped());
    user.press(40);
    user.press(27);
    EXPECT_FALSE(list.dropped());
    EXPECT_EQ(list.Text.str(), "数量");
    // The grid below takes a click.
    ASSERT_EQ(dw->RowCount().get(), 1);
    user.click_at(*w, 200, 120 + 76 + 30);
    EXPECT_TRUE(dw->has_focus());
    EXPECT_EQ(take_boxes(), Lines{});
}

// The label 查询 stands on one line beside the column list, and the
// operator list shows its items in the column list's font, its field as
// high as the column list's.
TEST_F(FilterBarTest, TheLabelStandsOnOneLineAndBothListsShareOneFont) {
    bar->uf_regdw(*dw);
    const gfx::FontSpec label = bar->st_4->text_font();
    const std::string text = rt::gbk_to_utf8(bar->st_4->Text.str());
    const int width = bar->st_4->client_px().width();
    EXPECT_LE(gfx::measure_text(text, label).width, width);
    EXPECT_EQ(gfx::measure_text(text, label, width).height, gfx::measure_text(text, label, 10 * width).height);
    EXPECT_LE(bar->st_4->X() + bar->st_4->Width(), bar->ddlb_column->X());
    EXPECT_EQ(bar->ddlb_compare->text_font(), bar->ddlb_column->text_font());
    EXPECT_EQ(bar->ddlb_compare->hit_height(), bar->ddlb_column->hit_height());
    // The controls stand side by side inside the bar, in their order.
    const ui::Control* const order[] = {bar->st_4, bar->ddlb_column, bar->ddlb_compare, bar->sle_1, bar->pb_1, bar->st_3};
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LE(order[i - 1]->X() + order[i - 1]->Width(), order[i]->X()) << order[i]->name().str();
    EXPECT_LE(bar->st_3->X() + bar->st_3->Width(), bar->Width());
    // As the paint cycle draws it while the user types, and with the
    // operator list dropped.
    user.click(*bar->sle_1);
    user.type("螺");
    w->paint_pending();
    ASSERT_TRUE(ui::write_png(w->surface(), rt::String::from_utf8(::testing::TempDir() + "uo_dw_cx_typing.png")));
    user.click(*bar->ddlb_compare);
    ASSERT_TRUE(bar->ddlb_compare->dropped());
    w->paint_pending();
    ASSERT_TRUE(ui::write_png(w->surface(), rt::String::from_utf8(::testing::TempDir() + "uo_dw_cx_operators.png")));
    user.press(27);
    EXPECT_FALSE(bar->ddlb_compare->dropped());
}

TEST_F(FilterBarTest, Picture) {
    bar->uf_regdw(*dw);
    search(1, "包含", "abc");
    const gfx::Surface pic = ui::render_control(*bar);
    ASSERT_TRUE(ui::write_png(pic, rt::String::from_utf8(::testing::TempDir() + "uo_dw_cx.png")));
    EXPECT_EQ(pic.width(), rt::lu_to_px_x(1426));
    // The bar's colour (207, 230, 248) under the controls.
    EXPECT_EQ(pic.pixel(rt::lu_to_px_x(1420), rt::lu_to_px_y(104)), (gfx::Rgb{207, 230, 248}));
}

}  // namespace
