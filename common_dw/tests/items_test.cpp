// Typed reading and writing of items.
#include "common_dw/tests/fixture.h"
#include "platform/runtime/builtins.h"

namespace cdwtest {
namespace {

// Adds two things to CommonDwTest. types() opens d_types with rows, and show() prints the runtime
// class an any holds, so each read can be compared as "type:value" text.
class ItemsTest : public CommonDwTest {
protected:
    // Fills n rows through the fixture's rows helper and makes row 1 current, so the calls that
    // pass row 0 or no row read row 1.
    uo_common_dw* types(int n = 2) {
        uo_common_dw* dw = open("d_types");
        rows(*dw, n);
        dw->ScrollToRow(1);
        return dw;
    }
    // "type:value" of an any ("null" for a null one).
    static std::string show(const rt::Any& a) {
        // The classes are checked in this order and the first match wins; only string, long and
        // decimal print "null" for a null value, while the date and time classes print whatever
        // StringOf gives.
        if (a.holds<rt::String>()) return "string:" + (a.is_null() ? std::string("null") : a.get_if<rt::String>()->str());
        if (a.holds<rt::Long>()) return "long:" + (a.is_null() ? std::string("null") : rt::StringOf(*a.get_if<rt::Long>()).str());
        if (a.holds<rt::Decimal>()) return "decimal:" + (a.is_null() ? std::string("null") : a.get_if<rt::Decimal>()->to_string());
        if (a.holds<rt::Date>()) return "date:" + rt::StringOf(*a.get_if<rt::Date>()).str();
        if (a.holds<rt::Time>()) return "time:" + rt::StringOf(*a.get_if<rt::Time>()).str();
        if (a.holds<rt::DateTime>()) return "datetime:" + rt::StringOf(*a.get_if<rt::DateTime>()).str();
        if (a.holds<rt::Boolean>()) return "boolean:" + rt::StringOf(*a.get_if<rt::Boolean>()).str();
        // An any that holds none of the listed classes prints "null" or "other", so an empty
        // rt::Any() reads as "null".
        return a.is_null() ? "null" : "other";
    }
};

// One case: the column written, the value written to row 1 (a null any writes nothing), and the
// "type:value" text expected back.
struct GetCase {
    const char* column;
    rt::Any value;
    const char* read;
};

TEST_F(ItemsTest, GetDataReadsByTheClassOfTheType) {
    // A number column reads by the size of its value. A whole value within 32 bits reads as a
    // long, cut toward zero, so -12.9 reads long:-12. A larger value reads as a decimal with all
    // its digits, and one past a decimal's range reads as a null long.
    const GetCase cases[] = {
        {"c_char", rt::String("abc"), "string:abc"},
        {"c_long", rt::Long(-7), "long:-7"},
        {"c_number", rt::Double(7.5), "long:7"},  // whole-number class: cut
        {"c_number", rt::Double(-12.9), "long:-12"},
        {"c_dec", rt::Decimal::from_parts(750, 2), "decimal:7.5"},
        {"c_date", rt::Date(2024, 3, 9), "date:2024-03-09"},
        {"c_datetime", rt::DateTime(rt::Date(2024, 3, 9), rt::Time(8, 30, 0)), "datetime:2024-03-09 08:30:00"},
        {"c_time", rt::Time(23, 59, 1), "time:23:59:01"},
        {"c_real", rt::Double(1.5), "string:null"},  // no class
        {"c_ts", rt::DateTime(rt::Date(2024, 3, 9), rt::Time(8, 30, 0)), "string:null"},
        {"no_such_column", rt::Any(), "string:null"},
        // Beyond 32 bits: a decimal, no wrap; beyond a decimal: null.
        {"c_number", rt::Double(4294967296.0), "decimal:4294967296"},
        {"c_number", rt::Double(-3.5e18), "decimal:-3500000000000000000"},
        {"c_number", rt::Double(1e27), "decimal:1000000000000000013287555072"},
        {"c_number", rt::Double(1e30), "long:null"},
        {"c_number", rt::Double(1.7976931348623157e308), "long:null"},
        {"c_long", rt::Any(), "long:null"},
        // A 64-bit column: a long within 32 bits, else every digit.
        {"c_longlong", rt::Long(-7), "long:-7"},
        {"c_longlong", rt::Decimal::from_parts(9007199254740993LL, 0), "decimal:9007199254740993"},
        {"c_longlong", rt::Decimal::from_parts(INT64_MIN, 0), "decimal:-9223372036854775808"},
    };
    // Each case opens its own control and closes the window at the end, so no case sees a value
    // another wrote.
    for (const GetCase& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.read);
        uo_common_dw* dw = types();
        // A null value marks a case that reads an item nothing wrote, such as an unknown column or
        // an empty c_long.
        if (!c.value.is_null()) {
            ASSERT_EQ(dw->SetItem(1, c.column, c.value).get(), 1);
        }
        // The three overloads must agree: row 1 explicitly, row 0 for the current row, and the
        // column alone; the current row is 1 because types() scrolls there.
        EXPECT_EQ(show(dw->uf_getdata(1, c.column, false)), c.read);
        EXPECT_EQ(show(dw->uf_getdata(0, c.column)), c.read);
        EXPECT_EQ(show(dw->uf_getdata(c.column)), c.read);
        ui::Close(window.get());
    }
    // An empty column name and a negative row read as a null string, and so does row 0 on a
    // control opened with no rows.
    uo_common_dw* dw = types();
    EXPECT_EQ(show(dw->uf_getdata(1, "", false)), "string:null");
    EXPECT_EQ(show(dw->uf_getdata(-1, "c_char", false)), "string:null");
    uo_common_dw* none = open("d_types");
    EXPECT_EQ(show(none->uf_getdata(0, "c_char")), "string:null");
}

TEST_F(ItemsTest, GetDataReadsTheOldValueBesideTheNewOne) {
    uo_common_dw* dw = types();
    dw->SetItem(1, "c_char", rt::String("old"));
    dw->ResetUpdate();
    dw->SetItem(1, "c_char", rt::String("new"));
    // ResetUpdate makes "old" the original value, so the third argument true reads it while false
    // reads the changed "new".
    EXPECT_EQ(show(dw->uf_getdata(1, "c_char", true)), "string:old");
    EXPECT_EQ(show(dw->uf_getdata(1, "c_char", false)), "string:new");
}

// With an empty column name the text becomes a boolean, so "x" reads true; otherwise the column's
// type picks the class, and c_real, which has none, gives an any of no listed class.
TEST_F(ItemsTest, ConvertTypeUsesTheRuntimesConversions) {
    uo_common_dw* dw = types();
    EXPECT_EQ(show(dw->uf_converttype("x", "")), "boolean:true");
    EXPECT_EQ(show(dw->uf_converttype("abc", "c_char")), "string:abc");
    EXPECT_EQ(show(dw->uf_converttype("42", "c_number")), "long:42");
    EXPECT_EQ(show(dw->uf_converttype("3.25", "c_dec")), "decimal:3.25");
    EXPECT_EQ(show(dw->uf_converttype("2024-05-06 07:08:09", "c_datetime")), "datetime:2024-05-06 07:08:09");
    EXPECT_EQ(show(dw->uf_converttype("2024-05-06", "c_date")), "date:2024-05-06");
    EXPECT_EQ(show(dw->uf_converttype("07:08", "c_time")), "time:07:08:00");
    EXPECT_EQ(show(dw->uf_converttype("1.5", "c_real")), "null");
    EXPECT_TRUE(dw->uf_converttype(rt::String::null(), "c_long").is_null());
}

TEST_F(ItemsTest, ExpressionsAndDisplayTexts) {
    uo_common_dw* dw = open("d_entry");
    ASSERT_EQ(dw->Retrieve().get(), 20);
    // The values list pairs display text with a data value, so data 1 shows as the second entry's
    // text; an unknown column shows an empty string.
    dw->Modify("p_qty.values='少~t0/多~t1'");
    dw->SetItem(2, "p_qty", rt::Long(1));
    EXPECT_EQ(dw->uf_getdisplaydata(2, "p_qty").str(), "多");
    EXPECT_EQ(dw->uf_getdisplaydata(2, "no_such").str(), "");
    // uf_calcexpress evaluates on the given row, or on the current row when none is given; with
    // p_qty at 1, both p_qty * 2 and p_qty + 1 give "2", and an unknown column gives null.
    EXPECT_EQ(dw->uf_calcexpress("p_qty * 2", 2).str(), "2");
    dw->ScrollToRow(2);
    EXPECT_EQ(dw->uf_calcexpress("p_qty + 1").str(), "2");
    EXPECT_TRUE(dw->uf_calcexpress("no_such + 1", 2).is_null());
}

TEST_F(ItemsTest, SetItemChecksTheRowAgainstTheRowsThereAre) {
    uo_common_dw* dw = types(0);
    dw->uf_addone();  // il_rowcount stays 0
    // The row is checked against the rows that exist, not il_rowcount: row 1 is accepted after
    // uf_addone, row 2 after InsertRow, and rows 3 and -1 are refused.
    EXPECT_TRUE(dw->uf_setitem(1, "c_char", rt::String("a")).get());
    EXPECT_EQ(dw->il_rowcount.get(), 0);
    dw->InsertRow(0);
    EXPECT_TRUE(dw->uf_setitem(2, "c_char", rt::String("b")).get());
    dw->ScrollToRow(2);
    EXPECT_TRUE(dw->uf_setitem("c_long", rt::Long(5)).get());
    EXPECT_EQ(dw->GetItemNumber(2, "c_long").get(), 5);
    EXPECT_TRUE(boxes().empty());
    // Each out-of-range row raises its own error box, two here; a value the column rejects and an
    // unknown column fail without one.
    EXPECT_FALSE(dw->uf_setitem(3, "c_char", rt::String("c")).get());
    EXPECT_FALSE(dw->uf_setitem(-1, "c_char", rt::String("c")).get());
    EXPECT_EQ(boxes(), (std::vector<std::string>{"错误:|对不起，行号超出范围！", "错误:|对不起，行号超出范围！"}));
    EXPECT_FALSE(dw->uf_setitem(1, "c_long", rt::String("abc")).get());  // no message
    EXPECT_FALSE(dw->uf_setitem(1, "no_such", rt::String("abc")).get());
    EXPECT_TRUE(boxes().empty());
    // On a control with no rows, the overload without a row fails and raises one box.
    uo_common_dw* none = open("d_types");
    EXPECT_FALSE(none->uf_setitem("c_char", rt::String("x")).get());
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(ItemsTest, ReplaceAndRowNumbers) {
    uo_common_dw* dw = types(6);
    for (long r : {2, 5}) dw->SetItem(r, "c_long", rt::Long(1));
    // uf_replace writes the value to each row the filter matches and returns how many it wrote:
    // rows 2 and 5 here; without a filter, all six.
    EXPECT_EQ(dw->uf_replace("c_char", rt::String("x"), "c_long = 1").get(), 2);
    EXPECT_EQ(column(*dw, "c_char"), "- x - - x -");
    EXPECT_EQ(dw->uf_replace("c_char", rt::String("y"), "getrow() = 6").get(), 1);
    EXPECT_EQ(dw->uf_replace("c_char", "z").get(), 6);
    EXPECT_EQ(column(*dw, "c_char"), "z z z z z z");
    EXPECT_EQ(dw->uf_replace("c_long", rt::String("not a number"), "").get(), 6);  // failed writes still count
    // An empty or null column name returns -1 and writes nothing.
    EXPECT_EQ(dw->uf_replace("", "z").get(), -1);
    EXPECT_EQ(dw->uf_replace(rt::String::null(), rt::Any(), "").get(), -1);
    // uf_replace2rowid writes each row's number into the column and returns the count: 6 here, 0
    // after Reset leaves no rows.
    EXPECT_EQ(dw->uf_replace2rowid("c_long").get(), 6);
    EXPECT_EQ(column(*dw, "c_long"), "1 2 3 4 5 6");
    EXPECT_EQ(dw->il_rowcount.get(), 6);
    dw->Reset();
    EXPECT_EQ(dw->uf_replace2rowid("c_long").get(), 0);
}

}  // namespace
}  // namespace cdwtest
