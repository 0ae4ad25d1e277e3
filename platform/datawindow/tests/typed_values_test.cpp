// What the user's keys put into the grid's fields, saved and read back from
// the database: dates and times typed under masks in each order of fields,
// and texts copied, cut and pasted.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/datawindow/control.h"
#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/registry.h"
#include "platform/db/test_database.h"
#include "platform/db/transaction.h"
#include "platform/runtime/application.h"
#include "platform/runtime/system.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/driver.h"
#include "platform/ui/paint.h"
#include "platform/ui/window.h"

namespace {

constexpr int Tab = 9, Ctrl = rt::kCtrlFlag, Shift = rt::kShiftFlag, Insert = 45, Delete = 46;
using Lines = std::vector<std::string>;

// Three dates under masks of three orders, and a time of hours and minutes.
const char* const kMoments = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=long key=yes name=id dbname="moments.id" )
 column=(type=date update=yes name=d1 dbname="moments.d1" )
 column=(type=date update=yes name=d2 dbname="moments.d2" )
 column=(type=date update=yes name=d3 dbname="moments.d3" )
 column=(type=time update=yes name=t1 dbname="moments.t1" )
 retrieve="SELECT moments.id, moments.d1, moments.d2, moments.d3, moments.t1 FROM moments ORDER BY moments.id" update="moments" )
column(band=detail id=2 tabsequence=10 x="0" y="4" height="68" width="300" name=d1 editmask.mask="dd/mm/yyyy" )
column(band=detail id=3 tabsequence=20 x="300" y="4" height="68" width="300" name=d2 editmask.mask="mm-dd-yy" )
column(band=detail id=4 tabsequence=30 x="600" y="4" height="68" width="300" name=d3 editmask.mask="yyyy-mm-dd" )
column(band=detail id=5 tabsequence=40 x="900" y="4" height="68" width="300" name=t1 editmask.mask="hh:mm" )
)SYN";

class W : public ui::Window {
public:
    ui::DataWindowControl* dw_1 = add<ui::DataWindowControl>("dw_1");
    W() {
        set_size(1400, 800);
        dw_1->Resize(1300, 76 * 5);
    }
};

// A grid over a table of the scratch database: each column 300 wide, the
// first row below the header.
class TypedValues : public ::testing::Test {
protected:
    // Makes the table with `sql`, then shows it by `dataobject` (registered
    // from `syntax`), the grid focused.
    void open(const char* dataobject, const char* syntax, std::initializer_list<const char*> sql) {
        ASSERT_EQ(dw::registry().add(dataobject, syntax), "");
        ASSERT_EQ(database.connect(sqlca), 0) << sqlca.SQLErrText();
        for (const char* statement : sql) ASSERT_GE(sqlca.ExecuteSQL(rt::String(statement)), 0) << sqlca.SQLErrText();
        ASSERT_EQ(sqlca.Commit(), 0);
        g = w->dw_1;
        ASSERT_EQ(g->set_DataObject(dataobject).get(), 1);
        g->SetTransObject(sqlca);
        ASSERT_GE(g->Retrieve().get(), 1);
        g->SetFocus();
    }
    // Makes an item current by a click in its cell.
    void click(const std::string& col, long row) {
        const auto& cols = g->core().definition().columns;
        int i = 0;
        while (i < static_cast<int>(cols.size()) && cols[static_cast<std::size_t>(i)].name != col) ++i;
        user.click(*g, 300 * (i - 1) + 150, 76 * static_cast<int>(row) + 38);
        ASSERT_EQ(g->GetColumnName().str(), col);
    }
    std::string item(long row, const char* col) {
        auto v = g->core().GetItem(row, std::string_view(col));
        std::string t = !v ? "?" : v->is_null() ? "<null>" : v->text();
        return t.erase(t.find_last_not_of(' ') + 1);
    }
    Lines boxes() {
        Lines out;
        for (const ui::JournalEntry& e : user.journal())
            if (e.kind == ui::JournalEntry::Kind::MessageBox) out.push_back(e.text.str());
        user.journal().clear();
        return out;
    }
    // The columns of the table's rows as another DataWindow reads them
    // ("|" between values, a line a row; blanks at the end left out).
    std::string stored(std::initializer_list<const char*> cols) {
        dw::DataWindow probe;
        probe.set_dataobject(g->DataObject().str());
        probe.SetTransObject(sqlca);
        probe.Retrieve();
        std::string out;
        for (long r = 1; r <= probe.RowCount(); ++r) {
            std::string line;
            for (const char* c : cols) {
                auto v = probe.GetItem(r, std::string_view(c));
                std::string t = !v || v->is_null() ? "<null>" : v->text();
                line += (line.empty() ? "" : "|") + t.erase(t.find_last_not_of(' ') + 1);
            }
            out += line + "\n";
        }
        return out;
    }

    rt::Application app;
    ui::TestDriver user;
    db::testdb::Scratch database{db::testdb::Scratch::Kind::Memory, "typed"};
    db::Transaction sqlca;
    rt::Ref<W> w = ui::OpenNew<W>();
    ui::DataWindowControl* g = nullptr;
};

// A day the month does not have (a time of hour 24 and minute 60), typed by
// keys: every digit stays where it was typed, Tab refuses the text with the
// box, the text stays to be mended and the item null; mended, it is stored
// as typed and saved.
TEST_F(TypedValues, AnImpossibleDateIsRefusedAsTypedInEveryOrderOfFields) {
    open("d_moments", kMoments,
         {"CREATE TABLE moments (id INTEGER PRIMARY KEY, d1 DATE, d2 DATE, d3 DATE, t1 TIME)",
          "INSERT INTO moments (id) VALUES (1)"});
    struct Case {
        const char* col;
        const char* typed;
        const char* shown;
        long mend_at;  // where the field mended starts (1-based), its new digits
        const char* mend;
        const char* mended;
        const char* item;
    } cases[] = {
        {"d1", "31042024", "31/04/2024", 1, "30", "30/04/2024", "2024-04-30"},
        {"d2", "022925", "02-29-25", 7, "24", "02-29-24", "2024-02-29"},
        {"d3", "20250229", "2025-02-29", 9, "28", "2025-02-28", "2025-02-28"},
        {"t1", "2460", "24:60", 1, "2359", "23:59", "23:59:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.col) + " <- " + c.typed);
        click(c.col, 1);
        user.type(c.typed);
        EXPECT_EQ(g->GetText().str(), c.shown);
        user.press(Tab);
        EXPECT_EQ(boxes().size(), 1u);
        EXPECT_EQ(g->GetColumnName().str(), c.col);
        EXPECT_EQ(g->GetText().str(), c.shown);
        EXPECT_EQ(item(1, c.col), "<null>");
        g->SelectText(c.mend_at, static_cast<long>(std::string(c.mend).size()));
        user.type(c.mend);
        EXPECT_EQ(g->GetText().str(), c.mended);
        user.press(Tab);
        EXPECT_EQ(boxes(), Lines{});
        EXPECT_EQ(item(1, c.col), c.item);
    }
    ASSERT_EQ(g->Update().get(), 1) << sqlca.SQLErrText();
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(stored({"d1", "d2", "d3", "t1"}), "2024-04-30|2024-02-29|2025-02-28|23:59:00\n");
}

// A name of six bytes at most, upper-cased; a code under a mask; a note.
const char* const kGoods = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=long key=yes name=id dbname="goods.id" )
 column=(type=char(10) update=yes name=name dbname="goods.name" )
 column=(type=char(7) update=yes name=code dbname="goods.code" )
 column=(type=char(20) update=yes name=note dbname="goods.note" )
 retrieve="SELECT goods.id, goods.name, goods.code, goods.note FROM goods ORDER BY goods.id" update="goods" )
column(band=detail id=2 tabsequence=10 x="0" y="4" height="68" width="300" name=name edit.limit=6 edit.case=upper )
column(band=detail id=3 tabsequence=20 x="300" y="4" height="68" width="300" name=code editmask.mask="###-###" )
column(band=detail id=4 tabsequence=30 x="600" y="4" height="68" width="600" name=note )
)SYN";

// Values copied from one row and pasted into the next: a paste is typing
// (the item changes when the text is accepted), through the column's limit,
// case and mask, up to the first line break; a cut takes the text out of
// the field the same way.  Saved, the table holds what was accepted.
TEST_F(TypedValues, APasteIntoTheOpenFieldIsTyping) {
    open("d_goods", kGoods,
         {"CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(10), code CHAR(7), note VARCHAR(20))",
          "INSERT INTO goods VALUES (1, 'BOLT', '100-200', 'first')", "INSERT INTO goods (id) VALUES (2)"});
    // Makes an item current and selects all of its text.
    auto select = [&](const std::string& col, long row) {
        click(col, row);
        g->SelectText(1, 100);
    };
    ui::Clipboard& clip = ui::clipboard();
    select("code", 1);
    user.press('C', Ctrl);
    EXPECT_EQ(clip.text(), "100-200");
    select("code", 2);
    user.press('V', Ctrl);
    EXPECT_EQ(g->GetText().str(), "100-200");
    EXPECT_EQ(item(2, "code"), "<null>");
    user.press(Tab);
    EXPECT_EQ(item(2, "code"), "100200");  // the mask's own characters are not stored
    // Through the limit and the case, up to the line break.
    clip.set_text("螺栓m8x\r\nsecond line");
    select("name", 2);
    user.press(Insert, Shift);
    EXPECT_EQ(g->GetText().str(), "螺栓M8");
    EXPECT_EQ(item(2, "name"), "<null>");
    // The paint cycle alone shows the pasted text in the open field, as a
    // whole paint does.
    w->paint_pending();
    const gfx::Rect r = g->surface_rect();
    gfx::Surface cycle(r.width(), r.height());
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) cycle.set_pixel(x, y, w->surface().pixel(r.left + x, r.top + y));
    EXPECT_TRUE(ui::write_png(cycle, rt::String::from_utf8(::testing::TempDir() + "dw_pasted_cycle.png")));
    const gfx::Surface whole = ui::render_control(*g);
    bool same = whole.width() == cycle.width() && whole.height() == cycle.height();
    for (int y = 0; same && y < cycle.height(); ++y)
        for (int x = 0; same && x < cycle.width(); ++x) same = cycle.pixel(x, y) == whole.pixel(x, y);
    EXPECT_TRUE(same);
    // A cut: copied, erased from the field, the item changed when accepted.
    select("note", 1);
    user.press(Delete, Shift);
    EXPECT_EQ(clip.text(), "first");
    EXPECT_EQ(g->GetText().str(), "");
    EXPECT_EQ(item(1, "note"), "first");
    EXPECT_EQ(item(2, "name"), "螺栓M8");  // leaving row 2's name accepted it
    user.press(Tab);
    EXPECT_EQ(item(1, "note"), "");
    select("note", 2);
    user.press('V', Ctrl);
    user.press(Tab);
    EXPECT_EQ(item(2, "note"), "first");
    ASSERT_EQ(g->Update().get(), 1) << sqlca.SQLErrText();
    ASSERT_EQ(sqlca.Commit(), 0);
    EXPECT_EQ(stored({"name", "code", "note"}), "BOLT|100-200|\n螺栓M8|100200|first\n");
}

}  // namespace
