// The edit over the current item while rows sort, go or move under it: a
// value typed and not yet accepted stays with the record it was typed into,
// the current row follows its record, the edit of a record that went is
// dropped and the edit shows the record now at the current row; Home and End
// move the caret in the field, and no way of moving leaves a refused value.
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
#include "platform/ui/paint.h"
#include "platform/ui/window.h"

namespace {

constexpr int Tab = 9, Backspace = 8, End = 35, Home = 36, Down = 40;
constexpr int Shift = rt::kShiftFlag, Ctrl = rt::kCtrlFlag;
using Lines = std::vector<std::string>;
using dw::Buffer;

// Four rows a4 b3 c2 d1 of a name and a quantity; name, qty and note take
// typing, in this order.
const char* const kRows = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=char(10) name=name )
 column=(type=long name=qty )
 column=(type=char(10) name=note ) )
text(band=header text="Name" x="0" y="4" height="68" width="400" name=name_t )
text(band=header text="Qty" x="400" y="4" height="68" width="200" name=qty_t )
column(band=detail id=1 tabsequence=10 x="0" y="4" height="68" width="400" name=name )
column(band=detail id=2 tabsequence=20 x="400" y="4" height="68" width="200" name=qty )
column(band=detail id=3 tabsequence=30 x="600" y="4" height="68" width="200" name=note )
)SYN";

class Grid : public ui::DataWindowControl {
public:
    std::function<void(long row)> on_itemchanged;  // a window's script
    Lines changed;

protected:
    rt::EventResult itemchanged(long row, dw::DWObject* dwo, const rt::String& data) override {
        changed.push_back(std::to_string(row) + " " + dwo->Name().str() + "=" + data.str());
        if (on_itemchanged) on_itemchanged(row);
        return rt::no_value;
    }
};

class W : public ui::Window {
public:
    Grid* dw_1 = add<Grid>("dw_1");
    Grid* dw_2 = add<Grid>("dw_2");
    W() {
        set_size(2100, 1400);
        dw_1->Resize(1000, 76 * 6);  // the header and five rows
        dw_2->Move(1100, 0);
        dw_2->Resize(900, 76 * 6);
    }
};

class RowsUnderEdit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(dw::registry().add("d_rows", kRows), "");
        fill();
    }
    // A new window (the one before closed) with the four rows, focused.
    void fresh() {
        ui::Close(w.get());
        w = ui::OpenNew<W>();
        g = w->dw_1;
        fill();
    }
    void fill() {
        for (Grid* d : {g, w->dw_2}) ASSERT_EQ(d->set_DataObject("d_rows").get(), 1);
        const char* names[] = {"a", "b", "c", "d"};
        for (int i = 0; i < 4; ++i) {
            long r = g->InsertRow(0).get();
            g->SetItem(r, rt::String("name"), rt::Any(rt::String(names[i])));
            g->SetItem(r, rt::String("qty"), rt::Any(rt::Long(4 - i)));
        }
        g->ResetUpdate();
        g->SetFocus();
    }
    // The middle of a column's cell in a row.
    static int x_of(const char* col) { return std::string(col) == "name" ? 200 : 500; }
    static int y_of(long row) { return 76 * static_cast<int>(row) + 38; }
    // The items of a column in a buffer, in order ("" for null).
    static std::string items(Grid& d, const char* col, Buffer b = Buffer::Primary) {
        const long n = b == Buffer::Primary ? d.RowCount().get()
                       : b == Buffer::Delete ? d.DeletedCount().get()
                                             : d.FilteredCount().get();
        std::string s;
        for (long r = 1; r <= n; ++r) {
            auto v = d.core().GetItem(r, col, b);
            s += (r > 1 ? " " : "") + (v && !v->is_null() ? v->text() : std::string());
        }
        return s;
    }
    Lines boxes() {
        Lines out;
        for (const ui::JournalEntry& e : user.journal())
            if (e.kind == ui::JournalEntry::Kind::MessageBox) out.push_back(e.text.str());
        user.journal().clear();
        return out;
    }
    rt::Application app;
    ui::TestDriver user;
    rt::Ref<W> w = ui::OpenNew<W>();
    Grid* g = w->dw_1;
};

// Each call that sorts, deletes or moves rows while "X" typed into record
// b waits in the edit; then the record at the current row takes "5" and Tab.
TEST_F(RowsUnderEdit, ATypedValueStaysWithItsRecord) {
    struct Case {
        const char* what;
        std::function<void(Grid&, Grid&)> act;
        const char* names;    // the primary buffer's names after "5" and Tab
        const char* deleted;  // the delete buffer's
        long row;             // the current row after the call
        const char* text;     // the edit's text after the call
        const char* other = "";  // the other DataWindow's names
        long typed_row = 2;
    } cases[] = {
        {"SetSort and Sort", [](Grid& d, Grid&) { d.SetSort("qty A"); d.Sort(); }, "d c bX5 a", "", 3, "bX"},
        {"a descending sort by name", [](Grid& d, Grid&) { d.SetSort("name D"); d.Sort(); }, "d c bX5 a", "", 3, "bX"},
        {"DeleteRow of a row above", [](Grid& d, Grid&) { d.DeleteRow(1); }, "bX5 c d", "a", 1, "bX"},
        {"DeleteRow of a row below", [](Grid& d, Grid&) { d.DeleteRow(3); }, "a bX5 d", "c", 2, "bX"},
        {"RowsMove of a row above to the delete buffer",
         [](Grid& d, Grid&) { d.RowsMove(1, 1, Buffer::Primary, d, 1, Buffer::Delete); }, "bX5 c d", "a", 1, "bX"},
        {"RowsDiscard of a row above", [](Grid& d, Grid&) { d.RowsDiscard(1, 1, Buffer::Primary); }, "bX5 c d", "", 1,
         "bX"},
        {"RowsMove of the last row to the top",
         [](Grid& d, Grid&) { d.RowsMove(4, 4, Buffer::Primary, d, 1, Buffer::Primary); }, "d a bX5 c", "", 3, "bX"},
        {"RowsMove of the typed row to the end",
         [](Grid& d, Grid&) { d.RowsMove(2, 2, Buffer::Primary, d, 5, Buffer::Primary); }, "a c d bX5", "", 4, "bX"},
        {"a filter that sets a row above aside",
         [](Grid& d, Grid&) { d.SetFilter("qty <> 4"); d.Filter(); }, "bX5 c d", "", 1, "bX"},
        {"InsertRow above", [](Grid& d, Grid&) { d.InsertRow(1); }, " a bX5 c d", "", 3, "bX"},
        // The typed record goes: its text with it, and the edit shows the
        // record that took its place.
        {"DeleteRow of the typed row", [](Grid& d, Grid&) { d.DeleteRow(2); }, "a c5 d", "b", 2, "c"},
        {"DeleteRow(0)", [](Grid& d, Grid&) { d.DeleteRow(0); }, "a c5 d", "b", 2, "c"},
        {"DeleteRow of the typed last row", [](Grid& d, Grid&) { d.DeleteRow(4); }, "a b c5", "d", 3, "c", "", 4},
        {"RowsMove of the typed row to the delete buffer",
         [](Grid& d, Grid&) { d.RowsMove(2, 2, Buffer::Primary, d, 1, Buffer::Delete); }, "a c5 d", "b", 2, "c"},
        {"RowsDiscard of the typed row", [](Grid& d, Grid&) { d.RowsDiscard(2, 3, Buffer::Primary); }, "a d5", "", 2,
         "d"},
        {"RowsMove of the typed row to another DataWindow",
         [](Grid& d, Grid& other) { d.RowsMove(2, 2, Buffer::Primary, other, 1, Buffer::Primary); }, "a c5 d", "", 2,
         "c", "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        Grid& other = *w->dw_2;
        user.click(*g, x_of("name"), y_of(c.typed_row));
        user.type("X");
        c.act(*g, other);
        EXPECT_EQ(g->GetRow().get(), c.row);
        EXPECT_EQ(g->GetText().str(), c.text);
        user.type("5");
        user.press(Tab);
        EXPECT_EQ(items(*g, "name"), c.names);
        EXPECT_EQ(items(*g, "name", Buffer::Delete), c.deleted);
        EXPECT_EQ(items(other, "name"), c.other);
        EXPECT_EQ(g->GetColumnName().str(), "qty");
        EXPECT_TRUE(boxes().empty());
    }
}

// A value the item refuses stays pending in its own record while rows sort,
// go or move; nothing is written to any record until it is mended.  Sort
// and Filter do not refuse again the text just refused.
TEST_F(RowsUnderEdit, ARefusedValueIsWrittenNowhereAndStaysWithItsRecord) {
    struct Case {
        const char* what;
        std::function<void(Grid&)> act;
        long row;  // where record b stands after the call
        int messages;
    } cases[] = {
        {"Sort", [](Grid& d) { d.SetSort("qty A"); d.Sort(); }, 3, 0},
        {"DeleteRow above", [](Grid& d) { d.DeleteRow(1); }, 1, 0},
        {"RowsMove above to the delete buffer",
         [](Grid& d) { d.RowsMove(1, 1, Buffer::Primary, d, 1, Buffer::Delete); }, 1, 0},
        {"Filter that sets a row above aside", [](Grid& d) { d.SetFilter("qty <> 4"); d.Filter(); }, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        user.click(*g, x_of("qty"), y_of(2));
        user.type("x");
        user.press(Tab);  // refused: the text stays to be mended
        EXPECT_EQ(boxes(), Lines{"Item '3x' does not pass validation test."});
        c.act(*g);
        EXPECT_EQ(boxes().size(), static_cast<std::size_t>(c.messages));
        EXPECT_EQ(g->GetRow().get(), c.row);
        EXPECT_EQ(g->GetColumnName().str(), "qty");
        EXPECT_EQ(g->GetText().str(), "3x");
        EXPECT_EQ(g->core().ModifiedCount(), 0);
        // Mended, it goes into record b.
        user.press(Backspace);
        user.press(Backspace);
        user.type("7");
        user.press(Tab);
        EXPECT_EQ(g->GetItemString(c.row, rt::String("name")).str(), "b");
        EXPECT_EQ(g->GetItemString(c.row, rt::String("qty")).str(), "7");
        EXPECT_EQ(g->core().ModifiedCount(), 1);
    }
}

// With nothing typed, the edit shows whatever record comes to the current
// row: "5" and Tab add to that record's own value.
TEST_F(RowsUnderEdit, TheEditShowsTheRecordThatComesToTheCurrentRow) {
    struct Case {
        const char* what;
        std::function<void(Grid&)> act;
        const char* qty;  // the quantities after "5" and Tab
    } cases[] = {
        {"the current row deleted", [](Grid& d) { d.DeleteRow(2); }, "4 25 1"},
        {"the last row, current, deleted", [](Grid& d) { d.ScrollToRow(4); d.DeleteRow(4); }, "4 3 25"},
        {"a row above deleted", [](Grid& d) { d.DeleteRow(1); }, "35 2 1"},
        {"the current row filtered out", [](Grid& d) { d.SetFilter("qty <> 3"); d.Filter(); }, "4 25 1"},
        {"sorted", [](Grid& d) { d.SetSort("qty A"); d.Sort(); }, "1 2 35 4"},
        {"the current row moved to the filter buffer",
         [](Grid& d) { d.RowsMove(2, 2, Buffer::Primary, d, 1, Buffer::Filter); }, "4 25 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        user.click(*g, x_of("qty"), y_of(2));
        c.act(*g);
        user.type("5");
        user.press(Tab);
        EXPECT_EQ(items(*g, "qty"), c.qty);
    }
}

// A script of itemchanged that deletes or sorts rows: the value goes into
// the record it was typed into, or nowhere when that record went.
TEST_F(RowsUnderEdit, TheValueFollowsItsRecordThroughTheEventsScript) {
    struct Case {
        const char* what;
        std::function<void(Grid&)> script;
        const char* names;
    } cases[] = {
        {"a row above deleted", [](Grid& d) { d.DeleteRow(1); }, "bX c d"},
        {"sorted", [](Grid& d) { d.SetSort("qty A"); d.Sort(); }, "d c bX a"},
        {"the record itself deleted", [](Grid& d) { d.DeleteRow(2); }, "a c d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        Grid& d = *g;
        g->on_itemchanged = [&](long) {
            d.on_itemchanged = nullptr;
            c.script(d);
        };
        user.click(*g, x_of("name"), y_of(2));
        user.type("X");
        user.press(Tab);
        EXPECT_EQ(items(*g, "name"), c.names);
        EXPECT_EQ(g->changed, Lines{"2 name=bX"});
    }
}

// Rows moved within the buffer take the typed record below the page: the
// page follows it, and the field shows there with the text typed.
TEST_F(RowsUnderEdit, RowsMovedKeepTheTypedRecordInView) {
    g->Resize(1000, 76 * 3);  // the header and two rows
    user.click(*g, x_of("name"), y_of(2));
    user.press(End);
    user.type("X");
    ASSERT_EQ(g->RowsMove(2, 2, Buffer::Primary, *g, 5, Buffer::Primary).get(), 1);
    EXPECT_EQ(items(*g, "name"), "a c d b");
    EXPECT_EQ(g->GetRow().get(), 4);
    EXPECT_EQ(g->Describe("DataWindow.FirstRowOnPage").str(), "3");
    EXPECT_EQ(g->Describe("DataWindow.LastRowOnPage").str(), "4");
    EXPECT_TRUE(ui::write_png(ui::render_control(*g), rt::String::from_utf8(::testing::TempDir() + "rows_moved_in_view.png")));
    user.type("Y");
    user.press(Tab);
    EXPECT_EQ(items(*g, "name"), "a c d bXY");
    EXPECT_EQ(g->changed, Lines{"4 name=bXY"});
}

// Home and End move the caret within the field (Shift selects);
// Ctrl+Home and Ctrl+End go to the first and the last row.
TEST_F(RowsUnderEdit, HomeAndEndMoveTheCaretCtrlHomeAndCtrlEndTheRow) {
    user.click(*g, x_of("name"), y_of(2));
    user.press(Home);
    user.type("<");
    user.press(End);
    user.type(">");
    EXPECT_EQ(g->GetRow().get(), 2);
    EXPECT_EQ(g->GetText().str(), "<b>");
    user.press(Home, Shift);  // the whole text selected: typing replaces it
    user.type("bb");
    user.press(Tab);
    EXPECT_EQ(items(*g, "name"), "a bb c d");
    user.press(End, Ctrl);
    EXPECT_EQ(g->GetRow().get(), 4);
    EXPECT_EQ(g->GetColumnName().str(), "qty");
    user.press(Home, Ctrl);
    EXPECT_EQ(g->GetRow().get(), 1);
    EXPECT_EQ(g->GetColumnName().str(), "qty");
    // Without a field that takes typing, Home and End still go to the rows.
    g->Modify("qty.tabsequence=0 note.tabsequence=0 name.protect=1");
    user.press(End);
    EXPECT_EQ(g->GetRow().get(), 4);
    user.press(Home);
    EXPECT_EQ(g->GetRow().get(), 1);
}

// After a refused value, no way of moving leaves the field: the text and
// the cursor stay until the value is mended.
TEST_F(RowsUnderEdit, NoWayOfMovingLeavesARefusedValue) {
    struct Case {
        const char* what;
        std::function<void(ui::TestDriver&, Grid&)> move;
        int messages;  // the validation message again
    } cases[] = {
        {"Home", [](ui::TestDriver& u, Grid&) { u.press(Home); }, 0},
        {"End", [](ui::TestDriver& u, Grid&) { u.press(End); }, 0},
        {"Ctrl+Home", [](ui::TestDriver& u, Grid&) { u.press(Home, Ctrl); }, 1},
        {"Ctrl+End", [](ui::TestDriver& u, Grid&) { u.press(End, Ctrl); }, 1},
        {"Down", [](ui::TestDriver& u, Grid&) { u.press(Down); }, 1},
        {"a click on another row", [](ui::TestDriver& u, Grid& d) { u.click(d, x_of("name"), y_of(4)); }, 1},
        {"a click on another column of the row",
         [](ui::TestDriver& u, Grid& d) { u.click(d, x_of("name"), y_of(2)); }, 1},
        {"ScrollToRow", [](ui::TestDriver&, Grid& d) { EXPECT_EQ(d.ScrollToRow(4).get(), -1); }, 1},
        {"SetRow", [](ui::TestDriver&, Grid& d) { EXPECT_EQ(d.SetRow(1).get(), -1); }, 1},
        {"ScrollNextPage", [](ui::TestDriver&, Grid& d) { EXPECT_EQ(d.ScrollNextPage().get(), -1); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        for (int i = 0; i < 6; ++i) g->InsertRow(0);  // ten rows: Page Down has a page to go to
        user.click(*g, x_of("qty"), y_of(2));
        user.press(Home);
        user.type("x");
        user.press(Tab);
        EXPECT_EQ(boxes().size(), 1u);
        c.move(user, *g);
        EXPECT_EQ(boxes().size(), static_cast<std::size_t>(c.messages));
        EXPECT_EQ(g->GetRow().get(), 2);
        EXPECT_EQ(g->GetColumnName().str(), "qty");
        EXPECT_EQ(g->core().first_visible_row(), 1);
        std::string text = g->GetText().str();
        EXPECT_TRUE(text == "x3") << text;
        EXPECT_EQ(items(*g, "qty").substr(0, 7), "4 3 2 1");
    }
}

}  // namespace
