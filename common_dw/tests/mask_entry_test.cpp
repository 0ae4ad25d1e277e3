// Values typed through edit masks and display formats of the data-entry grid,
// as the operator types them: a date or time mask reads what it shows by its
// own pattern, a number mask's own text (a currency sign, "%", words) is no
// part of the number, and a display format's sections each read and show
// their own values.  Saved and read back on the test database (SQLite, or
// the server of scripts/test-server).
#include <string>
#include <vector>

#include "common_dw/tests/fixture.h"
#include "platform/datawindow/registry.h"
#include "platform/db/test_database.h"
#include "platform/runtime/datetime.h"
#include "platform/ui/paint.h"

namespace cdwtest {
namespace {

const char* const kMasked = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 )
detail(height=76 )
table(column=(type=long update=yes key=yes name=id dbname="t_mask.id" )
 column=(type=date update=yes name=d1 dbname="t_mask.d1" )
 column=(type=date update=yes name=d2 dbname="t_mask.d2" )
 column=(type=date update=yes name=d3 dbname="t_mask.d3" )
 column=(type=date update=yes name=d4 dbname="t_mask.d4" )
 column=(type=date update=yes name=d5 dbname="t_mask.d5" )
 column=(type=time update=yes name=tm dbname="t_mask.tm" )
 column=(type=datetime update=yes name=dt dbname="t_mask.dt" )
 column=(type=decimal(2) update=yes name=price dbname="t_mask.price" )
 column=(type=decimal(4) update=yes name=rate dbname="t_mask.rate" )
 column=(type=long update=yes name=qty dbname="t_mask.qty" )
 column=(type=long update=yes name=n6 dbname="t_mask.n6" )
 column=(type=char(10) update=yes name=note dbname="t_mask.note" )
 retrieve="SELECT id, d1, d2, d3, d4, d5, tm, dt, price, rate, qty, n6, note FROM t_mask ORDER BY id" update="t_mask" )
column(band=detail id=1 x="9" y="4" height="68" width="100" name=id )
column(band=detail id=2 tabsequence=10 x="118" y="4" height="68" width="300" name=d1 )
column(band=detail id=3 tabsequence=20 x="427" y="4" height="68" width="300" name=d2 )
column(band=detail id=4 tabsequence=30 x="736" y="4" height="68" width="400" name=d3 )
column(band=detail id=5 tabsequence=40 x="1145" y="4" height="68" width="250" name=d4 )
column(band=detail id=6 tabsequence=50 x="1404" y="4" height="68" width="300" name=d5 )
column(band=detail id=7 tabsequence=60 x="1713" y="4" height="68" width="250" name=tm )
column(band=detail id=8 tabsequence=70 x="1972" y="4" height="68" width="400" name=dt )
column(band=detail id=9 tabsequence=80 x="2381" y="4" height="68" width="350" name=price )
column(band=detail id=10 tabsequence=90 x="2740" y="4" height="68" width="250" name=rate )
column(band=detail id=11 tabsequence=100 x="2999" y="4" height="68" width="300" name=qty )
column(band=detail id=12 tabsequence=110 x="3308" y="4" height="68" width="250" name=n6 )
column(band=detail id=13 tabsequence=120 x="3567" y="4" height="68" width="200" name=note )
)SYN";

struct MaskCase {
    const char* column;
    const char* mask;
    const char* initial;  // row 1's value, as its own text
    const char* shown;    // what the mask shows for it
    const char* typed;    // keys typed into row 2's emptied field
    const char* field;    // the field's text then
    const char* stored;   // the value row 2 holds afterwards
};

const MaskCase kMasks[] = {
    {"d1", "dd/mm/yyyy", "2026-06-05", "05/06/2026", "31122025", "31/12/2025", "2025-12-31"},
    {"d2", "mm/dd/yyyy", "2026-06-05", "06/05/2026", "02292024", "02/29/2024", "2024-02-29"},
    {"d3", "yyyy年mm月dd日", "2026-06-05", "2026年06月05日", "20260105", "2026年01月05日", "2026-01-05"},
    {"d4", "yy-mm-dd", "1950-01-02", "50-01-02", "490708", "49-07-08", "2049-07-08"},
    {"d5", "dd.mm.yyyy", "2026-06-05", "05.06.2026", "01022003", "01.02.2003", "2003-02-01"},
    {"tm", "hh:mm:ss", "14:05:09", "14:05:09", "235958", "23:59:58", "23:59:58"},
    {"dt", "dd/mm/yyyy hh:mm", "2026-03-07 14:05:09", "07/03/2026 14:05", "080320260930", "08/03/2026 09:30",
     "2026-03-08 09:30:09"},
    {"price", "￥###,##0.00", "1234.5", "￥1,234.50", "2345.6", "2345.6", "2345.6"},
    {"rate", "##0.00%", "0.0725", "7.25%", "12.5", "12.5", "0.125"},
    {"qty", "###,##0 件", "12345", "12,345 件", "678", "678", "678"},
};

class MaskEntryTest : public CommonDwTest {
protected:
    MaskEntryTest() { EXPECT_EQ(dw::registry().add("d_masked", kMasked), ""); }

    // Row `id`'s column as its own text ("<null>" for none).
    std::string stored(const char* column, long id) {
        const std::string sql = std::string("SELECT ") + column + " FROM t_mask WHERE id = ?";
        const rt::Long key(static_cast<std::int32_t>(id));
        const std::string c = column;
        if (c[0] == 'd' && c != "dt") {
            rt::Date v;
            EXPECT_EQ(sqlca().SelectInto(rt::String(sql), {key}, {&v}), 0) << sqlca().SQLErrText();
            return v.is_null() ? "<null>" : rt::iso_text(v);
        }
        if (c == "tm") {
            rt::Time v;
            EXPECT_EQ(sqlca().SelectInto(rt::String(sql), {key}, {&v}), 0) << sqlca().SQLErrText();
            return v.is_null() ? "<null>" : rt::iso_text(v);
        }
        if (c == "dt") {
            rt::DateTime v;
            EXPECT_EQ(sqlca().SelectInto(rt::String(sql), {key}, {&v}), 0) << sqlca().SQLErrText();
            return v.is_null() ? "<null>" : rt::iso_text(v);
        }
        rt::Decimal v;
        EXPECT_EQ(sqlca().SelectInto(rt::String(sql), {key}, {&v}), 0) << sqlca().SQLErrText();
        return v.is_null() ? "<null>" : v.normalized().to_string();
    }
    std::string item(uo_common_dw& dw, long row, const char* column) {
        const int col = dw.core().definition().column_index(column);
        auto v = dw.core().GetItem(row, col);
        return !v ? "?" : v->is_null() ? "<null>" : v->text();
    }
};

// Each mask set by the program with uf_setcolumn.  Row 1: the text the mask
// shows for the stored value, its last character erased and typed again,
// is taken back unchanged (with Tab and Enter).  Row 2: the operator types
// a value's digits; the mask's own order reads them, and the save stores
// them.  An incomplete date and one that does not exist are refused with
// the box and can be mended.
TEST_F(MaskEntryTest, AMaskReadsWhatItShowsByItsOwnPattern) {
    exec(db::testdb::ddl("CREATE TABLE t_mask (id integer NOT NULL PRIMARY KEY, d1 date, d2 date, d3 date, d4 date, "
                         "d5 date, tm time, dt timestamp, price decimal(12,2), rate decimal(12,4), qty integer, n6 integer, note varchar(10))"));
    exec("INSERT INTO t_mask (id, d1, d2, d3, d4, d5, tm, dt, price, rate, qty) VALUES (1, '2026-06-05', "
         "'2026-06-05', '2026-06-05', '1950-01-02', '2026-06-05', '14:05:09', '2026-03-07 14:05:09', 1234.5, "
         "0.0725, 12345)");
    exec("INSERT INTO t_mask (id, dt) VALUES (2, '2026-01-01 00:00:09')");
    ASSERT_EQ(sqlca().Commit(), 0);
    uo_common_dw* dw = open("d_masked", 0, 3900);
    ASSERT_EQ(dw->Retrieve().get(), 2);
    for (const MaskCase& c : kMasks) ASSERT_TRUE(dw->uf_setcolumn(c.column, "mask", rt::String(c.mask))) << c.column;
    boxes();

    for (const MaskCase& c : kMasks) {
        SCOPED_TRACE(std::string(c.column) + " " + c.mask);
        const int col = dw->core().definition().column_index(c.column);
        EXPECT_EQ(dw->core().column_display(col, 1), c.shown);
        EXPECT_EQ(item(*dw, 1, c.column), c.initial);
        dw->uf_setfocus(1, c.column);
        ASSERT_EQ(dw->GetColumnName().str(), c.column);
        EXPECT_EQ(dw->GetText().str(), c.shown);
        // The last digit erased with Backspace and typed again, or, where
        // the mask's own text follows it, the first one with Delete.
        const std::string shown = c.shown;
        if (shown.back() >= '0' && shown.back() <= '9') {
            user.press(35);  // End
            user.press(8);
            user.type(rt::String(shown.substr(shown.size() - 1)));
        } else {
            user.press(36);  // Home
            user.press(46);
            user.type(rt::String(shown.substr(0, 1)));
        }
        EXPECT_EQ(dw->GetText().str(), shown);
        user.press(std::string(c.column) == "d2" ? 13 : 9);
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_NE(dw->GetColumnName().str(), c.column) << "the key moved on";
        EXPECT_EQ(item(*dw, 1, c.column), c.initial);
        EXPECT_EQ(dw->core().column_display(col, 1), c.shown);
    }

    for (const MaskCase& c : kMasks) {
        SCOPED_TRACE(std::string(c.column) + " " + c.mask + " <- " + c.typed);
        dw->uf_setfocus(2, c.column);
        ASSERT_EQ(dw->GetColumnName().str(), c.column);
        user.type(c.typed);
        EXPECT_EQ(dw->GetText().str(), c.field);
        user.press(9);
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_NE(dw->GetColumnName().str(), c.column) << "Tab moved on";
        EXPECT_EQ(item(*dw, 2, c.column), c.stored);
        // The mask shows the value the way it was typed (a number by the
        // mask's digits and its own text).
        const std::string shown = dw->core().column_display(dw->core().definition().column_index(c.column), 2);
        if (std::string(c.column) == "price") {
            EXPECT_EQ(shown, "￥2,345.60");
        } else if (std::string(c.column) == "rate") {
            EXPECT_EQ(shown, "12.50%");
        } else if (std::string(c.column) != "qty") {
            EXPECT_EQ(shown, c.field);
        }
    }

    // A date that is not whole, or does not exist, is refused with the box,
    // and the field stays to be mended; the mended date is taken.
    dw->uf_setfocus(2, "d1");
    user.type("050620");
    EXPECT_EQ(dw->GetText().str(), "05/06/20  ");
    user.press(9);
    EXPECT_EQ(boxes(), std::vector<std::string>{"错误：|Item '05/06/20  ' does not pass validation test."});
    EXPECT_EQ(dw->GetColumnName().str(), "d1");
    dw->SetText("31/02/2026");  // as a script may put it
    user.press(13);
    EXPECT_EQ(boxes(), std::vector<std::string>{"错误：|Item '31/02/2026' does not pass validation test."});
    EXPECT_EQ(dw->GetColumnName().str(), "d1");
    EXPECT_EQ(item(*dw, 2, "d1"), "2025-12-31");
    user.press(36);  // Home
    user.type("28");
    EXPECT_EQ(dw->GetText().str(), "28/02/2026");
    user.press(13);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(item(*dw, 2, "d1"), "2026-02-28");

    // The picture of a mask mid-typing: the typed digits with the mask's
    // text, the open positions blank.
    dw->uf_setfocus(2, "d3");
    user.type("202607");
    EXPECT_EQ(dw->GetText().str(), "2026年07月  日");
    const gfx::Surface pic = ui::render_control(*dw);
    EXPECT_TRUE(ui::write_png(pic, rt::String::from_utf8(::testing::TempDir() + "mask_entry_typing.png")));
    user.type("09");
    user.press(9);
    EXPECT_EQ(boxes(), std::vector<std::string>{});

    ASSERT_TRUE(dw->uf_dwsave().get()) << ::testing::PrintToString(boxes());
    for (const MaskCase& c : kMasks) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(stored(c.column, 1), c.initial);
        const std::string want = std::string(c.column) == "d1" ? "2026-02-28" : std::string(c.column) == "d3" ? "2026-07-09" : c.stored;
        EXPECT_EQ(stored(c.column, 2), want);
    }
}

// A number mask with text of its own: the text it shows is its value,
// also after the operator has changed its digits.
TEST_F(MaskEntryTest, ANumberMasksOwnTextIsNoPartOfTheNumber) {
    exec(db::testdb::ddl("CREATE TABLE t_mask (id integer NOT NULL PRIMARY KEY, d1 date, d2 date, d3 date, d4 date, "
                         "d5 date, tm time, dt timestamp, price decimal(12,2), rate decimal(12,4), qty integer, n6 integer, note varchar(10))"));
    exec("INSERT INTO t_mask (id, price, rate, qty) VALUES (1, 1234.5, 0.0725, 12345)");
    ASSERT_EQ(sqlca().Commit(), 0);
    uo_common_dw* dw = open("d_masked", 0, 3900);
    ASSERT_EQ(dw->Retrieve().get(), 1);
    for (const MaskCase& c : kMasks) ASSERT_TRUE(dw->uf_setcolumn(c.column, "mask", rt::String(c.mask))) << c.column;
    boxes();
    const struct {
        const char* column;
        int key;            // End (35) or Home (36)
        int erase;          // characters erased with Backspace there
        const char* typed;  // and typed in their place
        const char* field;
        const char* stored;
    } cases[] = {
        {"price", 35, 2, "75", "￥1,234.75", "1234.75"},
        {"price", 35, 1, "0", "￥1,234.70", "1234.7"},
        {"rate", 36, 0, "1", "17.25%", "0.1725"},
        {"rate", 35, 2, "8", "17.28", "0.1728"},  // the mask's "%" erased too: still a percent
        {"qty", 36, 0, "9", "912,345 件", "912345"},
        {"qty", 35, 3, "9", "912,349", "912349"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.field);
        dw->uf_setfocus(1, c.column);
        user.press(c.key);
        for (int k = 0; k < c.erase; ++k) user.press(8);
        user.type(c.typed);
        EXPECT_EQ(dw->GetText().str(), c.field);
        user.press(13);
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_EQ(item(*dw, 1, c.column), c.stored);
    }
    ASSERT_TRUE(dw->uf_dwsave().get()) << ::testing::PrintToString(boxes());
    EXPECT_EQ(stored("price", 1), "1234.7");
    EXPECT_EQ(stored("rate", 1), "0.1728");
    EXPECT_EQ(stored("qty", 1), "912349");
}

// Display formats set with uf_setcolumn, each section for its own values:
// what the cells show, and what the operator types as they show it, taken
// as that value (never negative without the negative section's own sign
// text; a date by the format's own order; a percent divided by 100).
TEST_F(MaskEntryTest, EachSectionOfAFormatReadsAndShowsItsOwnValues) {
    exec(db::testdb::ddl("CREATE TABLE t_mask (id integer NOT NULL PRIMARY KEY, d1 date, d2 date, d3 date, d4 date, "
                         "d5 date, tm time, dt timestamp, price decimal(12,2), rate decimal(12,4), qty integer, "
                         "n6 integer, note varchar(10))"));
    exec("INSERT INTO t_mask (id, d1, price, rate, qty, n6) VALUES (1, '2026-03-04', -1234.5, 0.0725, -5, 5)");
    exec("INSERT INTO t_mask (id, qty) VALUES (2, 0)");
    ASSERT_EQ(sqlca().Commit(), 0);
    uo_common_dw* dw = open("d_masked", 0, 3900);
    ASSERT_EQ(dw->Retrieve().get(), 2);
    const struct {
        const char* column;
        const char* format;
        const char* shown1;  // row 1 shows
        const char* shown2;  // row 2 shows
        const char* typed;   // typed into row 2
        const char* stored;  // row 2 then holds
        const char* after;   // and shows
    } cases[] = {
        {"d1", "yyyy/dd/mm", "2026/04/03", "", "2026/03/04", "2026-04-03", "2026/03/04"},
        {"price", "#,##0.00;#,##0.00", "1,234.50", "", "1,234.50", "1234.5", "1,234.50"},
        {"rate", "0.00%", "7.25%", "", "12.5%", "0.125", "12.50%"},
        {"qty", "#,##0;(#,##0);-;无", "(5)", "-", "(1,234)", "-1234", "(1,234)"},
        {"n6", "000000", "000005", "", "000042", "42", "000042"},
    };
    for (const auto& c : cases) ASSERT_TRUE(dw->uf_setcolumn(c.column, "format", rt::String(c.format))) << c.column;
    boxes();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.format);
        const int col = dw->core().definition().column_index(c.column);
        EXPECT_EQ(dw->core().column_display(col, 1), c.shown1);
        EXPECT_EQ(dw->core().column_display(col, 2), c.shown2);
        dw->uf_setfocus(2, c.column);
        ASSERT_EQ(dw->GetColumnName().str(), c.column);
        dw->SelectText(1, 100);
        user.type(c.typed);
        user.press(9);
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        EXPECT_NE(dw->GetColumnName().str(), c.column) << "Tab moved on";
        EXPECT_EQ(item(*dw, 2, c.column), c.stored);
        EXPECT_EQ(dw->core().column_display(col, 2), c.after);
    }
    // The zero section's own text is zero, the null section's own text null.
    dw->uf_setfocus(1, "qty");
    dw->SelectText(1, 100);
    user.type("-");
    user.press(9);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(item(*dw, 1, "qty"), "0");
    EXPECT_EQ(dw->core().column_display(dw->core().definition().column_index("qty"), 1), "-");
    dw->uf_setfocus(1, "qty");
    dw->SelectText(1, 100);
    user.type("无");
    user.press(9);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_EQ(item(*dw, 1, "qty"), "<null>");
    EXPECT_EQ(dw->core().column_display(dw->core().definition().column_index("qty"), 1), "无");

    ASSERT_TRUE(dw->uf_dwsave().get()) << ::testing::PrintToString(boxes());
    EXPECT_EQ(stored("d1", 2), "2026-04-03");
    EXPECT_EQ(stored("price", 2), "1234.5");
    EXPECT_EQ(stored("rate", 2), "0.125");
    EXPECT_EQ(stored("qty", 2), "-1234");
    EXPECT_EQ(stored("qty", 1), "<null>");
    EXPECT_EQ(stored("n6", 2), "42");
    EXPECT_EQ(stored("price", 1), "-1234.5");
}

}  // namespace
}  // namespace cdwtest
