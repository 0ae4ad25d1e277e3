// What is saved is what was typed: whole numbers and decimals typed by the
// operator into the data-entry grid, saved, read back raw from the database
// and retrieved again.  Each value is either refused where it is typed (the
// column's validation error) or shown, stored and retrieved digit for digit;
// none is stored as another value.  SQLite keeps a number that is not a
// 64-bit whole number as an 8-byte real (15 significant digits), so there a
// save with a decimal of more digits is refused and writes nothing, as
// docs/architecture.md says; a server keeps every digit.
#include "common_dw/tests/fixture.h"
#include "platform/datawindow/registry.h"
#include "platform/db/test_database.h"
#include "platform/runtime/builtins.h"

namespace cdwtest {
namespace {

const char* const kExact = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 )
detail(height=76 )
table(column=(type=longlong update=yes key=yes name=id dbname="t_exact.id" )
 column=(type=long update=yes name=n_long dbname="t_exact.n_long" )
 column=(type=longlong update=yes name=n_big dbname="t_exact.n_big" )
 column=(type=decimal(0) update=yes name=d_whole dbname="t_exact.d_whole" )
 column=(type=decimal(10) update=yes name=d_exact dbname="t_exact.d_exact" )
 retrieve="SELECT id, n_long, n_big, d_whole, d_exact FROM t_exact ORDER BY id" update="t_exact" )
text(band=header text="Id" x="9" y="8" height="60" width="200" name=id_t )
text(band=header text="Long" x="218" y="8" height="60" width="400" name=n_long_t )
text(band=header text="Longlong" x="627" y="8" height="60" width="500" name=n_big_t )
text(band=header text="Decimal(0)" x="1136" y="8" height="60" width="500" name=d_whole_t )
text(band=header text="Decimal(10)" x="1645" y="8" height="60" width="700" name=d_exact_t )
column(band=detail id=1 tabsequence=10 x="9" y="4" height="68" width="200" name=id )
column(band=detail id=2 tabsequence=20 x="218" y="4" height="68" width="400" name=n_long )
column(band=detail id=3 tabsequence=30 x="627" y="4" height="68" width="500" name=n_big )
column(band=detail id=4 tabsequence=40 x="1136" y="4" height="68" width="500" name=d_whole )
column(band=detail id=5 tabsequence=50 x="1645" y="4" height="68" width="700" name=d_exact )
)SYN";

const char* const kKey = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 )
detail(height=76 )
table(column=(type=longlong key=yes name=id dbname="t_key.id" )
 column=(type=char(20) update=yes name=txt dbname="t_key.txt" )
 retrieve="SELECT id, txt FROM t_key ORDER BY id" update="t_key" )
text(band=header text="Id" x="9" y="8" height="60" width="600" name=id_t )
text(band=header text="Text" x="618" y="8" height="60" width="400" name=txt_t )
column(band=detail id=1 x="9" y="4" height="68" width="600" name=id )
column(band=detail id=2 tabsequence=10 x="618" y="4" height="68" width="400" name=txt )
)SYN";

const char* const kWide = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 )
detail(height=76 )
table(column=(type=longlong key=yes name=id dbname="t_wide.id" )
 column=(type=decimal(10) update=yes name=d_wide dbname="t_wide.d_wide" )
 retrieve="SELECT id, d_wide FROM t_wide ORDER BY id" update="t_wide" )
text(band=header text="Id" x="9" y="8" height="60" width="200" name=id_t )
text(band=header text="Wide" x="218" y="8" height="60" width="900" name=d_wide_t )
column(band=detail id=1 x="9" y="4" height="68" width="200" name=id )
column(band=detail id=2 tabsequence=10 x="218" y="4" height="68" width="900" name=d_wide )
)SYN";

class ExactNumbers : public CommonDwTest {
protected:
    ExactNumbers() {
        EXPECT_EQ(dw::registry().add("d_exact", kExact), "");
        EXPECT_EQ(dw::registry().add("d_key", kKey), "");
        EXPECT_EQ(dw::registry().add("d_wide", kWide), "");
    }
    // The value stored for `id` in `column`, as the driver gives it.
    db::Statement::Raw raw(const std::string& table, const std::string& column, long id) {
        raw_stmt_ = sqlca().prepare(rt::String("SELECT " + column + " FROM " + table + " WHERE id = ?"));
        EXPECT_TRUE(raw_stmt_.ok()) << sqlca().SQLErrText();
        EXPECT_TRUE(raw_stmt_.bind_all({rt::Long(static_cast<std::int32_t>(id))}));
        EXPECT_EQ(raw_stmt_.step(), db::Statement::Step::Row) << sqlca().SQLErrText();
        return raw_stmt_.get_raw(0);
    }
    // The digits of a stored number: a whole number's, a decimal's as the
    // server gave them, an SQLite real's as the shortest decimal that reads
    // back as the same real; "<null>", or "'text'" for a text.
    static std::string digits(const db::Statement::Raw& r) {
        switch (r.type) {
            case db::Statement::Raw::Integer: return std::to_string(r.i);
            case db::Statement::Raw::Float:
                return r.text.empty() ? rt::Decimal(r.d).normalized().to_string() : std::string(r.text);
            case db::Statement::Raw::Null: return "<null>";
            default: return "'" + std::string(r.text) + "'";
        }
    }
    db::Statement raw_stmt_;
};

// The table of cases of whole numbers (0, -1, 2^31, 2^53, 2^53 + 1,
// 2^63 - 1, -2^63) into a long, a longlong and a decimal(0) column, and of
// decimals of 2, 18 and 28 digits and -0.0000000001 into a decimal(10)
// column, each typed into its own new row.
TEST_F(ExactNumbers, WhatIsTypedIsShownSavedAndRetrievedOrRefused) {
    exec(db::testdb::ddl("CREATE TABLE t_exact (id bigint NOT NULL PRIMARY KEY, n_long integer, n_big bigint, "
                         "d_whole decimal(28,0), d_exact decimal(38,10))"));
    struct Case {
        const char* column;
        const char* typed;
        bool taken;                   // false: refused where it is typed
        bool sqlite_exact = true;     // false: SQLite keeps 15 significant digits, the save is refused
    };
    const std::vector<Case> cases = {
        {"n_long", "0", true},
        {"n_long", "-1", true},
        {"n_long", "2147483647", true},
        {"n_long", "2147483648", false},  // 2^31: beyond a long
        {"n_long", "9007199254740992", false},
        {"n_long", "9007199254740993", false},
        {"n_long", "9223372036854775807", false},
        {"n_long", "-9223372036854775808", false},
        {"n_big", "0", true},
        {"n_big", "-1", true},
        {"n_big", "2147483648", true},
        {"n_big", "9007199254740992", true},
        {"n_big", "9007199254740993", true},  // 2^53 + 1: no double holds it
        {"n_big", "9223372036854775807", true},
        {"n_big", "-9223372036854775808", true},
        {"n_big", "9223372036854775808", false},  // 2^63: beyond a longlong
        {"d_whole", "9223372036854775807", true},
        {"d_whole", "-9223372036854775808", true},
        {"d_exact", "0.25", true},                                 // 2 digits
        {"d_exact", "12345678.9012345678", true, false},           // 18 digits
        {"d_exact", "123456789012345678.9012345678", true, false},  // 28 digits
        {"d_exact", "-0.0000000001", true},
        {"d_exact", "1234567890123456789.0123456789", false},  // 29 digits
    };
    uo_common_dw* dw = open("d_exact");
    ASSERT_EQ(dw->Retrieve().get(), 0);
    boxes();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.column) + " <- " + c.typed);
        const long row = dw->InsertRow(0).get();
        ASSERT_EQ(dw->SetItem(row, rt::String("id"), rt::Long(static_cast<std::int32_t>(i + 1))).get(), 1);
        dw->uf_setfocus(row, c.column);
        user.type(c.typed);
        user.press(38);  // Up: on to the row above
        const int col = dw->core().definition().column_index(c.column);
        if (c.taken) {
            EXPECT_EQ(boxes(), std::vector<std::string>{});
            EXPECT_EQ(dw->GetItemString(row, rt::String(c.column)).str(), c.typed);
            EXPECT_EQ(dw->core().column_display(col, row), c.typed);  // what the grid shows
        } else {
            EXPECT_EQ(boxes(), std::vector<std::string>{"错误：|Item '" + std::string(c.typed) +
                                                         "' does not pass validation test."});
            EXPECT_TRUE(dw->GetItemString(row, rt::String(c.column)).is_null());
            // The operator clears the field.
            dw->SetText("");
            ASSERT_EQ(dw->AcceptText().get(), 1);
        }
    }
    if (!db::testdb::on_server()) {
        // Refused, nothing written, every row still to be saved; without
        // the decimals SQLite cannot keep, the rest is saved.
        EXPECT_FALSE(dw->uf_dwsave().get());
        const std::vector<std::string> shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(failure_box(shown[0], "数据", "")) << shown[0];  // with the reason
        rt::Long count;
        ASSERT_EQ(sqlca().SelectInto("SELECT count(*) FROM t_exact", {}, {&count}), 0) << sqlca().SQLErrText();
        EXPECT_EQ(count.get(), 0);
        EXPECT_EQ(dw->ModifiedCount().get(), static_cast<long>(cases.size()));
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (cases[i].sqlite_exact) continue;
            ASSERT_EQ(dw->SetItem(static_cast<long>(i + 1), rt::String(cases[i].column), rt::Decimal::null()).get(), 1);
        }
    }
    ASSERT_TRUE(dw->uf_dwsave().get()) << boxes().size();

    std::vector<std::string> stored(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.column) + " <- " + c.typed);
        const db::Statement::Raw r = raw("t_exact", c.column, static_cast<long>(i + 1));
        stored[i] = digits(r);
        if (!c.taken || !(c.sqlite_exact || db::testdb::on_server())) {
            EXPECT_EQ(r.type, db::Statement::Raw::Null);
        } else {
            EXPECT_EQ(stored[i], c.typed);
        }
    }
    raw_stmt_ = db::Statement();

    // Retrieved again: what is stored, digit for digit.
    ASSERT_EQ(dw->Retrieve().get(), static_cast<long>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.column) + " <- " + c.typed);
        const long row = static_cast<long>(i + 1);
        ASSERT_EQ(dw->GetItemString(row, rt::String("id")).str(), std::to_string(i + 1));
        const rt::String got = dw->GetItemString(row, rt::String(c.column));
        if (stored[i] != "<null>") EXPECT_EQ(got.str(), stored[i]);
        else EXPECT_TRUE(got.is_null());
    }
}

// A server's numeric of more digits than a decimal holds (numeric(30,10))
// is retrieved rounded to the decimal's 28 digits, half away from zero, and
// never through a real, whose 15 digits would change its whole part.
TEST_F(ExactNumbers, ADecimalOfMoreDigitsIsRetrievedRoundedTo28) {
    if (!db::testdb::on_server()) GTEST_SKIP() << "SQLite keeps such a number as a real (docs/architecture.md)";
    exec("CREATE TABLE t_wide (id bigint NOT NULL PRIMARY KEY, d_wide numeric(30,10))");
    exec("INSERT INTO t_wide (id, d_wide) VALUES (1, 12345678901234567890.1234567890)");
    exec("INSERT INTO t_wide (id, d_wide) VALUES (2, -98765432109876543210.9876543249)");
    exec("INSERT INTO t_wide (id, d_wide) VALUES (3, 99999999999999999999.9999999999)");
    exec("INSERT INTO t_wide (id, d_wide) VALUES (4, 0.0000000001)");
    ASSERT_EQ(sqlca().Commit(), 0);
    uo_common_dw* dw = open("d_wide");
    ASSERT_EQ(dw->Retrieve().get(), 4);
    const char* const shown[] = {"12345678901234567890.12345679", "-98765432109876543210.98765432",
                                 "100000000000000000000", "0.0000000001"};
    for (long row = 1; row <= 4; ++row) {
        EXPECT_EQ(dw->GetItemString(row, rt::String("d_wide")).str(), shown[row - 1]) << row;
        EXPECT_EQ(dw->GetItemDecimal(row, rt::String("d_wide")), *rt::Decimal::parse(shown[row - 1])) << row;
    }
}

// Two rows whose bigint keys a double cannot tell apart: the operator's
// edit of the second row is saved into the second row.
TEST_F(ExactNumbers, AnEditIsSavedIntoTheRowItWasMadeIn) {
    exec(db::testdb::ddl("CREATE TABLE t_key (id bigint NOT NULL PRIMARY KEY, txt varchar(20))"));
    exec("INSERT INTO t_key (id, txt) VALUES (9007199254740992, 'a-other')");
    exec("INSERT INTO t_key (id, txt) VALUES (9007199254740993, 'b-mine')");
    ASSERT_EQ(sqlca().Commit(), 0);
    uo_common_dw* dw = open("d_key");
    ASSERT_EQ(dw->Retrieve().get(), 2);
    EXPECT_EQ(dw->GetItemString(1, rt::String("id")).str(), "9007199254740992");
    EXPECT_EQ(dw->GetItemString(2, rt::String("id")).str(), "9007199254740993");
    dw->uf_setfocus(2, "txt");
    dw->SelectText(1, 100);
    user.type("changed");
    ASSERT_TRUE(dw->uf_dwsave().get());
    db::Cursor rows(sqlca(), "SELECT id, txt FROM t_key ORDER BY id");
    ASSERT_EQ(rows.Open(), 0) << sqlca().SQLErrText();
    rt::LongLong id;
    rt::String txt;
    std::vector<std::string> got;
    while (rows.Fetch({&id, &txt}) == 0) got.push_back(std::to_string(id.get()) + ":" + rt::Trim(txt).str());
    rows.Close();
    EXPECT_EQ(got, (std::vector<std::string>{"9007199254740992:a-other", "9007199254740993:changed"}));
}

}  // namespace
}  // namespace cdwtest
