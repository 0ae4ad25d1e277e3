// The user's input on DataWindow items by edit style: drop-down lists,
// check boxes, edit masks, items that take no input, Modify of edit-style
// properties, and the notifications that follow the focus and the scrolling.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/datawindow/control.h"
#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/registry.h"
#include "platform/runtime/application.h"
#include "platform/runtime/system.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace {

// The display texts of an open list, in order.
std::vector<std::string> list_texts(const dw::DropDownList& d) {
    std::vector<std::string> out;
    for (long i = 1; i <= d.list.count(); ++i) out.push_back(d.list.text(i));
    return out;
}

// One column of each edit style, and items that take no input.
const std::string kEdit = std::string(R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=char(1) name=status )
 column=(type=long name=dept )
 column=(type=char(1) name=ok )
 column=(type=char(10) name=code )
 column=(type=char(10) name=note )
 column=(type=char(10) name=name )
 column=(type=char(1) name=kind )
 column=(type=long name=boss )
 column=(type=char(10) name=memo ) )
column(band=detail id=1 tabsequence=10 x="0" y="4" height="68" width="200" name=status ddlb.limit=0 ddlb.allowedit=no values=")SYN") +
                          "Active\tA/Stopped\tS/Stored\tT/" + R"SYN(" )
column(band=detail id=2 tabsequence=20 x="200" y="4" height="68" width="300" name=dept dddw.name=d_dept dddw.displaycolumn=dname dddw.datacolumn=id dddw.allowedit=no )
column(band=detail id=3 tabsequence=30 x="500" y="4" height="68" width="100" name=ok checkbox.on="Y" checkbox.off="N" checkbox.text="" )
column(band=detail id=4 tabsequence=40 x="600" y="4" height="68" width="200" name=code protect="1" edit.limit=10 )
column(band=detail id=5 tabsequence=50 x="800" y="4" height="68" width="200" name=note edit.displayonly=yes )
column(band=detail id=6 tabsequence=60 x="1000" y="4" height="68" width="200" name=name edit.limit=5 edit.case=upper edit.autoselect=yes )
column(band=detail id=7 tabsequence=70 x="1200" y="4" height="68" width="200" name=kind ddlb.allowedit=yes values=")SYN" +
                          "Active\tA/Stopped\tS/" + R"SYN(" )
column(band=detail id=8 tabsequence=80 x="1400" y="4" height="68" width="300" name=boss dddw.name=d_dept dddw.displaycolumn=dname dddw.datacolumn=id dddw.allowedit=yes )
column(band=detail id=9 tabsequence=0 x="1700" y="4" height="68" width="200" name=memo edit.limit=10 )
)SYN";

const char* const kDept = R"SYN(release 9;
datawindow(style=grid )
header(height=0 )
detail(height=60 )
table(column=(type=long name=id )
 column=(type=char(10) name=dname ) )
column(band=detail id=1 x="0" y="0" height="60" width="100" name=id )
column(band=detail id=2 x="100" y="0" height="60" width="300" name=dname )
)SYN";

// Edit masks of each kind, one after the other in tab order.
const char* const kMasks = R"SYN(release 9;
datawindow(style=grid )
header(height=76 )
detail(height=76 )
table(column=(type=long name=n2 )
 column=(type=long name=n4 )
 column=(type=time name=t )
 column=(type=date name=rq )
 column=(type=char(8) name=digits )
 column=(type=char(2) name=skip )
 column=(type=char(10) name=after )
 column=(type=decimal(2) name=amount ) )
column(band=detail id=1 tabsequence=10 x="0" y="4" height="68" width="100" name=n2 editmask.mask="##" )
column(band=detail id=2 tabsequence=20 x="100" y="4" height="68" width="100" name=n4 editmask.mask="####" )
column(band=detail id=3 tabsequence=30 x="200" y="4" height="68" width="200" name=t editmask.mask="hh:mm:ss" editmask.spin=yes )
column(band=detail id=4 tabsequence=40 x="400" y="4" height="68" width="200" name=rq editmask.mask="yyyy/mm/dd" )
column(band=detail id=5 tabsequence=50 x="600" y="4" height="68" width="200" name=digits editmask.mask="####/##/##" )
column(band=detail id=6 tabsequence=60 x="800" y="4" height="68" width="100" name=skip editmask.mask="##" editmask.autoskip=yes )
column(band=detail id=7 tabsequence=70 x="900" y="4" height="68" width="200" name=after edit.limit=10 )
column(band=detail id=8 tabsequence=80 x="1100" y="4" height="68" width="200" name=amount editmask.mask="###,##0.00" )
)SYN";

void register_objects() {
    const std::pair<const char*, std::string> objects[] = {{"d_edit", kEdit}, {"d_dept", kDept}, {"d_masks", kMasks}};
    for (const auto& [name, syntax] : objects) ASSERT_EQ(dw::registry().add(name, syntax), "") << name;
}

// The departments a drop-down DataWindow of d_edit lists.
void fill_departments(dw::DataWindow& d) {
    for (const char* col : {"dept", "boss"}) {
        dw::DataWindow* child = d.GetChild(col);
        ASSERT_NE(child, nullptr);
        const std::pair<long, const char*> rows[] = {{10, "Sales"}, {20, "Stores"}, {30, "Office"}};
        for (auto& [id, name] : rows) {
            long r = child->InsertRow(0);
            child->SetItem(r, "id", dw::Value::number(id));
            child->SetItem(r, "dname", dw::Value::string(name));
        }
    }
}

std::string item(dw::DataWindow& d, const char* col, long row = 1) {
    auto v = d.GetItem(row, std::string_view(col));
    return !v ? "?" : v->is_null() ? "<null>" : v->text();
}

// The engine with one row and the itemchanged events it raised.
class EditStyles : public ::testing::Test {
protected:
    void SetUp() override {
        register_objects();
        fresh();
    }
    // The object loaded again: one row, no events seen.
    void fresh() {
        changes.clear();
        messages.clear();
        ASSERT_TRUE(d.set_dataobject("d_edit"));
        fill_departments(d);
        d.InsertRow(0);
        d.SetItem(1, "status", dw::Value::string("A"));
        d.SetItem(1, "dept", dw::Value::number(10));
        d.SetItem(1, "ok", dw::Value::string("N"));
        d.SetItem(1, "code", dw::Value::string("C1"));
        d.SetItem(1, "note", dw::Value::string("N1"));
        d.SetItem(1, "name", dw::Value::string("AB"));
        d.SetItem(1, "memo", dw::Value::string("M1"));
        d.events().itemchanged = [this](long row, const std::string& col, const std::string& data) {
            changes.push_back(std::to_string(row) + ":" + col + "=" + data);
            return 0L;
        };
        d.events().message = [this](const std::string&, const std::string& text) { messages.push_back(text); };
    }
    rt::Application app;
    dw::DataWindow d;
    std::vector<std::string> changes;
    std::vector<std::string> messages;
};

TEST_F(EditStyles, WhatTheUsersInputDoesByEditStyle) {
    struct Case {
        const char* what;
        const char* column;
        std::function<void(dw::DataWindow&)> act;
        const char* stored;                // the column's item afterwards
        std::vector<std::string> changes;  // itemchanged events
        const char* text;                  // the edit's text afterwards
    };
    auto pick = [](const char* display) {
        return [display](dw::DataWindow& d) {
            ASSERT_EQ(d.open_drop_down(), 1);
            ASSERT_EQ(d.choose(d.find_item(display)), 1);
        };
    };
    auto keys = [](std::vector<int> vks) {
        return [vks](dw::DataWindow& d) {
            for (int vk : vks) d.edit_key(vk, 0);
        };
    };
    auto typing = [](const char* text) {
        return [text](dw::DataWindow& d) {
            d.type(text);
            EXPECT_EQ(d.AcceptText(), 1);
        };
    };
    const Case cases[] = {
        // Drop-down list box: the data value is stored, itemchanged once.
        {"ddlb item chosen from the list", "status", pick("Stopped"), "S", {"1:status=S"}, "Stopped"},
        {"ddlb by keys: F4, Down, Enter", "status", keys({115, 40, 40, 13}), "T", {"1:status=T"}, "Stored"},
        {"ddlb list closed by Escape", "status", keys({115, 40, 27}), "A", {}, "Active"},
        {"ddlb without typing: a letter chooses", "status", typing("s"), "S", {"1:status=S"}, "Stopped"},
        {"ddlb: the next item with the letter", "status",
         [](dw::DataWindow& d) {
             d.type("s");
             d.type("s");
         },
         "T", {"1:status=S", "1:status=T"}, "Stored"},
        {"editable ddlb: a typed display value", "kind", typing("Stopped"), "S", {"1:kind=S"}, "Stopped"},
        {"editable ddlb: a value not listed", "kind", typing("X"), "X", {"1:kind=X"}, "X"},
        // Drop-down DataWindow.
        {"dddw row chosen from the list", "dept", pick("Office"), "30", {"1:dept=30"}, "Office"},
        {"dddw by keys: Alt+Down is F4's twin", "dept",
         [](dw::DataWindow& d) {
             d.edit_key(40, 0, true);
             d.edit_key(40, 0);
             d.edit_key(13, 0);
         },
         "20", {"1:dept=20"}, "Stores"},
        {"editable dddw: a typed display value", "boss", typing("Stores"), "20", {"1:boss=20"}, "Stores"},
        // Check box: on and off in turn.
        {"check box: Space", "ok", keys({32}), "Y", {"1:ok=Y"}, "Y"},
        {"check box: Space twice", "ok", keys({32, 32}), "N", {"1:ok=Y", "1:ok=N"}, "N"},
        // Plain edit: Limit and Case.
        {"edit: limit 5, upper case", "name", typing("xyz12345"), "XYZ12", {"1:name=XYZ12"}, "XYZ12"},
        {"edit: Backspace", "name", [](dw::DataWindow& d) { d.edit_key(39, 0), d.edit_key(8, 0), d.AcceptText(); }, "A",
         {"1:name=A"}, "A"},
        // Items that take no input.
        {"protected column: typing", "code", typing("x"), "C1", {}, "C1"},
        {"protected column: Backspace", "code", keys({39, 8}), "C1", {}, "C1"},
        {"display-only column: typing", "note", typing("x"), "N1", {}, "N1"},
        {"column without tab order: typing", "memo", typing("x"), "M1", {}, "M1"},
        {"read-only DataWindow: typing", "name",
         [](dw::DataWindow& d) {
             ASSERT_EQ(d.modify("DataWindow.ReadOnly=yes"), "");
             d.type("x");
             d.edit_key(8, 0);
             EXPECT_EQ(d.AcceptText(), 1);
         },
         "AB", {}, "AB"},
        {"read-only DataWindow: no list, no toggle", "status",
         [](dw::DataWindow& d) {
             ASSERT_EQ(d.modify("DataWindow.ReadOnly=yes"), "");
             EXPECT_EQ(d.open_drop_down(), -1);
             d.edit_key(115, 0);
             EXPECT_EQ(d.drop_down(), nullptr);
             d.type("s");
         },
         "A", {}, "Active"},
        {"read-only DataWindow: check box", "ok",
         [](dw::DataWindow& d) {
             ASSERT_EQ(d.modify("DataWindow.ReadOnly=yes"), "");
             EXPECT_EQ(d.toggle_check(), -1);
             d.edit_key(32, 0);
         },
         "N", {}, "N"},
        {"protected check box", "ok",
         [](dw::DataWindow& d) {
             ASSERT_EQ(d.modify("ok.protect=1"), "");
             d.edit_key(32, 0);
         },
         "N", {}, "N"},
        {"protection by an expression of the row", "status",
         [](dw::DataWindow& d) {
             ASSERT_EQ(d.modify("status.protect=\"0\tif(ok='N',1,0)\""), "");
             EXPECT_EQ(d.open_drop_down(), -1);
         },
         "A", {}, "Active"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        ASSERT_EQ(d.SetColumn(c.column), 1);
        c.act(d);
        EXPECT_EQ(item(d, c.column), c.stored);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(d.GetText(), c.text);
        EXPECT_EQ(d.drop_down(), nullptr);
        EXPECT_EQ(d.AcceptText(), 1);  // nothing is pending: no second itemchanged
        EXPECT_EQ(changes.size(), c.changes.size());
    }
}

TEST_F(EditStyles, TheOpenListShowsTheItemsBelowTheItem) {
    ASSERT_EQ(d.SetColumn("dept"), 1);
    ASSERT_EQ(d.open_drop_down(), 1);
    const dw::DropDownList* list = d.drop_down();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list_texts(*list), (std::vector<std::string>{"Sales", "Stores", "Office"}));
    EXPECT_EQ(list->data(1) + list->data(2) + list->data(3), "102030");
    EXPECT_EQ(list->list.highlighted(), 1);  // the current value
    // Row 1's dept box is x 200, y 76 + 4, 300 x 68: the list drops from it.
    EXPECT_EQ(list->x, 200);
    EXPECT_EQ(list->y, 76 + 4);
    EXPECT_EQ(list->width, 300);
    EXPECT_EQ(list->height, 68);
    EXPECT_EQ(list->list_width, 300);
    EXPECT_EQ(list->list.lines(), 3);
    EXPECT_FALSE(list->scroll_bar);  // DDDW.VScrollBar is no
    // The child's current row follows the choice; itemchanged can read it.
    long child_row = 0;
    d.events().itemchanged = [&](long, const std::string&, const std::string&) {
        child_row = d.GetChild("dept")->GetRow();
        return 0L;
    };
    ASSERT_EQ(d.choose(3), 1);
    EXPECT_EQ(child_row, 3);
    // A refused value keeps the item and its text.
    d.events().itemchanged = [](long, const std::string&, const std::string&) { return 1L; };
    ASSERT_EQ(d.open_drop_down(), 1);
    EXPECT_EQ(d.choose(1), -1);
    EXPECT_EQ(item(d, "dept"), "30");
    EXPECT_EQ(d.GetText(), "Office");
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(EditStyles, ALeaveTheFocusClosesTheListAndTheRowChangeToo) {
    d.InsertRow(0);
    ASSERT_EQ(d.SetColumn("status"), 1);
    ASSERT_EQ(d.open_drop_down(), 1);
    EXPECT_EQ(d.AcceptText(), 1);
    EXPECT_EQ(d.drop_down(), nullptr);
    ASSERT_EQ(d.open_drop_down(), 1);
    d.ScrollToRow(2);
    EXPECT_EQ(d.drop_down(), nullptr);
    // A list shown whenever its item has the focus.
    ASSERT_EQ(d.modify("kind.ddlb.showlist=yes"), "");
    ASSERT_EQ(d.SetColumn("kind"), 1);
    ASSERT_NE(d.drop_down(), nullptr);
    EXPECT_EQ(d.drop_down()->row, 2);
}

// The edit over an edit-mask column takes what the mask takes; what it
// stores follows the column's type.
TEST(EditMaskColumns, TypingIsLimitedByTheMask) {
    rt::Application app;  // manual clock: today 2026-01-05
    register_objects();
    struct Case {
        const char* column;
        const char* typed;
        const char* text;    // the edit's text after typing
        int accepted;        // AcceptText
        const char* stored;  // the item afterwards
    };
    const Case cases[] = {
        {"n2", "1234", "12", 1, "12"},
        {"n2", "a-", "-", -1, "<null>"},  // a lone sign is no number
        {"n4", "123456", "1234", 1, "1234"},
        {"n4", "12x3", "123", 1, "123"},
        {"t", "123045", "12:30:45", 1, "12:30:45"},
        {"t", "2561", "25:61:  ", -1, "<null>"},  // each digit where the caret is; no time, refused
        {"t", "99", "99:  :  ", -1, "<null>"},
        {"rq", "20240229", "2024/02/29", 1, "2024-02-29"},
        {"rq", "20230229", "2023/02/29", -1, "<null>"},  // no 29 February in 2023
        {"rq", "202413", "2024/13/  ", -1, "<null>"},    // no month 13
        {"digits", "20240501", "2024/05/01", 1, "20240501"},
        {"digits", "2024", "2024/  /  ", 1, "2024"},
        {"digits", "2024ab0501", "2024/05/01", 1, "20240501"},
        {"amount", "1234.567", "1234.56", 1, "1234.56"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- " + c.typed);
        dw::DataWindow d;
        ASSERT_TRUE(d.set_dataobject("d_masks"));
        d.InsertRow(0);
        ASSERT_EQ(d.SetColumn(c.column), 1);
        for (const char* p = c.typed; *p; ++p) d.type(std::string(1, *p));
        EXPECT_EQ(d.GetText(), c.text);
        EXPECT_EQ(d.AcceptText(), c.accepted);
        EXPECT_EQ(item(d, c.column), c.stored);
    }
}

TEST(EditMaskColumns, AutoSkipSpinAndErase) {
    rt::Application app;
    register_objects();
    dw::DataWindow d;
    ASSERT_TRUE(d.set_dataobject("d_masks"));
    d.InsertRow(0);
    std::vector<std::string> focus;
    d.events().itemfocuschanged = [&](long, const std::string& col) {
        focus.push_back(col);
        return 0L;
    };
    // AutoSkip: the full mask moves on to the next column in tab order and
    // keeps what was typed.
    ASSERT_EQ(d.SetColumn("skip"), 1);
    d.type("1");
    EXPECT_EQ(d.GetColumnName(), "skip");
    d.type("2");
    EXPECT_EQ(d.GetColumnName(), "after");
    EXPECT_EQ(item(d, "skip"), "12");
    EXPECT_EQ(focus, (std::vector<std::string>{"skip", "after"}));
    // Spin steps the field under the caret; an empty time starts from now.
    ASSERT_EQ(d.SetColumn("t"), 1);
    d.SetText("10:59:30");
    d.SelectText(4, 0);  // the caret in the minutes
    EXPECT_TRUE(d.edit_key(38, 0));
    EXPECT_EQ(d.GetText(), "10:00:30");  // the minutes wrap within their field
    EXPECT_EQ(d.SelectedStart(), 4);
    EXPECT_EQ(d.SelectedLength(), 2);
    EXPECT_TRUE(d.edit_key(40, 0));
    EXPECT_EQ(d.GetText(), "10:59:30");
    EXPECT_EQ(d.AcceptText(), 1);
    EXPECT_EQ(item(d, "t"), "10:59:30");
    // Backspace passes back over the colon and opens the position before it.
    d.SelectText(4, 0);
    EXPECT_TRUE(d.edit_key(8, 0));
    EXPECT_EQ(d.GetText(), "1 :59:30");
    d.type("7");
    EXPECT_EQ(d.GetText(), "17:59:30");
    // A column without Spin leaves Up and Down to the row moves.
    ASSERT_EQ(d.SetColumn("rq"), 1);
    EXPECT_FALSE(d.edit_key(38, 0));
}

// Modify of an edit-style property keeps one rule per family: a property of
// a family makes it the column's edit style; a switch of an editor
// (DisplayOnly, ReadOnly, Required, NilIsNull) is refused on a column of
// another style.
TEST(EditStyleModify, OneRulePerPropertyFamily) {
    rt::Application app;
    register_objects();
    dw::DataWindow d;
    ASSERT_TRUE(d.set_dataobject("d_masks"));
    struct Case {
        const char* request;
        bool accepted;
        const char* style;  // of column "after" (an edit) or "rq" (an edit mask) afterwards
        const char* column;
    };
    const Case cases[] = {
        {"rq.Edit.DisplayOnly=yes", false, "editmask", "rq"},
        {"rq.EditMask.DisplayOnly=yes", true, "editmask", "rq"},
        {"after.EditMask.DisplayOnly=no", false, "edit", "after"},
        {"after.Edit.DisplayOnly=no", true, "edit", "after"},
        {"after.ddlb.required=yes", false, "edit", "after"},
        {"after.dddw.nilisnull=yes", false, "edit", "after"},
        {"after.ddlb.limit=40", true, "ddlb", "after"},
        {"after.ddlb.required=yes", true, "ddlb", "after"},
        {"after.Edit.AutoSelect = yes", true, "edit", "after"},
        {"after.editmask.mask=\"####/##/##\"", true, "editmask", "after"},
        {"after.edit.limit = 40", true, "edit", "after"},
        {"after.dddw.name='d_dept'", true, "dddw", "after"},
        {"after.checkbox.on='Y'", true, "checkbox", "after"},
        {"after.Edit.Style='editmask'", true, "editmask", "after"},
        {"after.Edit.Style='combo'", false, "editmask", "after"},
        {"memo.edit.limit=3", false, "", "after"},  // no such object: refused, nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        std::string answer = d.modify(c.request);
        EXPECT_EQ(answer.empty(), c.accepted) << answer;
        if (*c.style) {
            EXPECT_EQ(d.describe(std::string(c.column) + ".Edit.Style"), c.style);
        }
    }
    // Switching back finds the family's settings as they were.
    EXPECT_EQ(d.describe("after.editmask.mask"), "####/##/##");
    EXPECT_EQ(d.describe("after.edit.limit"), "40");
    EXPECT_EQ(d.describe("rq.editmask.displayonly"), "yes");
    // The refused request names the column's style.
    EXPECT_NE(d.modify("rq.Edit.DisplayOnly=no").find("has edit style editmask, not edit"), std::string::npos);
}

// What the query editor does with its value column: a date mask, a code
// table, back to a text box; the typed eight digits are stored.
TEST(EditStyleModify, AValueEditorSwitchesStyleAndKeepsWorking) {
    rt::Application app;
    register_objects();
    dw::DataWindow d;
    ASSERT_TRUE(d.set_dataobject("d_masks"));
    d.InsertRow(0);
    ASSERT_EQ(d.modify("after.editmask.mask= \"####/##/##\""), "");
    ASSERT_EQ(d.SetColumn("after"), 1);
    d.type("20240229");
    EXPECT_EQ(d.GetText(), "2024/02/29");
    ASSERT_EQ(d.AcceptText(), 1);
    EXPECT_EQ(item(d, "after"), "20240229");
    ASSERT_EQ(d.modify("after.ddlb.limit=40 after.ddlb.allowedit=yes  after.values=\"在用\t1/停用\t0/\" "
                       "after.ddlb.ShowList=yes"),
              "");
    d.SetItem(1, "after", dw::Value::string(""));
    d.SetColumn("n2");
    ASSERT_EQ(d.SetColumn("after"), 1);
    ASSERT_NE(d.drop_down(), nullptr);  // shown as the item gets the focus
    EXPECT_EQ(list_texts(*d.drop_down()), (std::vector<std::string>{"在用", "停用"}));
    ASSERT_EQ(d.choose(d.find_item("停用")), 1);
    EXPECT_EQ(item(d, "after"), "0");
    ASSERT_EQ(d.modify("after.Edit.AutoSelect = yes after.edit.limit = 40"), "");
    d.SetText("goods");
    ASSERT_EQ(d.AcceptText(), 1);
    EXPECT_EQ(item(d, "after"), "goods");
}

// --- the control -------------------------------------------------------------------

// A grid that writes down its events as "event number [detail]" (the
// number: the row, the key or the scroll position).
class EditGrid : public ui::DataWindowControl {
public:
    std::vector<std::string> log;
    long key_result = 0;
    EditGrid() {
        bind_notification("dwnkey", "ue_dwnkey");
        on("ue_dwnkey", [this](const rt::Args& a) -> rt::EventResult {
            note("ue_dwnkey", a[0].to_long().get());
            if (key_result) return static_cast<std::int32_t>(key_result);
            return rt::no_value;
        });
    }
    // What the log holds of one event, without the event's name; the log is
    // emptied.
    std::vector<std::string> take(const std::string& event) {
        std::vector<std::string> out;
        for (const std::string& e : log)
            if (e.compare(0, event.size() + 1, event + " ") == 0) out.push_back(e.substr(event.size() + 1));
        log.clear();
        return out;
    }

protected:
    void note(const char* event, long n, const std::string& detail = "") {
        log.push_back(std::string(event) + " " + std::to_string(n) + (detail.empty() ? "" : " " + detail));
    }
    rt::EventResult itemchanged(long row, dw::DWObject* dwo, const rt::String& data) override {
        note("itemchanged", row, dwo->Name().str() + "=" + data.str());
        return rt::no_value;
    }
    rt::EventResult rowfocuschanged(long row) override {
        note("rowfocuschanged", row);
        return rt::no_value;
    }
    rt::EventResult itemfocuschanged(long row, dw::DWObject* dwo) override {
        note("itemfocuschanged", row, dwo ? dwo->Name().str() : "");
        return rt::no_value;
    }
    rt::EventResult scrollvertical(long pos) override {
        note("scrollvertical", pos);
        return rt::no_value;
    }
};

class W : public ui::Window {
public:
    EditGrid* dw_1 = add<EditGrid>("dw_1");
    W() {
        set_size(2100, 1000);
        dw_1->Resize(2000, 76 * 5);  // the header and four rows
    }
};

class UserOnEditStyles : public ::testing::Test {
protected:
    void SetUp() override {
        register_objects();
        g = w->dw_1;
        ASSERT_EQ(g->set_DataObject("d_edit").get(), 1);
        fill_departments(g->core());
        for (int i = 0; i < 3; ++i) {
            long r = g->InsertRow(0).get();
            g->SetItem(r, rt::String("status"), rt::Any(rt::String("A")));
            g->SetItem(r, rt::String("ok"), rt::Any(rt::String("N")));
            g->SetItem(r, rt::String("code"), rt::Any(rt::String("C1")));
        }
        g->SetFocus();
        g->log.clear();
    }
    // The middle of a column's cell in a row.
    static int x_of(const char* col) {
        const std::pair<const char*, int> xs[] = {{"status", 100}, {"dept", 350}, {"ok", 550}, {"code", 700},
                                                  {"note", 900},   {"name", 1100}, {"kind", 1300}};
        for (auto& [c, x] : xs)
            if (std::string(c) == col) return x;
        return 0;
    }
    static int y_of(long row) { return 76 * static_cast<int>(row) + 38; }
    // The middle of item `index`'s line in the open list as the control
    // shows it, in the control's units.
    std::pair<int, int> item_point(long index) const {
        const ui::DroppedList* l = g->shown_list();
        if (!l) return {-1, -1};
        const gfx::Rect r = l->rect(), at = g->surface_rect();
        const int line = (r.height() - 2) / l->lines();
        return {rt::px_to_lu_x(r.left + 10 - at.left),
                rt::px_to_lu_y(r.top + 1 + static_cast<int>(index - l->top()) * line + line / 2 - at.top) + 1};
    }
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<W> w = ui::OpenNew<W>();
    EditGrid* g = nullptr;
};

TEST_F(UserOnEditStyles, AClickOpensTheListAndTheDriverChoosesAnItem) {
    user.click(*g, x_of("status"), y_of(2));
    EXPECT_EQ(g->GetRow().get(), 2);
    EXPECT_EQ(g->GetColumnName().str(), "status");
    ASSERT_NE(g->core().drop_down(), nullptr);
    user.choose_item(*g, "Stopped");
    EXPECT_EQ(g->GetItemString(2, rt::String("status")).str(), "S");
    EXPECT_EQ(g->take("itemchanged"), std::vector<std::string>{"2 status=S"});
    EXPECT_EQ(g->core().drop_down(), nullptr);
    // A click on an item of the open list chooses it.
    user.click(*g, x_of("dept"), y_of(1));
    const dw::DropDownList* list = g->core().drop_down();
    ASSERT_NE(list, nullptr);
    const auto [ix, iy] = item_point(3);  // the third: Office
    user.click(*g, ix, iy);
    EXPECT_EQ(g->GetItemNumber(1, rt::String("dept")).get(), 30);
    EXPECT_EQ(g->GetText().str(), "Office");
    // A click on the item closes its open list; a click beside the open
    // list closes it and acts where it lands.
    user.click(*g, x_of("dept"), y_of(3));
    ASSERT_NE(g->core().drop_down(), nullptr);
    user.click(*g, x_of("dept"), y_of(3));
    EXPECT_EQ(g->core().drop_down(), nullptr);
    user.click(*g, x_of("dept"), y_of(3));
    ASSERT_NE(g->core().drop_down(), nullptr);
    user.click(*g, x_of("name"), y_of(1));
    EXPECT_EQ(g->core().drop_down(), nullptr);
    EXPECT_EQ(g->GetRow().get(), 1);
    EXPECT_EQ(g->take("itemchanged"), std::vector<std::string>{"1 dept=30"});
}

TEST_F(UserOnEditStyles, KeysOpenMoveAndChoose) {
    g->SetColumn(rt::String("dept"));
    user.press(115);  // F4
    ASSERT_NE(g->core().drop_down(), nullptr);
    EXPECT_EQ(g->core().drop_down()->list.highlighted(), 0);  // no value yet
    user.press(40);
    user.press(40);
    user.press(13);
    EXPECT_EQ(g->GetItemNumber(1, rt::String("dept")).get(), 20);
    // Alt+Down opens too; Up and Down move the highlight, not the row.
    user.set_key_state(18, true);
    user.press(40);
    user.set_key_state(18, false);
    ASSERT_NE(g->core().drop_down(), nullptr);
    user.press(38);
    EXPECT_EQ(g->GetRow().get(), 1);
    user.press(13);
    EXPECT_EQ(g->GetItemNumber(1, rt::String("dept")).get(), 10);
    const std::vector<std::string> log = g->log;
    EXPECT_EQ(g->take("itemchanged"), (std::vector<std::string>{"1 dept=20", "1 dept=10"}));
    // The user event bound to the key-down notification heard F4, which
    // opened the first list; Alt+Down on a list item is the list's, as the
    // open list's keys are.  A 1 from the event keeps the DataWindow from
    // acting on the key.
    g->log = log;
    EXPECT_EQ(g->take("ue_dwnkey"), (std::vector<std::string>{"115"}));
    g->key_result = 1;
    user.press(115);
    EXPECT_EQ(g->core().drop_down(), nullptr);
    // Open, the list hears its keys whatever the event answers.
    g->key_result = 0;
    user.press(115);
    g->key_result = 1;
    user.press(40);
    user.press(13);
    EXPECT_EQ(g->GetItemNumber(1, rt::String("dept")).get(), 20);
}

TEST_F(UserOnEditStyles, AClickOrSpaceTogglesACheckBox) {
    user.click(*g, x_of("ok"), y_of(3));  // another row: the row changes and the box toggles
    EXPECT_EQ(g->GetRow().get(), 3);
    EXPECT_EQ(g->GetItemString(3, rt::String("ok")).str(), "Y");
    user.press(32);
    EXPECT_EQ(g->GetItemString(3, rt::String("ok")).str(), "N");
    user.click(*g, x_of("ok"), y_of(3));
    EXPECT_EQ(g->GetItemString(3, rt::String("ok")).str(), "Y");
    EXPECT_EQ(g->take("itemchanged"), (std::vector<std::string>{"3 ok=Y", "3 ok=N", "3 ok=Y"}));
}

TEST_F(UserOnEditStyles, ItemsThatTakeNoInputChangeNothing) {
    // A protected column takes no focus from a click.
    user.click(*g, x_of("name"), y_of(1));
    user.click(*g, x_of("code"), y_of(2));
    EXPECT_EQ(g->GetRow().get(), 2);
    EXPECT_EQ(g->GetColumnName().str(), "name");
    // Given the focus by a script, it still takes no typing.
    g->SetColumn(rt::String("code"));
    user.type("xyz");
    user.press(8);
    EXPECT_EQ(g->GetText().str(), "C1");
    EXPECT_EQ(g->AcceptText().get(), 1);
    EXPECT_EQ(g->GetItemString(2, rt::String("code")).str(), "C1");
    // Display-only.
    user.click(*g, x_of("note"), y_of(2));
    EXPECT_EQ(g->GetColumnName().str(), "note");
    user.type("xyz");
    EXPECT_EQ(g->GetText().str(), "");
    // A read-only DataWindow: no typing, no list, no toggle.
    ASSERT_EQ(g->Modify("DataWindow.ReadOnly=yes").str(), "");
    user.click(*g, x_of("name"), y_of(1));
    user.type("xyz");
    EXPECT_EQ(g->GetText().str(), "");
    user.click(*g, x_of("status"), y_of(1));
    EXPECT_EQ(g->core().drop_down(), nullptr);
    user.click(*g, x_of("ok"), y_of(1));
    user.press(32);
    EXPECT_EQ(g->GetItemString(1, rt::String("ok")).str(), "N");
    EXPECT_TRUE(g->take("itemchanged").empty());
}

TEST_F(UserOnEditStyles, TypingGoesThroughTheEdit) {
    user.click(*g, x_of("name"), y_of(1));
    user.type("ab");  // the whole text is selected on focus: typing replaces it
    user.press(37);   // Left
    user.type("9");
    EXPECT_EQ(g->GetText().str(), "A9B");
    user.press(37, rt::kShiftFlag);  // Shift+Left selects, typing replaces the selection
    user.type("x");
    EXPECT_EQ(g->GetText().str(), "AXB");
    user.press(9);  // Tab accepts and moves on
    EXPECT_EQ(g->GetColumnName().str(), "kind");
    EXPECT_EQ(g->GetItemString(1, rt::String("name")).str(), "AXB");
    EXPECT_EQ(g->take("itemchanged"), std::vector<std::string>{"1 name=AXB"});
}

// Tab and Shift+Tab pass the columns that take no focus in the current row:
// protected, or hidden (for good, or by an expression of the row), so that
// nothing is typed into a column nobody sees.
TEST_F(UserOnEditStyles, TabPassesColumnsHiddenOrProtectedInTheRow) {
    g->SetItem(2, rt::String("ok"), rt::Any(rt::String("Y")));
    struct Case {
        const char* what;
        const char* modify;
        long row;
        const char* from;
        int flags;
        const char* to;
    };
    const Case cases[] = {
        {"a protected column", "", 1, "ok", 0, "note"},
        {"a protected column, backwards", "", 1, "note", rt::kShiftFlag, "ok"},
        {"a hidden column", "note.visible='0'", 1, "ok", 0, "name"},
        {"a hidden column, backwards", "note.visible='0'", 1, "name", rt::kShiftFlag, "ok"},
        {"hidden as false", "name.visible=false", 1, "note", 0, "kind"},
        {"hidden by the row's expression", "name.visible=\"1\tif(ok='Y',0,1)\"", 2, "note", 0, "kind"},
        {"shown by the row's expression", "name.visible=\"1\tif(ok='Y',0,1)\"", 1, "note", 0, "name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* col : {"note", "name"}) ASSERT_EQ(g->Modify(rt::String(std::string(col) + ".visible=1")).str(), "");
        if (*c.modify) {
            ASSERT_EQ(g->Modify(rt::String(c.modify)).str(), "");
        }
        g->ScrollToRow(c.row);
        g->SetColumn(rt::String(c.from));
        user.press(9, c.flags);
        EXPECT_EQ(g->GetColumnName().str(), c.to);
        EXPECT_EQ(g->GetRow().get(), c.row);
    }
}

// A column hidden while it holds the focus (by a script or the settings
// window) takes no typing: the keys change nothing stored.
TEST_F(UserOnEditStyles, AColumnHiddenWhileFocusedTakesNoTyping) {
    user.click(*g, x_of("name"), y_of(1));
    ASSERT_EQ(g->GetColumnName().str(), "name");
    const std::string before = g->GetItemString(1, rt::String("name")).str();
    ASSERT_EQ(g->Modify("name.visible=0").str(), "");
    user.type("zz");
    user.press(9);
    EXPECT_EQ(g->GetItemString(1, rt::String("name")).str(), before);
    EXPECT_TRUE(g->take("itemchanged").empty());
    // Shown again, it takes typing as before.
    ASSERT_EQ(g->Modify("name.visible=1").str(), "");
    g->SetColumn(rt::String("name"));
    user.type("zz");
    user.press(9);
    EXPECT_EQ(g->GetItemString(1, rt::String("name")).str(), "ZZ");
}

TEST_F(UserOnEditStyles, ARowChangeMovesTheItemFocusToo) {
    g->SetColumn(rt::String("name"));
    g->log.clear();
    g->ScrollToRow(3);
    EXPECT_EQ(g->log, (std::vector<std::string>{"rowfocuschanged 3", "itemfocuschanged 3 name"}));
    // By the mouse and the keys alike.
    g->log.clear();
    user.click(*g, x_of("name"), y_of(1));
    user.press(40);  // Down
    EXPECT_EQ(g->log, (std::vector<std::string>{"rowfocuschanged 1", "itemfocuschanged 1 name", "ue_dwnkey 40",
                                                "rowfocuschanged 2", "itemfocuschanged 2 name"}));
    // A first row of a DataWindow without rows gets the focus with its item.
    g->Reset();
    g->log.clear();
    g->InsertRow(0);
    EXPECT_EQ(g->log, (std::vector<std::string>{"rowfocuschanged 1", "itemfocuschanged 1 name"}));
}

TEST_F(UserOnEditStyles, ScrollVerticalWhenTheFirstRowShownChanges) {
    for (int i = 0; i < 9; ++i) g->InsertRow(0);  // twelve rows, four to a page
    auto px = [](int lu) { return std::to_string(ui::lu_to_px_y(lu)); };
    g->log.clear();
    g->ScrollToRow(3);  // still on the first page
    EXPECT_TRUE(g->take("scrollvertical").empty());
    g->ScrollToRow(6);  // rows 3 to 6 shown
    EXPECT_EQ(g->take("scrollvertical"), std::vector<std::string>{px(76 * 2)});
    EXPECT_EQ(g->ScrollNextPage().get(), 7);
    EXPECT_EQ(g->take("scrollvertical"), std::vector<std::string>{px(76 * 6)});
    EXPECT_EQ(g->Describe("DataWindow.VerticalScrollPosition").str(), std::to_string(76 * 6));
    g->ScrollPriorPage();
    EXPECT_EQ(g->take("scrollvertical"), std::vector<std::string>{px(76 * 2)});
    user.press(36);  // Home: the first row
    EXPECT_EQ(g->take("scrollvertical"), std::vector<std::string>{"0"});
    user.press(40);  // Down within the page
    EXPECT_TRUE(g->take("scrollvertical").empty());
    g->ScrollToRow(12);
    EXPECT_EQ(g->take("scrollvertical").size(), 1u);
    g->Reset();  // back to the top
    EXPECT_EQ(g->take("scrollvertical"), std::vector<std::string>{"0"});
}

TEST_F(UserOnEditStyles, PreviewPagingScrolls) {
    for (int i = 0; i < 9; ++i) g->InsertRow(0);
    ASSERT_EQ(g->Modify("datawindow.print.paper.size=256 datawindow.print.custompage.width=3000 "
                        "datawindow.print.custompage.length=420 datawindow.print.preview=yes")
                  .str(),
              "");
    g->log.clear();
    g->ScrollNextPage();
    g->ScrollNextPage();
    g->ScrollPriorPage();
    EXPECT_EQ(g->take("scrollvertical").size(), 3u);
}

}  // namespace
