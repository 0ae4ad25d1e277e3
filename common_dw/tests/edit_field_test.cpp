// The edit field over the current cell of the data-entry grid, as the
// operator types into it: the cell shows the field's text with its caret and
// selection while the field is open, the buffer's display text everywhere
// else; a column with a display format is edited as its value (the field
// takes its own text back unchanged), shows its format again when the field
// closes, and takes a text typed as the format writes it where that reads to
// one value.  Saved and read back on the test database (SQLite, or the
// server of scripts/test-server).
#include <string>
#include <vector>

#include "common_dw/tests/fixture.h"
#include "platform/datawindow/registry.h"
#include "platform/db/test_database.h"
#include "platform/runtime/datetime.h"
#include "platform/ui/paint.h"
#include "platform/ui/units.h"

namespace cdwtest {
namespace {

const char* const kFormats = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 )
detail(height=76 )
table(column=(type=long update=yes key=yes name=id dbname="t_fmt.id" )
 column=(type=decimal(2) update=yes name=amount dbname="t_fmt.amount" )
 column=(type=long update=yes name=qty dbname="t_fmt.qty" )
 column=(type=date update=yes name=born dbname="t_fmt.born" )
 column=(type=decimal(2) update=yes name=cost dbname="t_fmt.cost" )
 column=(type=decimal(4) update=yes name=rate dbname="t_fmt.rate" )
 column=(type=date update=yes name=due dbname="t_fmt.due" )
 retrieve="SELECT id, amount, qty, born, cost, rate, due FROM t_fmt ORDER BY id" update="t_fmt" )
text(band=header text="Id" x="9" y="8" height="60" width="150" name=id_t )
text(band=header text="Amount" x="168" y="8" height="60" width="400" name=amount_t )
text(band=header text="Qty" x="577" y="8" height="60" width="300" name=qty_t )
text(band=header text="Born" x="886" y="8" height="60" width="500" name=born_t )
text(band=header text="Cost" x="1395" y="8" height="60" width="400" name=cost_t )
text(band=header text="Rate" x="1804" y="8" height="60" width="300" name=rate_t )
text(band=header text="Due" x="2113" y="8" height="60" width="400" name=due_t )
column(band=detail id=1 x="9" y="4" height="68" width="150" name=id )
column(band=detail id=2 tabsequence=10 x="168" y="4" height="68" width="400" name=amount )
column(band=detail id=3 tabsequence=20 x="577" y="4" height="68" width="300" name=qty )
column(band=detail id=4 tabsequence=30 x="886" y="4" height="68" width="500" name=born )
column(band=detail id=5 tabsequence=40 x="1395" y="4" height="68" width="400" name=cost )
column(band=detail id=6 tabsequence=50 x="1804" y="4" height="68" width="300" name=rate )
column(band=detail id=7 tabsequence=60 x="2113" y="4" height="68" width="400" name=due )
)SYN";

class EditFieldTest : public CommonDwTest {
protected:
    // A number's text without the trailing zeros of its fraction ("12.50"
    // is "12.5"); any other text as it is.
    static std::string same_number(std::string s) {
        if (s.find('.') == std::string::npos || s.find_first_not_of("-0123456789.") != std::string::npos) return s;
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        return s;
    }
    EditFieldTest() { EXPECT_EQ(dw::registry().add("d_formats", kFormats), ""); }

    // The control's picture, also written beside the test's other files.
    gfx::Surface picture(uo_common_dw& dw, const std::string& name) {
        gfx::Surface pic = ui::render_control(dw);
        EXPECT_TRUE(ui::write_png(pic, rt::String::from_utf8(::testing::TempDir() + "edit_field_" + name + ".png")));
        return pic;
    }
    // Where an item of a row shows in the control's picture (inside its
    // lowered border).
    static gfx::Rect cell(uo_common_dw& dw, const char* column, long row) {
        int x = 0, y = 0, w = 0, h = 0;
        EXPECT_TRUE(dw.core().object_box(column, row, x, y, w, h));
        const int inset = 2;
        return {inset + rt::lu_to_px_x(x), inset + rt::lu_to_px_y(y), inset + rt::lu_to_px_x(x + w),
                inset + rt::lu_to_px_y(y + h)};
    }
    // Pixels of the two pictures that differ, inside `r` or (inside false)
    // outside it.
    static int differing(const gfx::Surface& a, const gfx::Surface& b, gfx::Rect r, bool inside = true) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                if (in == inside && !(a.pixel(x, y) == b.pixel(x, y))) ++n;
            }
        return n;
    }
    // Pixels of colour `c` inside `r`.
    static int count(const gfx::Surface& s, gfx::Rect r, gfx::Rgb c) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += s.pixel(x, y) == c;
        return n;
    }
    // The longest run of black pixels down column x inside `r`.
    static int black_run(const gfx::Surface& s, gfx::Rect r, int x) {
        int best = 0, run = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            run = s.pixel(x, y) == gfx::Rgb{} ? run + 1 : 0;
            best = std::max(best, run);
        }
        return best;
    }
};

// Typed text shows in the cell before Enter, with the caret after it; a
// selection shows in the highlight colours; Enter stores it and the cell
// shows the stored value.  A formatted column shows its value while the
// field is open and its format again when the field closes.
TEST_F(EditFieldTest, TheCellShowsTheFieldWhileItIsOpen) {
    uo_common_dw* dw = open("d_entry");
    ASSERT_EQ(dw->Retrieve().get(), 20);
    ASSERT_TRUE(dw->uf_setcolumn("p_price", "format", rt::String("#,##0.00")));
    ASSERT_EQ(dw->SetItem(2, rt::String("p_price"), rt::Double(1234.6)).get(), 1);
    EXPECT_EQ(dw->core().column_display(4, 2), "1,234.60");
    const std::string name = dw->GetItemString(2, "p_name").str();
    ASSERT_FALSE(name.empty());
    const gfx::Rect nm = cell(*dw, "p_name", 2), price = cell(*dw, "p_price", 2);

    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(dw->core().object_box("p_name", 2, x, y, w, h));
    user.click(*dw, x + w / 2, y + h / 2);
    ASSERT_EQ(dw->GetRow().get(), 2);
    ASSERT_EQ(dw->GetColumnName().str(), "p_name");
    EXPECT_TRUE(dw->has_focus());
    const gfx::Surface open_pic = picture(*dw, "open");

    user.type("Washer12");
    const gfx::Surface typed = picture(*dw, "typed");
    EXPECT_EQ(dw->GetItemString(2, "p_name").str(), name);  // nothing stored yet
    EXPECT_EQ(dw->GetText().str(), name + "Washer12");
    EXPECT_GT(differing(open_pic, typed, nm), 40) << "the typed text shows in the cell";
    EXPECT_EQ(differing(open_pic, typed, nm, false), 0) << "and nowhere else";

    // The caret: at the start of the text, a line down the cell inside its
    // left grid line.
    dw->SelectText(1, 0);
    const gfx::Surface caret_start = picture(*dw, "caret_start");
    const int left = nm.left + 1;
    EXPECT_GE(black_run(caret_start, nm, left), 10);
    EXPECT_LT(black_run(typed, nm, left), 10);
    EXPECT_GT(differing(typed, caret_start, nm), 0);
    EXPECT_EQ(differing(typed, caret_start, nm, false), 0);

    // The selection of the script's uf_selalltext: the highlight shows.
    const gfx::Rgb highlight = ui::to_gfx(ui::sys_colour(13));
    EXPECT_EQ(count(typed, nm, highlight), 0);
    dw->uf_selalltext(2, "p_name");
    const gfx::Surface selected = picture(*dw, "selected");
    EXPECT_GT(count(selected, nm, highlight), 40);

    // Enter: stored, and the cell shows the buffer's text without a caret.
    dw->SelectText(static_cast<long>(dw->GetText().str().size()) + 1, 0);
    user.press(13);
    EXPECT_EQ(dw->GetItemString(2, "p_name").str(), name + "Washer12");
    EXPECT_EQ(dw->GetColumnName().str(), "p_qty");
    const gfx::Surface stored = picture(*dw, "stored");
    EXPECT_GT(differing(typed, stored, nm), 0);  // the field has gone
    EXPECT_LT(black_run(stored, nm, left), 10);

    // The formatted price: its value in the open field, its format after.
    user.press(13);
    ASSERT_EQ(dw->GetColumnName().str(), "p_price");
    const gfx::Surface price_open = picture(*dw, "price_open");
    EXPECT_GT(differing(stored, price_open, price), 20);
    EXPECT_EQ(dw->GetText().str(), "1234.6");
    user.press(9);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    ASSERT_EQ(dw->GetColumnName().str(), "indate");
    const gfx::Surface price_closed = picture(*dw, "price_closed");
    EXPECT_EQ(differing(stored, price_closed, price), 0) << "the display format shows again";
}

struct FormatCase {
    const char* column;
    const char* format;
    const char* initial;     // SQL literal of row 1's value
    const char* field;       // the field's text: the value without the format (a
                             // decimal's trailing zeros as the database gives them)
    const char* display;     // what the cell shows
    const char* typed;       // typed in the formatted form into row 2
    const char* stored;      // what the table then holds for row 2
};

const FormatCase kCases[] = {
    {"amount", "#,##0.00", "1234.6", "1234.6", "1,234.60", "2,345.70", "2345.7"},
    {"qty", "#,##0", "12345", "12345", "12,345", "1,234,567", "1234567"},
    {"born", "yyyy年mm月dd日", "'2026-01-05'", "2026-01-05", "2026年01月05日", "2025年12月31日", "2025-12-31"},
    {"cost", "￥#,##0.00", "88.5", "88.5", "￥88.50", "￥1,000.00", "1000"},
    {"rate", "0.00%", "0.125", "0.125", "12.50%", "7.25%", "0.0725"},  // a percent is the value times 100
    {"due", "dd/mm/yyyy", "'2026-03-07'", "2026-03-07", "07/03/2026", "09/10/2026", "2026-10-09"},
};

// Each format set by the program with uf_setcolumn: the field holds the
// value and takes it back unchanged with Enter, Tab, Right and Down; the
// text in the formatted form is taken as the value it reads to; a text that
// reads to no one date is refused and mended; the save goes through and the
// table holds the values.
TEST_F(EditFieldTest, AFormattedColumnTakesItsOwnTextBack) {
    exec(db::testdb::ddl("CREATE TABLE t_fmt (id integer NOT NULL PRIMARY KEY, amount decimal(12,2), qty integer, "
                         "born date, cost decimal(12,2), rate decimal(12,4), due date)"));
    std::string values;
    for (const FormatCase& c : kCases) values += std::string(", ") + c.initial;
    exec("INSERT INTO t_fmt (id, amount, qty, born, cost, rate, due) VALUES (1" + values + ")");
    exec("INSERT INTO t_fmt (id) VALUES (2)");
    ASSERT_EQ(sqlca().Commit(), 0);
    uo_common_dw* dw = open("d_formats");
    ASSERT_EQ(dw->Retrieve().get(), 2);
    for (const FormatCase& c : kCases) ASSERT_TRUE(dw->uf_setcolumn(c.column, "format", rt::String(c.format)));
    boxes();

    // Row 1: the field's own text, made dirty (the last character erased and
    // typed again), leaves with each key.
    const int keys[] = {13, 9, 39, 40, 13, 40};
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const FormatCase& c = kCases[i];
        SCOPED_TRACE(std::string(c.column) + " " + c.format + " key " + std::to_string(keys[i]));
        const int col = dw->core().definition().column_index(c.column);
        EXPECT_EQ(dw->core().column_display(col, 1), c.display);
        dw->uf_setfocus(1, c.column);
        ASSERT_EQ(dw->GetColumnName().str(), c.column);
        const std::string field = dw->GetText().str();
        EXPECT_EQ(same_number(field), c.field);
        const rt::String before = dw->GetItemString(1, c.column);
        ASSERT_FALSE(field.empty());
        user.press(8);
        user.type(rt::String(field.substr(field.size() - 1)));
        EXPECT_EQ(dw->GetText().str(), field);
        user.press(keys[i]);
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_TRUE(dw->GetColumnName().str() != c.column || dw->GetRow().get() != 1) << "the key moved on";
        EXPECT_EQ(dw->GetItemString(1, c.column).str(), before.str());
        EXPECT_EQ(dw->core().column_display(col, 1), c.display);
    }

    // Row 2: a date that reads to no one day is refused and kept to be
    // mended; each text in the formatted form is taken (Up leaves row 2).
    dw->uf_setfocus(2, "due");
    for (const char* bad : {"12/03/26", "31/02/2026", "2026/03/12x"}) {
        SCOPED_TRACE(bad);
        dw->SelectText(1, 100);
        user.type(bad);
        user.press(38);
        EXPECT_EQ(boxes(), std::vector<std::string>{"错误：|Item '" + std::string(bad) + "' does not pass validation test."});
        EXPECT_EQ(dw->GetRow().get(), 2);
        EXPECT_EQ(dw->GetColumnName().str(), "due");
        EXPECT_EQ(dw->GetText().str(), bad);
    }
    dw->SelectText(1, 100);
    user.type("2026-10-09");  // mended: the value's own text
    user.press(38);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(dw->GetRow().get(), 1);
    for (const FormatCase& c : kCases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        dw->uf_setfocus(2, c.column);
        ASSERT_EQ(dw->GetColumnName().str(), c.column);
        dw->SelectText(1, 100);
        user.type(c.typed);
        user.press(38);
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_EQ(dw->GetRow().get(), 1);
        const int col = dw->core().definition().column_index(c.column);
        EXPECT_EQ(dw->core().column_display(col, 2), c.typed);
    }

    ASSERT_TRUE(dw->uf_dwsave().get()) << ::testing::PrintToString(boxes());
    for (const FormatCase& c : kCases) {
        SCOPED_TRACE(c.column);
        const std::string sql = std::string("SELECT ") + c.column + " FROM t_fmt WHERE id = ?";
        for (long id : {1L, 2L}) {
            std::string got;
            if (std::string(c.column) == "born" || std::string(c.column) == "due") {
                rt::Date d;
                ASSERT_EQ(sqlca().SelectInto(rt::String(sql), {rt::Long(static_cast<std::int32_t>(id))}, {&d}), 0)
                    << sqlca().SQLErrText();
                got = d.is_null() ? "<null>" : rt::iso_text(d);
            } else {
                rt::Decimal d;
                ASSERT_EQ(sqlca().SelectInto(rt::String(sql), {rt::Long(static_cast<std::int32_t>(id))}, {&d}), 0)
                    << sqlca().SQLErrText();
                got = d.is_null() ? "<null>" : d.normalized().to_string();
            }
            const std::string want = id == 1 ? (c.initial[0] == '\'' ? std::string(c.initial + 1, std::string(c.initial).size() - 2)
                                                                     : std::string(c.initial))
                                             : std::string(c.stored);
            EXPECT_EQ(got, want) << "id " << id;
        }
    }
}

}  // namespace
}  // namespace cdwtest
