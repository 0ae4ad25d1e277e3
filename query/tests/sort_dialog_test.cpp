// The composite sort dialog on a caller grid, driven by the scripted user:
// opening (lists, markers, current sort, centring), moving columns by drag
// and drop and double-click, the drop indicator, the direction check box,
// applying and cancelling.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/datawindow/scan.h"
#include "platform/runtime/files.h"
#include "platform/ui/desktop.h"
#include "query/dw_sort.h"
#include "query/tests/fixture.h"
#include "query/w_super_dw_sort.h"

namespace querytest {
namespace {

using Lines = std::vector<std::string>;
using query::w_super_dw_sort;

class SortDialogTest : public QueryTest {
protected:
    // Opens the dialog on `dw` and runs `act` on it while it is open (the
    // dialog is modal: `act` must close it).
    rt::Integer run(ui::DataWindowControl& dw, const std::function<void(w_super_dw_sort&)>& act) {
        user.when_opens("w_super_dw_sort", [&](ui::Window& w) { act(static_cast<w_super_dw_sort&>(w)); });
        return ui::OpenWithParm(query::w_super_dw_sort_var, ui::Parm(&dw));
    }
    // A list as "label,name,direction,id" per row.
    static Lines rows(const ui::DataWindowControl& list) {
        Lines out;
        Lines a = column(list, "field_chinese"), b = column(list, "field_english"), c = column(list, "field_sort"),
              d = column(list, "field_id");
        for (std::size_t i = 0; i < a.size(); ++i) out.push_back(a[i] + "," + b[i] + "," + c[i] + "," + d[i]);
        return out;
    }
    // The middle of a row's label, in the list's coordinates.
    static int row_y(long row) { return static_cast<int>((row - 1) * 84 + 42); }
    // Press on a row of `from`, move over `to` at (x, y), release there.
    void drag(ui::DataWindowControl& from, long row, ui::Control& to, int x, int y) {
        user.mouse_down(from, 400, row_y(row));
        user.move_to(to, x, y);
        user.mouse_up(to.screen_x() + x, to.screen_y() + y);
    }
    void cancel(w_super_dw_sort& s) { user.click(*s.cb_exit); }
};

TEST_F(SortDialogTest, OpeningListsLabelledColumnsAndRemovesMarkers) {
    ui::DataWindowControl& dw = open_caller();
    bool ran = false;
    run(dw, [&](w_super_dw_sort& s) {
        ran = true;
        EXPECT_EQ(s.Title.str(), "综合排序");
        EXPECT_EQ(s.type, ui::WindowType::Response);
        Lines names;
        for (ui::Control* c : s.controls()) names.push_back(c->name().str());
        EXPECT_EQ(names, (Lines{"st_5", "st_4", "st_3", "st_2", "st_1", "cb_help", "cb_sort", "dw_2", "cb_exit", "dw_1"}));
        EXPECT_EQ(s.id_userdw.get(), &dw);
        // Hidden columns and columns of any type are listed when labelled;
        // x has neither header text nor Tag.
        EXPECT_EQ(rows(*s.dw_1), (Lines{"数量,qty,ASC,1", "Price,price,ASC,2", "备注,memo,ASC,3"}));
        EXPECT_TRUE(rows(*s.dw_2).empty());
        EXPECT_EQ(s.dw_1->Describe("DataWindow.Table.Sort").str(), "field_id");
        // Centred on the default screen (1024 x 768 pixels).
        EXPECT_EQ(s.X(), 903);
        EXPECT_EQ(s.Y(), 970);
        // Both lists drag with our own row picture.
        EXPECT_EQ(s.dw_1->DragIcon.str(), "row.ico");
        EXPECT_EQ(s.dw_2->DragIcon.str(), "row.ico");
        EXPECT_NE(rt::files::resolve(s.dw_1->DragIcon), "");
        cancel(s);
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(requests(dw, "Modify"),
              (Lines{"destroy qty_t_zorvsort", "destroy price_t_zorvsort", "destroy memo_t_zorvsort",
                     "destroy x_t_zorvsort", "destroy l_arrowLine_1", "destroy l_arrowLine_2",
                     "destroy l_arrowLine_3"}));
}

TEST_F(SortDialogTest, LabelsFromHeaderTextOrTag) {
    // Colon rules, a "?" header text, hidden columns.
    struct Case {
        const char* header;
        const char* expect;  // "" = not listed
    } cases[] = {{"数量：", "数量"}, {"Qty:", "Qty"}, {"Qty::", "Qty:"}, {":", ""}, {"?", nullptr}, {"  A b  ", "A b"}};
    for (const Case& c : cases) {
        ui::DataWindowControl& dw = open_caller();
        dw.Modify(rt::String(std::string("qty_t.text=\"") + c.header + "\" qty.visible=0"));
        run(dw, [&](w_super_dw_sort& s) {
            Lines r = rows(*s.dw_1);
            if (!c.expect) {
                EXPECT_EQ(r.size(), 2u) << c.header;
            } else {
                ASSERT_EQ(r.size(), 3u) << c.header;
                EXPECT_EQ(r[0], std::string(c.expect) + ",qty,ASC,1") << c.header;
            }
            cancel(s);
        });
        ui::Close(caller.get());
    }
}

TEST_F(SortDialogTest, CurrentSortPrefillsTheSortList) {
    struct Case {
        const char* sort;
        Lines sorted, available;
    } cases[] = {
        {"price D, qty A", {"Price,price,DESC,2", "数量,qty,ASC,1"}, {"备注,memo,ASC,3"}},
        {"price d,qty a", {"Price,price,DESC,2", "数量,qty,ASC,1"}, {"备注,memo,ASC,3"}},
        // Every form the DataWindow takes: no direction (ascending), a, d,
        // asc, desc in any letter case, after blanks or a tab, several keys,
        // a column by its number.
        {"memo", {"备注,memo,ASC,3"}, {"数量,qty,ASC,1", "Price,price,ASC,2"}},
        {"memo desc", {"备注,memo,DESC,3"}, {"数量,qty,ASC,1", "Price,price,ASC,2"}},
        {"memo DESC", {"备注,memo,DESC,3"}, {"数量,qty,ASC,1", "Price,price,ASC,2"}},
        {"memo Asc", {"备注,memo,ASC,3"}, {"数量,qty,ASC,1", "Price,price,ASC,2"}},
        {"memo  \tDesc ", {"备注,memo,DESC,3"}, {"数量,qty,ASC,1", "Price,price,ASC,2"}},
        {"qty desc, memo, price aSC", {"数量,qty,DESC,1", "备注,memo,ASC,3", "Price,price,ASC,2"}, {}},
        {"price d,memo", {"Price,price,DESC,2", "备注,memo,ASC,3"}, {"数量,qty,ASC,1"}},
        {"#2 D", {"Price,price,DESC,2"}, {"数量,qty,ASC,1", "备注,memo,ASC,3"}},
        // A word that is no direction is part of the expression.
        {"memo + 'd'", {"memo + 'd',memo + 'd',ASC,"}, {"数量,qty,ASC,1", "Price,price,ASC,2", "备注,memo,ASC,3"}},
        // A column without a label, and an expression, keep their own text.
        {"x A, upper(memo) D", {"x,x,ASC,", "upper(memo),upper(memo),DESC,"},
         {"数量,qty,ASC,1", "Price,price,ASC,2", "备注,memo,ASC,3"}},
        {"?", {}, {"数量,qty,ASC,1", "Price,price,ASC,2", "备注,memo,ASC,3"}},
        // A column name with double quotes is looked up as the text it is.
        {"qty~\" or ~\"1~\"=~\"1 A", {"qty\" or \"1\"=\"1,qty\" or \"1\"=\"1,ASC,"},
         {"数量,qty,ASC,1", "Price,price,ASC,2", "备注,memo,ASC,3"}},
    };
    for (const Case& c : cases) {
        ui::DataWindowControl& dw = open_caller(c.sort);
        run(dw, [&](w_super_dw_sort& s) {
            EXPECT_EQ(rows(*s.dw_2), c.sorted) << c.sort;
            EXPECT_EQ(rows(*s.dw_1), c.available) << c.sort;
            cancel(s);
        });
        ui::Close(caller.get());
    }
}

TEST_F(SortDialogTest, PositionsAndRowsBeyondSixteenBits) {
    // A sort text longer than 32767 bytes is read to its end.
    std::string sort = "x A," + std::string(40000, ' ') + "price D";
    ui::DataWindowControl& dw = open_caller(sort);
    run(dw, [&](w_super_dw_sort& s) {
        EXPECT_EQ(rows(*s.dw_2), (Lines{"x,x,ASC,", "Price,price,DESC,2"}));
        // A drag over a row far down (its top is past 32767): the y is not
        // wrapped round to a negative one; the drop lands on that row.
        for (int i = 0; i < 500; ++i) s.dw_2->InsertRow(0);
        s.dw_2->ScrollToRow(500);
        const long first = s.dw_2->core().first_visible_row();
        ASSERT_GT(first, 400);
        user.mouse_down(*s.dw_1, 400, row_y(1));
        user.move_to(*s.dw_2, 400, 42);
        EXPECT_EQ(requests(*s.dw_2, "Modify").back(),
                  "ln_sort.visible=1 ln_sort.y1=\"" + std::to_string(84 * (first - 1)) + "\" ln_sort.y2=\"" +
                      std::to_string(84 * (first - 1)) + "\"");
        user.mouse_up(s.dw_2->screen_x() + 400, s.dw_2->screen_y() + 42);
        EXPECT_EQ(s.dw_2->GetItemString(first, "field_english").str(), "qty");
        cancel(s);
    });
}

TEST_F(SortDialogTest, WithoutADataWindowItClosesAtOnce) {
    ui::DataWindowControl& dw = open_caller("qty A");
    user.journal().clear();
    for (ui::Parm p : {ui::Parm(static_cast<rt::PowerObject*>(nullptr)), ui::Parm("qty"), ui::Parm(*caller)}) {
        ui::OpenWithParm(query::w_super_dw_sort_var, p);
        EXPECT_FALSE(query::w_super_dw_sort_var);
    }
    EXPECT_TRUE(requests(dw, "Modify").empty());
    EXPECT_EQ(dw.Describe("DataWindow.Table.Sort").str(), "qty A");
}

TEST_F(SortDialogTest, DragAndDropBetweenTheLists) {
    ui::DataWindowControl& dw = open_caller("price D, memo A");
    run(dw, [&](w_super_dw_sort& s) {
        ASSERT_EQ(rows(*s.dw_2), (Lines{"Price,price,DESC,2", "备注,memo,ASC,3"}));
        // Press on 数量 in dw_1: a drag starts with the row remembered.
        user.mouse_down(*s.dw_1, 400, row_y(1));
        EXPECT_EQ(ui::DraggedObject(), s.dw_1);
        EXPECT_EQ(s.ii_droprow, 1);
        // Over row 2 of dw_2: the drop indicator at the top of row 2.
        user.move_to(*s.dw_2, 400, row_y(2));
        EXPECT_EQ(s.dw_2->Describe("ln_sort.visible").str(), "1");
        EXPECT_EQ(s.dw_2->Describe("ln_sort.y1").str(), "84");
        EXPECT_EQ(s.dw_2->Describe("ln_sort.y2").str(), "84");
        EXPECT_EQ(requests(*s.dw_2, "Modify").back(), "ln_sort.visible=1 ln_sort.y1=\"84\" ln_sort.y2=\"84\"");
        // Below the last row: the indicator under it.
        user.move_to(*s.dw_2, 400, 500);
        EXPECT_EQ(s.dw_2->Describe("ln_sort.y1").str(), "168");
        // Leaving hides it.
        user.move_to(*s.dw_1, 400, 600);
        EXPECT_EQ(s.dw_2->Describe("ln_sort.visible").str(), "0");
        // Dropped on row 2: it lands before it, and the indicator hides.
        user.move_to(*s.dw_2, 400, row_y(2));
        user.mouse_up(s.dw_2->screen_x() + 400, s.dw_2->screen_y() + row_y(2));
        EXPECT_EQ(ui::DraggedObject(), nullptr);
        EXPECT_EQ(rows(*s.dw_2), (Lines{"Price,price,DESC,2", "数量,qty,ASC,1", "备注,memo,ASC,3"}));
        EXPECT_TRUE(rows(*s.dw_1).empty());
        EXPECT_EQ(s.dw_2->Describe("ln_sort.visible").str(), "0");

        // Within dw_2: the last row moved over the first.
        drag(*s.dw_2, 3, *s.dw_2, 400, row_y(1));
        EXPECT_EQ(column(*s.dw_2, "field_english"), (Lines{"memo", "price", "qty"}));
        // dw_2 to dw_1: appended, dw_1 not re-sorted.
        drag(*s.dw_2, 3, *s.dw_1, 400, row_y(1));
        drag(*s.dw_2, 1, *s.dw_1, 400, row_y(1));
        EXPECT_EQ(column(*s.dw_1, "field_english"), (Lines{"qty", "memo"}));
        // dw_1 onto dw_1 and onto a button: nothing moves.
        drag(*s.dw_1, 1, *s.dw_1, 400, row_y(2));
        drag(*s.dw_1, 1, *s.cb_help, 20, 20);
        EXPECT_EQ(column(*s.dw_1, "field_english"), (Lines{"qty", "memo"}));
        // Dropped over no row of dw_2: appended at its end.
        drag(*s.dw_1, 2, *s.dw_2, 400, 600);
        EXPECT_EQ(column(*s.dw_2, "field_english"), (Lines{"price", "memo"}));
        // A press on no row starts nothing.
        user.mouse_down(*s.dw_1, 400, 700);
        EXPECT_EQ(ui::DraggedObject(), nullptr);
        user.mouse_up(s.dw_1->screen_x() + 400, s.dw_1->screen_y() + 700);
        cancel(s);
    });
}

TEST_F(SortDialogTest, CheckBoxTogglesWithoutADragAndDoubleClicksMoveRows) {
    ui::DataWindowControl& dw = open_caller("price D");
    run(dw, [&](w_super_dw_sort& s) {
        // The check box of dw_2 row 1: toggled, no drag.
        user.mouse_down(*s.dw_2, 960, 40);
        EXPECT_EQ(ui::DraggedObject(), nullptr);
        user.mouse_up(s.dw_2->screen_x() + 960, s.dw_2->screen_y() + 40);
        EXPECT_EQ(column(*s.dw_2, "field_sort"), (Lines{"ASC"}));
        user.click(*s.dw_2, 960, 40);
        EXPECT_EQ(column(*s.dw_2, "field_sort"), (Lines{"DESC"}));

        // dw_1 double-click: the row becomes the last sort column.
        user.double_click(*s.dw_1, 400, row_y(2));
        EXPECT_EQ(column(*s.dw_2, "field_english"), (Lines{"price", "memo"}));
        EXPECT_EQ(column(*s.dw_1, "field_english"), (Lines{"qty"}));
        // dw_2 double-click: back to its place in the column order.
        user.double_click(*s.dw_2, 400, row_y(1));
        EXPECT_EQ(column(*s.dw_1, "field_english"), (Lines{"qty", "price"}));
        EXPECT_EQ(column(*s.dw_1, "field_sort"), (Lines{"ASC", "DESC"}));  // keeps its direction
        // Double-clicks on empty space change nothing.
        user.double_click(*s.dw_1, 400, 700);
        user.double_click(*s.dw_2, 400, 700);
        EXPECT_EQ(column(*s.dw_1, "field_english"), (Lines{"qty", "price"}));
        EXPECT_EQ(column(*s.dw_2, "field_english"), (Lines{"memo"}));
        // The help button does nothing.
        user.click(*s.cb_help);
        EXPECT_TRUE(s.is_open());
        cancel(s);
    });
}

TEST_F(SortDialogTest, ApplyingSortsTheCaller) {
    ui::DataWindowControl& dw = open_caller();
    run(dw, [&](w_super_dw_sort& s) {
        user.double_click(*s.dw_1, 400, row_y(1));  // qty
        user.double_click(*s.dw_1, 400, row_y(1));  // price
        user.click(*s.dw_2, 960, row_y(2) - 2);     // price descending
        ASSERT_EQ(rows(*s.dw_2), (Lines{"数量,qty,ASC,1", "Price,price,DESC,2"}));
        user.click(*s.cb_sort);
    });
    EXPECT_FALSE(query::w_super_dw_sort_var);
    // SetSort, then the same text through the property (which sets it again).
    EXPECT_EQ(requests(dw, "SetSort"), (Lines{"qty A, price D", "qty A, price D"}));
    EXPECT_EQ(requests(dw, "Modify").back(), "DataWindow.Table.Sort=\"qty A, price D\"");
    EXPECT_EQ(dw.Describe("DataWindow.Table.Sort").str(), "qty A, price D");
    EXPECT_EQ(column(dw, "memo"), (Lines{"a", "d", "e", "b", "c"}));
    EXPECT_TRUE(boxes().empty());

    // Nothing to sort on: the empty criteria.
    run(dw, [&](w_super_dw_sort& s) {
        user.double_click(*s.dw_2, 400, row_y(1));
        user.double_click(*s.dw_2, 400, row_y(1));
        user.click(*s.cb_sort);
    });
    EXPECT_EQ(requests(dw, "SetSort").back(), "");
    EXPECT_EQ(dw.Describe("DataWindow.Table.Sort").str(), "");
}

// The operator types abc into 数量 and opens the dialog: the text is
// refused as the focus leaves, once.  确定 sorts the rows without refusing
// it a second time; the text stays pending on its record, which the current
// row follows.
TEST_F(SortDialogTest, ATextRefusedAsTheFocusLeftIsNotRefusedAgainBySorting) {
    ui::DataWindowControl& dw = open_caller();
    ASSERT_EQ(dw.Modify("qty.tabsequence=10").str(), "");
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(dw.core().object_box("qty", 2, x, y, w, h));  // the record of memo a
    user.click(dw, x + w / 2, y + h / 2);
    dw.SelectText(1, 100);
    user.type("abc");
    run(dw, [&](w_super_dw_sort& s) {
        EXPECT_EQ(boxes(), Lines{"DataWindow Error|Item 'abc' does not pass validation test."});
        user.double_click(*s.dw_1, 400, row_y(3));  // memo
        user.click(*s.cb_sort);
    });
    EXPECT_EQ(boxes(), Lines{"DataWindow Error|Item 'abc' does not pass validation test."});
    EXPECT_EQ(column(dw, "memo"), (Lines{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(dw.GetRow().get(), 1);
    EXPECT_EQ(dw.GetText().str(), "abc");
    EXPECT_EQ(dw.GetItemString(1, "qty").str(), "1");
}

// Criteria written "memo desc" come back from 确定 as they were meant.
TEST_F(SortDialogTest, ASortWrittenWithDescIsAppliedAsRead) {
    ui::DataWindowControl& dw = open_caller("memo desc");
    run(dw, [&](w_super_dw_sort& s) { user.click(*s.cb_sort); });
    EXPECT_EQ(boxes(), Lines{});
    EXPECT_EQ(requests(dw, "SetSort").front(), "memo D");
    EXPECT_EQ(column(dw, "memo"), (Lines{"e", "d", "c", "b", "a"}));
}

TEST_F(SortDialogTest, ARefusedSortShowsSortFailAndChangesNothing) {
    // The object's own criteria name a column it does not have.
    ui::DataWindowControl& dw = open_caller("nosuch");
    Lines before = column(dw, "memo");
    run(dw, [&](w_super_dw_sort& s) {
        ASSERT_EQ(rows(*s.dw_2), (Lines{"nosuch,nosuch,ASC,"}));
        user.click(*s.cb_sort);
    });
    EXPECT_FALSE(query::w_super_dw_sort_var);  // closed all the same
    EXPECT_EQ(boxes(), (Lines{"|sort fail"}));
    EXPECT_EQ(requests(dw, "SetSort"), (Lines{"nosuch A"}));
    EXPECT_EQ(dw.Describe("DataWindow.Table.Sort").str(), "nosuch");
    EXPECT_EQ(column(dw, "memo"), before);
}

// A character whose second byte is a tilde (0x81 0x7E), a tilde, both
// quotes and a line break: the Find and the Modify texts name them exactly.
TEST_F(SortDialogTest, FindAndModifyTextsNameEveryCharacterExactly) {
    const std::string odd = std::string("甲") + "\x81\x7E" + "~\"'\n乙";
    // The caller sorts on a name made of them; once the available list
    // holds a row of that name, the sort list takes it with its label.
    ui::DataWindowControl& dw = open_caller(dw::escape_literal(odd + " D", '"'));
    run(dw, [&](w_super_dw_sort& s) {
        ASSERT_EQ(rows(*s.dw_2), (Lines{odd + "," + odd + ",DESC,"}));
        s.dw_2->DeleteRow(1);
        const long row = s.dw_1->InsertRow(0).get();
        s.dw_1->SetItem(row, "field_chinese", rt::String("标签" + odd));
        s.dw_1->SetItem(row, "field_english", rt::String(odd));
        s.dw_1->SetItem(row, "field_sort", rt::String("ASC"));
        s.dw_1->SetItem(row, "field_id", rt::Long(9));
        s.wf_set_sort();
        EXPECT_EQ(rows(*s.dw_2), (Lines{"标签" + odd + "," + odd + ",DESC,9"}));
        EXPECT_EQ(column(*s.dw_1, "field_english"), (Lines{"qty", "price", "memo"}));
        cancel(s);
    });
    ui::Close(caller.get());

    // Applying a sort on an expression whose literal holds them all.
    const std::string expr = std::string("memo + '甲") + "\x81\x7E" + "~~\"~'\n乙'";
    ui::DataWindowControl& sorted = open_caller();
    run(sorted, [&](w_super_dw_sort& s) {
        const long row = s.dw_2->InsertRow(0).get();
        s.dw_2->SetItem(row, "field_english", rt::String(expr));
        s.dw_2->SetItem(row, "field_sort", rt::String("ASC"));
        user.click(*s.cb_sort);
    });
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(requests(sorted, "SetSort"), (Lines{expr + " A", expr + " A"}));
    const dw::LogEntry* modify = nullptr;
    for (const dw::LogEntry& e : sorted.core().log())
        if (e.what == dw::LogEntry::Modify) modify = &e;
    ASSERT_TRUE(modify);
    EXPECT_EQ(modify->text, std::string("DataWindow.Table.Sort=\"memo + '甲") + "\x81\x7E" + "~~~~~\"~~'~n乙' A\"");
    EXPECT_EQ(modify->answer, "");
    EXPECT_EQ(sorted.Describe("DataWindow.Table.Sort").str(), expr + " A");
}

TEST_F(SortDialogTest, CancelAndTheCloseBoxChangeNothing) {
    ui::DataWindowControl& dw = open_caller("qty A");
    Lines before = column(dw, "memo");
    for (bool close_box : {false, true}) {
        run(dw, [&](w_super_dw_sort& s) {
            user.double_click(*s.dw_1, 400, row_y(1));
            drag(*s.dw_2, 2, *s.dw_2, 400, row_y(1));
            if (close_box) user.close_box(s);
            else cancel(s);
        });
        EXPECT_TRUE(requests(dw, "SetSort").empty());
        EXPECT_EQ(dw.Describe("DataWindow.Table.Sort").str(), "qty A");
        EXPECT_EQ(column(dw, "memo"), before);
    }
}

}  // namespace
}  // namespace querytest
